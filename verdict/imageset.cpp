// SPDX-License-Identifier: Apache-2.0
#include "verdict/imageset.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace rk {

namespace {

Label labelOfFolder(const QString& name)
{
    static const QStringList okNames{QStringLiteral("ok"), QStringLiteral("good"), QStringLiteral("pass")};
    static const QStringList ngNames{QStringLiteral("ng"), QStringLiteral("bad"), QStringLiteral("fail"),
                                     QStringLiteral("defect")};
    const QString lower = name.toLower();
    if (okNames.contains(lower))
        return Label::Ok;
    if (ngNames.contains(lower))
        return Label::Ng;
    return Label::None;
}

} // namespace

QString labelText(Label label)
{
    switch (label) {
    case Label::Ok:
        return QStringLiteral("OK");
    case Label::Ng:
        return QStringLiteral("NG");
    case Label::None:
        break;
    }
    return QString();
}

Label labelFromText(const QString& text)
{
    if (text == QLatin1String("OK"))
        return Label::Ok;
    if (text == QLatin1String("NG"))
        return Label::Ng;
    return Label::None;
}

Label labelOfPath(const QString& path)
{
    QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast();
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (const Label label = labelOfFolder(*it); label != Label::None)
            return label;
    return Label::None;
}

const QStringList& imageFileSuffixes()
{
    // What OpenCV's image reader decodes.
    static const QStringList suffixes{QStringLiteral("bmp"),  QStringLiteral("dib"),  QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("jpe"),  QStringLiteral("jp2"),
                                      QStringLiteral("png"),  QStringLiteral("webp"), QStringLiteral("pbm"),
                                      QStringLiteral("pgm"),  QStringLiteral("ppm"),  QStringLiteral("pxm"),
                                      QStringLiteral("pnm"),  QStringLiteral("pfm"),  QStringLiteral("sr"),
                                      QStringLiteral("ras"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
                                      QStringLiteral("exr"),  QStringLiteral("hdr"),  QStringLiteral("pic")};
    return suffixes;
}

bool isImageFileName(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && imageFileSuffixes().contains(fileName.mid(dot + 1).toLower());
}

QList<SetImage> imagesUnder(const QString& folder)
{
    QList<SetImage> images;
    const QDir root(folder);
    if (folder.isEmpty() || !root.exists())
        return images;
    const QString rootPath = root.absolutePath();
    const QString rootName = root.dirName();
    QDirIterator it(rootPath, QDir::Files | QDir::Readable,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!isImageFileName(it.fileName()))
            continue;
        SetImage image;
        image.root = rootPath;
        image.relativePath = root.relativeFilePath(path);
        image.path = path;
        image.label = labelOfPath(rootName + QLatin1Char('/') + image.relativePath);
        images.append(image);
    }
    std::sort(images.begin(), images.end(),
              [](const SetImage& a, const SetImage& b) { return a.relativePath < b.relativePath; });
    return images;
}

QList<SetImage> imagesUnder(const QStringList& folders)
{
    QList<SetImage> images;
    for (const QString& folder : folders)
        images += imagesUnder(folder);
    return images;
}

bool parseShard(const QString& text, int* index, int* count)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})/(\\d{1,9})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    const int k = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    if (n < 1 || k >= n)
        return false;
    *index = k;
    *count = n;
    return true;
}

QList<SetImage> shardOf(const QList<SetImage>& images, int index, int count)
{
    if (count < 1 || index < 0 || index >= count)
        return {};
    const qint64 total = images.size();
    const int first = int(total * index / count);
    const int end = int(total * (index + 1) / count);
    return images.mid(first, end - first);
}

} // namespace rk
