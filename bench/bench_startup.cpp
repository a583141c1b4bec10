// SPDX-License-Identifier: Apache-2.0
// Start-up: `designer-host --screenshot` on a copy of the example workspace against a bare program
// that builds the designer's own main-window form, shows it and saves its picture (wall time and
// peak resident memory, each run as a child process); the same against an empty QMainWindow as
// an information line, so that the form's own cost stays visible. And the peak memory of loading a 20 MP image through the image list and
// showing it, against the image's own size.

#include "mainframe/mainframe.h"
#include "support/app.h"
#include "support/childrun.h"
#include "support/frames.h"
#include "support/mainframeaccess.h"
#include "support/testhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <vector>

namespace {

using Access = CMainFrameTestAccess;

using rkbench::ChildRun;
using rkbench::runChild;

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

struct Startup {
    QTemporaryDir dir;
    QStringList designer;
    QStringList form;
    QStringList bare;

    Startup()
    {
        const QString bin = QCoreApplication::applicationDirPath();
        const QString workspace = dir.filePath("workspace");
        copyTree(QStringLiteral(RK_SOURCE_DIR "/examples/workspace"), workspace);
        designer =
            QStringList{bin + "/designer-host", "--workspace", workspace, "--screenshot", dir.filePath("designer.png")};
        form = QStringList{bin + "/rk-startup-form", dir.filePath("form.png")};
        bare = QStringList{bin + "/rk-startup-bare", dir.filePath("bare.png")};
    }

    double peakRatio(const QStringList& baseline)
    {
        const ChildRun ours = runChild(designer, true);
        const ChildRun base = runChild(baseline, true);
        return base.peakKb > 0 ? ours.peakKb / base.peakKb : 0;
    }
};

// The main window with one task, and a 20 MP grey image file in the image list.
struct ImageOpen {
    QTemporaryDir dir;
    rktest::TestHost host;
    rktest::TestTask* task = nullptr;
    CMainFrame window;
    QString file;
    double imageBytes = 0;

    ImageOpen()
    {
        task = host.solutionManager.addSolution(1, "S")->addTask(1, 1, "T");
        window.BindHost(&host, nullptr);
        Access::currentTask(window) = task;
        rkbench::showExposed(&window);
        const cv::Mat image = rkbench::noiseMat(rkbench::kFrame20mp, 1);
        imageBytes = double(image.total() * image.elemSize());
        file = dir.filePath("large.bmp");
        cv::imwrite(file.toLocal8Bit().toStdString(), image);
        QListWidget* list = Access::ui(window)->listWidget;
        auto* item = new QListWidgetItem(QFileInfo(file).fileName(), list);
        item->setData(Qt::UserRole, file);
        list->setCurrentItem(item);
    }

    // Peak resident growth of reading the listed file and showing it, over the image's size.
    double peakRatio()
    {
        task->info.workingImage = cv::Mat();
        Access::ui(window)->gv_input->clearImage();
        QCoreApplication::processEvents();
        rkbench::resetPeakResident();
        const long before = rkbench::residentKb();
        window.OnListItemClick();
        Access::ui(window)->gv_input->viewport()->repaint();
        const double growthBytes = double(rkbench::peakResidentKb() - before) * 1024.0;
        return growthBytes / imageBytes;
    }
};

struct Rigs {
    Startup startup;
    ImageOpen open;
};

std::shared_ptr<void> registerStartupPairs()
{
    auto owned = std::make_shared<Rigs>();
    Rigs* rigs = owned.get();
    rkbench::PairOptions options;
    options.iterations = 2;
    rkbench::registerPair("startup_wall", 1.15, {[rigs] { runChild(rigs->startup.designer); }, {}},
                          {[rigs] { runChild(rigs->startup.form); }, {}}, options);
    rkbench::registerReading("startup_peak_rss", 1.2, [rigs] { return rigs->startup.peakRatio(rigs->startup.form); });
    rkbench::registerPair("startup_wall_empty_window", rkbench::kNoTarget,
                          {[rigs] { runChild(rigs->startup.designer); }, {}},
                          {[rigs] { runChild(rigs->startup.bare); }, {}}, options);
    rkbench::registerReading("startup_peak_rss_empty_window", rkbench::kNoTarget,
                             [rigs] { return rigs->startup.peakRatio(rigs->startup.bare); });
    rkbench::registerReading("open_20mp_memory", 4, [rigs] { return rigs->open.peakRatio(); });
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerStartupPairs); }
