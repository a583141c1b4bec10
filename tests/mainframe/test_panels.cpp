// SPDX-License-Identifier: Apache-2.0
// The algorithm and parameter panels on their own: what they tell the window through their
// signals for each operation, and their menus in English.
#include "dialoganswers.h"
#include "panelfixture.h"
#include "support/roidata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

Q_DECLARE_METATYPE(QList<QList<RoiShape>>)

namespace {

// Writes a file into dir and returns its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    // The path is returned even when the file can't be opened. Opening with WriteOnly truncates,
    // so a repeated name replaces the old content, as the rows of importReports do with
    // params.json.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

class TestPanels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The answers drive Qt's own dialog widgets. A native file dialog has no widgets to reach,
        // so this has to be set before the first dialog is created.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QVERIFY(dir.isValid());
        // The library file has no bytes. The "add" operation only needs a path that exists to
        // enter in the algorithm dialog.
        library = writeFile(dir, QStringLiteral("blob.dll"), QByteArray());
    }
    // Runs after each data row as well as after each case. A row such as "edit no row" sets up an
    // answer for a dialog that never opens, and without this the answer could still be waiting
    // when the next row opens one.
    void cleanup() { rktest::cancelPendingModalActions(); }

    void algorithmOperationsReport_data();
    void algorithmOperationsReport();
    void importReports_data();
    void importReports();
    void paramOperationsReport_data();
    void paramOperationsReport();
    void showParamsOfRow_data();
    void showParamsOfRow();
    void refusedFillKeepsDialogObjects_data();
    void refusedFillKeepsDialogObjects();
    void menusInEnglish();
    void roiEntryShowsUnfitShapes_data();
    void roiEntryShowsUnfitShapes();

private:
    // Shared by all cases and removed with its content when the test object is destroyed.
    QTemporaryDir dir;
    QString library;
};

// Each operation of the algorithm panel and the signals it gives, in order.
void TestPanels::algorithmOperationsReport_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("click a row") << "click" << true << QStringList{"rowChanged"};
    QTest::newRow("run entry") << "run entry" << true << QStringList{"run"};
    QTest::newRow("select entry") << "select entry" << true << QStringList{};
    QTest::newRow("add") << "add" << true << QStringList{"rowChanged"};
    QTest::newRow("add cancelled") << "add cancelled" << true << QStringList{};
    QTest::newRow("edit cancelled") << "edit cancelled" << true << QStringList{"rowChanged"};
    QTest::newRow("delete") << "delete" << true << QStringList{"rowChanged"};
    QTest::newRow("delete refused") << "delete refused" << false << QStringList{};
    QTest::newRow("related update") << "related" << true << QStringList{"relyOnUpdated"};
    QTest::newRow("related update, nothing changed") << "related none" << false << QStringList{};
}

void TestPanels::algorithmOperationsReport()
{
    QFETCH(QString, operation);
    QFETCH(bool, result);
    QFETCH(QStringList, events);

    PanelFixture f;
    QVERIFY(f.open());
    f.algorithmTable->setCurrentCell(1, 1);
    bool done = false;
    if (operation == QLatin1String("click")) {
        QTableWidgetItem* item = f.algorithmTable->item(1, 1);
        QTest::mouseClick(f.algorithmTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          f.algorithmTable->visualItemRect(item).center());
        done = true;
    } else if (operation == QLatin1String("run entry")) {
        rktest::chooseMenuEntry(QStringLiteral("runAction"));
        done = f.algorithms.popMenu();
    } else if (operation == QLatin1String("select entry")) {
        rktest::chooseMenuEntry(QStringLiteral("selectAlgoAction"));
        done = f.algorithms.popMenu();
        QCOMPARE(f.task.selected, int(PanelFixture::kEdgeId));
    } else if (operation == QLatin1String("add")) {
        rktest::answerAlgoDialog(QStringLiteral("Fresh"), QStringLiteral("3"), library);
        done = f.algorithms.addAlgorithm();
        QCOMPARE(f.algorithmTable->rowCount(), 3);
    } else if (operation == QLatin1String("add cancelled")) {
        rktest::answerAlgoDialog(QString(), QString(), QString());
        done = f.algorithms.addAlgorithm();
    } else if (operation == QLatin1String("edit cancelled")) {
        rktest::answerAlgoDialog(QString(), QString(), QString());
        done = f.algorithms.editAlgorithm();
    } else if (operation.startsWith(QLatin1String("delete"))) {
        f.task.refuseDelete = operation.endsWith(QLatin1String("refused"));
        done = f.algorithms.deleteAlgorithm();
    } else if (operation.startsWith(QLatin1String("related"))) {
        if (operation == QLatin1String("related"))
            f.task.algorithm(PanelFixture::kEdgeId)->updateRelyResult = QStringList{"Other"};
        done = f.algorithms.updateRelyOn();
    } else {
        QFAIL(qPrintable(operation));
    }
    QCOMPARE(done, result);
    QCOMPARE(f.events, events);
}

// An import tells the window only when the host took the file; failures go to the status bar.
void TestPanels::importReports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hostTakes");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("taken") << QByteArray("[{\"id\":1}]") << true << true << QStringList{"imported"};
    // A valid but empty array still reaches the host. The failure comes from the host's answer,
    // unlike the next row, where the host would accept but is never asked.
    QTest::newRow("refused") << QByteArray("[]") << false << false << QStringList{"status"};
    QTest::newRow("not an array") << QByteArray("{}") << true << false << QStringList{"status"};
    // An empty file counts as success, yet neither a signal nor a host call follows.
    QTest::newRow("empty file") << QByteArray() << true << true << QStringList{};
}

void TestPanels::importReports()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hostTakes);
    QFETCH(bool, result);
    QFETCH(QStringList, events);

    PanelFixture f;
    QVERIFY(f.open());
    f.blob->importResult = hostTakes;
    const QString path = writeFile(dir, QStringLiteral("params.json"), bytes);
    for (const rk::ParamDirection direction : {rk::ParamDirection::Input, rk::ParamDirection::Output}) {
        f.events.clear();
        rktest::answerFileDialog(path);
        QCOMPARE(f.algorithms.importParams(direction), result);
        QCOMPARE(f.events, events);
    }
    const int calls = bytes.isEmpty() || bytes.startsWith('{') ? 0 : 1;
    QCOMPARE(f.blob->importedInputs.size(), calls);
    QCOMPARE(f.blob->importedOutputs.size(), calls);
}

// Each operation of the parameter panel and the signals it gives, in order.
void TestPanels::paramOperationsReport_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("edit accepted") << "edit ok" << true << QStringList{"editStarting", "accepted", "editFinished"};
    // editFinished also follows a cancelled edit, so whatever editStarting began can be ended
    // either way. Only accepted tells the two outcomes apart.
    QTest::newRow("edit cancelled") << "edit cancel" << true << QStringList{"editStarting", "editFinished"};
    // The calibration image is written back before the lookup, which then finds nothing.
    QTest::newRow("edit of a vanished parameter") << "edit vanished" << false << QStringList{"editStarting"};
    QTest::newRow("edit without current row") << "edit no row" << false << QStringList{};
    QTest::newRow("add accepted") << "add ok" << true << QStringList{"accepted"};
    // A cancelled add returns false, while a cancelled edit returns true. Adding gives no
    // editStarting or editFinished in either case.
    QTest::newRow("add cancelled") << "add cancel" << false << QStringList{};
    QTest::newRow("delete") << "delete" << true << QStringList{};
}

void TestPanels::paramOperationsReport()
{
    QFETCH(QString, operation);
    QFETCH(bool, result);
    QFETCH(QStringList, events);

    PanelFixture f;
    QVERIFY(f.open(0));
    QCOMPARE(f.paramTable->rowCount(), 3);
    f.paramTable->setCurrentCell(0, 1); // gain
    bool seen = false;
    bool done = false;
    if (operation.startsWith(QLatin1String("edit"))) {
        // Changes only the text of the cell, not the parameter held by the algorithm, so a lookup
        // by the name "gone" fails.
        if (operation == QLatin1String("edit vanished"))
            f.paramTable->item(0, 1)->setText(QStringLiteral("gone"));
        if (operation == QLatin1String("edit no row"))
            f.paramTable->setCurrentItem(nullptr);
        // Set up for all four edit rows, including the two where no dialog opens. There, seen
        // stays false.
        rktest::answerParamDialog(QStringLiteral("gain2"), QString(), operation == QLatin1String("edit ok"), &seen);
        done = f.params.editParam();
        // The result column doubles as the expectation for seen: an edit returns true exactly when
        // its dialog was shown, accepted or not.
        QCOMPARE(seen, result);
        if (operation == QLatin1String("edit ok"))
            QCOMPARE(f.paramTable->item(0, 1)->text(), QStringLiteral("gain2"));
    } else if (operation.startsWith(QLatin1String("add"))) {
        rktest::answerParamDialog(QStringLiteral("extra"), QStringLiteral("1"), operation == QLatin1String("add ok"));
        done = f.params.addParam();
    } else if (operation == QLatin1String("delete")) {
        done = f.params.deleteParam();
        // 10 is the id of gain, the parameter in the current row.
        QCOMPARE(f.blob->deletedInputIds, QList<int>{10});
    } else {
        QFAIL(qPrintable(operation));
    }
    QCOMPARE(done, result);
    QCOMPARE(f.events, events);
}

// The parameter table follows the row it is given; the algorithm shown changes only with a row.
void TestPanels::showParamsOfRow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("algorithmAfter");
    QTest::newRow("Edge") << "Edge" << true << 0 << int(PanelFixture::kEdgeId);
    // With no row the call succeeds and empties the table, but Blob remains the current algorithm.
    QTest::newRow("no row") << "none" << true << 0 << int(PanelFixture::kBlobId);
    // An id the task does not know also empties the table, but here the current algorithm becomes
    // null, written as -1 in this column.
    QTest::newRow("unknown id") << "unknown" << false << 0 << -1;
    QTest::newRow("no task") << "no task" << false << 0 << int(PanelFixture::kBlobId);
}

void TestPanels::showParamsOfRow()
{
    QFETCH(QString, row);
    QFETCH(bool, result);
    QFETCH(int, rows);
    QFETCH(int, algorithmAfter);

    PanelFixture f;
    QVERIFY(f.open(0));
    QCOMPARE(f.paramTable->rowCount(), 3);
    if (row == QLatin1String("Edge")) {
        f.algorithmTable->setCurrentCell(1, 0);
    } else if (row == QLatin1String("none")) {
        // Qt keeps the current item and the selection separately, so both are dropped to leave no
        // trace of a chosen row.
        f.algorithmTable->setCurrentItem(nullptr);
        f.algorithmTable->clearSelection();
    } else if (row == QLatin1String("unknown")) {
        // The algorithm's id is stored under Qt::UserRole in the first column. No algorithm of the
        // fixture has the id 99, so the row stays but its lookup fails.
        f.algorithmTable->item(0, 0)->setData(Qt::UserRole, 99);
    } else {
        f.context.currentTask = nullptr;
    }
    QCOMPARE(f.params.showParamsOf(f.algorithms.currentRow()), result);
    QCOMPARE(f.paramTable->rowCount(), rows);
    IAlgorithm* shown = f.params.currentAlgorithm();
    QCOMPARE(shown ? shown->GetId() : -1, algorithmAfter);
}

// A fill the dialog refuses (no host) leaves it working on the last accepted fill's algorithm,
// whether the dialog was made before the refusal or only by the add that follows it.
void TestPanels::refusedFillKeepsDialogObjects_data()
{
    QTest::addColumn<bool>("madeBefore");
    QTest::newRow("dialog made before") << true;
    QTest::newRow("dialog made after") << false;
}

void TestPanels::refusedFillKeepsDialogObjects()
{
    QFETCH(bool, madeBefore);
    PanelFixture f;
    QVERIFY(f.open(0)); // Blob's parameters
    if (madeBefore)
        f.params.paramDialog();
    // The host goes away before the row changes, so Blob's fill is the last one accepted and
    // Edge's is refused.
    f.context.host = nullptr;
    f.algorithmTable->setCurrentCell(1, 0); // Edge
    QVERIFY(!f.params.showParamsOf(f.algorithms.currentRow()));
    // The panel itself has moved on to Edge even though the fill failed. Only the dialog stays
    // with Blob, which is why the new parameter must turn up in Blob and not in Edge.
    QCOMPARE(f.params.currentAlgorithm()->GetId(), int(PanelFixture::kEdgeId));

    rktest::answerParamDialog(QStringLiteral("extra"), QStringLiteral("1"), true);
    QVERIFY(f.params.addParam());
    QVERIFY(f.blob->FindInputParam(QStringLiteral("extra")));
    QVERIFY(!f.task.algorithm(PanelFixture::kEdgeId)->FindInputParam(QStringLiteral("extra")));
}

// The menus' texts follow the translator; object names stay.
void TestPanels::menusInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(RK_EN_QM_FILE)));
    QCoreApplication::installTranslator(&english);
    PanelFixture f;
    QVERIFY(f.open(0));

    rktest::MenuEntries algorithmMenu;
    rktest::captureMenu(&algorithmMenu);
    QVERIFY(!f.algorithms.popMenu());
    rktest::MenuEntries paramMenu;
    rktest::captureMenu(&paramMenu);
    QVERIFY(!f.params.popMenu());
    QCoreApplication::removeTranslator(&english);

    QCOMPARE(algorithmMenu.names, (QStringList{"runAction", "-", "selectAlgoAction", "editAction", "setAction",
                                               "outParamAction", "updateRelyOnAlgoAciton", "limitsAction"}));
    QCOMPARE(algorithmMenu.texts, (QStringList{"Run", "-", "Select algorithm", "Edit", "Input parameters",
                                               "Output parameters", "Update related parameters", "Limits..."}));
    QCOMPARE(paramMenu.names, QStringList{"editParamAction"});
    QCOMPARE(paramMenu.texts, QStringList{"Edit"});

    // Back in Chinese once the translator is gone.
    rktest::captureMenu(&paramMenu);
    QVERIFY(!f.params.popMenu());
    QCOMPARE(paramMenu.texts.last(), QStringLiteral("编辑"));
}

QTEST_MAIN(TestPanels)
// The value cell of a ROI parameter says when the ROI holds a shape that does not fit its type,
// which the editor keeps aside and every run refuses.
void TestPanels::roiEntryShowsUnfitShapes_data()
{
    QTest::addColumn<QList<QList<RoiShape>>>("groups");
    QTest::addColumn<QString>("text");
    using rktest::roiShape;
    QTest::newRow("circle") << QList<QList<RoiShape>>{{roiShape(1, {10, 10, 5})}} << "(10,10,5)";
    QTest::newRow("odd polygon after a circle")
        << QList<QList<RoiShape>>{{roiShape(1, {10, 10, 5})}, {roiShape(5, {0, 0, 9, 0, 9, 9, 0})}} << "含无效形状";
    QTest::newRow("ring inner = outer") << QList<QList<RoiShape>>{{roiShape(4, {10, 10, 5, 5})}} << "含无效形状";
}

void TestPanels::roiEntryShowsUnfitShapes()
{
    QFETCH(QList<QList<RoiShape>>, groups);
    QFETCH(QString, text);
    PanelFixture f;
    f.blob->addInput(40, QStringLiteral("roi"), ROI, QVariant::fromValue(rktest::roiOf(groups)));
    QVERIFY(f.open(0));
    QCOMPARE(f.paramTable->rowCount(), 4);
    QCOMPARE(f.paramTable->item(3, 3)->text(), text);
}

#include "test_panels.moc"
