// SPDX-License-Identifier: Apache-2.0
// The line profile tool on a viewer: while active, a drag on the image draws the measuring line
// (instead of panning), its end handles adjust it, and every change of the line or of the image
// gives a new profile. Deactivating removes the line.
#ifndef IMAGING_LINEPROFILETOOL_H
#define IMAGING_LINEPROFILETOOL_H

#include "imaging/lineprofile.h"

#include <QLineF>
#include <QObject>
#include <QPointer>

#include <opencv2/core.hpp>

class rkImgViewer;

namespace rk {

class LineProfileItem;

class LineProfileTool : public QObject {
    Q_OBJECT
public:
    explicit LineProfileTool(rkImgViewer* viewer, QObject* parent = nullptr);
    ~LineProfileTool() override;

    void activate();
    void deactivate();
    bool isActive() const { return active; }

    // The image the viewer shows (shared, read only); the profile follows it.
    void setImage(const cv::Mat& image);
    // Sets the line in image pixels, as a drag would.
    void setLine(const QLineF& line);
    bool hasLine() const { return lineSet; }
    QLineF line() const { return current; }
    const LineProfile& profile() const { return last; }
    // The item that draws the line, null while there is none on the image.
    LineProfileItem* item() const;

signals:
    void profileChanged(const rk::LineProfile& profile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onPress(const QPointF& at);
    void onDrag(const QPointF& at);
    void update();
    void showItem();
    void removeItem();

    rkImgViewer* viewer = nullptr;
    QPointer<LineProfileItem> drawn;
    cv::Mat image;
    QLineF current;
    LineProfile last;
    bool active = false;
    bool lineSet = false;
    bool drawing = false;
};

} // namespace rk

#endif // IMAGING_LINEPROFILETOOL_H
