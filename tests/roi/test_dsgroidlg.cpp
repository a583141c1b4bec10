// SPDX-License-Identifier: Apache-2.0
// The ROI dialog driven as a user would: modal edits run from a timer, drawing and binding
// through real events, colour, image file and camera inputs, and the returned ROI value.
#include "imaging/cameraframe.h"
#include "roi/designeroptions.h"
#include "roi/drawtools.h"
#include "roi/dsgroidlg.h"
#include "roi/extraitems.h"
#include "roi/graphicsitems.h"
#include "roi/roicolor.h"
#include "roi/roihistory.h"
#include "roi/roiscene.h"
#include "roi/roisettings.h"
#include "support/menudriver.h"
#include "support/roiaccess.h"
#include "support/roidata.h"
#include "support/scene_events.h"
#include "support/testhost.h"
#include "support/widgets.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtMath>
#include <QtTest>

#include <opencv2/core.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

using namespace rktest::sceneevents;

namespace {

using rktest::roiShape;

// The dialog's size in its form.
constexpr QSize kFormSize(816, 590);

// Each inner list becomes one group of the input. cv::Mat takes rows before columns, so height is
// passed first. A width of zero or less yields an empty image instead of a picture.
RK_DETECTOR_ROI_DATA roiData(const QList<QList<RoiShape>>& groups, int width = 640, int height = 480)
{
    return rktest::roiOf(groups, width > 0 ? cv::Mat(height, width, CV_8UC3, cv::Scalar(10, 20, 30)) : cv::Mat());
}

// Button names carry no meaning, so keep the caption table in form() at hand: pushButton is OK,
// pushButton_2 cancel, _3 rectangle, _4 ellipse, _7 circle, _8 colour, _9 applies the fields, _10
// to _13 the arrows, _14 image file, _15 camera.
QPushButton* button(CDsgRoiDlg& dlg, const char* name) { return rktest::child<QPushButton>(&dlg, name); }

// lineEdit_3 shows the colour, lineEdit_4 to lineEdit_7 hold X, Y, width and height, and
// lineEdit_angle holds the angle of a rotated rectangle.
QLineEdit* field(CDsgRoiDlg& dlg, const char* name) { return rktest::child<QLineEdit>(&dlg, name); }

QGraphicsView* drawingView(CDsgRoiDlg& dlg) { return rktest::child<QGraphicsView>(&dlg, "graphicsView"); }

void click(CDsgRoiDlg& dlg, const char* name)
{
    // A failing QVERIFY returns from this helper alone. The calling test goes on with its next
    // step, so a missing button may also show up as later failures.
    QPushButton* b = button(dlg, name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The cast leaves out whatever else the scene holds, such as the picture and the positioning
// lines. QGraphicsScene::items() lists the topmost item first, so callers take first() at points
// where a single ROI is in the scene.
QList<GraphicsItem*> rois(RoiScene* scene)
{
    QList<GraphicsItem*> out;
    for (QGraphicsItem* i : scene->items())
        if (auto* g = qgraphicsitem_cast<GraphicsItem*>(i))
            out << g;
    return out;
}

// Scene point of the centre of image pixel (x, y) on the dialog's scene.
QPointF scenePoint(CDsgRoiDlg& dlg, double x, double y)
{
    return QPointF(x - RoiSceneTestAccess::imageHalfWidth(*dlg.scene()),
                   y - RoiSceneTestAccess::imageHalfHeight(*dlg.scene()));
}

// Draws a shape of the given kind by its button and a drag in the drawing view.
void drawShape(CDsgRoiDlg& dlg, const char* kindButton, const QPointF& from, const QPointF& to)
{
    // The click selects the kind and must precede the drag, which otherwise would not draw the
    // wanted shape.
    click(dlg, kindButton);
    drag(drawingView(dlg), from, to, 12);
}

// Answers file dialogs with path until one has taken it; a message box the file dialog may
// raise meanwhile is closed.
void chooseFile(const QString& path, rktest::FileDialogSeen* seen = nullptr)
{
    // Call this before clicking the button that opens the file dialog: that click does not return
    // until the dialog has been answered.
    rktest::answerFileDialog(path, seen, rktest::FileDialogAttempts::UntilClosed);
}

} // namespace

class TestDsgRoiDlg : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void form();
    void initRejectsNull_data();
    void initRejectsNull();
    void initPreparesView();
    void loadedPairOkAtOnce();
    void unboundRoiWarnsUntilBound();
    void okWithoutRois();
    void okKeepsHalfPixelSizes_data();
    void okKeepsHalfPixelSizes();
    void okHandsBackUnusableShapes();
    void cancelReturnsInput();
    void storedColour_data();
    void storedColour();
    void colourTextFits_data();
    void colourTextFits();
    void settingsLiveInCurrentDirectory();
    void chooseColour_data();
    void chooseColour();
    void wideRectangleCoversImage();
    void zoomButtons();
    void coordinateFields();
    void coordinateFieldsRefuseBadText_data();
    void coordinateFieldsRefuseBadText();
    void arrowButtons();
    void positioningLinesButton();
    void imageFromFileDropsNewRois();
    void unreadableImageFile();
    void cameraFrame();
    void cameraFrameFromOtherThread();
    void cameraFasterThanTheDialog();
    void cameraThatCallsAnyCallback();
    void stopCameraKeepsTheLastFrame_data();
    void stopCameraKeepsTheLastFrame();
    void noCamera();
    void undoButtons();
    void undoShortcuts();
    void fieldsFollowSelection();
    void padAndFieldsUndone();
    void reloadEmptiesHistory();
    void okCollectsUndoneState();
    void optionalTools_data();
    void optionalTools();
    void newShapesWithoutOption();
    void angleField();
    void rotationHandleSetsAngle_data();
    void rotationHandleSetsAngle();
    void typedAngleAgrees_data();
    void typedAngleAgrees();
    void innerRadiusField();
    void enterAppliesField_data();
    void enterAppliesField();
    void polygonKeysStayInTheEditor();

private:
    // Runs one edit; act drives the open dialog and must close it.
    RK_DETECTOR_ROI_DATA edit(const RK_DETECTOR_ROI_DATA& data, const std::function<void()>& act);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<rktest::TestHost> host;
    std::unique_ptr<rktest::TestTask> task;
    std::unique_ptr<rktest::TestAlgorithm> algorithm;
    std::unique_ptr<CDsgRoiDlg> dlg;
    rk::DesignerOptions options; // this test's host options, fresh for each
    // Set when the driver in edit() reached its end. It tells a test that the dialog really
    // opened, not that the steps inside succeeded.
    bool acted = false;
};

void TestDsgRoiDlg::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    rk::setRoiSettingsPath(dir->filePath("set.ini"));
    rk::DrawToolbox::instance().reset();
    host = std::make_unique<rktest::TestHost>();
    task = std::make_unique<rktest::TestTask>(1, 3, "task");
    algorithm = std::make_unique<rktest::TestAlgorithm>(1, "algo");
    dlg = std::make_unique<CDsgRoiDlg>(nullptr);
    options = rk::DesignerOptions();
    dlg->setOptions(&options);
    acted = false;
}

void TestDsgRoiDlg::cleanup()
{
    rktest::cancelPendingModalActions();
    dlg.reset();
    rk::setRoiSettingsPath(QString());
}

RK_DETECTOR_ROI_DATA TestDsgRoiDlg::edit(const RK_DETECTOR_ROI_DATA& data, const std::function<void()>& act)
{
    rktest::runWhenModalOf<CDsgRoiDlg>([&](CDsgRoiDlg* w) {
        QCOMPARE(w, dlg.get());
        if (QTest::qWaitForWindowExposed(dlg.get()))
            act();
        acted = true;
        if (dlg->isVisible())
            dlg->reject(); // a failed step must not leave the edit open
    });
    // The steps' positions are in the form-sized view: a screen smaller than the form (the one
    // at QT_SCALE_FACTOR=2) would open the dialog shrunk into it.
    dlg->setMinimumSize(kFormSize);
    const RK_DETECTOR_ROI_DATA result = dlg->EditRois(data);
    rktest::cancelPendingModalActions(); // nothing the edit scheduled may wait past it
    return result;
}

void TestDsgRoiDlg::form()
{
    QCOMPARE(dlg->objectName(), QString("RoiDlg"));
    QCOMPARE(dlg->windowTitle(), QString::fromUtf8("ROI检测区域配置"));
    QCOMPARE(dlg->windowModality(), Qt::ApplicationModal);
    QCOMPARE(dlg->size(), QSize(816, 590));
    QCOMPARE(dlg->font().pointSize(), 11);
    QVERIFY(!dlg->windowIcon().isNull());
    const QList<QPair<const char*, const char*>> texts{
        {"pushButton", "确定"},         {"pushButton_2", "取消"},
        {"pushButton_3", "矩形"},       {"pushButton_4", "椭圆"},
        {"pushButton_7", "圆"},         {"pushButton_8", "颜色"},
        {"pushButton_5", "显示定位线"}, {"pushButton_9", "确认"},
        {"pushButton_10", "左"},        {"pushButton_11", "上"},
        {"pushButton_12", "右"},        {"pushButton_13", "下"},
        {"pushButton_14", "设置图片"},  {"pushButton_15", "从相机获取图片"},
        {"pushButton_16", "+"},         {"pushButton_17", "-"}};
    for (const auto& t : texts) {
        QVERIFY2(button(*dlg, t.first), t.first);
        QCOMPARE(button(*dlg, t.first)->text(), QString::fromUtf8(t.second));
    }
    QVERIFY(!button(*dlg, "pushButton_8")->autoDefault());
    for (const char* name : {"lineEdit_3", "lineEdit_4", "lineEdit_5", "lineEdit_6", "lineEdit_7"})
        QVERIFY2(field(*dlg, name), name);
    QLabel* label = dlg->findChild<QLabel*>("label_pixel_info");
    QVERIFY(label);
    QCOMPARE(RoiSceneTestAccess::readoutLabel(*dlg->scene()), label);
    QCOMPARE(RoiSceneTestAccess::view(*dlg->scene()), drawingView(*dlg));
    QVERIFY(RoiSceneTestAccess::contextMenuDisabled(*dlg->scene()));
    QCOMPARE(roiColor, qint32(qRgb(255, 0, 0)));
}

// One argument is missing per row while the other two are valid, so a refusal can be traced to
// that argument.
void TestDsgRoiDlg::initRejectsNull_data()
{
    QTest::addColumn<bool>("withHost");
    QTest::addColumn<bool>("withAlgorithm");
    QTest::addColumn<bool>("withTask");
    QTest::newRow("no host") << false << true << true;
    QTest::newRow("no algorithm") << true << false << true;
    QTest::newRow("no task") << true << true << false;
}

void TestDsgRoiDlg::initRejectsNull()
{
    QFETCH(bool, withHost);
    QFETCH(bool, withAlgorithm);
    QFETCH(bool, withTask);
    QVERIFY(!dlg->Init(withHost ? host.get() : nullptr, withAlgorithm ? algorithm.get() : nullptr,
                       withTask ? task.get() : nullptr));
    QVERIFY(!drawingView(*dlg)->scene());
    QVERIFY(!rk::isDrawingView(drawingView(*dlg)));
}

void TestDsgRoiDlg::initPreparesView()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    QGraphicsView* view = drawingView(*dlg);
    QCOMPARE(view->scene(), static_cast<QGraphicsScene*>(dlg->scene()));
    QVERIFY(rk::isDrawingView(view));
    QVERIFY(view->renderHints() & QPainter::Antialiasing);
    QCOMPARE(view->transformationAnchor(), QGraphicsView::AnchorUnderMouse);
    QCOMPARE(view->resizeAnchor(), QGraphicsView::AnchorUnderMouse);
    QVERIFY(!RoiSceneTestAccess::positioningLinesShown(*dlg->scene()));
}

void TestDsgRoiDlg::loadedPairOkAtOnce()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA input = roiData({{roiShape(1, {200, 200, 50})}, {roiShape(1, {450, 300, 20})}});
    const RK_DETECTOR_ROI_DATA result = edit(input, [&] {
        QVERIFY(!RoiSceneTestAccess::contextMenuDisabled(*dlg->scene()));
        QCOMPARE(RoiSceneTestAccess::roiEntries(*dlg->scene()).size(), 2);
        click(*dlg, "pushButton");
    });
    QVERIFY(acted);
    QCOMPARE(result.groups.size(), 2);
    QCOMPARE(result.groups[0].size(), 1);
    QCOMPARE(result.groups[0][0].type, 1);
    QCOMPARE(result.groups[0][0].values, (QList<float>{450, 300, 20}));
    QCOMPARE(result.groups[1][0].values, (QList<float>{200, 200, 50}));
    QCOMPARE(result.image.data, input.image.data); // the image is shared, not copied
    QVERIFY(RoiSceneTestAccess::contextMenuDisabled(*dlg->scene()));
    QVERIFY(rois(dlg->scene()).isEmpty()); // collected items leave the scene
    QVERIFY(RoiSceneTestAccess::roiEntries(*dlg->scene()).isEmpty());
}

void TestDsgRoiDlg::unboundRoiWarnsUntilBound()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    bool warned = false;
    QString warning;
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        // The point is computed inside the lambda because the scene learns the image size when
        // EditRois() loads the picture.
        const QPointF from = scenePoint(*dlg, 300, 200);
        drawShape(*dlg, "pushButton_3", from, from + QPointF(30, 20));
        QCOMPARE(rois(dlg->scene()).size(), 1);
        // The warning box is modal and the click on OK returns after it has closed, so its answer
        // must be scheduled before the click.
        rktest::runWhenModalOf<QMessageBox>([&](QMessageBox* mb) {
            warned = true;
            warning = mb->text();
            QCOMPARE(mb->windowTitle(), QString::fromUtf8("警告"));
            QTest::mouseClick(mb->button(QMessageBox::Ok), Qt::LeftButton);
        });
        click(*dlg, "pushButton");
        QVERIFY(warned);
        // The refused OK leaves the dialog open, and the user can bind the ROI and try again.
        QVERIFY(dlg->isVisible());
        rktest::MenuEntries menu;
        // The menu blocks just as the message box does, so the choice is queued ahead of the
        // right-click. "checkAction" binds the ROI under the pointer, "unCheckAction" releases it.
        rktest::chooseMenuEntry("checkAction", &menu);
        contextMenu(drawingView(*dlg), from);
        QVERIFY(menu.shown);
        click(*dlg, "pushButton");
    });
    QCOMPARE(warning, QString::fromUtf8("系统检测到有ROI未进行绑定，请绑定后继续！！！"));
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].type, 0);
    // A rectangle is stored as centre X, centre Y, width and height.
    QCOMPARE(result.groups[0][0].values.size(), 4);
    // Drawn about the press point (within a pixel of the fitted view's scale).
    QVERIFY(qAbs(result.groups[0][0].values[0] - 300.f) < 1.f);
    QVERIFY(qAbs(result.groups[0][0].values[1] - 200.f) < 1.f);
}

void TestDsgRoiDlg::okWithoutRois()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    RK_DETECTOR_ROI_DATA input = roiData({});
    // With nothing drawn there is nothing unbound, so OK closes at once and hands back no groups,
    // together with the image buffer that came in.
    const RK_DETECTOR_ROI_DATA result = edit(input, [&] { click(*dlg, "pushButton"); });
    QVERIFY(result.groups.isEmpty());
    QCOMPARE(result.image.data, input.image.data);
}

void TestDsgRoiDlg::okKeepsHalfPixelSizes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<QSizeF>("itemSize");
    // Circles and ellipses store half sizes while the item shows full ones: 2 × 30.5 = 61 and 2 ×
    // 15.5 = 31. Rounding the radius to a whole pixel at any point would give 60 or 62 here.
    QTest::newRow("circle 30.5") << 1 << QList<float>{200, 150, 30.5f} << QSizeF(61, 61);
    QTest::newRow("ellipse 30.5 x 15.5") << 2 << QList<float>{200, 150, 30.5f, 15.5f} << QSizeF(61, 31);
}

void TestDsgRoiDlg::okKeepsHalfPixelSizes()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    QFETCH(QSizeF, itemSize);
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    QSizeF shown;
    const RK_DETECTOR_ROI_DATA result = edit(roiData({{roiShape(type, values)}}), [&] {
        // value(0) gives null on an empty list, so a shape that was not loaded ends as an invalid
        // size and a failed comparison, not as a crash.
        shown = rois(dlg->scene()).value(0) ? rois(dlg->scene()).first()->boundingRect().size() : QSizeF();
        click(*dlg, "pushButton");
    });
    QCOMPARE(shown, itemSize);
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].type, type);
    // Exact comparison is fine here because halves have an exact binary form.
    QCOMPARE(result.groups[0][0].values, values); // a plain OK hands back what came in
}

void TestDsgRoiDlg::okHandsBackUnusableShapes()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QList<QList<RoiShape>> unusable{{roiShape(0, {nan, 100, 40, 20}), roiShape(1, {1, 1, 1})},
                                          {roiShape(0, {100, 100, 40, nan})},
                                          {roiShape(1, {100, 100, nan})},
                                          {roiShape(1, {-inf, 100, 20})},
                                          {roiShape(2, {100, 100, 1e10f, 15})},
                                          {roiShape(0, {100, 100, 1e10f, 20})},
                                          {roiShape(2, {100, -1e10f, 30, 15})},
                                          {roiShape(0, {100, 100, 40})},
                                          // an odd polygon list: three vertices and one value more
                                          {roiShape(5, {10, 10, 90, 15, 60, 70, 5})},
                                          {roiShape(4, {200, 150, 40, 40})},
                                          {roiShape(3, {120, 80, 60, 30})}};
    QList<QList<RoiShape>> input{{roiShape(1, {320, 240, 25})}};
    input += unusable;
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    int items = -1;
    const RK_DETECTOR_ROI_DATA result = edit(roiData(input), [&] {
        items = rois(dlg->scene()).size();
        click(*dlg, "pushButton");
    });
    QCOMPARE(items, 1);
    QCOMPARE(result.groups.size(), 1 + unusable.size());
    QCOMPARE(result.groups[0][0].values, (QList<float>{320, 240, 25}));
    // Kept aside groups come back after the collected ones, each whole and bit for bit.
    for (int i = 0; i < unusable.size(); ++i)
        QCOMPARE(rktest::shapeBits(result.groups[1 + i]), rktest::shapeBits(unusable[i]));
}

void TestDsgRoiDlg::cancelReturnsInput()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA input = roiData({{roiShape(0, {100, 100, 40, 40})}});
    const RK_DETECTOR_ROI_DATA result = edit(input, [&] {
        rktest::MenuEntries menu;
        rktest::chooseMenuEntry("unCheckAction", &menu);
        contextMenu(drawingView(*dlg), scenePoint(*dlg, 100, 100));
        QVERIFY(menu.shown);
        click(*dlg, "pushButton_2");
    });
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].values, (QList<float>{100, 100, 40, 40}));
    QCOMPARE(result.image.data, input.image.data);
    QVERIFY(RoiSceneTestAccess::contextMenuDisabled(*dlg->scene()));
    QVERIFY(!QFile::exists(dir->filePath("set.ini")) ||
            !QSettings(dir->filePath("set.ini"), QSettings::IniFormat).contains("roi_color"));
}

void TestDsgRoiDlg::storedColour_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    // Without a stored value the colour falls back to red.
    QTest::newRow("none") << QVariant() << "(255,0,0)";
    // A stored zero is treated like no value at all and also gives red.
    QTest::newRow("zero") << QVariant(0) << "(255,0,0)";
    // Colours are stored as signed integers with full alpha: 0xff00ff00 becomes -16711936.
    QTest::newRow("opaque green") << QVariant(int(0xff00ff00)) << "(0,255,0)";
    QTest::newRow("blue") << QVariant(int(0xff0000ff)) << "(0,0,255)";
}

void TestDsgRoiDlg::storedColour()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    if (stored.isValid()) {
        // The settings object lives in this block alone, and its destructor writes the file before
        // the dialog reads it.
        QSettings s(dir->filePath("set.ini"), QSettings::IniFormat);
        s.setValue("roi_color", stored);
    }
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    QString shown, style;
    qint32 colour = 0;
    edit(roiData({}), [&] {
        // Field text, style and global colour are sampled while the edit is open and compared
        // after it has returned.
        shown = field(*dlg, "lineEdit_3")->text();
        style = field(*dlg, "lineEdit_3")->styleSheet();
        colour = roiColor;
        click(*dlg, "pushButton_2");
    });
    QCOMPARE(shown, text);
    // The style adds an alpha of 255 to the shown text: "(0,255,0)" becomes
    // "background-color:rgba(0,255,0,255);". replace() works in place, hence the copy of text.
    QCOMPARE(style, QString("background-color:rgba%1;").arg(QString(text).replace(")", ",255)")));
    // mid() strips the brackets, so "(0,255,0)" leaves "0,255,0" for section() to split. name()
    // yields #rrggbb, which keeps alpha out of the comparison.
    QCOMPARE(QColor::fromRgb(QRgb(colour)).name(), QColor(text.mid(1, text.size() - 2).section(',', 0, 0).toInt(),
                                                          text.mid(1, text.size() - 2).section(',', 1, 1).toInt(),
                                                          text.mid(1, text.size() - 2).section(',', 2, 2).toInt())
                                                       .name());
}

void TestDsgRoiDlg::colourTextFits_data()
{
    QTest::addColumn<int>("colour");
    QTest::newRow("red") << int(qRgb(255, 0, 0));
    QTest::newRow("white, the longest text") << int(qRgb(255, 255, 255));
    QTest::newRow("grey") << int(qRgb(128, 128, 128));
}

void TestDsgRoiDlg::colourTextFits()
{
    QFETCH(int, colour);
    QSettings(dir->filePath("set.ini"), QSettings::IniFormat).setValue("roi_color", colour);
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    int room = 0, needed = 0, buttonRoom = 0, buttonNeeded = 0;
    QString text;
    edit(roiData({}), [&] {
        QLineEdit* swatch = field(*dlg, "lineEdit_3");
        text = swatch->text();
        // What a line edit leaves for its text: its width less the frame and the two-pixel margins.
        const int frame = swatch->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, swatch);
        const QMargins margins = swatch->textMargins();
        room = swatch->width() - 2 * frame - 2 * 2 - margins.left() - margins.right();
        needed = swatch->fontMetrics().horizontalAdvance(text);
        QPushButton* choose = button(*dlg, "pushButton_8");
        buttonRoom = choose->width();
        buttonNeeded = choose->fontMetrics().horizontalAdvance(choose->text());
        click(*dlg, "pushButton_2");
    });
    QCOMPARE(text, QStringLiteral("(%1,%2,%3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour)));
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(text).arg(needed).arg(room)));
    QVERIFY2(buttonNeeded < buttonRoom, qPrintable(QStringLiteral("%1 < %2").arg(buttonNeeded).arg(buttonRoom)));
}

void TestDsgRoiDlg::settingsLiveInCurrentDirectory()
{
    struct RestoreCurrent {
        QString path = QDir::currentPath();
        ~RestoreCurrent() { QDir::setCurrent(path); }
    } restore;
    QTemporaryDir hostDir;
    QVERIFY(hostDir.isValid());
    const QString file = QDir(hostDir.path()).absoluteFilePath("set.ini");
    QSettings(file, QSettings::IniFormat).setValue("roi_color", int(0xff0000ff));
    QVERIFY(QDir::setCurrent(hostDir.path()));
    rk::setRoiSettingsPath(QString()); // no override: the host's working directory decides
    QCOMPARE(rk::roiSettingsPath(), file);

    // The host's existing file is read ...
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    QString shown;
    edit(roiData({}), [&] {
        shown = field(*dlg, "lineEdit_3")->text();
        click(*dlg, "pushButton_2");
    });
    QCOMPARE(shown, QString("(0,0,255)"));

    // ... and written there when an edit ends with OK.
    QVERIFY(QFile::remove(file));
    rk::setRoiSettingsPath(QString());
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] { click(*dlg, "pushButton"); });
    rk::setRoiSettingsPath(QString());
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("roi_color").toInt(), int(qRgb(255, 0, 0)));
    QVERIFY(!QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("set.ini")));
}

void TestDsgRoiDlg::chooseColour_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("ok stores") << true;
    QTest::newRow("cancel keeps file") << false;
}

void TestDsgRoiDlg::chooseColour()
{
    QFETCH(bool, ok);
    const QString file = dir->filePath("set.ini");
    {
        // The inner block ends this object's life so that the green value is on disk before Init()
        // reads it.
        QSettings s(file, QSettings::IniFormat);
        s.setValue("roi_color", int(0xff00ff00));
    }
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    QString shown;
    edit(roiData({}), [&] {
        bool colourDialogShown = false;
        // Scheduled ahead of the click because the colour dialog is modal and blocks it.
        rktest::runWhenModalOf<QColorDialog>([&](QColorDialog* cd) {
            colourDialogShown = true;
            cd->setCurrentColor(QColor(0, 0, 255));
            cd->accept();
        });
        click(*dlg, "pushButton_8");
        QVERIFY(colourDialogShown);
        // The new colour shows in the field and in roiColor at once, before it is known how the
        // edit will end.
        shown = field(*dlg, "lineEdit_3")->text();
        QCOMPARE(roiColor, qint32(qRgb(0, 0, 255)));
        // The way the edit closes decides whether the file changes: OK stores the blue, cancel
        // leaves the green.
        click(*dlg, ok ? "pushButton" : "pushButton_2");
    });
    QCOMPARE(shown, QString("(0,0,255)"));
    QSettings s(file, QSettings::IniFormat);
    QCOMPARE(s.value("roi_color").toInt(), ok ? int(0xff0000ff) : int(0xff00ff00));
    // The sign bit belongs to the alpha byte, so a negative number shows that alpha was stored
    // too: 0xff0000ff reads as -16776961.
    QVERIFY(s.value("roi_color").toInt() < 0);
}

void TestDsgRoiDlg::wideRectangleCoversImage()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    // The rectangle spans x 100 to 500 and y 175 to 225, well inside the picture, yet it comes
    // back as the whole image: centre (320, 240), size 640 × 480. The 40 × 40 one in
    // okCollectsUndoneState keeps its size.
    const RK_DETECTOR_ROI_DATA result =
        edit(roiData({{roiShape(0, {300, 200, 400, 50})}}), [&] { click(*dlg, "pushButton"); });
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].values, (QList<float>{320, 240, 640, 480}));
}

void TestDsgRoiDlg::zoomButtons()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    double fitted = 0, enlarged = 0, shrunk = 0;
    edit(roiData({}), [&] {
        QGraphicsView* view = drawingView(*dlg);
        // m11() is the horizontal scale of the view. The first reading is the scale the dialog
        // chose to fit the image.
        fitted = view->transform().m11();
        click(*dlg, "pushButton_16");
        enlarged = view->transform().m11();
        click(*dlg, "pushButton_17");
        shrunk = view->transform().m11();
        click(*dlg, "pushButton_2");
    });
    // Also catches steps that did not run, since the value starts at zero, and it guards the
    // division that follows.
    QVERIFY(fitted > 0);
    // One click scales by 1.1 to the power 1.2, about 1.121. The minus button uses the inverse,
    // about 0.892, so plus followed by minus leads back to the fitted scale.
    QVERIFY(qAbs(enlarged / fitted - std::pow(1.1, 1.2)) < 1e-9);
    QVERIFY(qAbs(shrunk / enlarged - std::pow(1.1, -1.2)) < 1e-9);
}

void TestDsgRoiDlg::coordinateFields()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        QCOMPARE(field(*dlg, "lineEdit_4")->text(), QString());
        drawShape(*dlg, "pushButton_3", scenePoint(*dlg, 300, 300), scenePoint(*dlg, 330, 320));
        GraphicsItem* item = rois(dlg->scene()).first();
        QVERIFY(item->isSelected());
        field(*dlg, "lineEdit_4")->setText("100");
        field(*dlg, "lineEdit_5")->setText("50");
        field(*dlg, "lineEdit_6")->setText("40");
        field(*dlg, "lineEdit_7")->setText("20");
        click(*dlg, "pushButton_9");
        QCOMPARE(item->pos(), scenePoint(*dlg, 100, 50));
        QCOMPARE(item->boundingRect().size(), QSizeF(40, 20));
        // The hit area moved with the ROI: a right-click at its new place opens the menu.
        QCOMPARE(RoiSceneTestAccess::roiEntries(*dlg->scene()).value(item).pixelRect,
                 QRectF(QPointF(80, 40), QPointF(120, 60)));
        rktest::MenuEntries menu;
        rktest::chooseMenuEntry("checkAction", &menu);
        contextMenu(drawingView(*dlg), scenePoint(*dlg, 100, 50));
        QVERIFY(menu.shown);
        click(*dlg, "pushButton");
    });
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].values, (QList<float>{100, 50, 40, 20}));
}

void TestDsgRoiDlg::coordinateFieldsRefuseBadText_data()
{
    QTest::addColumn<QString>("fieldName"); // object name of the field given the text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning"); // empty: the text is taken
    QTest::newRow("x letter") << "lineEdit_4"
                              << "12x" << QString::fromUtf8("数值无效：X");
    QTest::newRow("y decimal comma") << "lineEdit_5"
                                     << "1,5" << QString::fromUtf8("数值无效：Y");
    QTest::newRow("y fraction") << "lineEdit_5"
                                << "60.5" << QString::fromUtf8("数值无效：Y");
    QTest::newRow("width huge") << "lineEdit_6"
                                << "99999999999" << QString::fromUtf8("数值无效：宽");
    QTest::newRow("height letters") << "lineEdit_7"
                                    << "abc" << QString::fromUtf8("数值无效：高");
    QTest::newRow("angle decimal comma") << "lineEdit_angle"
                                         << "22,5" << QString::fromUtf8("数值无效：角度");
    QTest::newRow("angle huge") << "lineEdit_angle"
                                << "1e999" << QString::fromUtf8("数值无效：角度");
    QTest::newRow("x with blanks") << "lineEdit_4"
                                   << " 120 " << QString();
    QTest::newRow("angle decimal point") << "lineEdit_angle"
                                         << "22.5" << QString();
    QTest::newRow("angle empty keeps the turn") << "lineEdit_angle"
                                                << "" << QString();
}

void TestDsgRoiDlg::coordinateFieldsRefuseBadText()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    // A desktop with a decimal comma: the fields still read in the C locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    options.apply({{"roiShapes", QStringList{"rotatedRect"}}});
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        drawShape(*dlg, "pushButton_rotatedRect", scenePoint(*dlg, 300, 200), scenePoint(*dlg, 340, 230));
        GraphicsItem* item = rois(dlg->scene()).first();
        field(*dlg, "lineEdit_angle")->setText("10");
        click(*dlg, "pushButton_9");
        QCOMPARE(item->rotation(), 10.0);
        const QPointF pos = item->pos();
        const QSizeF size = item->boundingRect().size();
        const int undoSteps = dlg->undoStack()->count();

        field(*dlg, "lineEdit_4")->setText("100");
        field(*dlg, "lineEdit_5")->setText("60");
        field(*dlg, "lineEdit_6")->setText("50");
        field(*dlg, "lineEdit_7")->setText("30");
        field(*dlg, "lineEdit_angle")->setText("-15");
        field(*dlg, fieldName.toLatin1().constData())->setText(text);
        QString shown;
        if (!warning.isEmpty())
            rktest::runWhenModalOf<QMessageBox>([&shown](QMessageBox* box) {
                shown = box->text();
                box->accept();
            });
        click(*dlg, "pushButton_9");
        if (!warning.isEmpty()) {
            QCOMPARE(shown, warning);
            QVERIFY(dlg->isVisible());
            QCOMPARE(item->pos(), pos);
            QCOMPARE(item->boundingRect().size(), size);
            QCOMPARE(item->rotation(), 10.0);
            QCOMPARE(dlg->undoStack()->count(), undoSteps);
            QCOMPARE(field(*dlg, fieldName.toLatin1().constData())->text(), text); // kept for mending
        } else {
            QCOMPARE(item->pos(), scenePoint(*dlg, fieldName == "lineEdit_4" ? 120 : 100, 60));
            QCOMPARE(item->boundingRect().size(), QSizeF(50, 30));
            QCOMPARE(item->rotation(), text.isEmpty() ? 10.0 : fieldName == "lineEdit_angle" ? 22.5 : -15.0);
        }
        click(*dlg, "pushButton_2");
    });
    QLocale::setDefault(QLocale::c());
}

void TestDsgRoiDlg::arrowButtons()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        drawShape(*dlg, "pushButton_7", scenePoint(*dlg, 300, 200), scenePoint(*dlg, 330, 230));
        GraphicsItem* item = rois(dlg->scene()).first();
        // Positions are compared with the start, so the exact pixel the drag landed on does not
        // matter.
        const QPointF start = item->pos();
        click(*dlg, "pushButton_10");
        QCOMPARE(item->pos(), start + QPointF(-1, 0));
        click(*dlg, "pushButton_11");
        // Y grows downwards in the scene, so the up button subtracts one.
        QCOMPARE(item->pos(), start + QPointF(-1, -1));
        // Two clicks to the right take the offset from -1 to +1, which shows that steps add up
        // across the starting point.
        click(*dlg, "pushButton_12");
        click(*dlg, "pushButton_12");
        QCOMPARE(item->pos(), start + QPointF(1, -1));
        click(*dlg, "pushButton_13");
        QCOMPARE(item->pos(), start + QPointF(1, 0));
        click(*dlg, "pushButton_2");
    });
    QVERIFY(acted);
}

void TestDsgRoiDlg::positioningLinesButton()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        click(*dlg, "pushButton_5");
        QCOMPARE(button(*dlg, "pushButton_5")->text(), QString::fromUtf8("隐藏定位线"));
        QVERIFY(RoiSceneTestAccess::crossLineH(*dlg->scene()) && RoiSceneTestAccess::crossLineV(*dlg->scene()));
        click(*dlg, "pushButton_5");
        QCOMPARE(button(*dlg, "pushButton_5")->text(), QString::fromUtf8("显示定位线"));
        QVERIFY(!RoiSceneTestAccess::crossLineH(*dlg->scene()));
        click(*dlg, "pushButton_5");
        click(*dlg, "pushButton_2");
    });
    // The next edit starts with the cross hidden.
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    QCOMPARE(button(*dlg, "pushButton_5")->text(), QString::fromUtf8("显示定位线"));
    QVERIFY(!RoiSceneTestAccess::positioningLinesShown(*dlg->scene()));
}

void TestDsgRoiDlg::imageFromFileDropsNewRois()
{
    const QString path = dir->filePath("ref.png");
    QImage ref(200, 100, QImage::Format_RGB32);
    ref.fill(QColor(1, 2, 3));
    QVERIFY(ref.save(path));
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA result = edit(roiData({{roiShape(1, {100, 50, 10})}}), [&] {
        drawShape(*dlg, "pushButton_3", scenePoint(*dlg, 400, 300), scenePoint(*dlg, 430, 330));
        QCOMPARE(RoiSceneTestAccess::roiEntries(*dlg->scene()).size(), 2);
        rktest::FileDialogSeen files;
        chooseFile(path, &files);
        click(*dlg, "pushButton_14");
        QVERIFY(files.shown);
        QCOMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(200, 100));
        QCOMPARE(RoiSceneTestAccess::roiEntries(*dlg->scene()).size(), 1); // the drawn ROI is gone
        QVERIFY(!RoiSceneTestAccess::contextMenuDisabled(*dlg->scene()));
        click(*dlg, "pushButton");
    });
    QCOMPARE(result.image.cols, 200);
    QCOMPARE(result.image.rows, 100);
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].values, (QList<float>{100, 50, 10}));
}

void TestDsgRoiDlg::unreadableImageFile()
{
    const QString path = dir->filePath("broken.png");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    f.close();
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        chooseFile(path);
        click(*dlg, "pushButton_14");
        QVERIFY(!RoiSceneTestAccess::pixmapItem(*dlg->scene()));
        click(*dlg, "pushButton");
    });
    QVERIFY(result.image.empty());
}

void TestDsgRoiDlg::cameraFrame()
{
    rktest::TestCamera* camera = host->cameraManager.addCamera(3);
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA result = edit(roiData({{roiShape(0, {50, 40, 20, 20})}}), [&] {
        click(*dlg, "pushButton_15");
        QCOMPARE(camera->registrations, 1);
        QCOMPARE(camera->receiverCount(), 1);
        QImage frame(320, 240, QImage::Format_Grayscale8);
        frame.fill(77);
        camera->deliver(frame);
        QCOMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(320, 240));
        QCOMPARE(RoiSceneTestAccess::roiEntries(*dlg->scene()).size(), 1);
        click(*dlg, "pushButton");
    });
    QCOMPARE(host->cameraManager.requestedIds, QList<int>{3});
    QCOMPARE(result.image.cols, 320);
    QCOMPARE(result.image.rows, 240);
    QCOMPARE(int(result.image.at<cv::Vec4b>(10, 10)[0]), 77);
    QVERIFY(camera->callbackOf(dlg.get()) == &rk::ignoreCameraFrame); // frames stop when the edit ends
    QCOMPARE(camera->nullRegistrations, 0);
}

// A camera that keeps and calls whatever callback it was given, null included.
void TestDsgRoiDlg::cameraThatCallsAnyCallback()
{
    rktest::TestCamera* camera = host->cameraManager.addCamera(3);
    camera->storesNull = true;
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    QSignalSpy frames(dlg.get(), &CDsgRoiDlg::sgShowCameraImage);
    edit(roiData({}), [&] {
        click(*dlg, "pushButton_15");
        click(*dlg, "pushButton_2");
    });
    QVERIFY(acted);
    QCOMPARE(camera->nullRegistrations, 0);
    QImage frame(16, 12, QImage::Format_Grayscale8);
    frame.fill(5);
    camera->deliver(frame); // the edit has ended: no frame reaches the dialog
    QCoreApplication::processEvents();
    QCOMPARE(frames.count(), 0);
    void* receiver = dlg.get();
    dlg.reset();
    QVERIFY(camera->callbackOf(receiver) == &rk::ignoreCameraFrame);
    camera->deliver(frame); // nor the destroyed one; must not crash
}

void TestDsgRoiDlg::stopCameraKeepsTheLastFrame_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::newRow("frames on the GUI thread") << false;
    QTest::newRow("frames from a camera thread") << true;
}

// "停止拍摄" beside "从相机获取图片": the last frame stays the image, later frames are ignored
// (also one that waits for the event loop when the button is pressed); the camera starts again.
void TestDsgRoiDlg::stopCameraKeepsTheLastFrame()
{
    QFETCH(bool, threaded);
    rktest::TestCamera* camera = host->cameraManager.addCamera(3);
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    auto deliver = [&](int width) {
        QImage frame(width, 60, QImage::Format_RGB32);
        frame.fill(QColor(width, 0, 0));
        if (!threaded)
            return camera->deliver(frame);
        std::thread worker([&] { camera->deliver(frame); });
        worker.join();
    };
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        QPushButton* stop = button(*dlg, "pushButton_stopCamera");
        QVERIFY(stop);
        QVERIFY(!stop->isEnabled());
        click(*dlg, "pushButton_15");
        QVERIFY(stop->isEnabled());
        deliver(80);
        QTRY_COMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(80, 60));
        deliver(90); // pending when the button is pressed, if it came from a thread
        click(*dlg, "pushButton_stopCamera");
        QVERIFY(camera->callbackOf(dlg.get()) == &rk::ignoreCameraFrame);
        QVERIFY(!stop->isEnabled());
        deliver(100);
        QCoreApplication::processEvents();
        const int kept = threaded ? 80 : 90;
        QCOMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(kept, 60));
        QCOMPARE(dlg->workingData().image.cols, kept);
        click(*dlg, "pushButton_15");
        deliver(110);
        QTRY_COMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(110, 60));
        click(*dlg, "pushButton");
    });
    QCOMPARE(result.image.cols, 110);
    QCOMPARE(camera->registrations, 4); // start, stop, start, stop when the edit ended
    QCOMPARE(camera->nullRegistrations, 0);
    QVERIFY(camera->callbackOf(dlg.get()) == &rk::ignoreCameraFrame);
}

void TestDsgRoiDlg::cameraFrameFromOtherThread()
{
    rktest::TestCamera* camera = host->cameraManager.addCamera(3);
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        click(*dlg, "pushButton_15");
        std::thread worker([camera] {
            QImage frame(160, 120, QImage::Format_RGB32);
            frame.fill(QColor(9, 8, 7));
            camera->deliver(frame);
        });
        worker.join();
        QTRY_COMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(160, 120));
        QCOMPARE(dlg->workingData().image.cols, 160);
        click(*dlg, "pushButton_2");
    });
    QVERIFY(acted);
}

// A camera thread that delivers a burst while the dialog is busy: the dialog is told once and
// shows the newest frame; the older ones are dropped instead of queued.
void TestDsgRoiDlg::cameraFasterThanTheDialog()
{
    rktest::TestCamera* camera = host->cameraManager.addCamera(3);
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    constexpr int kBurst = 50;
    QSignalSpy frames(dlg.get(), &CDsgRoiDlg::sgShowCameraImage);
    edit(roiData({}), [&] {
        click(*dlg, "pushButton_15");
        std::thread worker([camera] {
            for (int i = 1; i <= kBurst; ++i) {
                QImage frame(100 + i, 80, QImage::Format_RGB32);
                frame.fill(QColor(i, 0, 0));
                camera->deliver(frame);
            }
        });
        worker.join();
        QTRY_COMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(100 + kBurst, 80));
        QCoreApplication::processEvents();
        QCOMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(100 + kBurst, 80));
        QCOMPARE(int(dlg->workingData().image.at<cv::Vec4b>(5, 5)[2]), kBurst);
        click(*dlg, "pushButton_2");
    });
    QVERIFY(acted);
    QCOMPARE(frames.count(), 1);
}

void TestDsgRoiDlg::noCamera()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}, 64, 48), [&] {
        click(*dlg, "pushButton_15");
        QCOMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(64, 48));
        click(*dlg, "pushButton_2");
    });
    QCOMPARE(host->cameraManager.requestedIds, QList<int>{3});
}

namespace {

// X, Y, width and height as the coordinate fields show them.
QStringList fields(CDsgRoiDlg& dlg)
{
    // The order X, Y, width, height is relied on by callers, for instance where
    // fieldsFollowSelection takes index 2 for the width.
    QStringList out;
    for (const char* name : {"lineEdit_4", "lineEdit_5", "lineEdit_6", "lineEdit_7"})
        out << field(dlg, name)->text();
    return out;
}

// The fields for a ROI: centre in image pixels and size, whole numbers.
QStringList fieldsOf(CDsgRoiDlg& dlg, const GraphicsItem* roi)
{
    const QSizeF size = roi->boundingRect().size();
    return {QString::number(qRound(roi->pos().x() + RoiSceneTestAccess::imageHalfWidth(*dlg.scene()))),
            QString::number(qRound(roi->pos().y() + RoiSceneTestAccess::imageHalfHeight(*dlg.scene()))),
            QString::number(qRound(size.width())), QString::number(qRound(size.height()))};
}

bool enabled(CDsgRoiDlg& dlg, const char* name) { return button(dlg, name)->isEnabled(); }

} // namespace

void TestDsgRoiDlg::undoButtons()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        QCOMPARE(button(*dlg, "pushButton_undo")->text(), QString::fromUtf8("撤销"));
        QCOMPARE(button(*dlg, "pushButton_redo")->text(), QString::fromUtf8("重做"));
        // The cast gives null if the group box is laid out by another class, and the check below
        // then stops before the indices are read.
        auto* tools = qobject_cast<QVBoxLayout*>(rktest::child<QGroupBox>(dlg.get(), "groupBox_2")->layout());
        QVERIFY(tools);
        // Below the ellipse come the optional shapes' buttons, then undo and redo.
        const int ellipse = tools->indexOf(button(*dlg, "pushButton_4"));
        // The optional buttons have their place in the layout even when they are hidden, as they
        // are in this test, so the indices do not depend on the options.
        QCOMPARE(tools->indexOf(button(*dlg, "pushButton_rotatedRect")), ellipse + 1);
        QCOMPARE(tools->indexOf(button(*dlg, "pushButton_ring")), ellipse + 2);
        QCOMPARE(tools->indexOf(button(*dlg, "pushButton_polygon")), ellipse + 3);
        QCOMPARE(tools->indexOf(button(*dlg, "pushButton_undo")), ellipse + 4);
        QCOMPARE(tools->indexOf(button(*dlg, "pushButton_redo")), ellipse + 5);

        QVERIFY(!enabled(*dlg, "pushButton_undo") && !enabled(*dlg, "pushButton_redo"));
        drawShape(*dlg, "pushButton_3", scenePoint(*dlg, 300, 200), scenePoint(*dlg, 330, 230));
        QCOMPARE(rois(dlg->scene()).size(), 1);
        // Drawing counts as one command, so a single undo takes the shape away completely.
        QVERIFY(enabled(*dlg, "pushButton_undo") && !enabled(*dlg, "pushButton_redo"));
        click(*dlg, "pushButton_undo");
        QVERIFY(rois(dlg->scene()).isEmpty());
        // With the history at its start, undo is off and redo on; the redo below turns both around
        // again.
        QVERIFY(!enabled(*dlg, "pushButton_undo") && enabled(*dlg, "pushButton_redo"));
        click(*dlg, "pushButton_redo");
        QCOMPARE(rois(dlg->scene()).size(), 1);
        QVERIFY(enabled(*dlg, "pushButton_undo") && !enabled(*dlg, "pushButton_redo"));
        click(*dlg, "pushButton_2");
    });
    QVERIFY(acted);
}

void TestDsgRoiDlg::undoShortcuts()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        drawShape(*dlg, "pushButton_7", scenePoint(*dlg, 300, 200), scenePoint(*dlg, 330, 230));
        QGraphicsView* view = drawingView(*dlg);
        // The focus decides who receives the keys: the view for the ROIs here, the line edit for
        // its own text further down.
        view->setFocus();
        QTest::keySequence(view, QKeySequence(QKeySequence::Undo));
        QVERIFY(rois(dlg->scene()).isEmpty());
        QTest::keySequence(view, QKeySequence(QKeySequence::Redo));
        QCOMPARE(rois(dlg->scene()).size(), 1);
        // In a field the keys edit its text, not the ROIs.
        QLineEdit* x = field(*dlg, "lineEdit_4");
        x->setFocus();
        QTest::keyClicks(x, "7");
        QTest::keySequence(x, QKeySequence(QKeySequence::Undo));
        // Had the dialog taken the keys, the drawn circle would be gone and the count zero.
        QCOMPARE(rois(dlg->scene()).size(), 1);
        click(*dlg, "pushButton_2");
    });
    QVERIFY(acted);
}

void TestDsgRoiDlg::fieldsFollowSelection()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({{roiShape(0, {100, 80, 40, 30})}, {roiShape(2, {400, 300, 50, 20})}, {roiShape(1, {500, 100, 25})}}),
         [&] {
             QGraphicsView* view = drawingView(*dlg);
             // Loading selects nothing, so the fields start out empty.
             QCOMPARE(fields(*dlg), QStringList({"", "", "", ""}));
             press(view, scenePoint(*dlg, 400, 300));
             release(view, scenePoint(*dlg, 400, 300));
             // The fields show full sizes: the ellipse is stored with 50 and 20 and appears as 100
             // × 40. The rectangle further down appears with its stored 40 × 30.
             QCOMPARE(fields(*dlg), QStringList({"400", "300", "100", "40"}));
             press(view, scenePoint(*dlg, 100, 80));
             release(view, scenePoint(*dlg, 100, 80));
             QCOMPARE(fields(*dlg), QStringList({"100", "80", "40", "30"}));
             press(view, scenePoint(*dlg, 300, 400)); // on the background: nothing selected
             release(view, scenePoint(*dlg, 300, 400));
             QVERIFY(dlg->scene()->selectedItems().isEmpty());
             // Losing the selection does not clear the fields; they keep the values of the ROI
             // selected last.
             QCOMPARE(fields(*dlg), QStringList({"100", "80", "40", "30"}));

             drawShape(*dlg, "pushButton_3", scenePoint(*dlg, 250, 200), scenePoint(*dlg, 290, 230));
             GraphicsItem* drawn = dlg->scene()->selectedItems().size() == 1
                                       ? qgraphicsitem_cast<GraphicsItem*>(dlg->scene()->selectedItems().first())
                                       : nullptr;
             QVERIFY(drawn);
             // Compared with the item itself and not with literal numbers, since a mouse drag
             // lands on whole view pixels and the exact size depends on the scale.
             QCOMPARE(fields(*dlg), fieldsOf(*dlg, drawn));
             const QStringList afterDraw = fields(*dlg);
             drag(view, drawn->pos(), drawn->pos() + QPointF(60, -40));
             QCOMPARE(fields(*dlg), fieldsOf(*dlg, drawn));
             QVERIFY(fields(*dlg) != afterDraw);
             const QStringList afterDrag = fields(*dlg);
             // The middle of the right edge. The item's origin is its centre, so half the width
             // along X reaches it; dragging it changes the width.
             const QPointF handle = drawn->mapToScene(drawn->boundingRect().width() / 2, 0);
             move(view, handle);
             drag(view, handle, handle + QPointF(30, 0));
             QCOMPARE(fields(*dlg), fieldsOf(*dlg, drawn));
             // Proves that the last drag resized the ROI and did not merely move it.
             QVERIFY(fields(*dlg)[2] != afterDrag[2]);
             view->setFocus();
             QTest::keyClick(view, Qt::Key_Down);
             QCOMPARE(fields(*dlg), fieldsOf(*dlg, drawn));
             click(*dlg, "pushButton_undo"); // the arrow key
             click(*dlg, "pushButton_undo"); // the resize
             // Drag, resize and arrow key are one command each, so two undos bring back the values
             // noted after the drag.
             QCOMPARE(fields(*dlg), afterDrag);
             click(*dlg, "pushButton_undo"); // the drag
             QCOMPARE(fields(*dlg), afterDraw);
             click(*dlg, "pushButton_2");
         });
    QVERIFY(acted);
}

void TestDsgRoiDlg::padAndFieldsUndone()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        drawShape(*dlg, "pushButton_4", scenePoint(*dlg, 300, 200), scenePoint(*dlg, 340, 230));
        // The pointer stays usable through the test because the undos below stop short of the
        // drawing command, which leaves the item in the scene.
        GraphicsItem* roi = rois(dlg->scene()).first();
        const QPointF drawnAt = roi->pos();
        const QSizeF drawnSize = roi->boundingRect().size();
        const QStringList drawnFields = fields(*dlg);
        QUndoStack* stack = dlg->undoStack();
        // Taken as the base, so the checks count the commands added after the drawing.
        const int commands = stack->count();

        click(*dlg, "pushButton_12"); // right
        click(*dlg, "pushButton_13"); // down
        QCOMPARE(roi->pos(), drawnAt + QPointF(1, 1));
        QCOMPARE(stack->count(), commands + 2); // one command per click of the pad
        QCOMPARE(fields(*dlg), fieldsOf(*dlg, roi));

        field(*dlg, "lineEdit_4")->setText("100");
        field(*dlg, "lineEdit_5")->setText("50");
        field(*dlg, "lineEdit_6")->setText("60");
        field(*dlg, "lineEdit_7")->setText("24");
        click(*dlg, "pushButton_9");
        QCOMPARE(roi->pos(), scenePoint(*dlg, 100, 50));
        QCOMPARE(roi->boundingRect().size(), QSizeF(60, 24));
        // Four fields were applied as a single command, which lets one undo restore position and
        // size together.
        QCOMPARE(stack->count(), commands + 3);
        // Indices start at zero, so with commands + 3 entries the newest is at commands + 2.
        QCOMPARE(stack->text(commands + 2), QString::fromUtf8("设置坐标"));

        click(*dlg, "pushButton_undo");
        QCOMPARE(roi->pos(), drawnAt + QPointF(1, 1));
        QCOMPARE(roi->boundingRect().size(), drawnSize);
        QCOMPARE(fields(*dlg), fieldsOf(*dlg, roi));
        // Two more undos for the two pad clicks, which leads back to the shape as drawn.
        click(*dlg, "pushButton_undo");
        click(*dlg, "pushButton_undo");
        QCOMPARE(roi->pos(), drawnAt);
        QCOMPARE(fields(*dlg), drawnFields);
        click(*dlg, "pushButton_2");
    });
    QVERIFY(acted);
}

void TestDsgRoiDlg::reloadEmptiesHistory()
{
    const QString path = dir->filePath("ref.png");
    QImage ref(200, 100, QImage::Format_RGB32);
    ref.fill(QColor(1, 2, 3));
    QVERIFY(ref.save(path));
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        drawShape(*dlg, "pushButton_3", scenePoint(*dlg, 300, 200), scenePoint(*dlg, 330, 230));
        QVERIFY(enabled(*dlg, "pushButton_undo"));
        chooseFile(path);
        click(*dlg, "pushButton_14");
        QCOMPARE(RoiSceneTestAccess::imageSize(*dlg->scene()), QSize(200, 100));
        QCOMPARE(dlg->undoStack()->count(), 0);
        QVERIFY(!enabled(*dlg, "pushButton_undo"));
        drawShape(*dlg, "pushButton_3", scenePoint(*dlg, 100, 50), scenePoint(*dlg, 120, 60));
        click(*dlg, "pushButton_2");
    });
    // The next edit starts with an empty history.
    edit(roiData({}), [&] {
        QCOMPARE(dlg->undoStack()->count(), 0);
        QVERIFY(!enabled(*dlg, "pushButton_undo") && !enabled(*dlg, "pushButton_redo"));
        click(*dlg, "pushButton_2");
    });
    QVERIFY(acted);
}

void TestDsgRoiDlg::okCollectsUndoneState()
{
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA input = roiData({{roiShape(0, {100, 100, 40, 40})}});
    bool warned = false;
    const RK_DETECTOR_ROI_DATA result = edit(input, [&] {
        const QPointF at = scenePoint(*dlg, 100, 100);
        rktest::MenuEntries menu;
        rktest::chooseMenuEntry("unCheckAction", &menu);
        contextMenu(drawingView(*dlg), at);
        QVERIFY(menu.shown);
        // Moving comes after unbinding, which makes it the second of three commands; drawing the
        // circle is the third.
        drag(drawingView(*dlg), at, at + QPointF(50, 0)); // the unbound ROI is moved
        drawShape(*dlg, "pushButton_7", scenePoint(*dlg, 400, 300), scenePoint(*dlg, 420, 320));
        QCOMPARE(rois(dlg->scene()).size(), 2);
        rktest::runWhenModalOf<QMessageBox>([&](QMessageBox* mb) {
            warned = true;
            mb->accept();
        });
        click(*dlg, "pushButton"); // an unbound ROI: refused
        QVERIFY(warned);
        // Three undos take back the circle, the move and the unbinding, in that order.
        for (int i = 0; i < 3; ++i)
            click(*dlg, "pushButton_undo");
        // The history is now exhausted, so the refused OK has not added a command of its own.
        QVERIFY(!enabled(*dlg, "pushButton_undo"));
        QCOMPARE(rois(dlg->scene()).size(), 1);
        QVERIFY(rois(dlg->scene()).first()->bound); // else OK would warn again
        click(*dlg, "pushButton");
    });
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].values, (QList<float>{100, 100, 40, 40}));
}

void TestDsgRoiDlg::optionalTools_data()
{
    QTest::addColumn<QVariant>("shapes"); // invalid: the key is not set
    // The letters say which buttons are visible; their order has no meaning.
    QTest::addColumn<QString>("shown");   // r rotated rectangle, o ring, p polygon
    QTest::newRow("without the option") << QVariant() << "";
    QTest::newRow("all three") << QVariant(QStringList{"rotatedRect", "ring", "polygon"}) << "rop";
    // Named in another order than the buttons, which must not matter.
    QTest::newRow("polygon and ring") << QVariant(QStringList{"polygon", "ring"}) << "op";
    // An empty list is a value of its own, unlike the first row, where no option is applied at
    // all. Both hide the three buttons.
    QTest::newRow("none named") << QVariant(QStringList{}) << "";
}

void TestDsgRoiDlg::optionalTools()
{
    QFETCH(QVariant, shapes);
    QFETCH(QString, shown);
    if (shapes.isValid())
        options.apply({{"roiShapes", shapes}});
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    edit(roiData({}), [&] {
        const QVector<QPair<const char*, QString>> buttons{{"pushButton_rotatedRect", QString::fromUtf8("旋转矩形")},
                                                           {"pushButton_ring", QString::fromUtf8("圆环")},
                                                           {"pushButton_polygon", QString::fromUtf8("多边形")}};
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* b = button(*dlg, buttons[i].first);
            QCOMPARE(b->text(), buttons[i].second);
            QCOMPARE(b->isVisible(), shown.contains("rop"[i]));
        }
        for (const char* always : {"pushButton_7", "pushButton_3", "pushButton_4"})
            QVERIFY(button(*dlg, always)->isVisible());
        QVERIFY(!field(*dlg, "lineEdit_angle")->isVisible());
        click(*dlg, "pushButton_2");
    });
}

void TestDsgRoiDlg::newShapesWithoutOption()
{
    // Values that hold the new codes are shown and come back unchanged, option or not; they
    // follow the other shapes, by area.
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    // The groups are already in the order OK returns them. The circle leads as a plain shape; then
    // come the triangle with 50 × 40 / 2 = 1000 square pixels, the rotated rectangle with 100.5 ×
    // 40 = 4020 and the ring with about 4536.
    const QList<QList<RoiShape>> groups{{roiShape(1, {100, 100, 30})},
                                        {roiShape(5, {400, 50, 450, 50, 450, 90})},
                                        {roiShape(3, {320, 240, 100.5f, 40, -30})},
                                        {roiShape(4, {200, 300, 12.5f, 40})}};
    const RK_DETECTOR_ROI_DATA result = edit(roiData(groups), [&] {
        // The option governs the drawing tools alone: the button is hidden although a ring is
        // loaded and shown.
        QVERIFY(button(*dlg, "pushButton_ring")->isHidden());
        QCOMPARE(rois(dlg->scene()).size(), 4);
        click(*dlg, "pushButton");
    });
    QCOMPARE(result.groups.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(result.groups[i][0].type, groups[i][0].type);
        QCOMPARE(result.groups[i][0].values, groups[i][0].values);
    }
}

void TestDsgRoiDlg::angleField()
{
    options.apply({{"roiShapes", QStringList{"rotatedRect"}}});
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        drawShape(*dlg, "pushButton_rotatedRect", scenePoint(*dlg, 300, 200), scenePoint(*dlg, 360, 240));
        GraphicsItem* item = rois(dlg->scene()).first();
        QCOMPARE(item->shapeType, rk::RoiShapeType::RotatedRect);
        QVERIFY(field(*dlg, "lineEdit_angle")->isVisible());
        QCOMPARE(rktest::child<QLabel>(dlg.get(), "label_angle")->text(), QString::fromUtf8("角度:"));
        QCOMPARE(field(*dlg, "lineEdit_angle")->text(), QString("0"));
        // The fields hold the rectangle's own width and height; "确认" applies them and the angle.
        field(*dlg, "lineEdit_4")->setText("200");
        field(*dlg, "lineEdit_5")->setText("150");
        field(*dlg, "lineEdit_6")->setText("80");
        field(*dlg, "lineEdit_7")->setText("30");
        field(*dlg, "lineEdit_angle")->setText("-22.5");
        click(*dlg, "pushButton_9");
        QCOMPARE(item->rotation(), -22.5);
        QCOMPARE(item->boundingRect().size(), QSizeF(80, 30));
        QCOMPARE(dlg->undoStack()->count(), 2);
        dlg->history()->undo();
        QCOMPARE(item->rotation(), 0.0);
        QCOMPARE(field(*dlg, "lineEdit_angle")->text(), QString("0"));
        dlg->history()->redo();
        QCOMPARE(item->rotation(), -22.5);
        // Another shape selected: no angle.
        drawShape(*dlg, "pushButton_3", scenePoint(*dlg, 500, 400), scenePoint(*dlg, 530, 420));
        QVERIFY(!field(*dlg, "lineEdit_angle")->isVisible());
        for (const QPointF& p : {scenePoint(*dlg, 200, 150), scenePoint(*dlg, 500, 400)}) {
            rktest::chooseMenuEntry("checkAction");
            contextMenu(drawingView(*dlg), p);
        }
        click(*dlg, "pushButton");
    });
    QCOMPARE(result.groups.size(), 2);
    QCOMPARE(result.groups[1][0].type, 3);
    QCOMPARE(result.groups[1][0].values, (QList<float>{200, 150, 80, 30, -22.5f}));
}

void TestDsgRoiDlg::rotationHandleSetsAngle_data()
{
    QTest::addColumn<QPointF>("towards"); // where the handle is dragged, from the centre
    QTest::addColumn<double>("angle");    // clockwise from up, degrees
    QTest::newRow("up and right, 53 degrees") << QPointF(80, -60) << 53.130102;
    QTest::newRow("right") << QPointF(100, 0) << 90.0;
    QTest::newRow("down and right") << QPointF(60, 80) << 143.130102;
    QTest::newRow("down") << QPointF(0, 100) << 180.0;
    QTest::newRow("down and left") << QPointF(-60, 80) << 216.869898;
    QTest::newRow("left") << QPointF(-100, 0) << 270.0;
    QTest::newRow("up and left") << QPointF(-80, -60) << 306.869898;
    QTest::newRow("up") << QPointF(0, -100) << 0.0;
}

void TestDsgRoiDlg::rotationHandleSetsAngle()
{
    QFETCH(QPointF, towards);
    QFETCH(double, angle);
    // Two angles name the same turn when they differ by whole turns.
    const auto sameTurn = [](double a, double b) {
        const double d = std::remainder(a - b, 360.0);
        return std::fabs(d) < 1e-3;
    };
    options.apply({{"roiShapes", QStringList{"rotatedRect"}}});
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    double shown = std::numeric_limits<double>::quiet_NaN();
    QPointF handleDirection;
    QPointF reachedDirection;
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        drawShape(*dlg, "pushButton_rotatedRect", scenePoint(*dlg, 320, 240), scenePoint(*dlg, 350, 260));
        GraphicsItem* item = rois(dlg->scene()).first();
        QVERIFY(item->isSelected());
        const QPointF centre = item->scenePos();
        const QPointF handle = item->mapToScene(item->handlePoint(item->handleCount() - 1));
        QCOMPARE(int(item->handleAt(handle)), item->handleCount() - 1);
        move(drawingView(*dlg), handle); // hovering shows the handle's cursor, as a user sees it
        // Press on the handle, drag it, and let the pointer rest at the end before the release:
        // the handle follows one movement behind and catches up at the rest.
        // The pointer lands on the view's pixels, whose size follows the view's scale (and so the
        // dialog's layout): the direction to expect is the one of the point it reaches.
        QGraphicsView* view = drawingView(*dlg);
        const QPointF target = view->mapToScene(view->mapFromScene(centre + towards));
        reachedDirection = target - centre;
        press(drawingView(*dlg), handle);
        for (int i = 1; i <= 24; ++i)
            move(drawingView(*dlg), handle + (target - handle) * (i / 24.0), Qt::LeftButton);
        move(drawingView(*dlg), target, Qt::LeftButton);
        release(drawingView(*dlg), target);
        bool ok = false;
        shown = field(*dlg, "lineEdit_angle")->text().toDouble(&ok);
        QVERIFY(ok);
        // The drawing: the handle now lies from the centre in the direction it was dragged.
        handleDirection = item->mapToScene(item->handlePoint(item->handleCount() - 1)) - item->scenePos();
        rktest::chooseMenuEntry("checkAction");
        contextMenu(drawingView(*dlg), centre);
        click(*dlg, "pushButton");
    });
    // The reached point is within a view pixel of the row's direction ...
    const double nominal = angle;
    angle = qRadiansToDegrees(std::atan2(reachedDirection.x(), -reachedDirection.y()));
    QVERIFY2(std::fabs(std::remainder(angle - nominal, 360.0)) < 1.0, qPrintable(QString::number(angle)));
    // ... and the field, the drawing and the value follow it exactly.
    QVERIFY2(sameTurn(shown, angle), qPrintable(QString("%1 %2").arg(shown).arg(angle)));
    const double drawn = qRadiansToDegrees(std::atan2(handleDirection.x(), -handleDirection.y()));
    QVERIFY2(sameTurn(drawn, angle), qPrintable(QString::number(drawn)));
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].type, 3);
    QVERIFY2(sameTurn(result.groups[0][0].values[4], angle),
             qPrintable(QString::number(result.groups[0][0].values[4])));
    QVERIFY(sameTurn(result.groups[0][0].values[4], shown));
}

void TestDsgRoiDlg::typedAngleAgrees_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("angle"); // what the field, the handle and the value then say
    QTest::newRow("53") << "53" << 53.0;
    QTest::newRow("233 is down and left") << "233" << -127.0;
    QTest::newRow("-127") << "-127" << -127.0;
    QTest::newRow("413 is 53") << "413" << 53.0;
    QTest::newRow("half turn") << "180" << 180.0;
    QTest::newRow("minus half turn") << "-180" << 180.0;
    QTest::newRow("whole turn") << "-360" << 0.0;
    QTest::newRow("fraction") << "-22.5" << -22.5;
}

void TestDsgRoiDlg::typedAngleAgrees()
{
    QFETCH(QString, typed);
    QFETCH(double, angle);
    options.apply({{"roiShapes", QStringList{"rotatedRect"}}});
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    QString shown;
    QPointF handleDirection;
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        drawShape(*dlg, "pushButton_rotatedRect", scenePoint(*dlg, 320, 240), scenePoint(*dlg, 350, 260));
        GraphicsItem* item = rois(dlg->scene()).first();
        field(*dlg, "lineEdit_angle")->setText(typed);
        click(*dlg, "pushButton_9");
        shown = field(*dlg, "lineEdit_angle")->text();
        handleDirection = item->mapToScene(item->handlePoint(item->handleCount() - 1)) - item->scenePos();
        rktest::chooseMenuEntry("checkAction");
        contextMenu(drawingView(*dlg), item->scenePos());
        click(*dlg, "pushButton");
    });
    QCOMPARE(shown.toDouble(), angle);
    const QPointF expected(std::sin(qDegreesToRadians(angle)), -std::cos(qDegreesToRadians(angle)));
    const QPointF unit = handleDirection / std::hypot(handleDirection.x(), handleDirection.y());
    QVERIFY2(std::hypot(unit.x() - expected.x(), unit.y() - expected.y()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(unit.x()).arg(unit.y())));
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].values[4], float(angle));
}

void TestDsgRoiDlg::innerRadiusField()
{
    options.apply({{"roiShapes", QStringList{"ring"}}});
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        QLineEdit* inner = field(*dlg, "lineEdit_innerRadius");
        QVERIFY(!inner->isVisible());
        drawShape(*dlg, "pushButton_ring", scenePoint(*dlg, 300, 200), scenePoint(*dlg, 340, 240));
        auto* ring = static_cast<rk::GraphicsRingItem*>(rois(dlg->scene()).first());
        QCOMPARE(ring->shapeType, rk::RoiShapeType::Ring);
        // Shown while a ring is selected, like the angle of a rotated rectangle, with its label.
        QVERIFY(inner->isVisible());
        QCOMPARE(rktest::child<QLabel>(dlg.get(), "label_innerRadius")->text(), QString::fromUtf8("内半径:"));
        QVERIFY(rktest::child<QLabel>(dlg.get(), "label_innerRadius")->isVisible());
        QVERIFY(!field(*dlg, "lineEdit_angle")->isVisible());
        QCOMPARE(inner->text().toDouble(), ring->innerRadius());

        field(*dlg, "lineEdit_6")->setText("100");
        inner->setText("30.5");
        click(*dlg, "pushButton_9");
        QCOMPARE(ring->rectWidth, 100.0);
        QCOMPARE(ring->innerRadius(), 30.5);
        QCOMPARE(inner->text(), QString("30.5"));
        // A radius beyond the outer circle keeps the ring: the hole stays a pixel inside it.
        inner->setText("80");
        click(*dlg, "pushButton_9");
        QCOMPARE(ring->innerRadius(), 49.0);
        QCOMPARE(inner->text(), QString("49"));
        dlg->history()->undo();
        QCOMPARE(ring->innerRadius(), 30.5);
        QCOMPARE(inner->text(), QString("30.5"));

        // Text that is not a number is refused by name.
        QString warning;
        inner->setText("3,5");
        rktest::runWhenModalOf<QMessageBox>([&warning](QMessageBox* box) {
            warning = box->text();
            box->accept();
        });
        click(*dlg, "pushButton_9");
        QCOMPARE(warning, QString::fromUtf8("数值无效：内半径"));
        QCOMPARE(ring->innerRadius(), 30.5);

        // Another shape selected: no inner radius.
        drawShape(*dlg, "pushButton_3", scenePoint(*dlg, 500, 400), scenePoint(*dlg, 530, 420));
        QVERIFY(!inner->isVisible());
        for (const QPointF& p : {ring->scenePos() + QPointF(0, 40), scenePoint(*dlg, 500, 400)}) {
            rktest::chooseMenuEntry("checkAction");
            contextMenu(drawingView(*dlg), p);
        }
        click(*dlg, "pushButton");
    });
    QCOMPARE(result.groups.size(), 2);
    const RoiShape ringShape = result.groups[0][0].type == 4 ? result.groups[0][0] : result.groups[1][0];
    QCOMPARE(ringShape.type, 4);
    QCOMPARE(ringShape.values[2], 30.5f);
    QCOMPARE(ringShape.values[3], 50.0f);
}

void TestDsgRoiDlg::enterAppliesField_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<int>("key");
    QTest::newRow("X, Return") << "lineEdit_4" << int(Qt::Key_Return);
    QTest::newRow("Y, Enter") << "lineEdit_5" << int(Qt::Key_Enter);
    QTest::newRow("width") << "lineEdit_6" << int(Qt::Key_Return);
    QTest::newRow("height") << "lineEdit_7" << int(Qt::Key_Return);
    QTest::newRow("angle") << "lineEdit_angle" << int(Qt::Key_Return);
    QTest::newRow("inner radius") << "lineEdit_innerRadius" << int(Qt::Key_Enter);
}

void TestDsgRoiDlg::enterAppliesField()
{
    QFETCH(QString, fieldName);
    QFETCH(int, key);
    const bool ring = fieldName != "lineEdit_angle";
    options.apply({{"roiShapes", QStringList{"rotatedRect", "ring"}}});
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    bool stillOpen = false;
    edit(roiData({}), [&] {
        drawShape(*dlg, ring ? "pushButton_ring" : "pushButton_rotatedRect", scenePoint(*dlg, 300, 200),
                  scenePoint(*dlg, 330, 230));
        GraphicsItem* item = rois(dlg->scene()).first();
        const QMap<QString, QString> typed{{"lineEdit_4", "120"},    {"lineEdit_5", "90"},
                                           {"lineEdit_6", "80"},     {"lineEdit_7", "80"},
                                           {"lineEdit_angle", "45"}, {"lineEdit_innerRadius", "12"}};
        QLineEdit* edited = field(*dlg, fieldName.toLatin1().constData());
        edited->setText(typed.value(fieldName));
        QApplication::setActiveWindow(dlg.get());
        edited->setFocus();
        QTest::keyClick(edited, Qt::Key(key));
        stillOpen = dlg->isVisible(); // Enter applies the fields; it does not end the edit
        if (fieldName == "lineEdit_4")
            QCOMPARE(item->pos().x(), scenePoint(*dlg, 120, 0).x());
        else if (fieldName == "lineEdit_5")
            QCOMPARE(item->pos().y(), scenePoint(*dlg, 0, 90).y());
        else if (fieldName == "lineEdit_6" || fieldName == "lineEdit_7")
            QCOMPARE(item->boundingRect().width(), 80.0);
        else if (fieldName == "lineEdit_angle")
            QCOMPARE(item->rotation(), 45.0);
        else
            QCOMPARE(static_cast<rk::GraphicsRingItem*>(item)->innerRadius(), 12.0);
        click(*dlg, "pushButton_2");
    });
    QVERIFY(stillOpen);
}

void TestDsgRoiDlg::polygonKeysStayInTheEditor()
{
    // Escape abandons the outline and Enter closes it; neither reaches the dialog's buttons.
    options.apply({{"roiShapes", QStringList{"polygon"}}});
    QVERIFY(dlg->Init(host.get(), algorithm.get(), task.get()));
    const RK_DETECTOR_ROI_DATA result = edit(roiData({}), [&] {
        QGraphicsView* view = drawingView(*dlg);
        const QList<QPointF> points{scenePoint(*dlg, 100, 100), scenePoint(*dlg, 300, 100), scenePoint(*dlg, 200, 250)};
        for (int round = 0; round < 2; ++round) {
            click(*dlg, "pushButton_polygon");
            view->setFocus();
            for (const QPointF& p : points) {
                press(view, p);
                release(view, p);
            }
            QTest::keyClick(view, round == 0 ? Qt::Key_Escape : Qt::Key_Return);
            QVERIFY(dlg->isVisible());
            QCOMPARE(rois(dlg->scene()).size(), round);
        }
        rktest::chooseMenuEntry("checkAction");
        contextMenu(view, scenePoint(*dlg, 200, 150));
        click(*dlg, "pushButton");
    });
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.groups[0][0].type, 5);
    QCOMPARE(result.groups[0][0].values.size(), 6);
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDsgRoiDlg)
#include "test_dsgroidlg.moc"
