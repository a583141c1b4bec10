// SPDX-License-Identifier: Apache-2.0
// ROI shapes as the host hands them to algorithm libraries: which value lists fit their type
// code, and the shape arrays of each ABI version.
#ifndef HOST_ROISHAPES_H
#define HOST_ROISHAPES_H

#include "host/rkhostglobal.h"
#include <rkdesigner/rkalgorithm.h>
#include <rkdesigner/rkdesigner.h>

#include <QString>

#include <vector>

namespace rkhost {

// The type codes of a RoiShape that the host understands.
enum RoiShapeCode : int {
    RoiRect = 0,        // cx, cy, width, height
    RoiCircle = 1,      // cx, cy, radius
    RoiEllipse = 2,     // cx, cy, half width, half height
    RoiRotatedRect = 3, // cx, cy, width, height, angle in degrees clockwise on screen
    RoiRing = 4,        // cx, cy, inner radius, outer radius
    RoiPolygon = 5      // x1, y1, x2, y2, ... (at least 3 vertices)
};

// The number of values of a shape that its code uses: 4, 3, 4, 5 or 4 for the codes 0 to 4
// (later values are ignored), the whole list for a polygon. 0 when the list is too short for
// the code, a polygon list is odd or has fewer than 3 vertices, or the code is unknown.
RKHOST_EXPORT int roiShapeValueCount(const RoiShape& shape);

// Whether a shape fits its code: enough values (above) and, for a ring, 0 <= inner < outer.
// A shape that does not fit is kept aside: stored unchanged, never handed to a library.
RKHOST_EXPORT bool roiShapeFits(const RoiShape& shape);

// The shapes of one ROI input as a library reads them: the first shape of each ROI that fits
// its code, in order. Libraries of ABI version 1 get that version's layout (at most four
// inline values) and none of the codes it did not have (3 and later).
class RKHOST_EXPORT AbiShapes {
public:
    // Fails, with the reason, when a fitting shape holds values that are no image
    // coordinates (NaN, infinite or huge).
    bool build(const RK_DETECTOR_ROI_DATA& roi, int abiVersion, QString* why);

    int count() const;
    // What RkAlgoValue::shapes points at for the library's ABI version; null without shapes.
    const RkAlgoShape* data() const;

private:
    // The layout of a shape in ABI version 1.
    struct ShapeV1 {
        int type;
        int valueCount;
        float values[4];
    };
    std::vector<std::vector<float>> valueStore; // what shapes point into
    std::vector<RkAlgoShape> shapes;
    std::vector<ShapeV1> shapesV1;
    bool v1 = false;
};

} // namespace rkhost

#endif // HOST_ROISHAPES_H
