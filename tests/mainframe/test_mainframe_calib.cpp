// SPDX-License-Identifier: Apache-2.0
// Calibration image bookkeeping, the save button's texts and timers, and parameter
// export/import through the host.
#include "windowfixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

namespace {

// Drives calibration images, saving and parameter files through a window opened with two tasks and
// one algorithm. Selecting a task or loading images makes the window hold a calibration image,
// separate from the working image shown; promoting replaces the held one and marks the task
// modified, and saving or leaving the task writes the held one back. Dialogs and menus block
// inside the slot that opens them, so their answers are armed before the slot is called. Images
// are told apart by width or by data pointer, and saves by the lists the host records.
constexpr int kBlobId = 5;
// How long each save text stays: the failure text remains half a second longer. These must match
// the window's own timers, since the tests compare elapsed times against them.
constexpr int kSaveDoneMs = 1500;
constexpr int kSaveFailedMs = 2000;
// Only an upper bound for waiting on a slow machine; a passing test ends as soon as the label is
// empty.
constexpr int kPatienceMs = 10000;
// The leading spaces belong to the label text and are compared too.
const char* const kDone = "     标定数据保存完成！";
const char* const kFailed = "     保存失败！";

// Calls a slot by name, so the test also covers its registration with the meta-object. The slot
// must return exactly bool, or Qt refuses the call; in that case the result is false and a warning
// tells it apart from a slot that answered false.
bool invokeBool(QObject* object, const char* slot)
{
    bool result = false;
    if (!QMetaObject::invokeMethod(object, slot, Qt::DirectConnection, Q_RETURN_ARG(bool, result)))
        qWarning("no slot %s", slot);
    return result;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened distinct from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure. The file is closed, and so flushed, when the local object
    // goes out of scope, before the window reads it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestMainFrameCalib : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void promoteMenu();
    void promoteTwiceListsOnce();
    void promoteDismissed();
    void noMenuWithoutWorkingImage();
    void reportedSave_data();
    void reportedSave();
    void saveWithNothingModified();
    void quietSave_data();
    void quietSave();
    void saveWritesBackCalibration();
    void newerSaveTextNotClearedByOlderTimer();
    void pendingTimerOutlivesNoWindow();
    void switchingTasksSwapsCalibration();
    void unpromotedFileImageIsDropped();
    void exportWritesBytes_data();
    void exportWritesBytes();
    void exportWithoutFileOrRow();
    void exportUnwritable();
    void import_data();
    void import();
    void importWithoutRow();

private:
    // Common start of the tests: one algorithm with one input, both tasks pointing at the image
    // folder, task A selected.
    bool openWithAlgorithm(FrameFixture& f);
    // Loads a.bmp then clicks b.bmp: a is the held calibration image, b the working image.
    bool loadAThenShowB(FrameFixture& f);
    // Shared by all tests of the class and removed with it. Tests that write here use their own
    // file names or overwrite the file before reading it.
    QTemporaryDir dir;
};

void TestMainFrameCalib::initTestCase()
{
    // The dialog helper has to reach the dialog from within Qt, which a native system dialog would
    // not allow.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir.isValid());
    // The widths differ, 11 for a and 12 for b, so a test can tell from cols alone which image it
    // has.
    cv::imwrite(dir.filePath(QStringLiteral("a.bmp")).toStdString(), cv::Mat(10, 11, CV_8UC1, cv::Scalar(10)));
    cv::imwrite(dir.filePath(QStringLiteral("b.bmp")).toStdString(), cv::Mat(10, 12, CV_8UC1, cv::Scalar(20)));
}

bool TestMainFrameCalib::openWithAlgorithm(FrameFixture& f)
{
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    blob->addInput(1, QStringLiteral("thr"), INT, 3);
    f.taskA->info.imageFolder = dir.path();
    f.taskB->info.imageFolder = dir.path();
    // Task A is selected while its working image is empty, unless a test filled it earlier, so the
    // held calibration image starts empty.
    return f.open() && f.clickTask(f.taskA);
}

bool TestMainFrameCalib::loadAThenShowB(FrameFixture& f)
{
    // Has to come before OnBatchLoadImage, which does not return until its dialog is closed. The
    // quotes are the file dialog's way of writing several names.
    rktest::answerFileDialog(QStringLiteral("\"a.bmp\" \"b.bmp\""));
    if (!f.window->OnBatchLoadImage(true))
        return false;
    f.ui()->listWidget->setCurrentRow(1);
    // Selecting the row does not by itself count as a click, so the slot is called explicitly. A
    // width of 12 confirms that b.bmp is now the working image.
    return f.window->OnListItemClick() && f.taskA->info.workingImage.cols == 12;
}

void TestMainFrameCalib::promoteMenu()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadAThenShowB(f));
    QVERIFY(Access::calibImage(*f.window).cols == 11);

    rktest::MenuEntries entries;
    rktest::captureMenu(&entries);
    // Looking at the menu without choosing an entry returns false, the same as dismissing it.
    QVERIFY(!f.window->OnGvInputWidgetPopMenu(QPoint()));
    QCOMPARE(entries.texts, QStringList{"设置当前为标定图"});

    rktest::chooseMenuEntry(QStringLiteral("设置当前为标定图"));
    QVERIFY(f.window->OnGvInputWidgetPopMenu(QPoint()));
    // Equal data pointers show that promotion shares the pixels of the working image instead of
    // copying them.
    QCOMPARE(Access::calibImage(*f.window).data, f.taskA->info.workingImage.data);
    QCOMPARE(Access::modifiedTasks(*f.window), QStringList{"TaskA"});
}

void TestMainFrameCalib::promoteTwiceListsOnce()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadAThenShowB(f));
    // The second promotion changes nothing, yet still returns true. Without a check for duplicates
    // the host would be given TaskA twice when saving.
    for (int i = 0; i < 2; ++i) {
        rktest::chooseMenuEntry(QStringLiteral("设置当前为标定图"));
        QVERIFY(f.window->OnGvInputWidgetPopMenu(QPoint()));
    }
    QCOMPARE(Access::modifiedTasks(*f.window), QStringList{"TaskA"});
}

void TestMainFrameCalib::promoteDismissed()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadAThenShowB(f));
    // The pointer is taken before the menu opens, so an image replaced by an equal copy would also
    // be noticed.
    const uchar* held = Access::calibImage(*f.window).data;
    rktest::dismissMenu();
    QVERIFY(!f.window->OnGvInputWidgetPopMenu(QPoint()));
    QCOMPARE(Access::calibImage(*f.window).data, held);
    QVERIFY(Access::modifiedTasks(*f.window).isEmpty());
}

void TestMainFrameCalib::noMenuWithoutWorkingImage()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(f.taskA->info.workingImage.empty());
    bool appeared = false;
    // Should a menu appear anyway, close it so the test fails instead of hanging.
    rktest::runWhenPopup(
        [&](QWidget* popup) {
            appeared = true;
            popup->close();
        },
        300);
    // With nothing to promote the slot returns true without opening a menu, while a dismissed menu
    // gives false.
    QVERIFY(f.window->OnGvInputWidgetPopMenu(QPoint()));
    // Waits past the 300 given to the popup watcher, so a menu that opens late still counts.
    QTest::qWait(400);
    QVERIFY(!appeared);
    QVERIFY(Access::modifiedTasks(*f.window).isEmpty());

    // Without a current task: the same.
    f.ui()->treeWidget->setCurrentItem(f.ui()->treeWidget->topLevelItem(0));
    QVERIFY(f.window->OnTreeItemClick());
    // Gives task A an image by hand. The first case lacked an image, this one has one but no
    // current task, so each condition is tested alone.
    f.taskA->info.workingImage = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
    QVERIFY(f.window->OnGvInputWidgetPopMenu(QPoint()));
    QVERIFY(!QApplication::activePopupWidget());
}

void TestMainFrameCalib::reportedSave_data()
{
    QTest::addColumn<bool>("hostAgrees");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("clearMs");
    QTest::addColumn<QStringList>("modifiedAfter");
    QTest::newRow("saved") << true << kDone << kSaveDoneMs << QStringList{};
    // After a refusal TaskA stays listed, so the next save offers it again; after success the list
    // is emptied.
    QTest::newRow("refused") << false << kFailed << kSaveFailedMs << QStringList{"TaskA"};
}

void TestMainFrameCalib::reportedSave()
{
    QFETCH(bool, hostAgrees);
    QFETCH(QString, text);
    QFETCH(int, clearMs);
    QFETCH(QStringList, modifiedAfter);

    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadAThenShowB(f));
    // Promotion is what puts TaskA on the modified list here, so the test covers the whole way
    // from menu to host.
    rktest::chooseMenuEntry(QStringLiteral("设置当前为标定图"));
    QVERIFY(f.window->OnGvInputWidgetPopMenu(QPoint()));
    f.host.saveResult = hostAgrees;

    QLabel* label = Access::saveStatusLabel(*f.window);
    QCOMPARE(label, f.ui()->label_SaveStatus);
    // A real click is needed: the save slot looks at its sender, and calling it directly would do
    // nothing.
    QTest::mouseClick(f.ui()->m_pbSaveBtn, Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(f.host.savedLists, QList<QStringList>{QStringList{"TaskA"}});
    QCOMPARE(label->text(), text);
    QCOMPARE(Access::modifiedTasks(*f.window), modifiedAfter);

    QTRY_VERIFY_WITH_TIMEOUT(label->text().isEmpty(), kPatienceMs);
    // Long timers are coarse and may fire up to 5% early, never more.
    QVERIFY2(clock.elapsed() >= clearMs * 95 / 100, qPrintable(QString::number(clock.elapsed())));
}

void TestMainFrameCalib::saveWithNothingModified()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QTest::mouseClick(f.ui()->m_pbSaveBtn, Qt::LeftButton);
    // One entry that is itself empty: the host is asked even when no task is modified, and its
    // agreement shows the usual text.
    QCOMPARE(f.host.savedLists, QList<QStringList>{QStringList{}});
    QCOMPARE(Access::saveStatusLabel(*f.window)->text(), QString::fromUtf8(kDone));
}

void TestMainFrameCalib::quietSave_data()
{
    QTest::addColumn<bool>("hostAgrees");
    QTest::addColumn<QStringList>("modifiedAfter");
    QTest::newRow("saved") << true << QStringList{};
    QTest::newRow("refused") << false << QStringList{"TaskA"};
}

void TestMainFrameCalib::quietSave()
{
    QFETCH(bool, hostAgrees);
    QFETCH(QStringList, modifiedAfter);
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    // Fills the list directly, since only the save step matters here and no image is loaded.
    Access::modifiedTasks(*f.window) = QStringList{"TaskA"};
    f.host.saveResult = hostAgrees;
    QAction action(QStringLiteral("save"), nullptr);
    // The action is recognised by its object name; the visible text "save" plays no part.
    action.setObjectName(QStringLiteral("action_save"));

    // Unlike the button, the menu form hands the host's answer back as its return value and leaves
    // the status label empty.
    QCOMPARE(f.window->OnMainMenuTrigger(&action), hostAgrees);
    QCOMPARE(f.host.savedLists, QList<QStringList>{QStringList{"TaskA"}});
    QCOMPARE(Access::modifiedTasks(*f.window), modifiedAfter);
    QVERIFY(Access::saveStatusLabel(*f.window)->text().isEmpty());
}

void TestMainFrameCalib::saveWritesBackCalibration()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadAThenShowB(f));
    const uchar* held = Access::calibImage(*f.window).data;
    QVERIFY(f.taskA->info.workingImage.data != held);

    QTest::mouseClick(f.ui()->m_pbSaveBtn, Qt::LeftButton);
    // Saving replaces the displayed b.bmp in the task with the held a.bmp, so an image that was
    // only viewed is not kept as calibration.
    QCOMPARE(f.taskA->info.workingImage.data, held);

    // The quiet form does the same.
    f.ui()->listWidget->setCurrentRow(1);
    // Shows b.bmp again, because after the first save the working image already equals the held
    // one and the second check would prove nothing.
    QVERIFY(f.window->OnListItemClick());
    QAction action(nullptr);
    action.setObjectName(QStringLiteral("action_save"));
    QVERIFY(f.window->OnMainMenuTrigger(&action));
    QCOMPARE(f.taskA->info.workingImage.data, held);
}

void TestMainFrameCalib::newerSaveTextNotClearedByOlderTimer()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QLabel* label = Access::saveStatusLabel(*f.window);
    f.host.saveResult = false;
    QTest::mouseClick(f.ui()->m_pbSaveBtn, Qt::LeftButton);
    QElapsedTimer sinceFailure;
    sinceFailure.start();
    // Half the failure time: the failure text is due to clear at 2000 ms, the success text set at
    // about 1000 ms at about 2500 ms.
    QTest::qWait(kSaveFailedMs / 2);

    f.host.saveResult = true;
    QTest::mouseClick(f.ui()->m_pbSaveBtn, Qt::LeftButton);
    QElapsedTimer sinceSuccess;
    sinceSuccess.start();
    QCOMPARE(label->text(), QString::fromUtf8(kDone));

    // Waits until about 2150 ms, past the older timer but before the newer one. If the older timer
    // still cleared the label, the success text would vanish about half a second early.
    while (sinceFailure.elapsed() < kSaveFailedMs + 150)
        QTest::qWait(20);
    // Beyond 1450 ms after the second click the newer timer may have fired properly, and an empty
    // label would no longer say which timer did it.
    if (sinceSuccess.elapsed() >= kSaveDoneMs - 50)
        QSKIP("the machine was too slow to tell the two timers apart");
    QCOMPARE(label->text(), QString::fromUtf8(kDone));
    QTRY_VERIFY_WITH_TIMEOUT(label->text().isEmpty(), kPatienceMs);
}

void TestMainFrameCalib::pendingTimerOutlivesNoWindow()
{
    // Held by pointer so that the window can be destroyed first while its host stays alive.
    auto f = std::make_unique<FrameFixture>();
    QVERIFY(openWithAlgorithm(*f));
    QTest::mouseClick(f->ui()->m_pbSaveBtn, Qt::LeftButton);
    QPointer<CMainFrame> guard(f->window.get());
    f->window.reset();
    // Confirms that the window is really gone, not merely hidden, before waiting out the timer.
    QVERIFY(guard.isNull());
    // The clearing timer would fire now; bound to the window, it was dropped with it.
    QTest::qWait(kSaveDoneMs + 300);
}

void TestMainFrameCalib::switchingTasksSwapsCalibration()
{
    FrameFixture f;
    const cv::Mat imageB(3, 3, CV_8UC1, cv::Scalar(5));
    // Must be set before task B is selected, because selection is when the window takes a task's
    // working image as the held one.
    f.taskB->info.workingImage = imageB;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadAThenShowB(f));
    const uchar* heldA = Access::calibImage(*f.window).data;

    // Leaving A comes before entering B: A gets its held image back, then B's image is taken over.
    // In the reverse order A would receive B's image.
    QVERIFY(f.clickTask(f.taskB));
    QCOMPARE(f.taskA->info.workingImage.data, heldA); // a.bmp came back, b.bmp was only shown
    QCOMPARE(Access::calibTask(*f.window), static_cast<IInspectionTask*>(f.taskB));
    // Same pixels as imageB, since assigning a cv::Mat shares its data.
    QCOMPARE(Access::calibImage(*f.window).data, imageB.data);
}

void TestMainFrameCalib::unpromotedFileImageIsDropped()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    // A working image that appeared after the task was selected (as the calibration file does)
    // is not held: leaving the task gives it back the empty held image.
    f.taskA->info.workingImage = cv::Mat(3, 3, CV_8UC1, cv::Scalar(1));
    // The held image was taken at selection, when the task had none, and does not follow later
    // changes.
    QVERIFY(Access::calibImage(*f.window).empty());
    QVERIFY(f.clickTask(f.taskB));
    QVERIFY(f.taskA->info.workingImage.empty());
}

void TestMainFrameCalib::exportWritesBytes_data()
{
    QTest::addColumn<bool>("outputs");
    QTest::newRow("inputs") << false;
    QTest::newRow("outputs") << true;
}

void TestMainFrameCalib::exportWritesBytes()
{
    QFETCH(bool, outputs);
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    // The length is passed because the bytes contain a NUL, at which a plain C string would end:
    // 15 characters, CR, LF, NUL and 0xff make 19. Conversion to text or translation of line ends
    // would alter them.
    const QByteArray inBytes("[{\"name\":\"in\"}]\r\n\0\xff", 19);
    const QByteArray outBytes("out-bytes, not JSON at all");
    blob->exportInputBytes = inBytes;
    blob->exportOutputBytes = outBytes;
    // Separate files per row, so output left by one row cannot satisfy the other.
    const QString path = dir.filePath(outputs ? QStringLiteral("out.json") : QStringLiteral("in.json"));

    rktest::FileDialogSeen seen;
    rktest::answerFileDialog(path, &seen);
    // Both export slots share the dialog title and filter and differ only in which bytes they
    // fetch, so inputs and outputs carry different contents.
    QVERIFY(invokeBool(f.window.get(), outputs ? "OnExportOutParam" : "OnExportParam"));
    QCOMPARE(seen.title, QStringLiteral("Open Param"));
    QCOMPARE(seen.nameFilters, QStringList{"Param File (*.json)"});
    QCOMPARE(readFile(path), outputs ? outBytes : inBytes);
    QVERIFY(f.ui()->statusBar->currentMessage().isEmpty());
}

void TestMainFrameCalib::exportWithoutFileOrRow()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    f.taskA->algorithm(kBlobId)->exportInputBytes = "[]";
    rktest::answerFileDialog(QString());
    // Ending the dialog without a file is not an error and gives true.
    QVERIFY(f.window->OnExportParam());

    const QString path = dir.filePath(QStringLiteral("norow.json"));
    // Clears the current item as well as the selection, so no row remains whichever of the two the
    // window consults.
    f.algoTable()->setCurrentItem(nullptr);
    f.algoTable()->clearSelection();
    rktest::answerFileDialog(path);
    QVERIFY(f.window->OnExportParam());
    // The file must not even be created, which means the row has to be checked before the file is
    // opened for writing.
    QVERIFY(!QFile::exists(path));
}

void TestMainFrameCalib::exportUnwritable()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    f.taskA->algorithm(kBlobId)->exportInputBytes = "[]";
    // QFile does not create missing folders, so opening for writing fails on any platform without
    // changing permissions.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/p.json"));
    rktest::answerFileDialog(path);
    QVERIFY(!f.window->OnExportParam());
    QCOMPARE(f.ui()->statusBar->currentMessage(), QStringLiteral("导出失败：") + path);
}

void TestMainFrameCalib::import_data()
{
    // result is what the slot returns and handedOver whether the algorithm received an array. They
    // differ in two ways: an empty file returns true with nothing handed over, and a refusing host
    // returns false after it was given the array.
    QTest::addColumn<bool>("outputs");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hostTakes");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<QString>("messageStart");

    const QByteArray array("[{\"name\":\"thr\",\"value\":3},{\"name\":\"x\"}]");
    QTest::newRow("array in") << false << array << true << true << true << "";
    QTest::newRow("array out") << true << array << true << true << true << "";
    QTest::newRow("empty array") << false << QByteArray("[]") << true << true << true << "";
    // Valid JSON, but only an array is accepted, so it fails just like the broken text in the next
    // row.
    QTest::newRow("object") << false << QByteArray("{\"a\":1}") << true << false << false << "导入失败：";
    QTest::newRow("invalid") << true << QByteArray("[1, 2") << true << false << false << "导入失败：";
    QTest::newRow("empty file") << false << QByteArray() << true << true << false << "";
    QTest::newRow("host refuses in") << false << array << false << false << true << "导入失败：";
    QTest::newRow("host refuses out") << true << array << false << false << true << "导入失败：";
}

void TestMainFrameCalib::import()
{
    QFETCH(bool, outputs);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hostTakes);
    QFETCH(bool, result);
    QFETCH(bool, handedOver);
    QFETCH(QString, messageStart);

    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    const QString path = dir.filePath(QStringLiteral("import.json"));
    // Opening for writing truncates, so each row replaces what the previous one left under the
    // same name.
    QVERIFY(writeFile(path, bytes));
    f.taskA->algorithm(kBlobId)->importResult = hostTakes;

    rktest::FileDialogSeen seen;
    rktest::answerFileDialog(path, &seen);
    QCOMPARE(invokeBool(f.window.get(), outputs ? "OnImportOutParam" : "OnImportParam"), result);
    QCOMPARE(seen.title, QStringLiteral("open file"));
    QCOMPARE(seen.nameFilters, QStringList{"File (*.json)"});

    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    const QList<QJsonArray>& used = outputs ? blob->importedOutputs : blob->importedInputs;
    const QList<QJsonArray>& unused = outputs ? blob->importedInputs : blob->importedOutputs;
    // Catches a slot that passes the array to the wrong side; inputs and outputs are recorded in
    // separate lists.
    QVERIFY(unused.isEmpty());
    QCOMPARE(used.size(), handedOver ? 1 : 0);
    if (handedOver)
        QCOMPARE(used.first(), QJsonDocument::fromJson(bytes).array());

    const QString message = f.ui()->statusBar->currentMessage();
    if (messageStart.isEmpty()) {
        QVERIFY(message.isEmpty());
    } else {
        // The text is start, path, a colon and a space, then the reason. The wording of the reason
        // is left free, and only its presence is checked by length, with 2 standing for the colon
        // and space.
        QVERIFY2(message.startsWith(messageStart + path + QStringLiteral(": ")), qPrintable(message));
        QVERIFY(message.size() > messageStart.size() + path.size() + 2); // a reason follows
    }
    QCOMPARE(f.paramTable()->rowCount(), 0); // the parameter table is not refreshed
}

void TestMainFrameCalib::importWithoutRow()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    const QString path = dir.filePath(QStringLiteral("import2.json"));
    // A valid array, so the missing row is the only thing that can keep it from being handed over.
    QVERIFY(writeFile(path, "[1]"));
    f.algoTable()->setCurrentItem(nullptr);
    f.algoTable()->clearSelection();
    rktest::answerFileDialog(path);
    QVERIFY(f.window->OnImportParam());
    rktest::answerFileDialog(QString());
    // Without a row and without a file the slot still returns true, as neither counts as a
    // failure.
    QVERIFY(f.window->OnImportOutParam());
    QVERIFY(f.taskA->algorithm(kBlobId)->importedInputs.isEmpty());
    QVERIFY(f.taskA->algorithm(kBlobId)->importedOutputs.isEmpty());
}

// Defines main, as the other test source does, so each must be linked into its own program.
QTEST_MAIN(TestMainFrameCalib)
#include "test_mainframe_calib.moc"
