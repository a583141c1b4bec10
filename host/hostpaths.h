// SPDX-License-Identifier: Apache-2.0
// Where the reference host's files are found at run time: everything is located from the folder
// of librkhost.so itself, which is <build>/lib in the build tree and the private folder
// <library folder>/rkdesigner of an installed tree; both are laid out alike, so both work
// without configuration.
#ifndef HOST_HOSTPATHS_H
#define HOST_HOSTPATHS_H

#include "host/rkhostglobal.h"

#include <QString>

namespace rkhost {

// The folder holding librkhost.so (and beside it the designer plug-in and the loadable modules).
RKHOST_EXPORT QString hostLibraryDirectory();

// The folder of the sample algorithm libraries: algorithms/ beside librkhost.so (in an installed
// tree <library folder>/rkdesigner/algorithms).
RKHOST_EXPORT QString installedAlgorithmDirectory();

// The folder of the sample algorithm libraries that both Qt builds of an installed tree share
// (they use no Qt): <library folder>/rkdesigner/algorithms, found from the host library's folder.
// For the Qt 5 build it is the same folder as installedAlgorithmDirectory().
RKHOST_EXPORT QString sharedAlgorithmDirectory();

} // namespace rkhost

#endif // HOST_HOSTPATHS_H
