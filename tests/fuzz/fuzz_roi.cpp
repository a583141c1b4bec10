// SPDX-License-Identifier: Apache-2.0
// ROI load and collect: arbitrary groups, type codes and values (short, NaN, infinite, huge)
// on small images go through the ROI dialog's scene and come back through OK.
#include "fuzzapp.h"
#include "params/paramformat.h"
#include "roi/dsgroidlg.h"
#include "roi/roiscene.h"
#include "support/testhost.h"

#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

namespace {

rktest::TestHost* g_host = nullptr;
CDsgRoiDlg* g_dialog = nullptr;

RK_DETECTOR_ROI_DATA anyRoi(FuzzedDataProvider& in)
{
    RK_DETECTOR_ROI_DATA roi;
    roi.groups = rktest::fuzz::anyRoiGroups(in);
    const int kind = in.ConsumeIntegralInRange<int>(0, 3);
    if (kind > 0) {
        const int type = kind == 1 ? CV_8UC1 : kind == 2 ? CV_8UC3 : CV_16UC1;
        roi.image = cv::Mat(in.ConsumeIntegralInRange<int>(1, 40), in.ConsumeIntegralInRange<int>(1, 40), type,
                            cv::Scalar::all(in.ConsumeIntegral<uint8_t>()));
    }
    return roi;
}

// Answers the dialog once it runs: OK, and when OK is refused (unbound ROIs) the warning is
// closed and the dialog cancelled.
void answerDialog()
{
    QTimer::singleShot(0, g_dialog, [] {
        QTimer::singleShot(0, g_dialog, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        if (!g_dialog->OnOk())
            g_dialog->reject();
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // set.ini of the ROI colour stays out of $HOME
    rk::registerParamMetaTypes();
    g_host = new rktest::TestHost;
    rktest::TestTask* task = g_host->solutionManager.addSolution(1, "s")->addTask(1, 1, "t");
    rktest::TestAlgorithm* algo = task->addAlgorithm(1, "a");
    g_dialog = new CDsgRoiDlg;
    g_dialog->Init(g_host, algo, task);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const RK_DETECTOR_ROI_DATA roi = anyRoi(in);
    answerDialog();
    const RK_DETECTOR_ROI_DATA back = g_dialog->EditRois(roi);
    if (g_dialog->result() != QDialog::Accepted)
        return 0; // cancelled: the value handed in comes back unchanged
    // Shapes that never became items come back as they were, after those made from items.
    const int fromItems = back.groups.size() - g_dialog->scene()->setAsideGroups().size();
    if (fromItems < 0)
        rktest::fuzz::broken("the ROI dialog lost shapes it kept aside");
    for (int g = 0; g < fromItems; ++g)
        for (const RoiShape& shape : back.groups.at(g))
            for (float v : shape.values)
                if (!std::isfinite(v))
                    rktest::fuzz::broken("the ROI dialog collected a value that is no coordinate");
    return 0;
}
