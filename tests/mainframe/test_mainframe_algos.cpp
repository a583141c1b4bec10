// SPDX-License-Identifier: Apache-2.0
// The algorithm table and the parameter table of the main window: filling, menus, marking
// the selected algorithm, the dialogs behind the entries and the related-update status text.
#include "dialoganswers.h"
#include "windowfixture.h"

#include "params/paramformat.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The ids differ from the table rows 0 and 1, so a slot that takes a row for an id is noticed.
constexpr int kBlobId = 5;
constexpr int kEdgeId = 7;
// The status text has to stay this long before it clears itself. kPatienceMs is only the upper
// limit for waiting on that.
constexpr int kRelyStatusMs = 1000;
constexpr int kPatienceMs = 10000;

using rktest::answerAlgoDialog;
using rktest::answerParamDialog;

// Calls a slot by name through the meta-object, so the slot must be known there with a bool
// result. The direct connection runs it in place, which is what makes its return value available
// here. An unknown name gives a warning and false.
bool invokeBool(QObject* object, const char* slot)
{
    bool result = false;
    const bool invoked = QMetaObject::invokeMethod(object, slot, Qt::DirectConnection, Q_RETURN_ARG(bool, result));
    if (!invoked)
        qWarning("no slot %s", slot);
    return result;
}

} // namespace

// Each test builds its own FrameFixture, so it starts with a fresh host and window and sets up the
// host's answers before it triggers a slot. Menus and dialogs block the slot that opens them,
// which is why their answers are arranged first and the slot is called afterwards.
class TestMainFrameAlgos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void clickFillsParamTableInIdOrder();
    void paramTableSettings();
    void emptyParamTable();
    void algorithmMenuEntries();
    void dismissedMenusReturnFalse();
    void runEntryRunsSelectedRow();
    void selectAlgorithm_data();
    void selectAlgorithm();
    void editAlgorithmRefreshesRow();
    void editAlgorithmAppliesDialog();
    void editAlgorithmWithKeptPathApplies();
    void addAlgorithm();
    void addAlgorithmCancelled();
    void deleteAlgorithm();
    void deleteAlgorithmRefused();
    void parameterManager_data();
    void parameterManager();
    void updateRelyStatus_data();
    void updateRelyStatus();
    void newerStatusNotClearedByOlderTimer();
    void editParamAccepted();
    void editParamCancelledKeepsRow();
    void editParamWritesBackCalibration();
    void addParam();
    void deleteParam_data();
    void deleteParam();
    void deleteParamAfterAdd();
    void deleteParamRefused();
    void cellSlotsChangeNothing();
    void noCurrentTask_data();
    void noCurrentTask();
    void noCurrentRow_data();
    void noCurrentRow();

private:
    // Opens the window with two algorithms on TaskA, TaskA clicked.
    bool openWithAlgorithms(FrameFixture& f);
    // Holds the empty library files that the algorithm dialog is given; it is removed together
    // with the test object.
    QTemporaryDir dir;
};

void TestMainFrameAlgos::initTestCase()
{
    // Qt's own file dialog is a widget that a test can find and answer; the platform's dialog is
    // not.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir.isValid());
}

bool TestMainFrameAlgos::openWithAlgorithms(FrameFixture& f)
{
    // The task is filled before the click on TaskA, because the click fills the algorithm table:
    // Blob is row 0, Edge row 1. Blob's inputs are added as 30, 10, 20, 40, out of id order, so
    // that sorting shows, and 16 is a type without a name in the table.
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 2);
    f.taskA->addAlgorithm(kEdgeId, QStringLiteral("Edge"), 1);
    blob->addInput(30, QStringLiteral("thr"), INT, QStringLiteral("42"));
    blob->addInput(10, QStringLiteral("gain"), DOUBLE, 0.5);
    blob->addInput(20, QStringLiteral("pt"), POINT, QPoint(3, 4));
    blob->addInput(40, QStringLiteral("odd"), 16, QStringLiteral("x"));
    return f.open() && f.clickTask(f.taskA);
}

void TestMainFrameAlgos::clickFillsParamTableInIdOrder()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.taskA->algorithm(kBlobId)->nullEntries = true;
    QCOMPARE(f.paramTable()->rowCount(), 0); // the refresh selects row 0 but fills nothing

    // The click fills the parameter table and makes the algorithm of that row the current one,
    // which the parameter slots then work on.
    f.clickAlgorithm(0);
    QCOMPARE(f.window->params()->currentAlgorithm(), static_cast<IAlgorithm*>(f.taskA->algorithm(kBlobId)));
    QTableWidget* table = f.paramTable();
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(FrameFixture::rowTexts(table, 0), (QStringList{"1", "gain", "DOUBLE", "0.5"}));
    QCOMPARE(FrameFixture::rowTexts(table, 1), (QStringList{"2", "pt", "POINT", "(3,4)"}));
    QCOMPARE(FrameFixture::rowTexts(table, 2), (QStringList{"3", "thr", "INT", "42"}));
    // A type without a name keeps its row and shows its number.
    QCOMPARE(FrameFixture::rowTexts(table, 3), (QStringList{"4", "odd", "UNKNOWN(16)", "x"}));
    // The visible number is only the position; the id sits in the UserRole of column 0. Row 0
    // shows 1 but stands for id 10. Edit and delete need that id, so each rewrite of a row has to
    // keep it.
    const QList<int> ids = {10, 20, 30, 40};
    for (int row = 0; row < ids.size(); ++row)
        QCOMPARE(table->item(row, 0)->data(Qt::UserRole).toInt(), ids.at(row));
}

void TestMainFrameAlgos::paramTableSettings()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    QTableWidget* table = f.paramTable();
    // Single cells are selected, not whole rows, so the current cell can be in any column and the
    // slots must go by its row.
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectItems);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    // Values change through the parameter dialog, not by typing into a cell.
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!table->verticalHeader()->isVisible());
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
}

void TestMainFrameAlgos::emptyParamTable()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    // Blob's four rows come first, so that zero rows for Edge means the table was emptied and not
    // just never filled.
    f.clickAlgorithm(0);
    QCOMPARE(f.paramTable()->rowCount(), 4);
    f.clickAlgorithm(1); // Edge has no inputs
    QCOMPARE(f.paramTable()->rowCount(), 0);
    QCOMPARE(f.window->params()->currentAlgorithm(), static_cast<IAlgorithm*>(f.taskA->algorithm(kEdgeId)));
}

void TestMainFrameAlgos::algorithmMenuEntries()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    rktest::MenuEntries entries;
    rktest::captureMenu(&entries);
    QVERIFY(!f.window->OnParamPopMenu(QPoint()));
    QCOMPARE(entries.names, (QStringList{"runAction", "-", "selectAlgoAction", "editAction", "setAction",
                                         "outParamAction", "updateRelyOnAlgoAciton", "limitsAction"}));
    QCOMPARE(entries.texts, (QStringList{"运行", "-", "选择算法", "编辑", "输入参数设置", "输出参数设置",
                                         "更新关联算法参数", "判定条件..."}));

    rktest::MenuEntries paramEntries;
    rktest::captureMenu(&paramEntries);
    QVERIFY(!f.window->OnParamListPopMenu(QPoint()));
    QCOMPARE(paramEntries.names, QStringList{"editParamAction"});
    QCOMPARE(paramEntries.texts, QStringList{"编辑"});
}

void TestMainFrameAlgos::dismissedMenusReturnFalse()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    rktest::dismissMenu();
    QVERIFY(!f.window->OnParamPopMenu(QPoint()));
    // Each answer serves one menu, so the second menu needs its own.
    rktest::dismissMenu();
    QVERIFY(!f.window->OnParamListPopMenu(QPoint()));
    QVERIFY(f.taskA->selectedCalls.isEmpty());
    QCOMPARE(f.taskA->algorithm(kBlobId)->runCalls, 0);
}

void TestMainFrameAlgos::runEntryRunsSelectedRow()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    // The output gives the run a result to report: it appears as "n:2" behind the algorithm's
    // name.
    f.taskA->algorithm(kEdgeId)->addOutput(1, QStringLiteral("n"), INT, 2);
    f.clickAlgorithm(1);
    rktest::chooseMenuEntry(QStringLiteral("runAction"));
    QVERIFY(f.window->OnParamPopMenu(QPoint()));
    QCOMPARE(f.taskA->algorithm(kEdgeId)->runCalls, 1);
    QCOMPARE(f.taskA->algorithm(kBlobId)->runCalls, 0);
    // Only the end is compared, so earlier text in the log does not matter.
    QVERIFY(f.ui()->textEdit->toPlainText().endsWith(QStringLiteral("算法名称:Edge,n:2")));
}

void TestMainFrameAlgos::selectAlgorithm_data()
{
    // The two selected columns hold algorithm ids, with -1 for no selection, while row is a table
    // row.
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QStringList>("column0");

    QTest::newRow("mark unmarked") << -1 << 1 << kEdgeId << QStringList{"5", "7(√)"};
    QTest::newRow("move mark") << kBlobId << 1 << kEdgeId << QStringList{"5", "7(√)"};
    // Choosing the algorithm that is already marked takes the mark away: row 0 is id 5, which is
    // selected, so the host is told -1.
    QTest::newRow("clear mark") << kBlobId << 0 << -1 << QStringList{"5", "7"};
}

void TestMainFrameAlgos::selectAlgorithm()
{
    QFETCH(int, selectedBefore);
    QFETCH(int, row);
    QFETCH(int, selectedAfter);
    QFETCH(QStringList, column0);

    FrameFixture f;
    // Set before the table is filled, so that the mark is already there when the menu entry is
    // chosen.
    f.taskA->selected = selectedBefore;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(row);
    rktest::chooseMenuEntry(QStringLiteral("selectAlgoAction"));
    QVERIFY(f.window->OnParamPopMenu(QPoint()));

    QCOMPARE(f.taskA->selected, selectedAfter);
    // The list also shows that the host is told once, with the final id, and not first to clear
    // the old mark and then to set the new one.
    QCOMPARE(f.taskA->selectedCalls, QList<int>{selectedAfter});
    QCOMPARE(f.algoTable()->item(0, 0)->text(), column0.at(0));
    QCOMPARE(f.algoTable()->item(1, 0)->text(), column0.at(1));
}

void TestMainFrameAlgos::editAlgorithmRefreshesRow()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    // The host changed the algorithm meanwhile; a cancelled dialog still refreshes the row.
    f.taskA->algorithm(kBlobId)->info.roiNumber = 6;
    f.taskA->algorithm(kBlobId)->info.name = QStringLiteral("Blob2");
    answerAlgoDialog(QString(), QString(), QString());
    rktest::chooseMenuEntry(QStringLiteral("editAction"));
    QVERIFY(f.window->OnParamPopMenu(QPoint()));

    QCOMPARE(FrameFixture::rowTexts(f.algoTable(), 0), (QStringList{"5", "Blob2", "6"}));
    // No info was written to the algorithm, so the new texts in the row were read back from it and
    // did not come from the dialog.
    QCOMPARE(f.taskA->algorithm(kBlobId)->setInfoCalls, 0);
    QCOMPARE(f.paramTable()->rowCount(), 4); // the parameter table is filled again
}

void TestMainFrameAlgos::editAlgorithmAppliesDialog()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    // The file only has to exist; an empty one is enough for the dialog's data to be applied.
    const QString library = dir.filePath(QStringLiteral("edit.dll"));
    QFile file(library);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    f.clickAlgorithm(0);
    answerAlgoDialog(QStringLiteral("BlobX"), QStringLiteral("9"), library);
    QVERIFY(f.window->OnEditAlgo());
    QCOMPARE(f.taskA->algorithm(kBlobId)->setInfoCalls, 1);
    QCOMPARE(FrameFixture::rowTexts(f.algoTable(), 0), (QStringList{"5", "BlobX", "9"}));
}

void TestMainFrameAlgos::editAlgorithmWithKeptPathApplies()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    QVERIFY(blob);
    // Set before the dialog opens, since the dialog starts from the algorithm's present path.
    blob->info.libraryPath = QStringLiteral("D:/algos/blob.dll");
    f.clickAlgorithm(0);
    // No file is picked: the path the algorithm already has is enough for OK to apply the form.
    rktest::runWhenModalOf<CDsgAlgoDlg>([](CDsgAlgoDlg* dialog) {
        // The widgets are found by their object names in the form: lineEdit_2 is the description,
        // lineEdit_3 the ROI number and pushButton is OK. The click comes last because it applies
        // what the fields hold at that moment.
        dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_2"))->setText(QStringLiteral("finds blobs"));
        dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_3"))->setText(QStringLiteral("12"));
        dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    });
    QVERIFY(f.window->OnEditAlgo());
    QCOMPARE(blob->setInfoCalls, 1);
    QCOMPARE(blob->info.description, QStringLiteral("finds blobs"));
    QCOMPARE(blob->info.roiNumber, 12);
    // The library is loaded under its path without the suffix: "D:/algos/blob.dll" becomes
    // "D:/algos/blob". Applying the form loads it even though the path did not change.
    QCOMPARE(blob->loadKeys, QStringList{QStringLiteral("D:/algos/blob")});
    QCOMPARE(blob->finishLoadCalls, 1);
    // value(2) gives an empty text for a row that is too short, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(FrameFixture::rowTexts(f.algoTable(), 0).value(2), QStringLiteral("12"));
}

void TestMainFrameAlgos::addAlgorithm()
{
    FrameFixture f;
    f.taskA->selected = 8; // the id the new algorithm gets: its row is still not marked
    QVERIFY(openWithAlgorithms(f));
    const QString library = dir.filePath(QStringLiteral("new.dll"));
    QFile file(library);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    answerAlgoDialog(QStringLiteral("Fresh"), QStringLiteral("3"), library);
    QVERIFY(invokeBool(f.window.get(), "OnAddAlgo"));
    QCOMPARE(f.algoTable()->rowCount(), 3);
    QCOMPARE(FrameFixture::rowTexts(f.algoTable(), 2), (QStringList{"8", "Fresh", "3"}));
    QCOMPARE(f.algoTable()->item(2, 0)->data(Qt::UserRole).toInt(), 8);
    // The last cell of the new row becomes the current one, and the new algorithm becomes the
    // current algorithm, so parameters added next go to it.
    QCOMPARE(f.algoTable()->currentRow(), 2);
    QCOMPARE(f.algoTable()->currentColumn(), 2);
    QCOMPARE(f.window->params()->currentAlgorithm(), static_cast<IAlgorithm*>(f.taskA->algorithm(8)));
}

void TestMainFrameAlgos::addAlgorithmCancelled()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    answerAlgoDialog(QString(), QString(), QString());
    // Cancelling still counts as handled and returns true. OnAddParam differs: it returns false
    // when its dialog is cancelled.
    QVERIFY(f.window->OnAddAlgo());
    QCOMPARE(f.algoTable()->rowCount(), 2);
    QCOMPARE(int(f.taskA->algorithms.size()), 2);
}

void TestMainFrameAlgos::deleteAlgorithm()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(1);
    QVERIFY(f.window->OnDeleteAlgo());
    // Row 1 is translated to id 7 before the host is asked, and the host is asked once.
    QCOMPARE(f.taskA->deletedAlgorithmIds, QList<int>{kEdgeId});
    QCOMPARE(f.algoTable()->rowCount(), 1);
    QCOMPARE(f.algoTable()->item(0, 0)->text(), QStringLiteral("5"));
}

void TestMainFrameAlgos::deleteAlgorithmRefused()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    // The host has the last word: when it refuses, the slot returns false and the row stays, so
    // the table keeps matching the task.
    f.taskA->refuseDelete = true;
    f.clickAlgorithm(1);
    QVERIFY(!f.window->OnDeleteAlgo());
    QCOMPARE(f.algoTable()->rowCount(), 2);
}

void TestMainFrameAlgos::parameterManager_data()
{
    QTest::addColumn<QString>("entry");
    // Both entries open the same manager dialog.
    QTest::newRow("inputs") << "setAction";
    QTest::newRow("outputs") << "outParamAction";
}

void TestMainFrameAlgos::parameterManager()
{
    QFETCH(QString, entry);
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    // The manager is one object owned on the window's side and reached by reference; it starts out
    // hidden and is shown again for each use.
    CDsgAlgorithmParamMgrDlg& manager = f.window->algorithms()->paramManager();
    QVERIFY(!manager.isVisible());
    rktest::chooseMenuEntry(entry);
    // The call comes back while the manager stays open: it is shown, not run modally.
    QVERIFY(f.window->OnParamPopMenu(QPoint()));
    QVERIFY(manager.isVisible());
    manager.hide();
}

void TestMainFrameAlgos::updateRelyStatus_data()
{
    QTest::addColumn<QStringList>("hostAnswer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("modified");
    // A non-empty answer from the host means success and an empty one means failure. The names in
    // the answer are not what gets marked: the host says "Other", but the current task, TaskA, is
    // listed as modified. A failure marks nothing.
    QTest::newRow("done") << QStringList{"Other"} << "更新关联完成" << QStringList{"TaskA"};
    QTest::newRow("failed") << QStringList{} << "Error，更新关联失败！！！" << QStringList{};
}

void TestMainFrameAlgos::updateRelyStatus()
{
    QFETCH(QStringList, hostAnswer);
    QFETCH(QString, text);
    QFETCH(QStringList, modified);

    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.taskA->algorithm(kBlobId)->updateRelyResult = hostAnswer;
    f.clickAlgorithm(0);
    QLabel* label = Access::statusLabel(*f.window);

    rktest::chooseMenuEntry(QStringLiteral("updateRelyOnAlgoAciton"));
    QElapsedTimer clock;
    QVERIFY(f.window->OnParamPopMenu(QPoint()));
    clock.start();
    QCOMPARE(label->text(), text);
    QCOMPARE(f.taskA->algorithm(kBlobId)->updateRelyCalls, 1);
    QCOMPARE(Access::modifiedTasks(*f.window), modified);

    // Twice: the name is listed once.
    rktest::chooseMenuEntry(QStringLiteral("updateRelyOnAlgoAciton"));
    QVERIFY(f.window->OnParamPopMenu(QPoint()));
    // The clock starts over because the second call sets the text anew. It starts after the slot
    // has returned, a little later than the window's own timer, so the measured time can fall just
    // short of 1000 ms; the 20 ms of slack below allow for that.
    clock.start();
    QCOMPARE(Access::modifiedTasks(*f.window), modified);

    QTRY_VERIFY_WITH_TIMEOUT(label->text().isEmpty(), kPatienceMs);
    // Timers never fire early: the text stayed for its full second.
    QVERIFY2(clock.elapsed() >= kRelyStatusMs - 20, qPrintable(QString::number(clock.elapsed())));
}

void TestMainFrameAlgos::newerStatusNotClearedByOlderTimer()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    QLabel* label = Access::statusLabel(*f.window);

    rktest::chooseMenuEntry(QStringLiteral("updateRelyOnAlgoAciton"));
    QVERIFY(f.window->OnParamPopMenu(QPoint()));
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    // Half the display time passes, so the first timer is due about 500 ms after the second text
    // appears, while that text still has half its time to go.
    QTest::qWait(kRelyStatusMs / 2);

    // The changed answer makes the second update succeed, so its text is known exactly.
    f.taskA->algorithm(kBlobId)->updateRelyResult = QStringList{"Other"};
    rktest::chooseMenuEntry(QStringLiteral("updateRelyOnAlgoAciton"));
    QVERIFY(f.window->OnParamPopMenu(QPoint()));
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QCOMPARE(label->text(), QStringLiteral("更新关联完成"));

    // Waits until the first timer must have fired, at about 1150 ms. The second text is then some
    // 650 ms old and has to be there still. Waiting in steps of 20 ms keeps the event loop
    // running, without which no timer would fire.
    while (sinceFirst.elapsed() < kRelyStatusMs + 150)
        QTest::qWait(20);
    // After 950 ms the second timer may have cleared the text by itself, and an empty label would
    // prove nothing.
    if (sinceSecond.elapsed() >= kRelyStatusMs - 50)
        QSKIP("the machine was too slow to tell the two timers apart");
    QCOMPARE(label->text(), QStringLiteral("更新关联完成"));
    // The newer text must not stay for good either: its own timer still clears it.
    QTRY_VERIFY_WITH_TIMEOUT(label->text().isEmpty(), kPatienceMs);
}

void TestMainFrameAlgos::editParamAccepted()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    // The edit works on the row of the current cell; here the value column is clicked, and the
    // name changes as well.
    FrameFixture::clickCell(f.paramTable(), 0, 3); // gain, DOUBLE 0.5

    answerParamDialog(QStringLiteral("gain2"), QStringLiteral("1.25"), true);
    rktest::chooseMenuEntry(QStringLiteral("editParamAction"));
    QVERIFY(f.window->OnParamListPopMenu(QPoint()));
    // The pointer stays in use after the second edit below, which works because edits change the
    // host's record in place.
    ParamInfo* record = f.taskA->algorithm(kBlobId)->GetInputParam(10);
    QCOMPARE(record->name, QStringLiteral("gain2"));
    QCOMPARE(record->value.toDouble(), 1.25);
    // The row keeps its position number 1 and, in the UserRole, its id 10; only name and value are
    // rewritten.
    QCOMPARE(FrameFixture::rowTexts(f.paramTable(), 0), (QStringList{"1", "gain2", "DOUBLE", "1.25"}));
    QCOMPARE(f.paramTable()->item(0, 0)->data(Qt::UserRole).toInt(), 10);
    QCOMPARE(Access::modifiedTasks(*f.window), QStringList{"TaskA"});

    // The next edit finds the parameter under its new name.
    bool seen = false;
    answerParamDialog(QString(), QStringLiteral("2.5"), true, &seen);
    QVERIFY(f.window->OnEditParam());
    // The return value alone would not show that the dialog opened, since a cancelled edit returns
    // true as well.
    QVERIFY(seen);
    QCOMPARE(record->value.toDouble(), 2.5);
    QCOMPARE(f.paramTable()->item(0, 3)->text(), QStringLiteral("2.5"));
    QCOMPARE(Access::modifiedTasks(*f.window), QStringList{"TaskA"});
}

void TestMainFrameAlgos::editParamCancelledKeepsRow()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    FrameFixture::clickCell(f.paramTable(), 2, 1); // thr
    const QStringList before = FrameFixture::rowTexts(f.paramTable(), 2);

    // Two rounds, because the second one could list the task again.
    for (int i = 0; i < 2; ++i) {
        bool seen = false;
        answerParamDialog(QString(), QString(), false, &seen);
        QVERIFY(f.window->OnEditParam());
        QVERIFY(seen);
    }
    QCOMPARE(FrameFixture::rowTexts(f.paramTable(), 2), before);
    // The value is still the string "42", although the parameter is an INT: a cancelled edit does
    // not convert it either.
    QCOMPARE(f.taskA->algorithm(kBlobId)->GetInputParam(30)->value, QVariant(QStringLiteral("42")));
    // A cancelled edit still marks the calibration task, once.
    QCOMPARE(Access::modifiedTasks(*f.window), QStringList{"TaskA"});
}

void TestMainFrameAlgos::editParamWritesBackCalibration()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    FrameFixture::clickCell(f.paramTable(), 0, 0);
    // Assigning a cv::Mat shares its pixels, so the data address tells which image the task holds.
    // held lives to the end of the test, so its address cannot be reused by another image.
    const cv::Mat held(4, 4, CV_8UC1, cv::Scalar(7));
    Access::calibImage(*f.window) = held;
    // The task starts with a different image, so that a match below can only come from the
    // write-back.
    f.taskA->info.workingImage = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));

    const uchar* seenData = nullptr;
    // The callback reads the address while the dialog is being answered, so the image must be in
    // the task before the dialog is done. The dialog is cancelled, which shows that the write-back
    // does not depend on OK.
    answerParamDialog(QString(), QString(), false, nullptr, [&]() { seenData = f.taskA->info.workingImage.data; });
    QVERIFY(f.window->OnEditParam());
    QCOMPARE(seenData, held.data);
}

void TestMainFrameAlgos::addParam()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);

    answerParamDialog(QStringLiteral("extra"), QStringLiteral("17"), true);
    QVERIFY(invokeBool(f.window.get(), "OnAddParam"));
    QCOMPARE(f.paramTable()->rowCount(), 5);
    // The host gave it id 41; the appended row shows the id, not a row number.
    QCOMPARE(FrameFixture::rowTexts(f.paramTable(), 4), (QStringList{"41", "extra", "INT", "17"}));
    QCOMPARE(f.paramTable()->item(4, 0)->data(Qt::UserRole).toInt(), 41);

    answerParamDialog(QString(), QString(), false);
    // A cancelled dialog adds no row and returns false, unlike a cancelled OnAddAlgo or
    // OnEditParam.
    QVERIFY(!f.window->OnAddParam());
    QCOMPARE(f.paramTable()->rowCount(), 5);
}

void TestMainFrameAlgos::deleteParam_data()
{
    // row and column name the clicked cell. The id must come from the row's column 0 whichever
    // cell is current: a click on "42" in row 2, column 3 deletes id 30, not 42.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // Rows show 1..4 while ids are 10..40, and names are not numbers.
    QTest::newRow("number cell") << 1 << 0 << 20 << "pt";
    QTest::newRow("name cell") << 2 << 1 << 30 << "thr";
    QTest::newRow("type cell") << 0 << 2 << 10 << "gain";
    QTest::newRow("value cell") << 2 << 3 << 30 << "thr";
    QTest::newRow("value cell of last row") << 3 << 3 << 40 << "odd";
}

void TestMainFrameAlgos::deleteParam()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, id);
    QFETCH(QString, name);

    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    FrameFixture::clickCell(f.paramTable(), row, column);
    QVERIFY(invokeBool(f.window.get(), "OnDeleteParam"));

    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    // One id in the list: the host is asked once and only for the clicked row.
    QCOMPARE(blob->deletedInputIds, QList<int>{id});
    QVERIFY(!blob->FindInputParam(name));
    QCOMPARE(f.paramTable()->rowCount(), 3);
    // The row count is checked first, so each of the three items exists when its text is read.
    for (int r = 0; r < 3; ++r)
        QVERIFY(f.paramTable()->item(r, 1)->text() != name);
}

void TestMainFrameAlgos::deleteParamAfterAdd()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    answerParamDialog(QStringLiteral("extra"), QStringLiteral("1"), true);
    QVERIFY(f.window->OnAddParam());
    // The appended row shows its id 41 in column 0, where the rows of a filled table show their
    // position. Deleting has to work for both, so the shown number is no guide to the id.
    FrameFixture::clickCell(f.paramTable(), 4, 2);
    QVERIFY(f.window->OnDeleteParam());
    QCOMPARE(f.taskA->algorithm(kBlobId)->deletedInputIds, QList<int>{41});
    QCOMPARE(f.paramTable()->rowCount(), 4);
}

void TestMainFrameAlgos::deleteParamRefused()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    // The cell is chosen while the parameter still exists. The inputs are stored in the order they
    // were added, 30, 10, 20, 40, so the second entry, erased next, is id 10, the one shown in row
    // 0.
    FrameFixture::clickCell(f.paramTable(), 0, 1);
    // The parameter went away behind the window's back: the host has nothing to delete.
    f.taskA->algorithm(kBlobId)->inputs.erase(f.taskA->algorithm(kBlobId)->inputs.begin() + 1); // id 10
    QVERIFY(!f.window->OnDeleteParam());
    QCOMPARE(f.taskA->algorithm(kBlobId)->deletedInputIds, QList<int>{10});
    // The host was asked for id 10 and had nothing to delete, so the row stays although its
    // parameter is gone.
    QCOMPARE(f.paramTable()->rowCount(), 4);
}

void TestMainFrameAlgos::cellSlotsChangeNothing()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);
    FrameFixture::clickCell(f.paramTable(), 1, 3);
    // Changing a cell's text reaches the table only. The parameter keeps (3,4), since values go to
    // the host through the dialog and not through the cell signals.
    f.paramTable()->item(1, 3)->setText(QStringLiteral("(9,9)")); // emits cellChanged
    f.window->OnCellChanged(1, 3);
    f.window->OnCellClicked(1, 3);
    QCOMPARE(f.taskA->algorithm(kBlobId)->GetInputParam(20)->value.toPoint(), QPoint(3, 4));
    QCOMPARE(f.paramTable()->rowCount(), 4);
    QCOMPARE(FrameFixture::rowTexts(f.paramTable(), 0), (QStringList{"1", "gain", "DOUBLE", "0.5"}));
    QVERIFY(f.taskA->algorithm(kBlobId)->deletedInputIds.isEmpty());
}

void TestMainFrameAlgos::noCurrentTask_data()
{
    // Without a task each of these slots returns false. That is stricter than having a task but no
    // current row, where some of them return true.
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("result");
    QTest::newRow("OnInitCurrentAlgoParam") << "OnInitCurrentAlgoParam" << false;
    QTest::newRow("OnSelectAlgo") << "OnSelectAlgo" << false;
    QTest::newRow("OnEditAlgo") << "OnEditAlgo" << false;
    QTest::newRow("OnAddAlgo") << "OnAddAlgo" << false;
    QTest::newRow("OnDeleteAlgo") << "OnDeleteAlgo" << false;
    QTest::newRow("OnSetAlgo") << "OnSetAlgo" << false;
    QTest::newRow("OnSetOutParam") << "OnSetOutParam" << false;
    QTest::newRow("OnUpdateRelyOnAlgo") << "OnUpdateRelyOnAlgo" << false;
    QTest::newRow("OnEditParam") << "OnEditParam" << false;
    QTest::newRow("OnAddParam") << "OnAddParam" << false;
    QTest::newRow("OnDeleteParam") << "OnDeleteParam" << false;
}

void TestMainFrameAlgos::noCurrentTask()
{
    QFETCH(QString, slot);
    QFETCH(bool, result);
    FrameFixture f;
    // The task does have an algorithm, so a slot that used it without a current task would leave a
    // trace below.
    f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"));
    QVERIFY(f.open()); // the solution node is current: no task
    QVERIFY(!Access::currentTask(*f.window));

    // The temporary byte array lives until the whole call is finished, so the name stays valid
    // while the slot runs.
    QCOMPARE(invokeBool(f.window.get(), slot.toLatin1().constData()), result);
    QCOMPARE(f.algoTable()->rowCount(), 0);
    QCOMPARE(f.paramTable()->rowCount(), 0);
    QVERIFY(f.taskA->selectedCalls.isEmpty());
    QVERIFY(f.taskA->deletedAlgorithmIds.isEmpty());
    QCOMPARE(int(f.taskA->algorithms.size()), 1);
    QVERIFY(Access::modifiedTasks(*f.window).isEmpty());
    QVERIFY(!f.window->algorithms()->paramManager().isVisible());
    // The main window itself may be the modal widget; another one would mean that a slot left a
    // dialog open.
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == f.window.get());
}

void TestMainFrameAlgos::noCurrentRow_data()
{
    // The expected results for no current row and for a current row without a selected cell. True
    // does not mean that anything was done: OnRunAlgo returns true while the algorithm's run count
    // stays 0.
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("withoutRow");
    QTest::addColumn<bool>("withoutItem");
    QTest::newRow("OnInitCurrentAlgoParam") << "OnInitCurrentAlgoParam" << true << true;
    QTest::newRow("OnSelectAlgo") << "OnSelectAlgo" << true << true;
    QTest::newRow("OnEditAlgo") << "OnEditAlgo" << false << false;
    QTest::newRow("OnDeleteAlgo") << "OnDeleteAlgo" << false << false;
    QTest::newRow("OnSetAlgo") << "OnSetAlgo" << true << true;
    QTest::newRow("OnSetOutParam") << "OnSetOutParam" << true << true;
    QTest::newRow("OnUpdateRelyOnAlgo") << "OnUpdateRelyOnAlgo" << false << false;
    QTest::newRow("OnRunAlgo") << "OnRunAlgo" << true << true;
    QTest::newRow("OnEditParam") << "OnEditParam" << false << false;
    QTest::newRow("OnDeleteParam") << "OnDeleteParam" << false << false;
}

void TestMainFrameAlgos::noCurrentRow()
{
    QFETCH(QString, slot);
    QFETCH(bool, withoutRow);
    QFETCH(bool, withoutItem);

    // Each pass gets a new window, since the first pass changes current cells and selections.
    for (const bool keepCurrentRow : {false, true}) {
        FrameFixture f;
        QVERIFY(openWithAlgorithms(f));
        f.clickAlgorithm(0);
        IAlgorithm* before = f.window->params()->currentAlgorithm();
        const int paramRows = f.paramTable()->rowCount();
        if (keepCurrentRow) {
            // A current row whose cells are all deselected: no selected item.
            f.algoTable()->clearSelection();
            f.paramTable()->setCurrentItem(nullptr);
            f.paramTable()->clearSelection();
            // In Qt the current cell and the selection are separate: clearing the selection leaves
            // row 0 current. A slot that looks only at currentRow() would go on here, while one
            // that looks at the selected items stops.
            QCOMPARE(f.algoTable()->currentRow(), 0);
        } else {
            // Without a current item the table reports row -1. The parameter table loses its
            // current item in both passes, so only the state of the algorithm table differs.
            f.algoTable()->setCurrentItem(nullptr);
            f.paramTable()->setCurrentItem(nullptr);
            f.algoTable()->clearSelection();
            f.paramTable()->clearSelection();
        }
        const bool expected = keepCurrentRow ? withoutItem : withoutRow;
        QCOMPARE(invokeBool(f.window.get(), slot.toLatin1().constData()), expected);
        QCOMPARE(f.algoTable()->rowCount(), 2);
        // The current algorithm is remembered apart from the table's current row, so losing the
        // row does not change it.
        QCOMPARE(f.window->params()->currentAlgorithm(), before);
        // OnInitCurrentAlgoParam alone may change the number of parameter rows; the other slots
        // must leave the table as it was.
        if (slot != QLatin1String("OnInitCurrentAlgoParam"))
            QCOMPARE(f.paramTable()->rowCount(), paramRows);
        QVERIFY(f.taskA->selectedCalls.isEmpty());
        QVERIFY(f.taskA->deletedAlgorithmIds.isEmpty());
        QVERIFY(f.taskA->algorithm(kBlobId)->deletedInputIds.isEmpty());
        QCOMPARE(f.taskA->algorithm(kBlobId)->runCalls, 0);
        QCOMPARE(f.taskA->algorithm(kBlobId)->updateRelyCalls, 0);
        QVERIFY(Access::modifiedTasks(*f.window).isEmpty());
        QVERIFY(!f.window->algorithms()->paramManager().isVisible());
    }
}

// The tests need the application object that QTEST_MAIN creates, because the window, its tables
// and the dialogs are widgets.
QTEST_MAIN(TestMainFrameAlgos)
#include "test_mainframe_algos.moc"
