// SPDX-License-Identifier: Apache-2.0
// matToQImage against a bare conversion: allocate the ARGB32 image and cv::cvtColor into its
// bits. Also qImageToMat on its own (it shares pixels for most formats, so it costs microseconds).

#include "imaging/matconvert.h"
#include "support/frames.h"
#include "support/pairbench.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

using rkbench::FrameSize;

// Expects 8-bit pixels with one, three or four channels.
QImage bareToArgb(const cv::Mat& mat)
{
    QImage image(mat.cols, mat.rows, QImage::Format_ARGB32);
    // A header over the image's own memory, with Qt's line stride. The OpenCV calls below write
    // into it because its size and type already match their result; on a mismatch they would
    // allocate a new buffer and leave the image unfilled.
    cv::Mat bits(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    switch (mat.channels()) {
    case 1:
        // ARGB32 lies in memory as B G R A on a little-endian machine, so grey 40 becomes 40 40 40
        // 255.
        cv::cvtColor(mat, bits, cv::COLOR_GRAY2BGRA);
        break;
    case 3:
        cv::cvtColor(mat, bits, cv::COLOR_BGR2BGRA);
        break;
    default:
        mat.copyTo(bits);
        break;
    }
    return image;
}

void registerConversionPairs()
{
    for (const FrameSize& size : {rkbench::kFrame5mp, rkbench::kFrame20mp}) {
        for (int channels : {1, 3, 4}) {
            // Shared by both sides and kept alive by the lambdas.
            auto mat = std::make_shared<cv::Mat>(rkbench::noiseMat(size, channels));
            rkbench::Side ours{[mat] {
                                   // The caller owns the returned image. Freeing it inside the
                                   // timed body matches the bare side, whose image also dies
                                   // there.
                                   std::unique_ptr<QImage> image(matToQImage(*mat));
                                   benchmark::DoNotOptimize(image->constBits());
                               },
                               {}};
            rkbench::Side bare{[mat] {
                                   const QImage image = bareToArgb(*mat);
                                   benchmark::DoNotOptimize(image.constBits());
                               },
                               {}};
            rkbench::registerPair(rkbench::pairName("mat2qimage", channels, size), 1.3, ours, bare);
        }
    }
}

void BM_qImageToMat(benchmark::State& state)
{
    const auto format = static_cast<QImage::Format>(state.range(0));
    QImage image(rkbench::kFrame5mp.width, rkbench::kFrame5mp.height, format);
    // Done once, outside the timed loop; it also gives the pixels defined values.
    image.fill(Qt::darkCyan);
    for (auto _ : state) {
        cv::Mat mat = qImageToMat(image);
        benchmark::DoNotOptimize(mat.data);
    }
    // Counts the image's full size per iteration even where the conversion only shares the pixels,
    // so the rate is no copying speed.
    state.SetBytesProcessed(int64_t(state.iterations()) * image.sizeInBytes());
}

} // namespace

BENCHMARK(BM_qImageToMat)
    ->Arg(QImage::Format_ARGB32)
    ->Arg(QImage::Format_Indexed8)
    ->Arg(QImage::Format_RGB888)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The pairs exist only once this has run, so it has to precede runAll.
    registerConversionPairs();
    return rkbench::runAll(argc, argv);
}
