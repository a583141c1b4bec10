// SPDX-License-Identifier: Apache-2.0
// Cost of the private copy of the run image that the host hands an algorithm library each
// run, on a 5-megapixel grey frame with blobcount:
//   algorithm_run_copy_5mp   copy + library call   vs  library call on the shared image
//   algorithm_run_host_5mp   the host's whole run  vs  library call on the shared image
#include "host/algorithmlibrary.h"
#include "support/barelibrary.h"
#include "support/frames.h"
#include "support/pairbench.h"

#include <QCoreApplication>

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <memory>

namespace {

constexpr double kCopyTarget = 1.10; // the copy may add at most a tenth to a run
constexpr double kHostTarget = 1.25; // inputs, copy and output conversion together
constexpr int kDisks = 12;

cv::Mat frame()
{
    const rkbench::FrameSize size = rkbench::kFrame5mp;
    cv::Mat m(size.height, size.width, CV_8UC1, cv::Scalar(40));
    for (int i = 0; i < kDisks; ++i)
        cv::circle(m, cv::Point(200 + 180 * i, 300 + 120 * i), 60, cv::Scalar(220), cv::FILLED);
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto library = std::make_shared<rkhost::AlgorithmLibrary>();
    QString error;
    if (!library->load("blobcount", {QCoreApplication::applicationDirPath() + "/../lib/algorithms"}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    auto bare = std::make_shared<rkbench::BareLibrary>();
    if (!bare->load(library->fileName()))
        return 1;
    const auto image = std::make_shared<cv::Mat>(frame());
    const rkbench::Side onShared{[bare, image] { bare->call(*image); }, {}};
    rkbench::registerPair("algorithm_run_copy_5mp", kCopyTarget, {[bare, image] { bare->call(image->clone()); }, {}},
                          onShared);
    rkbench::registerPair("algorithm_run_host_5mp", kHostTarget,
                          {[library, image] {
                               QList<ParamInfo> outputs;
                               library->run(
                                   *image, [](const QString&) { return nullptr; }, &outputs, nullptr);
                           },
                           {}},
                          onShared);
    return rkbench::runAll(argc, argv);
}
