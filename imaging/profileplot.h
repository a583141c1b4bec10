// SPDX-License-Identifier: Apache-2.0
// The drawing of a line profile: one curve per channel over the samples, axes with round ticks
// (pixels along the line, grey values), the edges found as vertical marks, and the sample under
// the mouse.
#ifndef IMAGING_PROFILEPLOT_H
#define IMAGING_PROFILEPLOT_H

#include "imaging/lineprofile.h"

#include <QWidget>

namespace rk {

class ProfilePlot : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePlot(QWidget* parent = nullptr);

    void setProfile(const LineProfile& profile);
    const LineProfile& profile() const { return shown; }

    // The area the curves span, inside the margins that hold the axes' numbers.
    QRectF plotArea() const;
    // The sample under a widget x, or -1 outside the plot or without a profile.
    int sampleAt(double x) const;
    int hoveredSample() const { return hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void sampleHovered(int sample);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(int sample);

    LineProfile shown;
    int hovered = -1;
};

} // namespace rk

#endif // IMAGING_PROFILEPLOT_H
