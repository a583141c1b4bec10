// SPDX-License-Identifier: Apache-2.0
// Cost of the private copy of the run image that the host hands an algorithm library each
// run, on a 5-megapixel grey frame with blobcount:
//   algorithm_run_copy_5mp   copy + library call   vs  library call on the shared image
//   algorithm_run_host_5mp   the host's whole run  vs  library call on the shared image
#include "host/algorithmlibrary.h"
#include "support/frames.h"
#include "support/pairbench.h"
#include <rkdesigner/rkalgorithm.h>

#include <QCoreApplication>
#include <QLibrary>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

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

// The library's own entry points, called as the host would but without the host's work.
struct BareLibrary {
    RkAlgoRunFn run = nullptr;
    RkAlgoReleaseFn release = nullptr;
    const RkAlgoDescriptor* descriptor = nullptr;
    std::vector<RkAlgoValue> inputs;

    void call(const cv::Mat& m) const
    {
        std::vector<RkAlgoValue> out(size_t(descriptor->outputCount));
        for (int k = 0; k < descriptor->outputCount; ++k) {
            out[size_t(k)] = RkAlgoValue{};
            out[size_t(k)].type = descriptor->outputs[k].type;
        }
        const RkAlgoImage img{m.cols, m.rows, m.channels(), int(m.step[0]), m.data};
        char reason[256] = {0};
        run(&img, inputs.data(), descriptor->inputCount, out.data(), descriptor->outputCount, reason,
            int(sizeof(reason)));
        release(out.data(), descriptor->outputCount);
    }
};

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
    QLibrary raw(library->fileName());
    auto bare = std::make_shared<BareLibrary>();
    bare->run = reinterpret_cast<RkAlgoRunFn>(raw.resolve(RKALGO_RUN_SYMBOL));
    bare->release = reinterpret_cast<RkAlgoReleaseFn>(raw.resolve(RKALGO_RELEASE_SYMBOL));
    bare->descriptor = library->descriptor();
    if (!bare->run || !bare->release || !bare->descriptor)
        return 1;
    for (int k = 0; k < bare->descriptor->inputCount; ++k) { // the declared defaults
        RkAlgoValue v{};
        v.type = bare->descriptor->inputs[k].type;
        v.i = std::lround(bare->descriptor->inputs[k].defaultNumber);
        v.d[0] = bare->descriptor->inputs[k].defaultNumber;
        bare->inputs.push_back(v);
    }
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
