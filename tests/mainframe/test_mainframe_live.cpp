// SPDX-License-Identifier: Apache-2.0
// Live tuning in the main window: auto run and its triggers, camera frames while runs are
// slow, the run time and frame rate texts, and the histogram window.
#include "dialoganswers.h"
#include "windowfixture.h"

#include "imaging/dsghistogramwnd.h"
#include "imaging/histogramplot.h"
#include "imaging/rkimgviewer.h"
#include "support/widgets.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QTranslator>

#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <thread>

namespace {

// The fixture's algorithms are looked up by these ids to read their run counters. kPatienceMs is
// an upper limit for the polling waits, which end as soon as their condition holds, so a large
// value costs time just when a test fails.
constexpr int kBlobId = 5;
constexpr int kEdgeId = 7;
constexpr int kPatienceMs = 20000;

// Writes a grey BMP of the given size and value; returns its path.
QString writeGrey(const QTemporaryDir& dir, const QString& name, int width, int height, int value)
{
    const QString path = dir.filePath(name);
    // cv::Mat takes rows before columns, so height comes first; swapping them would still give the
    // right pixel count but the wrong picture size.
    cv::imwrite(path.toLocal8Bit().toStdString(), cv::Mat(height, width, CV_8UC1, cv::Scalar(value)));
    return path;
}

// An 8 x 6 camera frame whose first pixel carries a number (blue low byte, green high byte).
QImage numberedFrame(int n)
{
    // Two bytes are needed because the speed test numbers its frames up to 500. For n = 500 green
    // is 1 and blue is 244, and numberOf puts them together again as 244 | (1 << 8) = 500. Numbers
    // above 65535 would lose their high bits.
    QImage frame(8, 6, QImage::Format_RGB32);
    frame.fill(Qt::black);
    frame.setPixel(0, 0, qRgb(0, (n >> 8) & 0xff, n & 0xff));
    return frame;
}

// Reads a stored camera frame, which must be non-empty and have four 8-bit channels, since
// at<cv::Vec4b> does no conversion. Blue is byte 0 and green byte 1, matching numberedFrame.
int numberOf(const cv::Mat& bgra)
{
    const cv::Vec4b p = bgra.at<cv::Vec4b>(0, 0);
    return p[0] | (p[1] << 8);
}

// The same number read from the picture the viewer shows, so a test can check storing and showing
// separately.
int numberOf(const QImage& image)
{
    const QRgb p = image.pixel(0, 0);
    return qBlue(p) | (qGreen(p) << 8);
}

// Presses OK or Cancel in the next parameter dialog, changing nothing.
void answerParamDialog(bool accept) { rktest::answerParamDialog(QString(), QString(), accept); }

// The labels are found by object name, not through the Ui struct. A renamed label gives null here.
QLabel* statusLabelNamed(FrameFixture& f, const char* name)
{
    return f.window->findChild<QLabel*>(QString::fromLatin1(name));
}

bool hasCjk(const QString& text)
{
    // The first range covers CJK punctuation, kana and the common ideographs, the second the
    // full-width forms. The second matters for a text whose words were translated but whose
    // full-width comma or colon was left in.
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(cjk);
}

} // namespace

// Each test opens its own FrameFixture, so counters, tables and window state start fresh. The
// temporary directory is shared: initTestCase fills it once and the tests treat its files as
// read-only.
class TestMainFrameLive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after every test function and data row, also after a failed one, so an answer that was
    // never used cannot fire on a dialog of the next row.
    void cleanup() { rktest::cancelPendingModalActions(); }

    void toolBarActions();
    void triggers_data();
    void triggers();
    void nothingToRun_data();
    void nothingToRun();
    void cameraFasterThanRuns();
    void runTimeInStatusBar();
    void frameRateOnlyInLiveMode();
    void histogramWindow();
    void histogramFollowsOnlyWhileOpen();
    void englishTexts();

private:
    // Task A with Blob (an input "thr", an output) and Edge (no outputs), a grey working image
    // unless told otherwise, the window open on it.
    bool openOnTaskA(FrameFixture& f, bool withImage = true);
    int runs(FrameFixture& f) const;
    void setAutoRun(FrameFixture& f, bool on);
    bool loadThree(FrameFixture& f);
    QTemporaryDir dir;
};

void TestMainFrameLive::initTestCase()
{
    // Qt's own file dialog is made of widgets inside this process, which the tests can fill in; a
    // native one is not.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir.isValid());
    // Width and value differ from file to file, so a histogram tells which image it came from: 11
    // x 10 gives 110 pixels at 10, 12 x 10 gives 120 at 20, 13 x 10 gives 130 at 30.
    writeGrey(dir, QStringLiteral("a.bmp"), 11, 10, 10);
    writeGrey(dir, QStringLiteral("b.bmp"), 12, 10, 20);
    writeGrey(dir, QStringLiteral("c.bmp"), 13, 10, 30);
    QFile json(dir.filePath(QStringLiteral("params.json")));
    QVERIFY(json.open(QIODevice::WriteOnly));
    // One entry, which the import trigger later expects as exactly one imported input. The QFile
    // closes and flushes when it goes out of scope here, before a test reads it.
    json.write("[{\"name\":\"thr\"}]");
}

bool TestMainFrameLive::openOnTaskA(FrameFixture& f, bool withImage)
{
    // The order of adding fixes the table rows the tests click: Blob is row 0, Edge row 1.
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    blob->addInput(1, QStringLiteral("thr"), INT, 5);
    blob->addOutput(1, QStringLiteral("count"), INT, 3);
    f.taskA->addAlgorithm(kEdgeId, QStringLiteral("Edge"), 0);
    // loadThree names its files without a path, so the task's image folder has to be the directory
    // they were written to.
    f.taskA->info.imageFolder = dir.path();
    if (withImage)
        f.taskA->info.workingImage = cv::Mat(10, 10, CV_8UC1, cv::Scalar(7));
    // The task is clicked only once the window has opened; a failure of either step reaches the
    // caller's QVERIFY as false.
    return f.open() && f.clickTask(f.taskA);
}

int TestMainFrameLive::runs(FrameFixture& f) const
{
    // Sums both algorithms, so a run is counted whichever row was selected. A test that cares
    // which one ran reads that algorithm's own counter.
    return f.taskA->algorithm(kBlobId)->runCalls + f.taskA->algorithm(kEdgeId)->runCalls;
}

void TestMainFrameLive::setAutoRun(FrameFixture& f, bool on)
{
    // A click toggles, so it is sent only when the state differs; asking for the current state
    // does nothing. Clicking the real button also tests its link to the action.
    if (f.ui()->actionAutoRun->isChecked() != on)
        QTest::mouseClick(f.ui()->toolButton_autoRun, Qt::LeftButton);
    QCOMPARE(f.ui()->actionAutoRun->isChecked(), on);
}

bool TestMainFrameLive::loadThree(FrameFixture& f)
{
    // The answer must be set up before the call, because the file dialog blocks inside
    // OnBatchLoadImage until it is answered. Quoted names separated by spaces are how Qt's dialog
    // takes several files in one field.
    rktest::answerFileDialog(QStringLiteral("\"a.bmp\" \"b.bmp\" \"c.bmp\""));
    return f.window->OnBatchLoadImage(true);
}

void TestMainFrameLive::toolBarActions()
{
    FrameFixture f;
    QVERIFY(openOnTaskA(f));
    Ui::MainFrame* ui = f.ui();
    // After the save button, before its status label, in the window's top row.
    QHBoxLayout* row = ui->horizontalLayout_2;
    QCOMPARE(row->indexOf(ui->m_pbSaveBtn), 0);
    QCOMPARE(row->indexOf(ui->toolButton_autoRun), 1);
    QCOMPARE(row->indexOf(ui->toolButton_histogram), 2);
    QCOMPARE(row->indexOf(ui->toolButton_validate), 3);
    QCOMPARE(row->indexOf(ui->label_SaveStatus), 4);
    QCOMPARE(ui->toolButton_validate->defaultAction(), ui->actionValidate);
    QCOMPARE(ui->actionValidate->text(), QStringLiteral("批量验证"));
    QCOMPARE(ui->toolButton_autoRun->defaultAction(), ui->actionAutoRun);
    QCOMPARE(ui->toolButton_histogram->defaultAction(), ui->actionHistogram);
    QCOMPARE(ui->actionAutoRun->text(), QStringLiteral("自动运行"));
    QCOMPARE(ui->actionHistogram->text(), QStringLiteral("直方图"));
    QVERIFY(ui->actionAutoRun->isCheckable());
    QVERIFY(!ui->actionAutoRun->isChecked());
    QVERIFY(!ui->actionHistogram->isCheckable());

    // The state lasts for the window's life: hiding, showing and refilling keep it.
    setAutoRun(f, true);
    f.window->close();
    QVERIFY(f.window->BindHost(&f.host, nullptr) && f.window->FillSolutionTree());
    f.window->show();
    QVERIFY(ui->actionAutoRun->isChecked());
    QVERIFY(ui->toolButton_autoRun->isChecked());
    setAutoRun(f, false);
    QVERIFY(!ui->toolButton_autoRun->isChecked());
}

void TestMainFrameLive::triggers_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<int>("expectedRuns");
    // Each trigger is listed once with its run count for both modes, and the loop below turns the
    // 12 entries into 24 test rows. A new trigger needs an entry here and a branch in triggers().
    const struct {
        const char* trigger;
        int runsWhenOn;
        int runsWhenOff;
    } rows[] = {
        {"parameter edit accepted", 1, 0},
        {"parameter edit cancelled", 0, 0},
        {"parameter import", 1, 0},
        {"other algorithm row", 1, 0},
        {"same algorithm row", 0, 0},
        {"files loaded", 1, 0},
        {"image list click", 1, 0},
        {"next image", 1, 1}, // ">" runs by itself, once in either mode
        {"next on the last image", 1, 1},
        {"set as calibration image", 1, 0},
        {"camera frame", 1, 0},
        {"tree click", 0, 0},
    };
    for (const auto& row : rows) {
        QTest::addRow("%s, on", row.trigger) << row.trigger << true << row.runsWhenOn;
        QTest::addRow("%s, off", row.trigger) << row.trigger << false << row.runsWhenOff;
    }
}

// Works in three steps: prepare with auto run off, switch it to the row's mode, then fire the
// trigger once and count. A preparation step done after the switch could itself start a run and
// spoil the count.
void TestMainFrameLive::triggers()
{
    QFETCH(QString, trigger);
    QFETCH(bool, autoRun);
    QFETCH(int, expectedRuns);
    FrameFixture f;
    QVERIFY(openOnTaskA(f));
    Ui::MainFrame* ui = f.ui();

    // Preparation, with auto run still off.
    if (trigger.startsWith(QLatin1String("parameter edit"))) {
        f.clickAlgorithm(0);
        FrameFixture::clickCell(f.paramTable(), 0, 1);
    } else if (trigger == QLatin1String("image list click") || trigger.startsWith(QLatin1String("next"))) {
        QVERIFY(loadThree(f));
        // Selects the row from code, without a mouse click. Row 2 is the last of the three images,
        // where ">" has nothing to move on to and is still expected to run once.
        ui->listWidget->setCurrentRow(trigger == QLatin1String("next on the last image") ? 2 : 0);
    } else if (trigger == QLatin1String("camera frame")) {
        QVERIFY(f.window->OnSnapImage());
    }
    // Starting from zero ties later runs to the trigger. The rows that expect 0 with auto run on
    // also show that switching it on starts no run by itself.
    QCOMPARE(runs(f), 0);
    setAutoRun(f, autoRun);

    if (trigger == QLatin1String("parameter edit accepted") || trigger == QLatin1String("parameter edit cancelled")) {
        // The dialog's values are left alone in both cases, so the accepted row shows that OK is
        // enough for a run, even with nothing changed.
        answerParamDialog(trigger.endsWith(QLatin1String("accepted")));
        QVERIFY(f.window->OnEditParam());
    } else if (trigger == QLatin1String("parameter import")) {
        rktest::answerFileDialog(dir.filePath(QStringLiteral("params.json")));
        QVERIFY(f.window->OnImportParam());
        QCOMPARE(f.taskA->algorithm(kBlobId)->importedInputs.size(), 1);
    } else if (trigger == QLatin1String("other algorithm row")) {
        f.clickAlgorithm(1);
    } else if (trigger == QLatin1String("same algorithm row")) {
        f.clickAlgorithm(0);
    } else if (trigger == QLatin1String("files loaded")) {
        QVERIFY(loadThree(f));
    } else if (trigger == QLatin1String("image list click")) {
        QListWidgetItem* item = ui->listWidget->item(1);
        // Item views receive mouse events through their viewport, and visualItemRect is in
        // viewport coordinates, so the click goes there and not to the list widget itself.
        QTest::mouseClick(ui->listWidget->viewport(), Qt::LeftButton, Qt::NoModifier,
                          ui->listWidget->visualItemRect(item).center());
        QCOMPARE(f.taskA->info.imageName, QStringLiteral("b.bmp"));
    } else if (trigger.startsWith(QLatin1String("next"))) {
        QTest::mouseClick(ui->pushButton_next, Qt::LeftButton);
    } else if (trigger == QLatin1String("set as calibration image")) {
        rktest::chooseMenuEntry(QStringLiteral("设置当前为标定图"));
        QVERIFY(f.window->OnGvInputWidgetPopMenu(QPoint()));
    } else if (trigger == QLatin1String("camera frame")) {
        // Delivered from the test's own thread, the frame has been stored by the time the call
        // returns, so the next line can read it without waiting.
        f.host.cameraManager.cameras[1]->deliver(numberedFrame(1));
        QCOMPARE(numberOf(f.taskA->info.workingImage), 1);
    } else if (trigger == QLatin1String("tree click")) {
        // Leaves the task and comes back, which fills the tables twice; neither fill may count as
        // choosing an algorithm row.
        QVERIFY(f.clickTask(f.taskB));
        QVERIFY(f.clickTask(f.taskA));
    } else {
        // Without this, a misspelt trigger expecting 0 runs would pass without having done
        // anything.
        QFAIL(qPrintable(trigger));
    }

    QCOMPARE(runs(f), expectedRuns);
    if (trigger == QLatin1String("other algorithm row") && autoRun)
        QCOMPARE(f.taskA->algorithm(kEdgeId)->runCalls, 1); // the newly selected row's algorithm
    // A run goes through the manual path: its log entry and its run time.
    // Blob writes one entry per run, Edge none.
    if (expectedRuns > 0) {
        const QString log = ui->textEdit->toPlainText();
        // Splitting an empty string still gives one empty part, so an empty log has to be counted
        // as 0 separately. When Edge ran instead, the log is empty and Blob's counter is 0, which
        // agree.
        QCOMPARE(log.isEmpty() ? 0 : log.split(QLatin1Char('\n')).size(), f.taskA->algorithm(kBlobId)->runCalls);
        QVERIFY(statusLabelNamed(f, "label_runTime")->text().startsWith(QStringLiteral("运行 ")));
    }
}

// Each row takes away one thing a run needs, while the camera is live and auto run is on.
void TestMainFrameLive::nothingToRun_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("no task") << "task";
    QTest::newRow("no algorithm row") << "row";
    QTest::newRow("no working image") << "image";
}

void TestMainFrameLive::nothingToRun()
{
    QFETCH(QString, missing);
    FrameFixture f;
    QVERIFY(openOnTaskA(f, missing != QLatin1String("image")));
    QVERIFY(f.window->OnSnapImage());
    setAutoRun(f, true);
    rktest::TestCamera* camera = f.host.cameraManager.cameras[1].get();
    if (missing == QLatin1String("task")) {
        // The first top-level item of the tree is not a task. Changing the current item from code
        // is not a click, so the handler is called directly.
        f.ui()->treeWidget->setCurrentItem(f.ui()->treeWidget->topLevelItem(0));
        QVERIFY(f.window->OnTreeItemClick());
        camera->deliver(numberedFrame(3));
        QCOMPARE(f.ui()->gv_input->imageSize, QSize(8, 6)); // shown, stored nowhere
    } else if (missing == QLatin1String("row")) {
        f.algoTable()->clearSelection();
        camera->deliver(numberedFrame(3));
        QCOMPARE(numberOf(f.taskA->info.workingImage), 3);
        // The second frame goes straight to the slot, past the camera, to check that the slot
        // itself starts no run without a selected row.
        f.window->OnShowCameraImage(numberedFrame(4));
    } else {
        QVERIFY(f.taskA->info.workingImage.empty());
        f.clickAlgorithm(1);
        // The answer is set up early and waits through the next two clicks, which open no dialog,
        // for the one OnEditParam opens. The row changes and the accepted edit would each start a
        // run if there were an image.
        answerParamDialog(true);
        f.clickAlgorithm(0);
        FrameFixture::clickCell(f.paramTable(), 0, 1);
        QVERIFY(f.window->OnEditParam());
    }
    QCOMPARE(runs(f), 0);
    QVERIFY(f.ui()->textEdit->toPlainText().isEmpty());
    QVERIFY(statusLabelNamed(f, "label_runTime")->text().isEmpty());
    QVERIFY(statusLabelNamed(f, "label_frameRate")->text().isEmpty());
}

void TestMainFrameLive::cameraFasterThanRuns()
{
    constexpr int kFrames = 500;
    constexpr int kRunMs = 20;
    FrameFixture f;
    QVERIFY(openOnTaskA(f));
    f.taskA->algorithm(kBlobId)->onRun = [](rktest::TestAlgorithm*) {
        QThread::msleep(kRunMs);
    };
    QVERIFY(f.window->OnSnapImage());
    setAutoRun(f, true);

    rktest::TestCamera* camera = f.host.cameraManager.cameras[1].get();
    std::atomic<bool> delivered{false};
    std::thread worker([&] {
        for (int n = 1; n <= kFrames; ++n) {
            camera->deliver(numberedFrame(n));
            QThread::usleep(2000);
        }
        delivered = true;
    });
    rk::NewestFrame<rk::OwnedFrame>& pending = Access::pendingCameraFrame(*f.window);
    QTRY_VERIFY_WITH_TIMEOUT(delivered && !pending.hasPending(), kPatienceMs);
    worker.join();
    QCoreApplication::processEvents();

    // Every frame was either run or dropped; none waited in a queue behind a run.
    const int ran = f.taskA->algorithm(kBlobId)->runCalls;
    QVERIFY2(ran < kFrames / 2, qPrintable(QString::number(ran)));
    QVERIFY(ran > 1);
    QCOMPARE(quint64(ran) + f.window->droppedCameraFrames(), quint64(kFrames));
    // The last frame is the working image and is shown.
    QCOMPARE(numberOf(f.taskA->info.workingImage), kFrames);
    QCOMPARE(numberOf(*f.ui()->gv_input->shownImage()), kFrames);
    // The frame rate text appeared during the second the frames took, with dropped frames.
    const QRegularExpression rate(QStringLiteral("^(\\d+\\.\\d) 帧/秒，丢弃 (\\d+)$"));
    const QRegularExpressionMatch match = rate.match(statusLabelNamed(f, "label_frameRate")->text());
    QVERIFY2(match.hasMatch(), qPrintable(statusLabelNamed(f, "label_frameRate")->text()));
    QVERIFY(match.captured(2).toULongLong() > 0);
    QVERIFY(match.captured(2).toULongLong() <= f.window->droppedCameraFrames());
    QVERIFY(match.captured(1).toDouble() > 0);
}

void TestMainFrameLive::runTimeInStatusBar()
{
    FrameFixture f;
    QVERIFY(openOnTaskA(f));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    // A sleep gives a sure lower bound for the shown time. No upper bound is checked, since a busy
    // machine may take longer.
    blob->onRun = [](rktest::TestAlgorithm*) {
        QThread::msleep(25);
    };
    QLabel* label = statusLabelNamed(f, "label_runTime");
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), f.ui()->statusBar);
    QVERIFY(label->text().isEmpty());

    QVERIFY(f.window->OnRunAlgo());
    const QRegularExpression text(QStringLiteral("^运行 (\\d+\\.\\d) ms$"));
    QRegularExpressionMatch match = text.match(label->text());
    QVERIFY2(match.hasMatch(), qPrintable(label->text()));
    QVERIFY(match.captured(1).toDouble() >= 25.0);

    // A failed run shows its time too; a status message does not replace it.
    blob->onRun = nullptr;
    // The sleep is gone for the failing run, so a time below 25 ms proves that the label was
    // written anew and does not still show the first run.
    blob->runResult = false;
    QVERIFY(!f.window->OnRunAlgo());
    match = text.match(label->text());
    QVERIFY(match.hasMatch());
    QVERIFY(match.captured(1).toDouble() < 25.0);
    emit f.window->sgShowStatus(QStringLiteral("message"));
    QCOMPARE(f.ui()->statusBar->currentMessage(), QStringLiteral("message"));
    QVERIFY(text.match(label->text()).hasMatch());
}

void TestMainFrameLive::frameRateOnlyInLiveMode()
{
    FrameFixture f;
    QVERIFY(openOnTaskA(f));
    QVERIFY(f.window->OnSnapImage());
    QLabel* label = statusLabelNamed(f, "label_frameRate");
    QVERIFY(label);
    rktest::TestCamera* camera = f.host.cameraManager.cameras[1].get();

    // Without auto run frames are shown but no rate is reported.
    QElapsedTimer clock;
    clock.start();
    // Frames keep coming for 700 ms with the event loop running in between, so a rate text would
    // have had time to appear.
    for (int n = 1; clock.elapsed() < 700; ++n) {
        camera->deliver(numberedFrame(n));
        QTest::qWait(10);
    }
    QVERIFY(label->text().isEmpty());

    setAutoRun(f, true);
    // Every poll delivers another frame, since a rate needs frames arriving over time. The outer
    // parentheses keep the macro from reading the comma as an argument separator.
    QTRY_VERIFY_WITH_TIMEOUT((camera->deliver(numberedFrame(1)), !label->text().isEmpty()), kPatienceMs);
    // These frames come one at a time from the window's own thread and each is dealt with before
    // the next, hence 0 dropped.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d 帧/秒，丢弃 0$")).match(label->text()).hasMatch(),
             qPrintable(label->text()));
    setAutoRun(f, false);
    QVERIFY(label->text().isEmpty());
}

void TestMainFrameLive::histogramWindow()
{
    FrameFixture f;
    QVERIFY(openOnTaskA(f));
    QVERIFY(loadThree(f)); // a.bmp: 11 x 10 pixels of 10
    QVERIFY(!f.window->findChild<rk::CDsgHistogramWnd*>());

    QTest::mouseClick(f.ui()->toolButton_histogram, Qt::LeftButton);
    auto* histogram = f.window->findChild<rk::CDsgHistogramWnd*>();
    QVERIFY(histogram);
    QVERIFY(histogram->isWindow());
    QVERIFY(!histogram->isModal());
    QCOMPARE(histogram->parentWidget(), f.window.get());
    QVERIFY(QTest::qWaitForWindowExposed(histogram));
    QCOMPARE(histogram->windowTitle(), QStringLiteral("直方图"));
    QCOMPARE(histogram->histogram().channels.size(), size_t(1));
    QCOMPARE(histogram->histogram().channels[0].counts[10], 110.0);
    QCOMPARE(histogram->statisticsLabel()->text(), QStringLiteral("均值 10.00  标准差 0.00  最小 10  最大 10"));

    // The read-out under the mouse.
    rk::HistogramPlot* plot = histogram->plot();
    const QRectF area = plot->plotArea();
    rktest::hover(plot, QPointF(area.left() + 10.5 * area.width() / 256, area.center().y()).toPoint());
    QCOMPARE(histogram->readoutLabel()->text(), QStringLiteral("灰度 10：110 个像素，≤10 占 100.00%"));

    // It follows the image list, ">" and camera frames.
    f.ui()->listWidget->setCurrentRow(1);
    QVERIFY(f.window->OnListItemClick());
    QCOMPARE(histogram->histogram().channels[0].counts[20], 120.0);
    QTest::mouseClick(f.ui()->pushButton_next, Qt::LeftButton);
    QCOMPARE(histogram->histogram().channels[0].counts[30], 130.0);
    QVERIFY(f.window->OnSnapImage());
    QImage frame(4, 5, QImage::Format_RGB32);
    frame.fill(qRgb(200, 100, 50));
    f.host.cameraManager.cameras[1]->deliver(frame);
    QCOMPARE(histogram->histogram().channels.size(), size_t(3));
    QCOMPARE(histogram->histogram().channels[0].counts[200], 20.0); // red
    QCOMPARE(histogram->histogram().channels[2].counts[50], 20.0);  // blue

    // A second trigger raises the open window instead of making another.
    QTest::mouseClick(f.ui()->toolButton_histogram, Qt::LeftButton);
    QCOMPARE(f.window->findChildren<rk::CDsgHistogramWnd*>().size(), 1);
    QVERIFY(histogram->isVisible());

    // Another task without image: the histogram is emptied with the viewer.
    QVERIFY(f.clickTask(f.taskB));
    QVERIFY(histogram->histogram().isEmpty());
}

void TestMainFrameLive::histogramFollowsOnlyWhileOpen()
{
    FrameFixture f;
    QVERIFY(openOnTaskA(f));
    QVERIFY(loadThree(f));
    f.window->findChild<QAction*>(QStringLiteral("actionHistogram"))->trigger();
    auto* histogram = f.window->findChild<rk::CDsgHistogramWnd*>();
    QVERIFY(histogram && histogram->isVisible());
    histogram->close();
    QVERIFY(!histogram->isVisible());

    // Closed, it is not computed; opened again, it shows what gv_input shows now.
    f.ui()->listWidget->setCurrentRow(2);
    QVERIFY(f.window->OnListItemClick());
    QCOMPARE(histogram->histogram().channels[0].counts[10], 110.0);
    f.ui()->actionHistogram->trigger();
    QVERIFY(histogram->isVisible());
    QCOMPARE(histogram->histogram().channels.size(), size_t(1));
    QCOMPARE(histogram->histogram().channels[0].counts[30], 130.0);
    QCOMPARE(histogram->histogram().channels[0].minimum, 30);
}

void TestMainFrameLive::englishTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("rkdesigner_en"), QStringLiteral(RK_TRANSLATIONS_DIR)));
    QCoreApplication::installTranslator(&translator);
    {
        FrameFixture f;
        QVERIFY(openOnTaskA(f));
        QVERIFY(f.window->OnSnapImage());
        setAutoRun(f, true);
        f.window->OnRunAlgo();
        QTRY_VERIFY_WITH_TIMEOUT((f.host.cameraManager.cameras[1]->deliver(numberedFrame(1)),
                                  !statusLabelNamed(f, "label_frameRate")->text().isEmpty()),
                                 kPatienceMs);
        f.ui()->actionHistogram->trigger();
        auto* histogram = f.window->findChild<rk::CDsgHistogramWnd*>();
        QVERIFY(histogram);
        rktest::hover(histogram->plot(), histogram->plot()->plotArea().center().toPoint());

        QImage colour(3, 3, QImage::Format_RGB32);
        colour.fill(qRgb(1, 2, 3));
        rk::CDsgHistogramWnd colourWindow;
        colourWindow.setImage(colour);
        rktest::hover(colourWindow.plot(), colourWindow.plot()->plotArea().center().toPoint());
        rk::CDsgHistogramWnd emptyWindow;

        const QStringList texts = {f.ui()->actionAutoRun->text(),
                                   f.ui()->actionHistogram->text(),
                                   f.ui()->toolButton_autoRun->text(),
                                   f.ui()->toolButton_histogram->text(),
                                   statusLabelNamed(f, "label_runTime")->text(),
                                   statusLabelNamed(f, "label_frameRate")->text(),
                                   histogram->windowTitle(),
                                   histogram->statisticsLabel()->text(),
                                   histogram->readoutLabel()->text(),
                                   colourWindow.statisticsLabel()->text(),
                                   colourWindow.readoutLabel()->text(),
                                   emptyWindow.statisticsLabel()->text()};
        for (const QString& text : texts) {
            QVERIFY2(!text.isEmpty(), "every text is there to check");
            QVERIFY2(!hasCjk(text), qPrintable(text));
        }
        QCOMPARE(f.ui()->actionAutoRun->text(), QStringLiteral("Auto run"));
        QVERIFY(statusLabelNamed(f, "label_runTime")->text().startsWith(QStringLiteral("Run ")));
    }
    QCoreApplication::removeTranslator(&translator);
}

// Provides the main function with a QApplication, which the widgets need. The include after it
// brings in the meta-object code for the Q_OBJECT class declared in this source file.
QTEST_MAIN(TestMainFrameLive)
#include "test_mainframe_live.moc"
