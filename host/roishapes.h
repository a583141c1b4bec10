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

// Why a shape cannot reach a library of that ABI version, in words with its counts ("polygon
// needs an even number of values, has 7", "a library of ABI version 1 takes no ring"); empty
// when it can. The rule is the SDK's fit rule; version 1 knew only the codes 0 to 2.
RKHOST_EXPORT QString roiShapeProblem(const RoiShape& shape, int abiVersion);

// The shapes of one ROI input as a library reads them: the first shape of each ROI, in order
// (empty ROIs are passed over). Libraries of ABI version 1 get that version's layout (at most
// four inline values).
class RKHOST_EXPORT AbiShapes {
public:
    // Fails when the first shape of a ROI does not fit its type or the library's ABI, with
    // the reason: "shape <ROI number from 1>: <problem>". Shapes are never dropped.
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
