// SPDX-License-Identifier: Apache-2.0
// The validation set's reader: labels from arbitrary paths, "K/N" slices, and the scan of a
// folder tree made from the input's lines.
#include "fuzzapp.h"
#include "verdict/imageset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr int kMaxFiles = 8;

// A relative path below the folder: empty, "." and ".." components dropped.
QString insidePath(const QString& line)
{
    QStringList parts;
    for (const QString& part : line.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            parts.append(part.left(40));
    return parts.join(QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString shard = QString::fromStdString(in.ConsumeRandomLengthString(24));
    const QStringList lines =
        QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRemainingBytesAsString())).split(QLatin1Char('\n'));

    for (const QString& line : lines) {
        const rk::Label label = rk::labelOfPath(line);
        // A file inside a labelled folder takes that folder's label, whatever lies above it.
        const QString name = line.section(QLatin1Char('/'), -1);
        if (!name.isEmpty() && rk::labelOfPath(line + QStringLiteral("/ok/") + name) != rk::Label::Ok)
            rktest::fuzz::broken("an ok folder did not label its file");
        if (rk::labelOfPath(QStringLiteral("NG/") + name) != rk::Label::Ng && !name.isEmpty())
            rktest::fuzz::broken("an NG folder did not label its file");
        if (!line.contains(QLatin1Char('/')) && label != rk::Label::None)
            rktest::fuzz::broken("a bare file name has a label");
    }

    int k = 0, n = 0;
    if (rk::parseShard(shard, &k, &n) && (k < 0 || k >= n))
        rktest::fuzz::broken("a slice outside its count");

    QTemporaryDir dir;
    int made = 0;
    for (const QString& line : lines) {
        const QString relative = insidePath(line);
        if (relative.isEmpty() || made >= kMaxFiles)
            continue;
        const QString path = dir.filePath(QStringLiteral("set/") + relative);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            continue;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            ++made;
    }
    const QList<rk::SetImage> images = rk::imagesUnder(dir.filePath(QStringLiteral("set")));
    const QString root = QDir(dir.filePath(QStringLiteral("set"))).absolutePath();
    for (const rk::SetImage& image : images) {
        if (!image.path.startsWith(root + QLatin1Char('/')) || image.relativePath.startsWith(QLatin1String("..")))
            rktest::fuzz::broken("an image outside the folder");
        if (!rk::isImageFileName(QFileInfo(image.path).fileName()))
            rktest::fuzz::broken("a file that is no image");
    }
    if (!std::is_sorted(images.begin(), images.end(),
                        [](const rk::SetImage& a, const rk::SetImage& b) { return a.relativePath < b.relativePath; }))
        rktest::fuzz::broken("images out of order");
    if (n > 0) {
        int total = 0;
        for (int i = 0; i < n && i < 64; ++i)
            total += rk::shardOf(images, i, n).size();
        if (n <= 64 && total != images.size())
            rktest::fuzz::broken("the slices do not make the set");
    }
    return 0;
}
