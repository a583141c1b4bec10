// SPDX-License-Identifier: Apache-2.0
// Draws the designer's two icons: the application mark and the save button's floppy.
// Run: make_icons <output folder>  (writes app.png and save.png, 64 x 64).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kIconSize = 64;

QImage blankIcon()
{
    QImage img(kIconSize, kIconSize, QImage::Format_ARGB32);
    // A QImage of a given size starts with undefined pixels, so it must be filled before anything
    // is drawn; the parts no shape covers stay transparent.
    img.fill(Qt::transparent);
    return img;
}

// A camera lens in a rounded square with a crosshair: "configure what the camera inspects".
QImage drawApp()
{
    QImage img = blankIcon();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    // Later shapes paint over earlier ones, so the order runs from back to front. The square spans
    // 2 to 62, which leaves a margin of 2 pixels on each side.
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(0xe8, 0xf1, 0xfb));
    // The radii 21, 13 and 5 leave a light ring and a blue ring, each 8 pixels wide, around the
    // green centre.
    p.drawEllipse(QPointF(32, 32), 21, 21);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.drawEllipse(QPointF(32, 32), 13, 13);
    p.setBrush(QColor(0x7f, 0xd0, 0x4f));
    p.drawEllipse(QPointF(32, 32), 5, 5);
    p.setPen(QPen(QColor(0xe8, 0xf1, 0xfb), 3));
    // The lens edge is at y = 32 - 21 = 11, so this mark, ending at 14, runs into the light ring
    // of the same colour.
    p.drawLine(QPointF(32, 4), QPointF(32, 14));
    p.drawLine(QPointF(32, 50), QPointF(32, 60));
    p.drawLine(QPointF(4, 32), QPointF(14, 32));
    p.drawLine(QPointF(50, 32), QPointF(60, 32));
    return img;
}

// A floppy disk: body, shutter and label.
QImage drawSave()
{
    QImage img = blankIcon();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.moveTo(6, 6);
    body.lineTo(48, 6);
    // The slanted edge cuts 10 pixels off the top right corner.
    body.lineTo(58, 16);
    body.lineTo(58, 58);
    body.lineTo(6, 58);
    body.closeSubpath();
    p.setPen(QPen(QColor(0x14, 0x3d, 0x6b), 2));
    p.setBrush(QColor(0x2c, 0x6f, 0xbf));
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0xdf, 0xe6));
    p.drawRect(QRectF(16, 8, 28, 16));
    p.setBrush(QColor(0x2c, 0x6f, 0xbf));
    // Painted in the body's colour, this looks like an opening in the shutter.
    p.drawRect(QRectF(34, 11, 6, 10));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(13, 33, 38, 22), 3, 3);
    p.setPen(QPen(QColor(0x9a, 0xa7, 0xb4), 2));
    p.drawLine(QPointF(18, 40), QPointF(46, 40));
    p.drawLine(QPointF(18, 47), QPointF(40, 47));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // A failure on the first icon skips the second. QImage::save does not create the folder, so it
    // must exist.
    const bool ok = drawApp().save(dir + "/app.png") && drawSave().save(dir + "/save.png");
    if (!ok)
        std::fprintf(stderr, "make_icons: cannot write into %s\n", qPrintable(dir));
    return ok ? 0 : 1;
}
