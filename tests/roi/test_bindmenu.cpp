// SPDX-License-Identifier: Apache-2.0
// The binding menu: the pure offer table, and the scene's context menu driven through real
// context-menu events and the open popup.
#include "roi/bindmenu.h"
#include "scenefixture.h"
#include "support/menudriver.h"
#include "support/roiaccess.h"
#include "support/scene_events.h"

#include <QGraphicsLineItem>
#include <QtTest>

using namespace rktest::sceneevents;

namespace {

QStringList namesOf(const QVector<rk::BindMenuAction>& actions)
{
    QStringList out;
    for (const rk::BindMenuAction& a : actions)
        out << QString::fromLatin1(a.objectName);
    return out;
}

// Opens the menu at a scene point, records it and chooses the action of that object name (none:
// dismissed); when no menu opens, shown stays false.
rktest::MenuEntries menuAt(RoiSceneFixture& f, const QPointF& at, const QString& choose = QString())
{
    rktest::MenuEntries entries;
    // The driver is armed before the event is sent, because the menu opens and is answered while
    // contextMenu() runs. The entries are returned right after that call, so by then they must be
    // filled in.
    if (choose.isEmpty())
        rktest::captureMenu(&entries);
    else
        rktest::chooseMenuEntry(choose, &entries);
    contextMenu(&f.view, at);
    rktest::cancelPendingModalActions(); // the driver must not wait past this call for a menu
    return entries;
}

// A loaded pair of rectangles: 100 x 100 at image (200, 200) and 40 x 40 at (450, 300).
void loadPair(RoiSceneFixture& f)
{
    // For shape kind 0 the numbers are centre x, centre y, width and height. After loading, the
    // larger ROI offers the menu of a Bound one and the smaller is RadiusLocked; the tests that
    // call this start from that state.
    f.scene.loadRois(roiData({{roiShape(0, {200, 200, 100, 100})}, {roiShape(0, {450, 300, 40, 40})}}));
}

// These two centres repeat the numbers in loadPair() and have to change with them. They are
// computed during static initialization, before QTEST_MAIN builds the application, so
// scenePointOf() must work without one.
const QPointF kLargeCentre = RoiSceneFixture::scenePointOf(200, 200);
const QPointF kSmallCentre = RoiSceneFixture::scenePointOf(450, 300);

// What a ROI that the user may edit looks like: both flags set, and neither locked nor bound. It
// holds for Unbound ROIs and also for the smaller one of a pair once it is radially unlocked.
bool editable(GraphicsItem* g)
{
    return (g->flags() & QGraphicsItem::ItemIsMovable) && (g->flags() & QGraphicsItem::ItemIsSelectable) &&
           !g->locked && !g->bound;
}

} // namespace

// Each test that needs a scene builds its own fixture, so ROIs do not carry over from one to the
// next. DrawTool::shared() does outlive a test, which is why the drawing tests here set
// currentDrawKind themselves before each drag.
class TestBindMenu : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, also when a failed check returned
    // early, so a menu action still waiting cannot fire in the next test.
    void cleanup() { rktest::cancelPendingModalActions(); }
    void offers_data();
    void offers();
    void smaller_data();
    void smaller();
    void loadedPairMenus();
    void radialUnlockThenBind();
    void unbindLargerOfPair();
    void radialOfferOnSmallerOnly();
    void radialOfferEqualAreas();
    void radialBindSlides();
    void radialBindSameCentre();
    void deleteTakesSelected();
    void deleteRefusesBound();
    void noRadialWithThree();
    void loneRadiusLockedBecomesBound();
    void noMenuOutsideOrDisabled();
    void cancelChangesNothing();
    void bindDrawnRoi();
};

void TestBindMenu::offers_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("smaller");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("bound") << int(RoiBindState::Bound) << true << true << true << QStringList{"unCheckAction"};
    QTest::newRow("radius unlocked") << int(RoiBindState::RadiusUnlocked) << false << false << false
                                     << QStringList{"checkAction", "unCheckAction"};
    QTest::newRow("radius unlocked but bound")
        << int(RoiBindState::RadiusUnlocked) << false << true << false << QStringList{"unCheckAction"};
    QTest::newRow("radius locked") << int(RoiBindState::RadiusLocked) << true << true << true
                                   << QStringList{"radiusUnfixAction"};
    QTest::newRow("unbound selected smaller") << int(RoiBindState::Unbound) << true << false << true
                                              << QStringList{"deleteAction", "checkAction", "radiusFixAction"};
    QTest::newRow("unbound no selection")
        << int(RoiBindState::Unbound) << false << false << false << QStringList{"checkAction"};
    QTest::newRow("unknown state as unbound")
        << 0 << false << false << true << QStringList{"checkAction", "radiusFixAction"};
}

void TestBindMenu::offers()
{
    QFETCH(int, state);
    QFETCH(bool, selection);
    QFETCH(bool, bound);
    QFETCH(bool, smaller);
    QFETCH(QStringList, names);
    QCOMPARE(namesOf(rk::bindMenuActions(RoiBindState(state), selection, bound, smaller)), names);
}

// The values are areas: 40 x 40 gives 1600 and 100 x 100 gives 10000. Equal areas must yield 0, so
// that exactly one ROI of a pair counts as the smaller. The qint64 casts are needed because Qt
// Test demands that the type of a value matches its column.
void TestBindMenu::smaller_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<int>("index");
    QTest::newRow("first smaller") << qint64(1600) << qint64(10000) << 0;
    QTest::newRow("last smaller") << qint64(10000) << qint64(1600) << 1;
    QTest::newRow("equal") << qint64(4000) << qint64(4000) << 0;
}

void TestBindMenu::smaller()
{
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(int, index);
    QCOMPARE(rk::smallerOfPair(first, last), index);
}

void TestBindMenu::loadedPairMenus()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    loadPair(f);
    // No action is named, so the menu is dismissed and the second menu below is still read from
    // the state as loaded.
    rktest::MenuEntries large = menuAt(f, kLargeCentre);
    QVERIFY(large.shown);
    QCOMPARE(large.names, QStringList{"unCheckAction"});
    QCOMPARE(large.texts, QStringList{QString::fromUtf8("解绑")});
    rktest::MenuEntries small = menuAt(f, kSmallCentre);
    QCOMPARE(small.names, QStringList{"radiusUnfixAction"});
    QCOMPARE(small.texts, QStringList{QString::fromUtf8("径向解锁")});
}

void TestBindMenu::radialUnlockThenBind()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    loadPair(f);
    GraphicsItem* small = f.roiOfSize(QSizeF(40, 40));
    GraphicsItem* large = f.roiOfSize(QSizeF(100, 100));
    QVERIFY(menuAt(f, kSmallCentre, "radiusUnfixAction").shown);
    QVERIFY(editable(small));
    QCOMPARE(small->sizeHandles[0]->state, 2);
    QVERIFY(small->sizeHandles[0]->isVisible());
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[small].state, RoiBindState::RadiusUnlocked);
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 1);
    QCOMPARE(RoiSceneTestAccess::radialOrigin(f.scene), small->pos());
    QCOMPARE(RoiSceneTestAccess::radialAnchor(f.scene), large->pos());
    QVERIFY(RoiSceneTestAccess::radialLineItem(f.scene));
    QCOMPARE(RoiSceneTestAccess::radialLineItem(f.scene)->pen().color(), QColor(Qt::blue));
    QCOMPARE(RoiSceneTestAccess::radialLineItem(f.scene)->pen().widthF(), 2.0);
    // Through both centres, from the left border of the scene to its right border.
    const QLineF line = RoiSceneTestAccess::radialLineItem(f.scene)->line();
    QCOMPARE(line.x1(), -320.0);
    QCOMPARE(line.x2(), 320.0);
    const auto onLine = [&](const QPointF& p) {
        const double y = line.y1() + (p.x() - line.x1()) * (line.y2() - line.y1()) / (line.x2() - line.x1());
        return qAbs(y - p.y()) <= 1.0;
    };
    QVERIFY(onLine(small->pos()));
    QVERIFY(onLine(large->pos()));

    QCOMPARE(menuAt(f, kSmallCentre, "checkAction").names, (QStringList{"checkAction", "unCheckAction"}));
    QVERIFY(!RoiSceneTestAccess::radialLineItem(f.scene));
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 0);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[small].state, RoiBindState::Bound);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[large].state, RoiBindState::Bound);
    QVERIFY(small->bound && small->locked);
    for (QGraphicsItem* i : f.scene.items())
        QVERIFY(!qgraphicsitem_cast<QGraphicsLineItem*>(i));
}

void TestBindMenu::unbindLargerOfPair()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    loadPair(f);
    QVERIFY(menuAt(f, kLargeCentre, "unCheckAction").shown);
    for (auto it = RoiSceneTestAccess::roiEntries(f.scene).begin(); it != RoiSceneTestAccess::roiEntries(f.scene).end();
         ++it) {
        QCOMPARE(it.value().state, RoiBindState::Unbound);
        QVERIFY(editable(it.key()));
    }
}

void TestBindMenu::radialOfferOnSmallerOnly()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    loadPair(f);
    menuAt(f, kLargeCentre, "unCheckAction");
    // A selection left by the steps before would add deleteAction and break the exact lists below.
    f.scene.clearSelection();
    QCOMPARE(menuAt(f, kSmallCentre).names, (QStringList{"checkAction", "radiusFixAction"}));
    QCOMPARE(menuAt(f, kLargeCentre).names, QStringList{"checkAction"});
    QCOMPARE(menuAt(f, kSmallCentre).texts, (QStringList{QString::fromUtf8("绑定"), QString::fromUtf8("径向绑定")}));
    // With a selection, delete comes first.
    f.roiOfSize(QSizeF(40, 40))->setSelected(true);
    QCOMPARE(menuAt(f, kSmallCentre).names, (QStringList{"deleteAction", "checkAction", "radiusFixAction"}));
}

void TestBindMenu::radialOfferEqualAreas()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({{roiShape(0, {150, 150, 100, 40})}, {roiShape(0, {450, 300, 40, 100})}}));
    const QPointF a = RoiSceneFixture::scenePointOf(150, 150), b = RoiSceneFixture::scenePointOf(450, 300);
    // Unbinding the bound (larger-counted) one of the pair frees both.
    GraphicsItem* boundOne = RoiSceneTestAccess::roiEntries(f.scene).first().state == RoiBindState::Bound
                                 ? RoiSceneTestAccess::roiEntries(f.scene).firstKey()
                                 : RoiSceneTestAccess::roiEntries(f.scene).lastKey();
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[boundOne].state, RoiBindState::Bound);
    QVERIFY(menuAt(f, boundOne->pos(), "unCheckAction").shown);
    for (const RoiEntry& e : RoiSceneTestAccess::roiEntries(f.scene))
        QCOMPARE(e.state, RoiBindState::Unbound);
    GraphicsItem* first = RoiSceneTestAccess::roiEntries(f.scene).firstKey();
    const QPointF firstAt = first->pos() == a ? a : b;
    const QPointF lastAt = firstAt == a ? b : a;
    QVERIFY(menuAt(f, firstAt).names.contains("radiusFixAction"));
    QVERIFY(!menuAt(f, lastAt).names.contains("radiusFixAction"));
}

void TestBindMenu::radialBindSlides()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    loadPair(f);
    menuAt(f, kLargeCentre, "unCheckAction");
    GraphicsItem* small = f.roiOfSize(QSizeF(40, 40));
    GraphicsItem* large = f.roiOfSize(QSizeF(100, 100));
    QVERIFY(menuAt(f, kSmallCentre, "radiusFixAction").shown);
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 1);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[small].state, RoiBindState::RadiusUnlocked);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[large].state, RoiBindState::Bound);
    QCOMPARE(RoiSceneTestAccess::radialAnchor(f.scene), large->pos());
    QCOMPARE(RoiSceneTestAccess::radialOrigin(f.scene), small->pos());
    QVERIFY(large->locked && large->bound);
    QVERIFY(!(large->flags() & QGraphicsItem::ItemIsSelectable));
    QVERIFY(RoiSceneTestAccess::radialLineItem(f.scene));
    // Select the small ROI and hover: it slides along the line, never off it.
    press(&f.view, kSmallCentre);
    release(&f.view, kSmallCentre);
    QVERIFY(small->isSelected());
    move(&f.view, kSmallCentre + QPointF(30, -25));
    const QPointF d = small->pos() - large->pos();
    const QPointF axis = kSmallCentre - kLargeCentre;
    QVERIFY(qAbs(d.x() * axis.y() - d.y() * axis.x()) / QLineF(QPointF(), axis).length() < 1.0);
    QVERIFY(small->pos() != kSmallCentre);
    QCOMPARE(large->pos(), kLargeCentre); // the anchor stays put
}

void TestBindMenu::radialBindSameCentre()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    const QPointF centre = RoiSceneFixture::scenePointOf(300, 200);
    f.scene.loadRois(roiData({{roiShape(0, {300, 200, 100, 40})}, {roiShape(0, {300, 200, 40, 100})}}));
    // The first entry in map order is found under the shared centre: the radially locked one.
    QCOMPARE(menuAt(f, centre, "radiusUnfixAction").names, QStringList{"radiusUnfixAction"});
    QCOMPARE(menuAt(f, centre, "unCheckAction").names, (QStringList{"checkAction", "unCheckAction"}));
    for (const RoiEntry& e : RoiSceneTestAccess::roiEntries(f.scene))
        QCOMPARE(e.state, RoiBindState::Unbound);
    RoiSceneTestAccess::radialAnchor(f.scene) = QPointF(7, 7);
    QVERIFY(menuAt(f, centre, "radiusFixAction").shown);
    for (const RoiEntry& e : RoiSceneTestAccess::roiEntries(f.scene))
        QCOMPARE(e.state, RoiBindState::RadiusUnlocked);
    QCOMPARE(RoiSceneTestAccess::radialAnchor(f.scene), QPointF(7, 7));
    QCOMPARE(RoiSceneTestAccess::radialOrigin(f.scene), centre);
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 1);
}

void TestBindMenu::deleteTakesSelected()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    setCurrentDrawKind(DrawKind::Rectangle);
    drag(&f.view, QPointF(-200, -100), QPointF(-170, -80), 6);
    setCurrentDrawKind(DrawKind::Circle);
    drag(&f.view, QPointF(100, 100), QPointF(130, 130), 6);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).size(), 2);
    GraphicsItem* circle = nullptr;
    GraphicsItem* rect = nullptr;
    for (GraphicsItem* g : f.rois())
        (g->shapeType == rk::RoiShapeType::Circle ? circle : rect) = g;
    f.scene.clearSelection();
    rect->setSelected(true);
    rktest::MenuEntries r = menuAt(f, QPointF(100, 100), "deleteAction"); // over the circle
    QVERIFY(r.names.contains("deleteAction"));
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(f.rois().first(), circle);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).size(), 1);
    QVERIFY(RoiSceneTestAccess::roiEntries(f.scene).contains(circle));
}

void TestBindMenu::deleteRefusesBound()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(
        roiData({{roiShape(1, {100, 100, 30})}, {roiShape(1, {300, 300, 20})}, {roiShape(1, {500, 100, 25})}}));
    GraphicsItem* a = f.roiOfSize(QSizeF(60, 60));
    menuAt(f, a->pos(), "unCheckAction");           // a is unbound now
    f.roiOfSize(QSizeF(40, 40))->setSelected(true); // a bound ROI is the selection
    RoiSceneTestAccess::radialMode(f.scene) = true;
    QVERIFY(menuAt(f, a->pos(), "deleteAction").shown);
    QCOMPARE(f.rois().size(), 3);
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 0);
}

void TestBindMenu::noRadialWithThree()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(
        roiData({{roiShape(1, {100, 100, 30})}, {roiShape(1, {300, 300, 20})}, {roiShape(1, {500, 100, 25})}}));
    const QList<QPointF> centres{RoiSceneFixture::scenePointOf(100, 100), RoiSceneFixture::scenePointOf(300, 300),
                                 RoiSceneFixture::scenePointOf(500, 100)};
    // All three are unbound before any offer is read, so the loop below sees the final states.
    for (const QPointF& c : centres)
        menuAt(f, c, "unCheckAction");
    for (const QPointF& c : centres) {
        const rktest::MenuEntries r = menuAt(f, c);
        QVERIFY(r.shown);
        // Looks for single names rather than a whole list, because a selection would put
        // deleteAction in front. The radial offer needs a pair, so with three ROIs none of them
        // may show it.
        QVERIFY(r.names.contains("checkAction"));
        QVERIFY(!r.names.contains("radiusFixAction"));
    }
}

void TestBindMenu::loneRadiusLockedBecomesBound()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    loadPair(f);
    f.scene.removeRoi(f.roiOfSize(QSizeF(100, 100)));
    RoiSceneTestAccess::radialMode(f.scene) = true;
    GraphicsItem* small = f.roiOfSize(QSizeF(40, 40));
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[small].state, RoiBindState::RadiusLocked);
    QCOMPARE(menuAt(f, kSmallCentre).names, QStringList{"unCheckAction"});
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[small].state, RoiBindState::Bound);
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 0);
}

void TestBindMenu::noMenuOutsideOrDisabled()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    loadPair(f);
    QVERIFY(!menuAt(f, RoiSceneFixture::scenePointOf(20, 450)).shown);
    RoiSceneTestAccess::contextMenuDisabled(f.scene) = true;
    QVERIFY(!menuAt(f, kLargeCentre).shown);
    QTest::qWait(50);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestBindMenu::cancelChangesNothing()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    loadPair(f);
    const auto before = RoiSceneTestAccess::roiEntries(f.scene);
    QVERIFY(menuAt(f, kSmallCentre).shown);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).size(), before.size());
    for (auto it = before.begin(); it != before.end(); ++it)
        QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[it.key()].state, it.value().state);
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 0);
}

void TestBindMenu::bindDrawnRoi()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    setCurrentDrawKind(DrawKind::Rectangle);
    drag(&f.view, QPointF(0, 0), QPointF(40, 30), 8);
    GraphicsItem* item = f.rois().first();
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[item].state, RoiBindState::Unbound);
    QVERIFY(menuAt(f, QPointF(0, 0), "checkAction").shown);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[item].state, RoiBindState::Bound);
    QVERIFY(item->bound && item->locked);
    QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));
    QVERIFY(!item->sizeHandles[0]->isVisible());
}

QTEST_MAIN(TestBindMenu)
#include "test_bindmenu.moc"
