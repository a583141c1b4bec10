// Where the reference host's files are found at run time: everything is located from the folder
// of librkhost.so itself, which is <build>/lib in the build tree and the library folder of an
// installed tree, so both work without configuration.
#ifndef HOSTPATHS_H
#define HOSTPATHS_H

#include "host/rkhostglobal.h"

#include <QString>

namespace rkhost {

// The folder holding librkhost.so (and beside it the designer plug-in and the loadable modules).
RKHOST_EXPORT QString hostLibraryDirectory();

// The installed folder of the sample algorithm libraries: <library folder>/rkdesigner/algorithms.
RKHOST_EXPORT QString installedAlgorithmDirectory();

} // namespace rkhost

#endif // HOSTPATHS_H
