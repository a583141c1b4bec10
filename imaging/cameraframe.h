// Camera frames as the designer takes them: a matrix of their own for any frame format, and
// the callback that stands in for the designer's own when it wants no more frames.
#pragma once

#include <QImage>
#include <opencv2/core.hpp>

// A deep copy of a frame as a matrix that owns its pixels: Grayscale8 as CV_8UC1, Grayscale16
// as CV_16UC1, the formats qImageToMat takes as it maps them, and every other format converted
// to ARGB32 first (CV_8UC4). A null frame gives an empty matrix.
cv::Mat cameraFrameToMat(const QImage& frame);

// A frame callback that drops every frame and never touches its receiver. Registered in place
// of a receiver's callback to stop its frames, so that a host is never handed a null callback;
// valid as long as the library is loaded.
void ignoreCameraFrame(void* receiver, const QImage& frame);
