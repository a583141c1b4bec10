// SPDX-License-Identifier: Apache-2.0
// Conversion of GenICam image buffers into frames of the host: Mono8 -> 8-bit grey,
// Mono10/12/16 -> 16-bit grey scaled to the full 16-bit range, RGB8/BGR8 -> colour, and
// the four 8-bit Bayer layouts -> colour by demosaicing. The frame owns its pixels.
#ifndef HOST_GENICAM_PIXELCONVERT_H
#define HOST_GENICAM_PIXELCONVERT_H

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace rkhost::genicam {

// True for the pixel formats (GenICam PFNC codes) that convertFrame accepts.
bool isSupportedPixelFormat(std::uint32_t pixelFormat);

// The frame of a buffer of width x height pixels whose rows are paddingX bytes longer than
// their pixels; a null image and a message when the format is not supported or the data is
// too short.
QImage convertFrame(std::uint32_t pixelFormat, const void* data, std::size_t size, int width, int height, int paddingX,
                    QString* error);

} // namespace rkhost::genicam

#endif // HOST_GENICAM_PIXELCONVERT_H
