// SPDX-License-Identifier: Apache-2.0
// A labelled image set: the image files under folders, each labelled by the folders on its path
// (OK, good, pass: OK; NG, bad, fail, defect: NG; any case), in the order of their relative paths.
#ifndef VERDICT_IMAGESET_H
#define VERDICT_IMAGESET_H

#include <QList>
#include <QString>
#include <QStringList>

namespace rk {

enum class Label { None, Ok, Ng };

// "OK", "NG" or empty.
QString labelText(Label label);
Label labelFromText(const QString& text);

// The label of a path ('/' separated): the innermost folder named as a label decides; the last
// component is the file's own name and never labels. A path without a labelled folder has none.
Label labelOfPath(const QString& path);

// The suffixes (lower case, without the dot) of the image files the image reader takes.
const QStringList& imageFileSuffixes();
bool isImageFileName(const QString& fileName);

struct SetImage {
    QString root;         // the folder that was added
    QString relativePath; // below root, '/' separated
    QString path;         // absolute
    Label label = Label::None;
};

// Every image file below folder, recursively, sorted by relative path. The label counts the
// folder's own name too, so that adding ".../OK" labels its images OK.
QList<SetImage> imagesUnder(const QString& folder);

// Images of several folders, each folder's images in order, the folders in the order given.
QList<SetImage> imagesUnder(const QStringList& folders);

// Parses "K/N" (0 <= K < N): the K-th of N slices. False for any other text.
bool parseShard(const QString& text, int* index, int* count);
// The K-th of N fixed, contiguous slices of images (in their order); the slices together are
// the whole set, each image in exactly one.
QList<SetImage> shardOf(const QList<SetImage>& images, int index, int count);

} // namespace rk

#endif // VERDICT_IMAGESET_H
