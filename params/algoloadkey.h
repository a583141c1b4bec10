// SPDX-License-Identifier: Apache-2.0
// Rules of the algorithm dialog that need no widget: the library load key and the descriptor.
#ifndef PARAMS_ALGOLOADKEY_H
#define PARAMS_ALGOLOADKEY_H

#include <rkdesigner/rkdesigner.h>

#include <QString>

namespace rk {

// Key under which an algorithm loads its library: the path up to its last "." (the whole path
// when it has none), or the name when the path is empty. Hosts rely on this exact rule.
QString algorithmLoadKey(const QString& libraryPath, const QString& name);

// Descriptor built from the dialog's texts. The ROI number is the decimal value of roiText
// (0 when empty or not a number); every field the dialog does not fill is 0 or empty.
AlgorithmInfo algorithmInfoFromForm(const QString& name, const QString& description, const QString& libraryPath,
                                    const QString& roiText);

} // namespace rk

#endif // PARAMS_ALGOLOADKEY_H
