// Registers the designer's icon resources; the resource library is static, so every
// window that uses ":/img/resource/..." calls this once before loading an icon.
#ifndef RKRESOURCES_H
#define RKRESOURCES_H

#include <QtGlobal>

inline void rkInitResources() { Q_INIT_RESOURCE(resources); }

#endif // RKRESOURCES_H
