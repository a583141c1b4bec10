// matToQImage against cv::cvtColor into a preallocated BGRA matrix, and qImageToMat, on
// frames of a 5-megapixel camera.

#include "imaging/matconvert.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

constexpr int kFrameWidth = 2448;
constexpr int kFrameHeight = 2048;

cv::Mat frame(int channels)
{
    cv::Mat mat(kFrameHeight, kFrameWidth, CV_MAKETYPE(CV_8U, channels));
    cv::randu(mat, cv::Scalar::all(0), cv::Scalar::all(256));
    return mat;
}

void setBytes(benchmark::State& state, const cv::Mat& mat)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mat.total() * mat.elemSize()));
}

void BM_matToQImage(benchmark::State& state)
{
    const cv::Mat mat = frame(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<QImage> image(matToQImage(mat));
        benchmark::DoNotOptimize(image->constBits());
    }
    setBytes(state, mat);
}

void BM_cvtColorToBgra(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const cv::Mat mat = frame(channels);
    cv::Mat bgra(kFrameHeight, kFrameWidth, CV_8UC4);
    for (auto _ : state) {
        if (channels == 1)
            cv::cvtColor(mat, bgra, cv::COLOR_GRAY2BGRA);
        else if (channels == 3)
            cv::cvtColor(mat, bgra, cv::COLOR_BGR2BGRA);
        else
            mat.copyTo(bgra);
        benchmark::DoNotOptimize(bgra.data);
    }
    setBytes(state, mat);
}

// The per-pixel setPixel loop, for scale.
void BM_setPixelLoop(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const cv::Mat mat = frame(channels);
    for (auto _ : state) {
        QImage image(mat.cols, mat.rows, QImage::Format_ARGB32);
        for (int y = 0; y < mat.rows; ++y) {
            const uchar* row = mat.ptr(y);
            for (int x = 0; x < mat.cols; ++x) {
                const uchar* p = row + x * channels;
                const QRgb v = channels == 1 ? qRgba(p[0], p[0], p[0], 255)
                    : channels == 3          ? qRgba(p[2], p[1], p[0], 255)
                                             : qRgba(p[2], p[1], p[0], p[3]);
                image.setPixel(x, y, v);
            }
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    setBytes(state, mat);
}

void BM_qImageToMat(benchmark::State& state)
{
    const auto format = static_cast<QImage::Format>(state.range(0));
    QImage image(kFrameWidth, kFrameHeight, format);
    image.fill(Qt::darkCyan);
    for (auto _ : state) {
        cv::Mat mat = qImageToMat(image);
        benchmark::DoNotOptimize(mat.data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image.sizeInBytes());
}

} // namespace

BENCHMARK(BM_matToQImage)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cvtColorToBgra)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_setPixelLoop)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_qImageToMat)
    ->Arg(QImage::Format_ARGB32)
    ->Arg(QImage::Format_Indexed8)
    ->Arg(QImage::Format_RGB888)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
