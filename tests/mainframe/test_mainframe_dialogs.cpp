// SPDX-License-Identifier: Apache-2.0
// The window's dialogs: none exists until the user first needs it, the first use makes exactly
// one, later uses reuse it with what it kept, and the window takes them with it when it goes.
#include "dialoganswers.h"
#include "windowfixture.h"

#include "params/dsgalgorithmparammgrdlg.h"
#include "roi/dsgroidlg.h"
#include "roi/roiscene.h"
#include "support/roidata.h"

#include <QComboBox>
#include <QFile>
#include <QGraphicsItem>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

constexpr int kBlobId = 5;
constexpr int kEdgeId = 7;
constexpr int kRoiItemType = QGraphicsItem::UserType + 1;

// The designer's dialog classes, in the order of the count lists below.
const char* const kDialogClasses[] = {"CDsgAlgoDlg", "CDsgParamDlg", "CDsgAlgorithmParamMgrDlg", "CDsgRoiDlg"};

QList<QWidget*> dialogsOf(const char* className)
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className))
            found << w;
    return found;
}

// How many top-level widgets of each designer dialog class exist.
QList<int> dialogCounts()
{
    QList<int> counts;
    for (const char* className : kDialogClasses)
        counts << dialogsOf(className).size();
    return counts;
}

QList<QWidget*> allDialogs()
{
    QList<QWidget*> found;
    for (const char* className : kDialogClasses)
        found << dialogsOf(className);
    return found;
}

} // namespace

class TestMainFrameDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { rktest::cancelPendingModalActions(); }

    void noDialogWithTheWindow();
    void firstUseMakesOneDialog_data();
    void firstUseMakesOneDialog();
    void lateDialogWorksOnTheLastFill();
    void algorithmDialogKeepsChosenLibrary();
    void roiEditorKeptAcrossEdits();
    void closingTakesTheDialogs_data();
    void closingTakesTheDialogs();

private:
    // Opens the window with Blob (gain, ROI "area") and Edge on TaskA, TaskA clicked.
    bool openWithAlgorithms(FrameFixture& f);
    // Runs one window operation the way the user does and answers its dialog by cancelling;
    // returns the dialog the user saw (the modal one, or the shown manager).
    QWidget* runOperation(FrameFixture& f, const QString& operation);
    QTemporaryDir dir;
};

void TestMainFrameDialogs::initTestCase()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir.isValid());
}

bool TestMainFrameDialogs::openWithAlgorithms(FrameFixture& f)
{
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    f.taskA->addAlgorithm(kEdgeId, QStringLiteral("Edge"), 1);
    blob->addInput(10, QStringLiteral("gain"), DOUBLE, 0.5);
    const cv::Mat grey(60, 80, CV_8UC1, cv::Scalar(90));
    const RK_DETECTOR_ROI_DATA roi = rktest::roiOf({{rktest::roiShape(0, {40.f, 30.f, 20.f, 10.f})}}, grey);
    blob->addInput(20, QStringLiteral("area"), ROI, QVariant::fromValue(roi));
    f.taskA->info.workingImage = grey.clone();
    return f.open() && f.clickTask(f.taskA);
}

QWidget* TestMainFrameDialogs::runOperation(FrameFixture& f, const QString& operation)
{
    QWidget* seen = nullptr;
    const auto cancelNext = [&seen]() {
        rktest::runWhenModal([&seen](QWidget* dialog) {
            seen = dialog;
            qobject_cast<QDialog*>(dialog)->reject();
        });
    };
    f.clickAlgorithm(0);
    if (operation == QLatin1String("edit algorithm")) {
        cancelNext();
        f.window->OnEditAlgo();
    } else if (operation == QLatin1String("add algorithm")) {
        cancelNext();
        f.window->OnAddAlgo();
    } else if (operation == QLatin1String("edit parameter")) {
        f.paramTable()->setCurrentCell(0, 1);
        cancelNext();
        f.window->OnEditParam();
    } else if (operation == QLatin1String("add parameter")) {
        cancelNext();
        f.window->OnAddParam();
    } else if (operation == QLatin1String("input manager") || operation == QLatin1String("output manager")) {
        if (operation.startsWith(QLatin1String("input")))
            f.window->OnSetAlgo();
        else
            f.window->OnSetOutParam();
        for (QWidget* w : dialogsOf("CDsgAlgorithmParamMgrDlg"))
            if (w->isVisible())
                seen = w;
        if (seen)
            seen->hide();
    }
    return seen;
}

void TestMainFrameDialogs::noDialogWithTheWindow()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    // A row click fills the parameter table, which needs no dialog yet.
    f.clickAlgorithm(0);
    QCOMPARE(f.paramTable()->rowCount(), 2);
    QCOMPARE(dialogCounts(), (QList<int>{0, 0, 0, 0}));
}

// counts: algorithm dialogs, parameter dialogs, parameter managers, ROI editors after the use.
void TestMainFrameDialogs::firstUseMakesOneDialog_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("edit algorithm") << "edit algorithm" << QList<int>{1, 0, 0, 0};
    QTest::newRow("add algorithm") << "add algorithm" << QList<int>{1, 0, 0, 0};
    QTest::newRow("edit parameter") << "edit parameter" << QList<int>{0, 1, 0, 1};
    QTest::newRow("add parameter") << "add parameter" << QList<int>{0, 1, 0, 1};
    // The manager brings its own parameter dialog with its ROI editor.
    QTest::newRow("input manager") << "input manager" << QList<int>{0, 1, 1, 1};
    QTest::newRow("output manager") << "output manager" << QList<int>{0, 1, 1, 1};
}

void TestMainFrameDialogs::firstUseMakesOneDialog()
{
    QFETCH(QString, operation);
    QFETCH(QList<int>, counts);
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));

    QWidget* first = runOperation(f, operation);
    QVERIFY(first);
    QCOMPARE(dialogCounts(), counts);
    const QList<QWidget*> made = allDialogs();
    // The dialog the user saw is the one the window keeps.
    QWidget* kept = nullptr;
    if (operation.endsWith(QLatin1String("algorithm")))
        kept = &f.window->algorithms()->algorithmDialog();
    else if (operation.endsWith(QLatin1String("parameter")))
        kept = &f.window->params()->paramDialog();
    else
        kept = &f.window->algorithms()->paramManager();
    QCOMPARE(first, kept);
    QCOMPARE(dialogCounts(), counts); // reaching it through the window made nothing more

    QWidget* second = runOperation(f, operation);
    QCOMPARE(second, first);
    QCOMPARE(allDialogs(), made);
}

void TestMainFrameDialogs::lateDialogWorksOnTheLastFill()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0); // Blob's parameters
    // The tree moves on: the tables empty, the parameter table's algorithm stays Blob.
    QVERIFY(f.clickTask(f.taskB));
    QCOMPARE(dialogCounts(), (QList<int>{0, 0, 0, 0}));

    // Made now, the dialog works on the task and algorithm of that fill, as one made with the
    // window would: its source choice lists TaskA's other algorithm, the new parameter goes to Blob.
    QStringList sources;
    rktest::answerParamDialog(QStringLiteral("extra"), QStringLiteral("3"), true, nullptr, [&sources]() {
        auto* dialog = qobject_cast<CDsgParamDlg*>(QApplication::activeModalWidget());
        QComboBox* box = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("comboBox_2")) : nullptr;
        for (int i = 0; box && i < box->count(); ++i)
            sources << box->itemText(i);
    });
    QVERIFY(f.window->OnAddParam());
    QCOMPARE(sources, (QStringList{"None", "Edge"}));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    QVERIFY(blob->FindInputParam(QStringLiteral("extra")));
    QVERIFY(!f.taskA->algorithm(kEdgeId)->FindInputParam(QStringLiteral("extra")));
}

void TestMainFrameDialogs::algorithmDialogKeepsChosenLibrary()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    const QString library = dir.filePath(QStringLiteral("chosen.dll"));
    QFile file(library);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // First use: a library is chosen in the dialog, then the edit is cancelled.
    f.clickAlgorithm(0);
    rktest::runWhenModalOf<CDsgAlgoDlg>([library](CDsgAlgoDlg* dialog) {
        rktest::answerFileDialog(library);
        QMetaObject::invokeMethod(dialog, "OnSelectAlgo");
        dialog->reject();
    });
    QVERIFY(f.window->OnEditAlgo());
    QCOMPARE(f.taskA->createCalls, 0);

    // Second use: the dialog remembers that a library was chosen, so OK adds the algorithm
    // although the cleared path field is empty; a new dialog would add nothing.
    rktest::runWhenModalOf<CDsgAlgoDlg>([](CDsgAlgoDlg* dialog) {
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_4"))->text(), QString());
        dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Added"));
        dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    });
    QVERIFY(f.window->OnAddAlgo());
    QCOMPARE(f.taskA->createCalls, 1);
    QCOMPARE(f.algoTable()->rowCount(), 3);
}

void TestMainFrameDialogs::roiEditorKeptAcrossEdits()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    f.clickAlgorithm(0);

    // Edits the ROI parameter (row 1), opens the ROI editor from it and cancels both.
    const auto editRoi = [&f]() {
        CDsgRoiDlg* editor = nullptr;
        f.paramTable()->setCurrentCell(1, 1);
        rktest::runWhenModalOf<CDsgParamDlg>([&editor](CDsgParamDlg* dialog) {
            rktest::runWhenModalOf<CDsgRoiDlg>([&editor](CDsgRoiDlg* roi) {
                editor = roi;
                roi->reject();
            });
            dialog->findChild<QPushButton*>(QStringLiteral("m_pbROISet"))->click();
            dialog->reject();
        });
        f.window->OnEditParam();
        return editor;
    };
    const auto roiItems = [](const QGraphicsScene* scene) {
        int n = 0;
        for (const QGraphicsItem* item : scene->items())
            n += item->type() == kRoiItemType ? 1 : 0;
        return n;
    };

    CDsgRoiDlg* first = editRoi();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), static_cast<QWidget*>(&f.window->params()->paramDialog()));
    RoiScene* scene = first->scene();
    // Between edits the editor's scene keeps what it showed.
    QCOMPARE(roiItems(scene), 1);
    QCOMPARE(editRoi(), first);
    QCOMPARE(first->scene(), scene);
    QCOMPARE(dialogsOf("CDsgRoiDlg").size(), 1);
}

void TestMainFrameDialogs::closingTakesTheDialogs_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<bool>("managerShown");
    QTest::newRow("none made") << QStringList{} << false;
    QTest::newRow("parameter dialog made") << QStringList{"edit parameter"} << false;
    QTest::newRow("all made") << QStringList{"edit algorithm", "add parameter", "input manager"} << false;
    QTest::newRow("manager still shown") << QStringList{"output manager"} << true;
}

void TestMainFrameDialogs::closingTakesTheDialogs()
{
    QFETCH(QStringList, operations);
    QFETCH(bool, managerShown);
    FrameFixture f;
    QVERIFY(openWithAlgorithms(f));
    for (const QString& operation : operations)
        QVERIFY(runOperation(f, operation));
    if (managerShown)
        f.window->algorithms()->paramManager().show();
    f.window->close();
    // Closing only hides: what was made is still there for the next showing.
    QCOMPARE(allDialogs().isEmpty(), operations.isEmpty());
    f.window.reset();
    QCOMPARE(dialogCounts(), (QList<int>{0, 0, 0, 0}));
}

QTEST_MAIN(TestMainFrameDialogs)
#include "test_mainframe_dialogs.moc"
