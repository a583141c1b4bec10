// SPDX-License-Identifier: Apache-2.0
// Registers the designer's icon resources; the resource library is static, so every
// window that uses ":/img/resource/..." calls this once before loading an icon.
#ifndef RESOURCES_RKRESOURCES_H
#define RESOURCES_RKRESOURCES_H

#include <QtGlobal>

inline void rkInitResources() { Q_INIT_RESOURCE(resources); }

#endif // RESOURCES_RKRESOURCES_H
