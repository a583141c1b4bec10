// SPDX-License-Identifier: Apache-2.0
// Edits not saved yet: what changes the save button's look, what a save does to it, the
// question on closing, and the window's state kept in set.ini for the next start.
#include "dialoganswers.h"
#include "mainframe/savestate.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTranslator>

#include <opencv2/imgcodecs.hpp>

namespace {

constexpr int kBlobId = 5;
const char* const kChangedText = "保存 *";
const char* const kChangedTip = "有未保存的修改";

// What a close question looked like and which button was pressed.
struct QuestionSeen {
    bool shown = false;
    QString text;
    QStringList buttons;
};

// Answers the next message box with the button whose text is answer.
void answerQuestion(const QString& answer, QuestionSeen* seen)
{
    rktest::runWhenModalOf<QMessageBox>([answer, seen](QMessageBox* box) {
        seen->shown = true;
        seen->text = box->text();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            seen->buttons.append(button->text());
            if (button->text() == answer)
                chosen = button;
        }
        if (chosen)
            chosen->click();
        else
            box->reject();
    });
}

} // namespace

class TestMainFrameState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { rktest::cancelPendingModalActions(); }

    void buttonLook();
    void buttonLookInEnglish();
    void changesShowOnTheButton_data();
    void changesShowOnTheButton();
    void saveClearsTheMark_data();
    void saveClearsTheMark();
    void closeAsks_data();
    void closeAsks();
    void closeWithoutChangesAsksNothing();
    void destroyingAsksNothing();
    void windowStateKept();
    void keptNodeGoneFallsBack();

private:
    bool openWithAlgorithm(FrameFixture& f);
    bool perform(FrameFixture& f, const QString& change);
    QTemporaryDir dir;
};

void TestMainFrameState::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir.isValid());
    cv::imwrite(dir.filePath(QStringLiteral("a.bmp")).toStdString(), cv::Mat(10, 11, CV_8UC1, cv::Scalar(10)));
    QFile params(dir.filePath(QStringLiteral("params.json")));
    QVERIFY(params.open(QIODevice::WriteOnly) && params.write("[{\"name\":\"thr\"}]") > 0);
}

bool TestMainFrameState::openWithAlgorithm(FrameFixture& f)
{
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    blob->addInput(1, QStringLiteral("thr"), INT, 3);
    blob->updateRelyResult = QStringList{QStringLiteral("Blob")};
    f.taskA->addAlgorithm(kBlobId + 1, QStringLiteral("Other"), 0);
    f.taskA->info.imageFolder = dir.path();
    if (!f.open() || !f.clickTask(f.taskA))
        return false;
    f.clickAlgorithm(0);
    return f.paramTable()->rowCount() == 1;
}

// Does one thing the user does; false if it could not be done.
bool TestMainFrameState::perform(FrameFixture& f, const QString& change)
{
    CMainFrame* w = f.window.get();
    if (change == QLatin1String("parameter edited") || change == QLatin1String("parameter edit cancelled")) {
        f.paramTable()->setCurrentCell(0, 1);
        rktest::answerParamDialog(QString(), QStringLiteral("7"), change == QLatin1String("parameter edited"));
        return w->OnEditParam();
    }
    if (change == QLatin1String("parameter deleted")) {
        f.paramTable()->setCurrentCell(0, 1);
        return w->OnDeleteParam();
    }
    if (change == QLatin1String("algorithm edited") || change == QLatin1String("algorithm edit cancelled")) {
        f.taskA->algorithm(kBlobId)->info.libraryPath = QStringLiteral("blob.so");
        const char* button = change == QLatin1String("algorithm edited") ? "pushButton" : "pushButton_2";
        rktest::runWhenModalOf<CDsgAlgoDlg>(
            [button](CDsgAlgoDlg* dialog) { dialog->findChild<QPushButton*>(QLatin1String(button))->click(); });
        return w->OnEditAlgo();
    }
    if (change == QLatin1String("parameter added in the manager")) {
        if (!w->OnSetAlgo())
            return false;
        rktest::answerParamDialog(QStringLiteral("gain"), QStringLiteral("2"), true);
        const bool added = w->algorithms()->paramManager().OnAddParam();
        w->algorithms()->paramManager().hide();
        return added;
    }
    if (change == QLatin1String("algorithm selected"))
        return w->OnSelectAlgo();
    if (change == QLatin1String("algorithm deleted"))
        return w->OnDeleteAlgo();
    if (change == QLatin1String("related updated"))
        return w->OnUpdateRelyOnAlgo();
    if (change == QLatin1String("parameters imported")) {
        rktest::answerFileDialog(dir.filePath(QStringLiteral("params.json")));
        return w->OnImportParam();
    }
    if (change == QLatin1String("images loaded")) {
        rktest::answerFileDialog(QStringLiteral("a.bmp"));
        return w->OnBatchLoadImage(true);
    }
    if (change == QLatin1String("calibration image set")) {
        f.taskA->info.workingImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        rktest::chooseMenuEntry(QStringLiteral("设置当前为标定图"));
        return w->OnGvInputWidgetPopMenu(QPoint());
    }
    if (change == QLatin1String("run solution marked")) {
        QTreeWidgetItem* solutionNode = f.ui()->treeWidget->topLevelItem(0);
        return solutionNode && f.clickNode(solutionNode) && w->OnSetRunSolution();
    }
    if (change == QLatin1String("camera frame")) {
        if (!w->OnSnapImage())
            return false;
        QImage frame(6, 4, QImage::Format_Grayscale8);
        frame.fill(3);
        f.host.cameraManager.cameras[1]->deliver(frame);
        return f.taskA->info.workingImage.cols == 6;
    }
    if (change == QLatin1String("algorithm run"))
        return w->OnRunAlgo();
    if (change == QLatin1String("other task clicked"))
        return f.clickTask(f.taskB);
    qWarning("unknown change %s", qPrintable(change));
    return false;
}

void TestMainFrameState::buttonLook()
{
    rk::SaveState state;
    rk::SaveButtonLook look = rk::saveButtonLook(state);
    QCOMPARE(look.text, QStringLiteral("保存"));
    QVERIFY(look.toolTip.isEmpty());
    state.changed = true;
    look = rk::saveButtonLook(state);
    QCOMPARE(look.text, QString::fromUtf8(kChangedText));
    QCOMPARE(look.toolTip, QString::fromUtf8(kChangedTip));
}

void TestMainFrameState::buttonLookInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(RK_EN_QM_FILE)));
    QCoreApplication::installTranslator(&english);
    rk::SaveState state;
    state.changed = true;
    const rk::SaveButtonLook look = rk::saveButtonLook(state);
    const QString question = QCoreApplication::translate("CMainFrame", "有未保存的修改，是否保存？");
    const QString discard = QCoreApplication::translate("CMainFrame", "不保存");
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(look.text, QStringLiteral("Save *"));
    QCOMPARE(look.toolTip, QStringLiteral("There are unsaved changes"));
    QCOMPARE(question, QStringLiteral("There are unsaved changes. Save them?"));
    QCOMPARE(discard, QStringLiteral("Don't Save"));
}

void TestMainFrameState::changesShowOnTheButton_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    QTest::newRow("parameter edited") << "parameter edited" << true;
    QTest::newRow("parameter deleted") << "parameter deleted" << true;
    QTest::newRow("algorithm selected") << "algorithm selected" << true;
    QTest::newRow("algorithm deleted") << "algorithm deleted" << true;
    QTest::newRow("algorithm edited") << "algorithm edited" << true;
    QTest::newRow("parameter added in the manager") << "parameter added in the manager" << true;
    QTest::newRow("related updated") << "related updated" << true;
    QTest::newRow("parameters imported") << "parameters imported" << true;
    QTest::newRow("images loaded") << "images loaded" << true;
    QTest::newRow("calibration image set") << "calibration image set" << true;
    QTest::newRow("run solution marked") << "run solution marked" << true;
    QTest::newRow("parameter edit cancelled") << "parameter edit cancelled" << false;
    QTest::newRow("algorithm edit cancelled") << "algorithm edit cancelled" << false;
    QTest::newRow("camera frame") << "camera frame" << false;
    QTest::newRow("algorithm run") << "algorithm run" << false;
    QTest::newRow("other task clicked") << "other task clicked" << false;
}

void TestMainFrameState::changesShowOnTheButton()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QPushButton* save = f.ui()->m_pbSaveBtn;
    QCOMPARE(save->text(), QStringLiteral("保存"));
    QVERIFY(save->toolTip().isEmpty());

    QVERIFY(perform(f, change));
    QCOMPARE(save->text(), changed ? QString::fromUtf8(kChangedText) : QStringLiteral("保存"));
    QCOMPARE(save->toolTip(), changed ? QString::fromUtf8(kChangedTip) : QString());
}

void TestMainFrameState::saveClearsTheMark_data()
{
    QTest::addColumn<bool>("hostSaves");
    QTest::addColumn<bool>("quiet");
    QTest::newRow("saved") << true << false;
    QTest::newRow("refused") << false << false;
    QTest::newRow("saved quietly") << true << true;
    QTest::newRow("refused quietly") << false << true;
}

void TestMainFrameState::saveClearsTheMark()
{
    QFETCH(bool, hostSaves);
    QFETCH(bool, quiet);
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(perform(f, QStringLiteral("parameter edited")));
    f.host.saveResult = hostSaves;
    if (quiet) {
        QAction action(QStringLiteral("save"), nullptr);
        action.setObjectName(QStringLiteral("action_save"));
        QCOMPARE(f.window->OnMainMenuTrigger(&action), hostSaves);
    } else {
        QTest::mouseClick(f.ui()->m_pbSaveBtn, Qt::LeftButton);
    }
    QCOMPARE(f.host.savedLists.size(), 1);
    QCOMPARE(f.ui()->m_pbSaveBtn->text(), hostSaves ? QStringLiteral("保存") : QString::fromUtf8(kChangedText));

    // The next change marks the button again.
    QVERIFY(perform(f, QStringLiteral("algorithm selected")));
    QCOMPARE(f.ui()->m_pbSaveBtn->text(), QString::fromUtf8(kChangedText));
}

void TestMainFrameState::closeAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("hostSaves");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("saves");
    QTest::newRow("save") << "保存" << true << true << 1;
    QTest::newRow("save refused") << "保存" << false << false << 1;
    QTest::newRow("do not save") << "不保存" << true << true << 0;
    QTest::newRow("cancel") << "取消" << true << false << 0;
}

void TestMainFrameState::closeAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, hostSaves);
    QFETCH(bool, closed);
    QFETCH(int, saves);
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(perform(f, QStringLiteral("parameter edited")));
    f.host.saveResult = hostSaves;

    QuestionSeen seen;
    answerQuestion(answer, &seen);
    QCOMPARE(f.window->close(), closed);
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("有未保存的修改，是否保存？"));
    QCOMPARE(seen.buttons.size(), 3);
    for (const char* button : {"保存", "不保存", "取消"})
        QVERIFY2(seen.buttons.contains(QString::fromUtf8(button)), qPrintable(seen.buttons.join(QLatin1Char(','))));
    QCOMPARE(f.window->isVisible(), !closed);
    QCOMPARE(f.host.savedLists.size(), saves);
    QCOMPARE(f.ui()->m_pbSaveBtn->text(),
             saves == 1 && hostSaves ? QStringLiteral("保存") : QString::fromUtf8(kChangedText));
}

void TestMainFrameState::closeWithoutChangesAsksNothing()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(perform(f, QStringLiteral("algorithm run")));
    QuestionSeen seen;
    answerQuestion(QStringLiteral("取消"), &seen);
    QVERIFY(f.window->close());
    QVERIFY(!f.window->isVisible());
    QTest::qWait(50); // a question would have been answered by now
    QVERIFY(!seen.shown);
    QVERIFY(f.host.savedLists.isEmpty());
}

void TestMainFrameState::destroyingAsksNothing()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(perform(f, QStringLiteral("parameter edited")));
    QuestionSeen seen;
    answerQuestion(QStringLiteral("保存"), &seen);
    f.window.reset();
    QTest::qWait(50);
    QVERIFY(!seen.shown);
    QVERIFY(f.host.savedLists.isEmpty());
}

void TestMainFrameState::windowStateKept()
{
    const QSize size(700, 520); // within the offscreen screen
    QList<int> treeSizes;
    OwnSettings settings; // both windows below share this file
    {
        FrameFixture f;
        rk::setRoiSettingsPath(settings.path());
        f.solution->addTask(13, 2, QStringLiteral("TaskC"));
        QVERIFY(f.open());
        QVERIFY(f.clickTask(f.taskB));
        f.window->resize(size);
        QTRY_COMPARE(f.window->size(), size);
        f.ui()->splitter_3->setSizes({300, 600});
        QTreeWidgetItem* solutionNode = f.ui()->treeWidget->topLevelItem(0);
        solutionNode->child(1)->setExpanded(false); // station 2 closed, station 1 open
        QCoreApplication::processEvents();
        treeSizes = f.ui()->splitter_3->sizes(); // as laid out when the window closes
        QVERIFY(f.window->close());
    }
    QVERIFY(QFile::exists(settings.path()));

    FrameFixture next;
    rk::setRoiSettingsPath(settings.path());
    next.solution->addTask(13, 2, QStringLiteral("TaskC"));
    QVERIFY(next.open());
    QCOMPARE(Access::currentTask(*next.window), static_cast<IInspectionTask*>(next.taskB));
    QTreeWidgetItem* current = next.ui()->treeWidget->currentItem();
    QVERIFY(current);
    QCOMPARE(current->text(0), QStringLiteral("TaskB"));
    QTreeWidgetItem* solutionNode = next.ui()->treeWidget->topLevelItem(0);
    QVERIFY(solutionNode->isExpanded());
    QVERIFY(solutionNode->child(0)->isExpanded());
    QVERIFY(!solutionNode->child(1)->isExpanded());
    QCOMPARE(next.window->size(), size);
    QCOMPARE(next.ui()->splitter_3->sizes(), treeSizes);
}

void TestMainFrameState::keptNodeGoneFallsBack()
{
    // A kept task the host no longer has leaves the usual first selection.
    OwnSettings settings;
    {
        QSettings file(settings.path(), QSettings::IniFormat);
        file.setValue(QStringLiteral("MainFrame/currentNode"), QStringLiteral("s1/0/t99"));
        file.setValue(QStringLiteral("MainFrame/expandedNodes"), QStringList{QStringLiteral("s7")});
    }
    FrameFixture f;
    rk::setRoiSettingsPath(settings.path());
    QVERIFY(f.open());
    QTreeWidgetItem* solutionNode = f.ui()->treeWidget->topLevelItem(0);
    QCOMPARE(f.ui()->treeWidget->currentItem(), solutionNode);
    QVERIFY(!Access::currentTask(*f.window));
}

QTEST_MAIN(TestMainFrameState)
#include "test_mainframe_state.moc"
