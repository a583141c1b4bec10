// SPDX-License-Identifier: Apache-2.0
// Saving a shown top-level window as a picture file, as it is on the screen.
#ifndef APPS_WINDOWPICTURE_H
#define APPS_WINDOWPICTURE_H

class QString;
class QWidget;

enum class WindowPictureSource {
    BackingStore, // the pixels the window was last painted with
    Rendered,     // the window rendered once more (QWidget::grab)
};

// Writes the window's pixels to file in format (e.g. "PNG"); false when the file cannot be
// written. A shown, opaque window painted into an opaque raster backing store is read from it,
// after any queued repaint has been done, so it is not rendered a second time; any other window
// (not shown, translucent, holding native or OpenGL children whose pixels live elsewhere, or with
// a backing store that keeps an alpha channel) is rendered.
// source, when given, says which was used.
bool saveWindowPicture(QWidget* window, const QString& file, const char* format, WindowPictureSource* source = nullptr);

#endif // APPS_WINDOWPICTURE_H
