// SPDX-License-Identifier: Apache-2.0
// Grey values along a line of an image, sampled bilinearly one sample per pixel of length, and
// the strongest rising and falling edges on it. No widgets; the line profile window draws what
// this computes. Coordinates are image pixels with (0, 0) at the centre of the first pixel.
#ifndef IMAGING_LINEPROFILE_H
#define IMAGING_LINEPROFILE_H

#include <QLineF>
#include <QMetaType>
#include <QString>

#include <opencv2/core.hpp>

#include <vector>

namespace rk {

// One edge on the profile: its place along the line in pixels from the line's start (sub-pixel,
// from the peak of the smoothed first derivative), the image point there, and its contrast (the
// grey-level step across the edge, always positive).
struct ProfileEdge {
    bool found = false;
    double position = 0;
    QPointF point;
    double contrast = 0;
};

struct LineProfile {
    QLineF line;
    double length = 0; // pixels
    double angle = 0;  // degrees, counter-clockwise on screen from the positive x axis, -180..180
    // One curve for a grey image, blue, green and red for a colour one (the matrix's channel
    // order); the value of sample i lies i pixels from the start.
    std::vector<std::vector<double>> channels;
    // The top of the value axis: the depth's range (255, 65535), or the highest value for floats.
    double valueRange = 255;
    // Edges of the grey curve (of the luminance for colour images).
    ProfileEdge rising;
    ProfileEdge falling;

    bool isEmpty() const { return channels.empty() || channels.front().empty(); }
    int samples() const { return isEmpty() ? 0 : int(channels.front().size()); }
};

// Width (standard deviation, pixels) of the Gaussian that smooths the profile before its edges
// are found: enough to keep pixel noise from deciding, small enough to separate nearby edges.
constexpr double kProfileSmoothing = 1.0;

// The profile along a line. Points outside the image take the value of the nearest border pixel.
// An empty image, or a depth other than 8/16-bit unsigned or 32-bit float, gives an empty profile.
LineProfile profileAlong(const cv::Mat& image, const QLineF& line);

// "长度 …  角度 …" and the edge texts of a profile, as the window shows them.
QString profileSummaryText(const LineProfile& profile);
QString edgeText(const QString& name, const ProfileEdge& edge);
// The value(s) at a sample: "位置 12  值 130" ("值 B,G,R" for colour); empty outside the profile.
QString sampleText(const LineProfile& profile, int sample);

} // namespace rk

Q_DECLARE_METATYPE(rk::LineProfile)

#endif // IMAGING_LINEPROFILE_H
