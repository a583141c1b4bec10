// SPDX-License-Identifier: Apache-2.0
// ROI shapes as the host hands them to algorithm libraries: the shape arrays of each ABI
// version. Which value lists fit their code is the SDK's rule (<rkdesigner/rkroishape.h>).
#ifndef HOST_ROISHAPES_H
#define HOST_ROISHAPES_H

#include "host/rkhostglobal.h"
#include <rkdesigner/rkalgorithm.h>
#include <rkdesigner/rkdesigner.h>
#include <rkdesigner/rkroishape.h>

#include <QString>

#include <vector>

namespace rkhost {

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
