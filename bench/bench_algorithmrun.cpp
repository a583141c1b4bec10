// Cost of the private copy of the run image that the host hands an algorithm library each
// run. Two pairs, measured interleaved on a 5-megapixel grey frame with blobcount:
//   algorithm_run_copy_5mp        copy + library call   vs  library call on the shared image
//   algorithm_run_host_5mp        the host's whole run  vs  library call on the shared image
// Each prints one line: ratio <name> <median of per-repetition ratios> target <= <target>.
#include "algorithms/rkalgorithm.h"
#include "host/algorithmlibrary.h"

#include <QCoreApplication>
#include <QLibrary>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kFrameWidth = 2448;
constexpr int kFrameHeight = 2048;
constexpr int kRepetitions = 7;
constexpr int kCallsPerRepetition = 5;
constexpr double kCopyTarget = 1.10; // the copy may add at most a tenth to a run
constexpr double kHostTarget = 1.25; // inputs, copy and output conversion together

cv::Mat frame()
{
    cv::Mat m(kFrameHeight, kFrameWidth, CV_8UC1, cv::Scalar(40));
    for (int i = 0; i < 12; ++i)
        cv::circle(m, cv::Point(200 + 180 * i, 300 + 120 * i), 60, cv::Scalar(220), cv::FILLED);
    return m;
}

double secondsOf(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRepetition; ++i)
        body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median over repetitions of ours/baseline, the two measured back to back in each repetition.
double medianRatio(const std::function<void()>& ours, const std::function<void()>& baseline)
{
    std::vector<double> ratios;
    for (int r = 0; r < kRepetitions; ++r) {
        const double b = secondsOf(baseline);
        const double o = secondsOf(ours);
        ratios.push_back(o / b);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath() + "/../lib/algorithms";
    rkhost::AlgorithmLibrary library;
    QString error;
    if (!library.load("blobcount", {dir}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QLibrary raw(library.fileName());
    auto run = reinterpret_cast<RkAlgoRunFn>(raw.resolve(RKALGO_RUN_SYMBOL));
    auto release = reinterpret_cast<RkAlgoReleaseFn>(raw.resolve(RKALGO_RELEASE_SYMBOL));
    const RkAlgoDescriptor* d = library.descriptor();
    if (!run || !release || !d)
        return 1;

    const cv::Mat image = frame();
    std::vector<RkAlgoValue> in(size_t(d->inputCount));
    for (int k = 0; k < d->inputCount; ++k) {
        in[size_t(k)] = RkAlgoValue{};
        in[size_t(k)].type = d->inputs[k].type;
        in[size_t(k)].i = std::lround(d->inputs[k].defaultNumber);
        in[size_t(k)].d[0] = d->inputs[k].defaultNumber;
    }
    auto callOn = [&](const cv::Mat& m) {
        std::vector<RkAlgoValue> out(size_t(d->outputCount));
        for (int k = 0; k < d->outputCount; ++k) {
            out[size_t(k)] = RkAlgoValue{};
            out[size_t(k)].type = d->outputs[k].type;
        }
        const RkAlgoImage img{m.cols, m.rows, m.channels(), int(m.step[0]), m.data};
        char reason[256] = {0};
        run(&img, in.data(), d->inputCount, out.data(), d->outputCount, reason, int(sizeof(reason)));
        release(out.data(), d->outputCount);
    };
    const auto bare = [&] { callOn(image); };
    const auto copied = [&] { callOn(image.clone()); };
    const auto host = [&] {
        QList<ParamInfo> outputs;
        library.run(image, [](const QString&) { return nullptr; }, &outputs, nullptr);
    };
    std::printf("ratio algorithm_run_copy_5mp %.3f target <= %.2f\n", medianRatio(copied, bare), kCopyTarget);
    std::printf("ratio algorithm_run_host_5mp %.3f target <= %.2f\n", medianRatio(host, bare), kHostTarget);
    return 0;
}
