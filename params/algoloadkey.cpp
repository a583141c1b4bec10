// SPDX-License-Identifier: Apache-2.0
// Load key and descriptor rules of the algorithm dialog.
#include "params/algoloadkey.h"

namespace rk {

QString algorithmLoadKey(const QString& libraryPath, const QString& name)
{
    if (libraryPath.isEmpty())
        return name;
    const int dot = libraryPath.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? libraryPath : libraryPath.left(dot);
}

AlgorithmInfo algorithmInfoFromForm(const QString& name, const QString& description, const QString& libraryPath,
                                    const QString& roiText)
{
    AlgorithmInfo info; // leading fields, the two further texts and the ROI number start as 0 / empty
    info.name = name;
    info.description = description;
    info.libraryPath = libraryPath;
    if (!roiText.isEmpty())
        info.roiNumber = roiText.toInt();
    return info;
}

} // namespace rk
