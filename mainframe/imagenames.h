// SPDX-License-Identifier: Apache-2.0
// What the images the window put into tasks are called: the result log names the image a run
// used by its pixels, so an image that comes back (the held calibration image after a change
// of task, say) keeps its own name, and a camera frame is named as one.
#ifndef MAINFRAME_IMAGENAMES_H
#define MAINFRAME_IMAGENAMES_H

#include <QString>
#include <QVector>

#include <opencv2/core.hpp>

namespace rk {

class ImageNames {
public:
    // Names an image by its pixels (a shallow copy is kept, so the memory cannot be reused
    // for another image while it is named). Images that only this list still holds are
    // forgotten first.
    void remember(const cv::Mat& image, const QString& name);
    // The name of the image whose pixels these are, or fallback for an image never named.
    QString nameOf(const cv::Mat& image, const QString& fallback) const;
    int size() const { return entries.size(); }

private:
    struct Entry {
        cv::Mat image;
        QString name;
    };
    void forgetUnused();
    QVector<Entry> entries;
};

} // namespace rk

#endif // MAINFRAME_IMAGENAMES_H
