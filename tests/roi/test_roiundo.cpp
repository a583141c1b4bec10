// SPDX-License-Identifier: Apache-2.0
// The undo history of the ROI scene, driven with real mouse, key and menu events: one command
// per gesture, undo and redo exact for every kind of edit, a long random session undone and
// redone completely, merged arrow-key moves, and the Delete key against the menu's delete.
#include "roi/roihistory.h"
#include "scenefixture.h"
#include "scenestate.h"
#include "support/menudriver.h"
#include "support/roiaccess.h"
#include "support/scene_events.h"

#include <QMenu>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <random>

using namespace rktest::sceneevents;

namespace {

struct UndoFixture : RoiSceneFixture {
    UndoFixture() : history(&scene, &stack) {}

    QString full() { return scenestate::text(scene); }
    // The narrower text, for gestures that may change what is selected without pushing a command:
    // a click beside a selected ROI must leave it equal.
    QString edits() { return scenestate::text(scene, scenestate::Detail::Edits); }

    // Draws a shape of a drawing kind by a drag from `from` to `to` (scene points).
    void draw(DrawKind kind, const QPointF& from, const QPointF& to)
    {
        setCurrentDrawKind(kind);
        drag(&view, from, to, 6);
    }
    void click(const QPointF& at)
    {
        press(&view, at);
        release(&view, at);
    }
    // Opens the menu at a scene point and chooses the action of that object name; whether the
    // menu appeared and what it offered go to `entries`.
    void menu(const QPointF& at, const QString& choose, rktest::MenuEntries* entries = nullptr)
    {
        rktest::MenuEntries seen;
        rktest::chooseMenuEntry(choose, entries ? entries : &seen);
        contextMenu(&view, at);
        rktest::cancelPendingModalActions();
    }
    void key(Qt::Key k)
    {
        view.setFocus();
        QTest::keyClick(&view, k);
    }
    // Scene point of the middle of a ROI's right edge, where its "Right" handle sits.
    static QPointF rightHandle(GraphicsItem* roi) { return roi->mapToScene(roi->boundingRect().width() / 2, 0); }

    GraphicsItem* onlySelected() { return rk::singleSelectedRoi(&scene); }
    GraphicsItem* drawRect(double x, double y)
    {
        draw(DrawKind::Rectangle, scenePointOf(x, y), scenePointOf(x + 30, y + 20));
        return onlySelected();
    }
    // A loaded pair of rectangles: 100 x 100 at image (200, 200) and 40 x 40 at (450, 300).
    void loadPair()
    {
        scene.loadRois(roiData({{roiShape(0, {200, 200, 100, 100})}, {roiShape(0, {450, 300, 40, 40})}}));
    }

    QUndoStack stack;
    rk::RoiEditHistory history;
};

// Both points repeat the centres given in loadPair(); clicks and menus aim at them, so they have
// to change together.
const QPointF kLarge = RoiSceneFixture::scenePointOf(200, 200);
const QPointF kSmall = RoiSceneFixture::scenePointOf(450, 300);

using Step = std::function<void(UndoFixture&)>;

// One kind of edit: what comes before it, the edit itself and the text of its command.
struct EditCase {
    // Runs before the first snapshot, so commands it pushes are not counted against the edit.
    Step setup;
    // Has to change the full text of the scene and leave exactly one more command on the stack.
    Step act;
    // Compared with the stack's text character by character; the literals become QStrings as
    // UTF-8.
    QString text;
};

QList<QPair<const char*, EditCase>> editCases()
{
    const auto none = [](UndoFixture&) {
    };
    const auto oneDrawn = [](UndoFixture& f) {
        f.drawRect(300, 200);
    };
    const auto oneLoaded = [](UndoFixture& f) {
        f.scene.loadRois(roiData({{roiShape(0, {300, 200, 60, 40})}}));
    };
    const auto pair = [](UndoFixture& f) {
        f.loadPair();
    };
    // The unlock pushes a command of its own, so the edit under test is then the second one on the
    // stack.
    const auto pairUnlocked = [](UndoFixture& f) {
        f.loadPair();
        f.menu(kSmall, "radiusUnfixAction");
    };
    const auto drawKind = [](DrawKind kind) {
        // Captures the kind by value, because the returned function outlives this call.
        return [kind](UndoFixture& f) {
            // With oneLoaded as setup, the drag starts at the middle of the loaded ROI, so the
            // drawing kind has to win over the ROI under the pointer.
            f.draw(kind, RoiSceneFixture::scenePointOf(300, 200), RoiSceneFixture::scenePointOf(340, 240));
        };
    };
    return {
        {"draw rectangle", {none, drawKind(DrawKind::Rectangle), "绘制"}},
        {"draw circle", {none, drawKind(DrawKind::Circle), "绘制"}},
        {"draw ellipse", {none, drawKind(DrawKind::Ellipse), "绘制"}},
        {"draw next to a loaded ROI", {oneLoaded, drawKind(DrawKind::Ellipse), "绘制"}},
        {"move the selected ROI by drag",
         {oneDrawn,
          [](UndoFixture& f) {
              const QPointF c = f.onlySelected()->pos();
              drag(&f.view, c, c + QPointF(40, 25));
          },
          "移动"}},
        {"move an unselected ROI by drag",
         {[](UndoFixture& f) {
              f.drawRect(100, 100);
              // This second draw takes the selection, which leaves the first ROI unselected for
              // the drag.
              f.drawRect(400, 300);
          },
          [](UndoFixture& f) {
              // The corner where the first rectangle's drag began, not its middle at (115, 110).
              const QPointF c = RoiSceneFixture::scenePointOf(100, 100);
              drag(&f.view, c, c + QPointF(-30, 50));
          },
          "移动"}},
        {"resize by a handle",
         {oneDrawn,
          [](UndoFixture& f) {
              const QPointF h = UndoFixture::rightHandle(f.onlySelected());
              // Moves the pointer onto the handle with no button held before the press. The
              // expected command text then tells a resize from a move of the whole ROI.
              move(&f.view, h);
              drag(&f.view, h, h + QPointF(30, 0));
          },
          "调整大小"}},
        {"arrow key", {oneDrawn, [](UndoFixture& f) { f.key(Qt::Key_Left); }, "键盘移动"}},
        // Grown past the border by its handle, the ROI is pulled inside by the next move; undo
        // must put it back where it was, outside the area a move may reach.
        {"arrow key after growing past the border",
         {[](UndoFixture& f) {
              // Spans 590 to 620 across in image points, so its handle starts inside the border
              // and the drag to 700 takes the edge beyond it.
              GraphicsItem* roi = f.drawRect(590, 200);
              const QPointF h = UndoFixture::rightHandle(roi);
              move(&f.view, h);
              drag(&f.view, h, RoiSceneFixture::scenePointOf(700, 200), 8);
              // Guards the premise of the row. A failure here leaves just this lambda, but the row
              // is still reported as failed.
              QVERIFY(roi->sceneBoundingRect().right() > f.scene.sceneRect().right());
          },
          [](UndoFixture& f) { f.key(Qt::Key_Left); }, "键盘移动"}},
        {"bind", {oneDrawn, [](UndoFixture& f) { f.menu(f.onlySelected()->pos(), "checkAction"); }, "绑定"}},
        {"unbind",
         {oneLoaded, [](UndoFixture& f) { f.menu(RoiSceneFixture::scenePointOf(300, 200), "unCheckAction"); }, "解绑"}},
        {"unbind the larger of a loaded pair", {pair, [](UndoFixture& f) { f.menu(kLarge, "unCheckAction"); }, "解绑"}},
        {"radial bind",
         {[](UndoFixture& f) {
              f.loadPair();
              // A loaded pair is already radially bound; unbinding the larger ROI first leaves a
              // binding for radiusFixAction to make.
              f.menu(kLarge, "unCheckAction");
          },
          [](UndoFixture& f) { f.menu(kSmall, "radiusFixAction"); }, "径向绑定"}},
        {"radial unlock", {pair, [](UndoFixture& f) { f.menu(kSmall, "radiusUnfixAction"); }, "径向解锁"}},
        {"remove the radial binding",
         {pairUnlocked, [](UndoFixture& f) { f.menu(kSmall, "unCheckAction"); }, "解除径向绑定"}},
        {"bind the sliding ROI", {pairUnlocked, [](UndoFixture& f) { f.menu(kSmall, "checkAction"); }, "绑定"}},
        {"slide along the radial line",
         {[](UndoFixture& f) {
              f.loadPair();
              f.menu(kSmall, "radiusUnfixAction");
              // The click belongs to the setup, so the snapshot is taken after it and the command
              // covers the moves alone.
              f.click(kSmall);
          },
          [](UndoFixture& f) {
              // Seven moves with no button held, at x offsets 0 to 60. They must end up as one
              // command, not one for each step.
              for (int x = 0; x <= 60; x += 10)
                  move(&f.view, kSmall + QPointF(x, 5));
          },
          "径向滑动"}},
        {"delete by the menu",
         {oneDrawn, [](UndoFixture& f) { f.menu(f.onlySelected()->pos(), "deleteAction"); }, "删除"}},
        {"delete by the Delete key", {oneDrawn, [](UndoFixture& f) { f.key(Qt::Key_Delete); }, "删除"}},
        {"delete by Backspace", {oneDrawn, [](UndoFixture& f) { f.key(Qt::Key_Backspace); }, "删除"}},
        // Drawing drops the radial mode but leaves the line; deleting the drawn ROI removes it.
        {"delete while the radial line shows",
         {[](UndoFixture& f) {
              f.loadPair();
              f.menu(kSmall, "radiusUnfixAction");
              f.drawRect(300, 400);
          },
          [](UndoFixture& f) { f.key(Qt::Key_Delete); }, "删除"}},
    };
}

// Picks the action at a position (taken modulo their number) of the next popup menu.
void chooseMenuIndex(unsigned index)
{
    // Registered before the menu opens and run once a popup shows, while the call that opened it
    // is still waiting.
    rktest::runWhenPopup([index](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>();
        // Also covers a popup that is not a QMenu. It keeps the modulo below from dividing by
        // zero, and closing the popup lets the waiting call return.
        if (actions.isEmpty()) {
            popup->close();
            return;
        }
        // The remainder is taken unsigned and then cast for indexing: index 5 in a menu of three
        // actions picks the third, at position 2.
        menu->setActiveAction(actions[int(index % unsigned(actions.size()))]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

} // namespace

using RoiStep = std::function<void(GraphicsItem*)>;

Q_DECLARE_METATYPE(EditCase)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(RoiStep)

class TestRoiUndo : public QObject {
    Q_OBJECT
private slots:
    void init() { rk::DrawToolbox::instance().reset(); }
    void cleanup() { rktest::cancelPendingModalActions(); }
    void eachEdit_data();
    void eachEdit();
    void nothingChangedPushesNothing_data();
    void nothingChangedPushesNothing();
    void randomSession();
    void keyNudgesMerge_data();
    void keyNudgesMerge();
    void deleteKeyMatchesMenu_data();
    void deleteKeyMatchesMenu();
    void undoWaitsForRelease();
    void loadEmptiesHistory();
    void undoneDeleteKeepsEntryOrder();
    void selectAllAtScale_data();
    void selectAllAtScale();
    void snapshotSeesHandles_data();
    void snapshotSeesHandles();
    void stackingAsTheScene_data();
    void stackingAsTheScene();
    void takeAfterSelectAll_data();
    void takeAfterSelectAll();
};

void TestRoiUndo::eachEdit_data()
{
    QTest::addColumn<EditCase>("edit");
    for (const auto& c : editCases())
        QTest::newRow(c.first) << c.second;
}

// Takes a full snapshot on both sides of the edit and walks undo, redo, undo between them, so
// whatever the full text shows must come back exactly.
void TestRoiUndo::eachEdit()
{
    QFETCH(EditCase, edit);
    UndoFixture f;
    QVERIFY(f.exposed());
    // Starts each row from a loaded, empty scene; a setup that loads again replaces it.
    f.scene.loadRois(roiData({}));
    edit.setup(f);
    // Counted from here rather than from zero. After pairUnlocked it is 1, so the edit's command
    // is read at index 1 and the count must reach 2.
    const int commands = f.stack.count();
    const QString before = f.full();
    edit.act(f);
    const QString after = f.full();
    // Catches a gesture that missed its target, which would make the comparisons after undo
    // meaningless.
    QVERIFY(after != before);
    QCOMPARE(f.stack.count(), commands + 1);
    QCOMPARE(f.stack.text(commands), edit.text);

    f.history.undo();
    QCOMPARE(f.full(), before);
    QCOMPARE(f.stack.index(), commands);
    f.history.redo();
    QCOMPARE(f.full(), after);
    // A second undo shows that the redo left the command able to restore the earlier state again.
    f.history.undo();
    QCOMPARE(f.full(), before);
}

void TestRoiUndo::nothingChangedPushesNothing_data()
{
    QTest::addColumn<Step>("setup");
    QTest::addColumn<Step>("act");
    const Step oneDrawn = [](UndoFixture& f) {
        f.drawRect(300, 200);
    };
    const Step oneLoaded = [](UndoFixture& f) {
        f.scene.loadRois(roiData({{roiShape(0, {300, 200, 60, 40})}}));
    };
    QTest::newRow("click on the selected ROI")
        << oneDrawn << Step([](UndoFixture& f) { f.click(f.onlySelected()->pos()); });
    QTest::newRow("click beside it") << oneDrawn
                                     << Step([](UndoFixture& f) { f.click(RoiSceneFixture::scenePointOf(50, 50)); });
    QTest::newRow("click on a loaded ROI")
        << oneLoaded << Step([](UndoFixture& f) { f.click(RoiSceneFixture::scenePointOf(300, 200)); });
    QTest::newRow("drag on a bound ROI") << oneLoaded << Step([](UndoFixture& f) {
        const QPointF c = RoiSceneFixture::scenePointOf(300, 200);
        f.click(c);
        drag(&f.view, c, c + QPointF(30, 30));
    });
    QTest::newRow("drawing click without a drag") << Step([](UndoFixture&) {}) << Step([](UndoFixture& f) {
        setCurrentDrawKind(DrawKind::Circle);
        f.click(RoiSceneFixture::scenePointOf(300, 200));
    });
    QTest::newRow("menu dismissed") << oneDrawn << Step([](UndoFixture& f) {
        rktest::MenuEntries entries;
        rktest::captureMenu(&entries);
        contextMenu(&f.view, f.onlySelected()->pos());
        QVERIFY(entries.shown);
    });
    QTest::newRow("hover over a handle") << oneDrawn << Step([](UndoFixture& f) {
        move(&f.view, UndoFixture::rightHandle(f.onlySelected()));
    });
    QTest::newRow("arrow key on a bound ROI") << oneLoaded << Step([](UndoFixture& f) {
        f.click(RoiSceneFixture::scenePointOf(300, 200));
        f.key(Qt::Key_Up);
    });
    QTest::newRow("Delete with nothing selected") << oneLoaded << Step([](UndoFixture& f) { f.key(Qt::Key_Delete); });
}

void TestRoiUndo::nothingChangedPushesNothing()
{
    QFETCH(Step, setup);
    QFETCH(Step, act);
    UndoFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    setup(f);
    const int commands = f.stack.count();
    // Uses the narrower text because several rows change the selection, which is no edit.
    const QString before = f.edits();
    act(f);
    QCOMPARE(f.edits(), before);
    QCOMPARE(f.stack.count(), commands);
}

// Plays 200 random gestures without undoing, notes the state at each stack index, then walks the
// stack down to the load and up again, comparing at each stop.
void TestRoiUndo::randomSession()
{
    UndoFixture f;
    QVERIFY(f.exposed());
    qint64 now = 0;
    // The history reads this variable instead of real time, so merging does not depend on how fast
    // the test runs.
    f.history.setClock([&now] { return now; });
    f.scene.loadRois(
        roiData({{roiShape(0, {150, 120, 80, 60})}, {roiShape(1, {420, 300, 40})}, {roiShape(2, {500, 100, 50, 30})}}));
    // The fixed seed makes a failure repeatable with the same standard library; another library
    // may map the numbers to a different session.
    std::mt19937 random(20261223u);
    const auto uniform = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    // Returns null once the scene has no ROIs; callers then fall back to a fixed point or skip the
    // gesture.
    const auto anyRoi = [&]() -> GraphicsItem* {
        const QList<GraphicsItem*> all = f.rois();
        return all.isEmpty() ? nullptr : all[uniform(0, all.size() - 1)];
    };
    const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    const DrawKind kinds[] = {DrawKind::Rectangle, DrawKind::Circle, DrawKind::Ellipse};

    // The edited state after each command: states[i] is what undoing down to index i must give.
    QStringList states{f.edits()};
    const QString loadedFull = f.full();
    for (int op = 0; op < 200; ++op) {
        now += 1500; // far enough apart that arrow keys of different steps do not merge
        GraphicsItem* roi = anyRoi();
        const QPointF at = roi ? roi->pos() : RoiSceneFixture::scenePointOf(320, 240);
        switch (uniform(0, 6)) {
        case 0: {
            const QPointF from = RoiSceneFixture::scenePointOf(uniform(60, 580), uniform(60, 420));
            f.draw(kinds[uniform(0, 2)], from, from + QPointF(uniform(10, 50), uniform(10, 40)));
            break;
        }
        case 1:
            drag(&f.view, at, at + QPointF(uniform(-40, 40), uniform(-40, 40)));
            break;
        case 2:
            // Needs a ROI for its handle. The click comes first so that the ROI is selected before
            // its handle is used.
            if (roi) {
                f.click(at);
                const QPointF h = UndoFixture::rightHandle(roi);
                move(&f.view, h);
                drag(&f.view, h, h + QPointF(uniform(-20, 40), 0));
            }
            break;
        case 3:
            f.click(at);
            f.key(arrows[uniform(0, 3)]);
            break;
        case 4:
            chooseMenuIndex(unsigned(uniform(0, 5)));
            contextMenu(&f.view, at);
            // The point may offer no menu, and the unused choice must not reach a later gesture.
            rktest::cancelPendingModalActions();
            break;
        case 5:
            f.click(at);
            f.key(uniform(0, 1) ? Qt::Key_Delete : Qt::Key_Backspace);
            break;
        default:
            f.click(RoiSceneFixture::scenePointOf(uniform(0, 639), uniform(0, 479)));
            break;
        }
        // The stack can also get shorter without an undo, since a merged move that cancels out
        // removes its command.
        while (states.size() > f.stack.index() + 1)
            states.removeLast();
        // One new command adds one slot: at index 4 a list of four becomes five, and the last is
        // filled below. A gesture that pushed two commands would leave a blank between them, with
        // no recorded state to match on the way back.
        while (states.size() < f.stack.index() + 1)
            states << QString();
        // Runs after gestures without a command too, and then rewrites the same slot.
        states[f.stack.index()] = f.edits();
    }
    // Makes sure that enough gestures took effect for the walk to mean something.
    QVERIFY2(f.stack.count() > 50, qPrintable(QString::number(f.stack.count())));
    const QString finalState = f.edits();

    while (f.stack.canUndo()) {
        f.history.undo();
        QCOMPARE(f.edits(), states[f.stack.index()]);
    }
    QCOMPARE(f.edits(), states.first());
    // At the bottom even the full text must match the fresh load, although clicks between commands
    // were not recorded.
    QCOMPARE(f.full(), loadedFull);
    while (f.stack.canRedo()) {
        f.history.redo();
        QCOMPARE(f.edits(), states[f.stack.index()]);
    }
    QCOMPARE(f.edits(), finalState);
}

void TestRoiUndo::keyNudgesMerge_data()
{
    QTest::addColumn<QList<int>>("times"); // milliseconds of each press
    QTest::addColumn<QList<int>>("rois");  // which of two ROIs each press moves
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("commands");
    const int L = Qt::Key_Left, R = Qt::Key_Right, U = Qt::Key_Up;
    QTest::newRow("three presses within a second")
        << QList<int>{0, 400, 900} << QList<int>{0, 0, 0} << QList<int>{L, L, U} << 1;
    // The presses span 2700 ms but lie 900 ms apart, so the second is measured from the last
    // press, not from the first.
    QTest::newRow("each within a second of the last")
        << QList<int>{0, 900, 1800, 2700} << QList<int>{0, 0, 0, 0} << QList<int>{L, L, L, L} << 1;
    // The gap of 500 ms merges and the gap of 1100 ms does not, which gives two commands.
    QTest::newRow("a pause longer than a second")
        << QList<int>{0, 500, 1600} << QList<int>{0, 0, 0} << QList<int>{L, L, L} << 2;
    // The presses are 100 ms apart, yet the change of ROI starts a new command; the last two still
    // merge.
    QTest::newRow("another ROI") << QList<int>{0, 100, 200} << QList<int>{0, 1, 1} << QList<int>{L, L, L} << 2;
    // Left and right bring the ROI back to its place, so the merged command must vanish instead of
    // staying as an empty step.
    QTest::newRow("moves that cancel out") << QList<int>{0, 100} << QList<int>{0, 0} << QList<int>{L, R} << 0;
}

void TestRoiUndo::keyNudgesMerge()
{
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, rois);
    QFETCH(QList<int>, keys);
    QFETCH(int, commands);
    UndoFixture f;
    QVERIFY(f.exposed());
    qint64 now = 0;
    f.history.setClock([&now] { return now; });
    f.scene.loadRois(roiData({}));
    // The braces are evaluated from left to right, so the second ROI is drawn last and is the
    // selected one.
    GraphicsItem* drawn[] = {f.drawRect(100, 100), f.drawRect(400, 300)};
    QVERIFY(drawn[0] && drawn[1]);
    // The draws also happen at clock 0, so a first press at 0 must not merge into a draw.
    const int start = f.stack.count();
    const QString before = f.edits();
    GraphicsItem* selected = drawn[1];
    for (int i = 0; i < times.size(); ++i) {
        // Clicks only when the ROI changes, so presses on the same ROI follow each other with
        // nothing between.
        if (drawn[rois[i]] != selected) {
            selected = drawn[rois[i]];
            f.click(selected->pos()); // selecting changes nothing to undo
        }
        // Set before the key goes out, because the clock is read while the move is handled.
        now = times[i];
        f.key(Qt::Key(keys[i]));
    }
    QCOMPARE(f.stack.count() - start, commands);
    for (int i = 0; i < commands; ++i)
        f.history.undo();
    QCOMPARE(f.edits(), before);
}

void TestRoiUndo::deleteKeyMatchesMenu_data()
{
    QTest::addColumn<Step>("setup"); // leaves the ROI in question selected
    QTest::addColumn<QPointF>("at"); // where the menu is opened
    QTest::addColumn<bool>("deletes");
    QTest::newRow("unlocked, drawn") << Step([](UndoFixture& f) { f.drawRect(300, 200); })
                                     << RoiSceneFixture::scenePointOf(315, 210) << true;
    // The second rectangle is selected while the menu opens over the first. Both ways must delete
    // the selected ROI, not the one under the pointer.
    QTest::newRow("unlocked, menu on another unbound ROI") << Step([](UndoFixture& f) {
        f.drawRect(100, 100);
        f.drawRect(300, 200);
    }) << RoiSceneFixture::scenePointOf(115, 110) << true;
    QTest::newRow("bound, loaded") << Step([](UndoFixture& f) {
        f.scene.loadRois(roiData({{roiShape(0, {300, 200, 60, 40})}}));
        f.click(RoiSceneFixture::scenePointOf(300, 200));
    }) << RoiSceneFixture::scenePointOf(300, 200)
                                   << false;
    QTest::newRow("locked, smaller of a loaded pair") << Step([](UndoFixture& f) {
        f.loadPair();
        f.click(kSmall);
    }) << kSmall << false;
    QTest::newRow("sliding ROI of a radial pair") << Step([](UndoFixture& f) {
        f.loadPair();
        f.menu(kSmall, "radiusUnfixAction");
        f.click(kSmall);
    }) << kSmall << false;
}

// Deletes by key, undoes that, and then tries the menu from the same state, so the two results can
// be compared as text.
void TestRoiUndo::deleteKeyMatchesMenu()
{
    QFETCH(Step, setup);
    QFETCH(QPointF, at);
    QFETCH(bool, deletes);
    UndoFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    setup(f);
    QVERIFY(f.onlySelected());
    const int roiCount = f.rois().size();
    const QString before = f.full();
    const int commands = f.stack.count();

    f.key(Qt::Key_Delete);
    const QString byKey = f.full();
    QCOMPARE(f.rois().size(), deletes ? roiCount - 1 : roiCount);
    QCOMPARE(f.stack.count(), deletes ? commands + 1 : commands);
    // Undoes only a real deletion; otherwise the undo would take back a command of the setup, such
    // as the unlock in the sliding row.
    if (deletes)
        f.history.undo();
    QCOMPARE(f.full(), before);

    rktest::MenuEntries entries;
    f.menu(at, "deleteAction", &entries);
    // Checked separately, so a missing deleteAction means that the menu left it out and not that
    // no menu came.
    QVERIFY(entries.shown);
    QCOMPARE(entries.names.contains("deleteAction"), deletes);
    if (deletes)
        QCOMPARE(f.full(), byKey);
    else
        QCOMPARE(f.rois().size(), roiCount);
}

void TestRoiUndo::undoWaitsForRelease()
{
    UndoFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    GraphicsItem* roi = f.drawRect(300, 200);
    const QPointF c = roi->pos();
    press(&f.view, c);
    move(&f.view, c + QPointF(20, 0), Qt::LeftButton);
    f.history.undo(); // refused in the middle of a drag
    // The draw is the sole command so far, so an undo that went through would have taken the ROI
    // out of the scene.
    QVERIFY(f.scene.items().contains(roi));
    release(&f.view, c + QPointF(20, 0));
    // The refused undo must not break the drag: the release still records the move after the draw.
    QCOMPARE(f.stack.count(), 2);
    f.history.undo();
    QCOMPARE(roi->pos(), c);
}

void TestRoiUndo::loadEmptiesHistory()
{
    UndoFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    f.drawRect(300, 200);
    f.key(Qt::Key_Right);
    // The draw and the arrow key stay separate commands.
    QCOMPARE(f.stack.count(), 2);
    f.scene.loadRois(roiData({{roiShape(1, {100, 100, 20})}}));
    QCOMPARE(f.stack.count(), 0);
    const QString loaded = f.full();
    // With an empty stack the undo must do nothing, and no command from before the load may touch
    // the new ROIs.
    f.history.undo();
    QCOMPARE(f.full(), loaded);
}

// A deleted ROI comes back as the same item, so the entries keep their order (the order decides
// the smaller of a pair) and the ROIs their stacking.
void TestRoiUndo::undoneDeleteKeepsEntryOrder()
{
    UndoFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    GraphicsItem* first = f.drawRect(100, 100);
    f.drawRect(300, 100);
    f.drawRect(500, 100);
    const QList<GraphicsItem*> order = RoiSceneTestAccess::roiEntries(f.scene).keys();
    QList<QGraphicsItem*> stacking = f.scene.items(Qt::AscendingOrder);
    f.click(first->pos());
    f.key(Qt::Key_Delete);
    QVERIFY(!RoiSceneTestAccess::roiEntries(f.scene).contains(first));
    f.history.undo();
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).keys(), order);
    QCOMPARE(f.scene.items(Qt::AscendingOrder), stacking);
}

// Many small loaded ROIs spread over the 640 x 480 image, overlapping where they must.
static RK_DETECTOR_ROI_DATA manyRois(int count)
{
    QList<QList<RoiShape>> groups;
    for (int i = 0; i < count; ++i)
        groups.append({roiShape(0, {float(10 + (i * 7) % 620), float(10 + (i * 13) % 460), 10, 8})});
    return roiData(groups);
}

void TestRoiUndo::selectAllAtScale_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Step>("act");
    QTest::addColumn<QString>("text");
    // A move of every selected ROI and a resize of one, reported as the scene reports them.
    const Step moveAll = [](UndoFixture& f) {
        for (QGraphicsItem* item : f.scene.selectedItems())
            item->moveBy(3, -2);
        f.history.checkpoint(RoiEdit::Move);
    };
    const Step resizeOne = [](UndoFixture& f) {
        GraphicsItem* roi = qgraphicsitem_cast<GraphicsItem*>(f.scene.selectedItems().first());
        roi->dragHandleTo(int(HandleDirection::RightBottom), roi->mapToScene(QPointF(20, 20)));
        f.history.checkpoint(RoiEdit::Resize);
    };
    // The binding menu on the centre of a ROI.
    const Step unbind = [](UndoFixture& f) {
        f.menu(f.rois().first()->pos(), rk::kUnCheckAction);
    };
    const Step unbindThenBind = [](UndoFixture& f) {
        const QPointF at = f.rois().first()->pos();
        f.menu(at, rk::kUnCheckAction);
        f.menu(at, rk::kCheckAction);
    };
    for (int count : {4, 300, 3000}) {
        QTest::addRow("move all, %d", count) << count << moveAll << "移动";
        QTest::addRow("resize one, %d", count) << count << resizeOne << "调整大小";
        QTest::addRow("unbind, %d", count) << count << unbind << "解绑";
        QTest::addRow("unbind and bind again, %d", count) << count << unbindThenBind << "绑定";
    }
}

// After a select-all of many ROIs an edit is undone and redone exactly, handles included.
void TestRoiUndo::selectAllAtScale()
{
    QFETCH(int, count);
    QFETCH(Step, act);
    QFETCH(QString, text);
    UndoFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(manyRois(count));
    QCOMPARE(f.rois().size(), count);
    for (GraphicsItem* roi : f.rois())
        roi->setSelected(true);
    f.history.checkpoint();
    const QString before = f.full();
    const int commands = f.stack.count();

    act(f);
    const QString after = f.full();
    QVERIFY(after != before);
    QVERIFY(f.stack.count() > commands);
    QCOMPARE(f.stack.text(f.stack.count() - 1), text);

    while (f.stack.index() > commands)
        f.history.undo();
    QCOMPARE(f.full(), before);
    while (f.stack.canRedo())
        f.history.redo();
    QCOMPARE(f.full(), after);
    while (f.stack.index() > commands)
        f.history.undo();
    QCOMPARE(f.full(), before);
    QCOMPARE(f.scene.selectedItems().size(), count);
}

void TestRoiUndo::snapshotSeesHandles_data()
{
    QTest::addColumn<RoiStep>("change");
    QTest::newRow("selected") << RoiStep([](GraphicsItem* roi) { roi->setSelected(true); });
    QTest::newRow("selected and deselected") << RoiStep([](GraphicsItem* roi) {
        roi->setSelected(true);
        roi->setSelected(false);
    });
    QTest::newRow("one handle hidden by hand") << RoiStep([](GraphicsItem* roi) {
        roi->setSelected(true);
        roi->sizeHandles[3]->setVisible(false);
    });
    QTest::newRow("one handle shown by hand")
        << RoiStep([](GraphicsItem* roi) { roi->sizeHandles[2]->setVisible(true); });
    QTest::newRow("a state that shows nothing") << RoiStep([](GraphicsItem* roi) { roi->sizeHandles[1]->setState(7); });
    QTest::newRow("state set through the item") << RoiStep([](GraphicsItem* roi) { roi->setHandleState(1); });
    QTest::newRow("item hidden with its handles shown") << RoiStep([](GraphicsItem* roi) {
        roi->setSelected(true);
        roi->hide();
    });
    QTest::newRow("item hidden and shown again") << RoiStep([](GraphicsItem* roi) {
        roi->setSelected(true);
        roi->hide();
        roi->show();
    });
}

// The snapshot reads each handle's state and visibility as the handles hold them, however they
// were changed, and undo of a later edit puts exactly those back.
void TestRoiUndo::snapshotSeesHandles()
{
    QFETCH(RoiStep, change);
    UndoFixture f;
    f.scene.loadRois(manyRois(3));
    GraphicsItem* roi = f.rois().first();
    const auto handles = [roi] {
        QVector<int> states;
        QVector<bool> visible;
        for (const SizeHandleRect* h : roi->sizeHandles.existing()) {
            states << h->state;
            visible << h->isVisible();
        }
        return qMakePair(states, visible);
    };
    change(roi);
    const auto changed = handles();
    const rk::RoiSceneState state = f.scene.captureState();
    const rk::RoiItemState* record = state.find(roi);
    QVERIFY(record);
    QCOMPARE(record->handleStates, changed.first);
    QCOMPARE(record->handleVisible, changed.second);

    f.history.checkpoint();
    roi->moveBy(4, 2);
    roi->setHandleState(SizeHandleRect::StateEditing);
    f.history.checkpoint(RoiEdit::Move);
    f.history.undo();
    QCOMPARE(handles(), changed);
    f.history.redo();
    f.history.undo();
    QCOMPARE(handles(), changed);
}

// The ROIs in the order QGraphicsScene stacks them, bottom first.
static std::vector<GraphicsItem*> sceneStacking(const QGraphicsScene& scene)
{
    std::vector<GraphicsItem*> rois;
    for (QGraphicsItem* i : scene.items(Qt::AscendingOrder))
        if (auto* roi = qgraphicsitem_cast<GraphicsItem*>(i))
            rois.push_back(roi);
    return rois;
}

void TestRoiUndo::stackingAsTheScene_data()
{
    QTest::addColumn<Step>("act");
    QTest::newRow("loaded") << Step([](UndoFixture&) {});
    QTest::newRow("one drawn on top") << Step([](UndoFixture& f) { f.drawRect(300, 200); });
    QTest::newRow("drawn, deleted, undone") << Step([](UndoFixture& f) {
        f.drawRect(300, 200);
        f.key(Qt::Key_Delete);
        f.history.undo();
    });
    QTest::newRow("bound ROIs taken, then undone") << Step([](UndoFixture& f) {
        f.drawRect(300, 200);
        f.history.checkpoint();
        f.scene.takeBoundRois(QSize(640, 480));
        f.history.checkpoint();
        f.history.undo();
    });
    QTest::newRow("z raised") << Step([](UndoFixture& f) { f.rois()[2]->setZValue(5); });
    QTest::newRow("z raised and undone") << Step([](UndoFixture& f) {
        f.history.checkpoint();
        f.rois()[2]->setZValue(5);
        f.rois()[4]->setZValue(-1);
        f.history.checkpoint();
        f.history.undo();
        f.history.redo();
    });
    QTest::newRow("restacked by undo, then one drawn") << Step([](UndoFixture& f) {
        const std::vector<GraphicsItem*> before = sceneStacking(f.scene);
        f.history.checkpoint();
        before[1]->stackBefore(before[0]);
        f.scene.roiRestacked();
        f.history.checkpoint();
        f.history.undo();
        f.drawRect(100, 100);
    });
}

// The scene's own account of the ROI stacking is the one QGraphicsScene paints and hit-tests by.
void TestRoiUndo::stackingAsTheScene()
{
    QFETCH(Step, act);
    UndoFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(manyRois(6));
    act(f);
    QCOMPARE(f.scene.roiStacking(), sceneStacking(f.scene));
}

void TestRoiUndo::takeAfterSelectAll_data()
{
    QTest::addColumn<int>("count");
    for (int count : {1, 7, 300})
        QTest::addRow("%d ROIs", count) << count;
}

// Taking the bound ROIs after a select-all gives the shapes of an unselected take in the same
// order, leaves no bound ROI on the scene and reports the selection change once.
void TestRoiUndo::takeAfterSelectAll()
{
    QFETCH(int, count);
    const QSize image(640, 480);
    UndoFixture plain;
    plain.scene.loadRois(manyRois(count));
    const QList<RoiShape> expected = plain.scene.takeBoundRois(image);
    QCOMPARE(expected.size(), count);

    UndoFixture f;
    f.scene.loadRois(manyRois(count));
    for (GraphicsItem* roi : f.rois())
        roi->setSelected(true);
    QSignalSpy selection(&f.scene, &QGraphicsScene::selectionChanged);
    const QList<RoiShape> taken = f.scene.takeBoundRois(image);
    QCOMPARE(taken.size(), expected.size());
    for (int i = 0; i < taken.size(); ++i) {
        QCOMPARE(taken[i].type, expected[i].type);
        QCOMPARE(taken[i].values, expected[i].values);
    }
    QVERIFY(f.rois().isEmpty());
    QVERIFY(f.scene.selectedItems().isEmpty());
    QCOMPARE(selection.count(), 1);
}

QTEST_MAIN(TestRoiUndo)
#include "test_roiundo.moc"
