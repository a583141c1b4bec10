// SPDX-License-Identifier: Apache-2.0
#include "apps/windowpicture.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace {

// Children drawn in the window whose pixels are not in its backing store: native windows of
// their own, and widgets that render through OpenGL textures composed at flush time. (Child
// windows such as dialogs are in neither picture.)
bool hasForeignPixels(const QWidget* window)
{
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    return std::any_of(children.cbegin(), children.cend(), [](const QWidget* child) {
        return !child->isWindow() && (child->testAttribute(Qt::WA_NativeWindow) || child->inherits("QOpenGLWidget") ||
                                      child->inherits("QQuickWidget"));
    });
}

// Saves what the backing store holds; false when it holds no opaque raster image of the window.
bool saveBackingStore(QWidget* window, const QString& file, const char* format, bool* written)
{
    QBackingStore* store = window->backingStore();
    if (!store || store->size() != window->size())
        return false;
    // The paint device is only valid between beginPaint and endPaint; an empty region paints nothing.
    store->beginPaint(QRegion());
    const QPaintDevice* device = store->paintDevice();
    const bool usable =
        device && device->devType() == QInternal::Image && !static_cast<const QImage*>(device)->hasAlphaChannel();
    if (usable)
        *written = static_cast<const QImage*>(device)->save(file, format);
    store->endPaint();
    return usable;
}

} // namespace

bool saveWindowPicture(QWidget* window, const QString& file, const char* format, WindowPictureSource* source)
{
    if (!window)
        return false;
    if (window->isWindow() && window->isVisible() && !window->testAttribute(Qt::WA_TranslucentBackground) &&
        !hasForeignPixels(window)) {
        // A repaint still queued would be missing from the backing store: do it now.
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        bool written = false;
        if (saveBackingStore(window, file, format, &written)) {
            if (source)
                *source = WindowPictureSource::BackingStore;
            return written;
        }
    }
    if (source)
        *source = WindowPictureSource::Rendered;
    return window->grab().save(file, format);
}
