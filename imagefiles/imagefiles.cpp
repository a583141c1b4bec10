// SPDX-License-Identifier: Apache-2.0
#include "imagefiles/imagefiles.h"

#include "imagefiles/codecmodule.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

#include <opencv2/imgcodecs.hpp>

#include <dlfcn.h>

#include <atomic>
#include <limits>

namespace rk::imagefiles {

namespace {

constexpr int kGreyLevels = 256;
constexpr int kQtRowAlignment = 4; // bytes

std::atomic<bool> moduleLoaded{false};

// Beside the binary that holds this code, then in the lib folder next to it (programs live in
// bin/), then by name through the usual search.
QStringList moduleCandidates()
{
    const QString module = QStringLiteral(RK_IMAGE_CODECS_MODULE);
    QStringList candidates;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&moduleCandidates), &info) && info.dli_fname) {
        const QString dir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        candidates << dir + "/" + module << dir + "/../lib/" + module;
    }
    candidates << module;
    return candidates;
}

const RkImageCodecTable* codecs()
{
    static const RkImageCodecTable* const table = []() -> const RkImageCodecTable* {
        for (const QString& file : moduleCandidates()) {
            void* handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                continue;
            if (auto entry = reinterpret_cast<RkImageCodecsFn>(dlsym(handle, RK_IMAGE_CODECS_SYMBOL))) {
                moduleLoaded = true;
                return entry(); // the module stays loaded until the process ends
            }
        }
        return nullptr;
    }();
    return table;
}

bool isIdentityGrey(const QVector<QRgb>& table)
{
    if (table.size() > kGreyLevels)
        return false;
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i) != qRgb(i, i, i))
            return false;
    }
    return true;
}

// An 8-bit matrix of the size a header gives, for the reader to fill in place; empty (the reader
// then allocates, or refuses, as it does for itself) unless its rows are laid out as Qt lays out
// an image's, 4-byte aligned, and Qt would allocate an image of that size.
cv::Mat matrixFor(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0 || size.width() % kQtRowAlignment != 0 ||
        qint64(size.width()) * size.height() > std::numeric_limits<int>::max())
        return cv::Mat();
    try {
        return cv::Mat(size.height(), size.width(), CV_8UC1);
    } catch (const cv::Exception&) {
        return cv::Mat();
    }
}

// "png" or "bmp" by the data's signature, else empty. The reader is then told the format and not
// to detect one, which keeps it from loading every image format plugin to ask which knows the data.
QByteArray pngOrBmp(QIODevice& device)
{
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray head = device.peek(pngSignature.size());
    if (head == pngSignature)
        return "png";
    if (head.startsWith("BM"))
        return "bmp";
    return QByteArray();
}

// The pixels of an 8-bit grey PNG, or of an 8-bit BMP with the plain grey palette, exactly as
// OpenCV reads them with either flag; an empty matrix for every other file, which OpenCV reads.
cv::Mat readGreyWithQt(QIODevice& device, int flags)
{
    if (flags != cv::IMREAD_GRAYSCALE && flags != cv::IMREAD_UNCHANGED)
        return cv::Mat();
    const QByteArray format = pngOrBmp(device);
    if (format.isEmpty())
        return cv::Mat();
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    const QImage::Format wanted = format == "png" ? QImage::Format_Grayscale8 : QImage::Format_Indexed8;
    if (reader.imageFormat() != wanted)
        return cv::Mat(); // known from the header alone: nothing decoded twice
    // The reader fills an image of the right size and format in place: given the matrix's pixels,
    // it makes no second copy of the image.
    cv::Mat pixels = matrixFor(reader.size());
    QImage image = pixels.empty() ? QImage() : QImage(pixels.data, pixels.cols, pixels.rows, int(pixels.step), wanted);
    if (!reader.read(&image) || image.format() != wanted ||
        (wanted == QImage::Format_Indexed8 && !isIdentityGrey(image.colorTable())))
        return cv::Mat();
    if (image.constBits() == pixels.data)
        return pixels;
    const cv::Mat read(image.height(), image.width(), CV_8UC1, const_cast<uchar*>(image.constBits()),
                       size_t(image.bytesPerLine()));
    return read.clone();
}

} // namespace

QString imageFileFilter()
{
    // OpenEXR is left out: OpenCV reads it only when the environment enables it.
    return QStringLiteral("Images (*.bmp *.dib *.png *.jpg *.jpeg *.jpe *.tif *.tiff *.webp *.jp2 *.pbm *.pgm *.ppm "
                          "*.pnm *.pfm *.sr *.ras *.hdr *.pic)");
}

cv::Mat read(const std::string& path, int flags)
{
    cv::Mat mat;
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (file.open(QIODevice::ReadOnly))
        mat = readGreyWithQt(file, flags);
    if (!mat.empty())
        return mat;
    if (const RkImageCodecTable* table = codecs())
        table->read(path.c_str(), flags, &mat);
    return mat;
}

cv::Mat decode(const QByteArray& bytes, int flags)
{
    if (bytes.isEmpty())
        return cv::Mat();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    cv::Mat mat = readGreyWithQt(buffer, flags);
    if (!mat.empty())
        return mat;
    if (const RkImageCodecTable* table = codecs())
        table->decode(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()), flags, &mat);
    return mat;
}

bool encode(const std::string& extension, const cv::Mat& mat, std::vector<uchar>& out)
{
    const RkImageCodecTable* table = codecs();
    return table && table->encode(extension.c_str(), &mat, &out);
}

bool write(const std::string& path, const cv::Mat& mat)
{
    const RkImageCodecTable* table = codecs();
    return table && table->write(path.c_str(), &mat);
}

bool codecModuleLoaded() { return moduleLoaded; }

} // namespace rk::imagefiles
