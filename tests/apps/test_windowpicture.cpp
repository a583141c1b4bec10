// SPDX-License-Identifier: Apache-2.0
// Saving a shown window's picture: read from its painted pixels when they are all there, rendered
// again otherwise; either way the same picture as QWidget::grab gives.
#include "apps/windowpicture.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A small window with text in two scripts, a table with a header and a button.
std::unique_ptr<QWidget> makeWindow(QLabel** label = nullptr)
{
    // The window owns its layout and children, so a pointer handed out through label is valid only
    // while the returned window lives.
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    auto* text = new QLabel(QStringLiteral("导入图片: part 7"), window.get());
    layout->addWidget(text);
    auto* table = new QTableWidget(3, 2, window.get());
    table->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称")});
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("阈值")));
    layout->addWidget(table);
    layout->addWidget(new QPushButton(QStringLiteral("拍摄"), window.get()));
    window->resize(320, 220);
    if (label)
        *label = text;
    return window;
}

// Exposure only means the window system shows the window; processing events afterwards lets queued
// layout and paint work finish, so the pixels are there before a picture is taken.
bool showExposed(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Brings pictures from different sources to one form. RGB32 drops the alpha channel and the ratio
// is set to 1, so a comparison depends on size and colours, not on how each image was stored.
QImage comparable(QImage image)
{
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// The reference picture: grab() has the widget paint itself again, so it does not depend on what
// was painted on screen before.
QImage rendered(QWidget* window) { return comparable(window->grab().toImage()); }

} // namespace

// Every picture is saved to a file, read back and compared with a fresh grab of the same window.
// Where the route matters, the optional source argument tells which one was taken.
class TestWindowPicture : public QObject {
    Q_OBJECT

private slots:
    void shownWindowIsReadFromItsPaintedPixels()
    {
        QTemporaryDir dir;
        auto window = makeWindow();
        QVERIFY(showExposed(window.get()));
        const QString file = dir.filePath("shot.png");
        // Starts as the opposite of the value expected offscreen, so the check below passes only
        // if the call sets it.
        WindowPictureSource source = WindowPictureSource::Rendered;
        QVERIFY(saveWindowPicture(window.get(), file, "PNG", &source));
        // Offscreen windows are painted into an opaque raster image. Elsewhere (X11) Qt's backing
        // store may carry an alpha channel; those windows are rendered again.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QCOMPARE(source, WindowPictureSource::BackingStore);
        const QImage saved = comparable(QImage(file));
        // size() is in device-independent pixels and the file in device pixels: 320 x 220 at a
        // ratio of 2 must give 640 x 440.
        QCOMPARE(saved.size(), window->size() * window->devicePixelRatioF());
        QVERIFY(saved == rendered(window.get()));
    }

    void changeNotYetPaintedIsInThePicture()
    {
        QTemporaryDir dir;
        QLabel* label = nullptr;
        auto window = makeWindow(&label);
        QVERIFY(showExposed(window.get()));
        // Taken before the text changes, to show later that the saved picture is not the old one.
        const QImage before = rendered(window.get());
        label->setText(QStringLiteral("输出结果: changed"));
        // No event has been processed since: the repaint is still queued.
        const QString file = dir.filePath("shot.png");
        // The source is not asked for, because either route will do as long as the new text is in
        // the picture.
        QVERIFY(saveWindowPicture(window.get(), file, "PNG"));
        const QImage saved = comparable(QImage(file));
        // Guards the next check: if the label change made no visible difference, equality alone
        // would prove nothing.
        QVERIFY(saved != before);
        QVERIFY(saved == rendered(window.get()));
    }

    // Each row is a case in which the painted pixels cannot be used: there are none, they may be
    // see-through, or part of them belongs to another native window.
    void windowsWhosePixelsAreNotAllPaintedAreRendered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("never shown") << "hidden";
        QTest::newRow("translucent") << "translucent";
        QTest::newRow("native child") << "native";
    }

    void windowsWhosePixelsAreNotAllPaintedAreRendered()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        auto window = makeWindow();
        // Both attributes are set before the window is shown, because translucency has to be known
        // when the native window is created.
        if (kind == "translucent")
            window->setAttribute(Qt::WA_TranslucentBackground);
        if (kind == "native")
            window->findChild<QPushButton*>()->setAttribute(Qt::WA_NativeWindow);
        if (kind != "hidden")
            QVERIFY(showExposed(window.get()));
        const QString file = dir.filePath("shot.png");
        // Again the opposite of the expected value, so an untouched variable fails the comparison.
        WindowPictureSource source = WindowPictureSource::BackingStore;
        QVERIFY(saveWindowPicture(window.get(), file, "PNG", &source));
        QCOMPARE(source, WindowPictureSource::Rendered);
        QVERIFY(comparable(QImage(file)) == rendered(window.get()));
    }

    // The two rows send the failure through both routes: a shown window can be read from its
    // painted pixels, a hidden one has to be rendered.
    void unwritableFileIsReported_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("painted pixels") << true;
        QTest::newRow("rendered") << false;
    }

    void unwritableFileIsReported()
    {
        QFETCH(bool, shown);
        QTemporaryDir dir;
        auto window = makeWindow();
        if (shown)
            QVERIFY(showExposed(window.get()));
        // The temporary folder is empty, so missing/folder does not exist and the file cannot be
        // created.
        QVERIFY(!saveWindowPicture(window.get(), dir.filePath("missing/folder/shot.png"), "PNG"));
        // Here the path is writable, so the null window is the only reason for the call to return
        // false.
        QVERIFY(!saveWindowPicture(nullptr, dir.filePath("shot.png"), "PNG"));
    }
};

QTEST_MAIN(TestWindowPicture)
#include "test_windowpicture.moc"
