// SPDX-License-Identifier: Apache-2.0
// Capturing in the main window: frames come only from the camera of the current task's
// station, and "停止拍摄" freezes the stream on its last frame.
#include "windowfixture.h"

#include "imaging/cameraframe.h"
#include "imaging/rkimgviewer.h"

#include "imagefiles/imagefiles.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <thread>

namespace {

constexpr int kPatienceMs = 10000;
// How long a stopped stream is watched for frames that should not arrive.
constexpr int kQuietMs = 300;
constexpr int kFrameGapUs = 2000;

// An 8 x 6 frame whose first pixel tells the camera (red) and the frame's number (green, blue).
QImage numberedFrame(int camera, int n)
{
    QImage frame(8, 6, QImage::Format_RGB32);
    frame.fill(Qt::black);
    frame.setPixel(0, 0, qRgb(camera, (n >> 8) & 0xff, n & 0xff));
    return frame;
}

// The camera (red) of a working image made from a numbered frame (B G R A); -1 for none.
int cameraOf(const cv::Mat& image)
{
    if (image.empty() || image.type() != CV_8UC4)
        return -1;
    return image.at<cv::Vec4b>(0, 0)[2];
}

int numberOf(const cv::Mat& image)
{
    const cv::Vec4b p = image.at<cv::Vec4b>(0, 0);
    return p[0] | (p[1] << 8);
}

// A camera thread that streams numbered frames until it is destroyed.
class Stream {
public:
    Stream(rktest::TestCamera* camera, int id)
        : worker([this, camera, id] {
              for (int n = 1; !done; ++n) {
                  camera->deliver(numberedFrame(id, n & 0xffff));
                  QThread::usleep(kFrameGapUs);
              }
          })
    {
    }
    ~Stream()
    {
        done = true;
        worker.join();
    }

private:
    std::atomic<bool> done{false};
    std::thread worker;
};

// Runs the event loop for a while; true if the image stayed what it was (same pixels).
bool staysFor(const cv::Mat& image, const cv::Mat& before, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (image.data != before.data)
            return false;
    }
    return true;
}

// Makes a folder the current directory while it lives.
struct CurrentDir {
    QTemporaryDir dir;
    QString before = QDir::currentPath();
    CurrentDir() { QDir::setCurrent(dir.path()); }
    ~CurrentDir() { QDir::setCurrent(before); }
    QStringList pngs(const QString& task) const
    {
        return QDir(dir.filePath(QStringLiteral("captures/") + task))
            .entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }
};

// A solution with a task at station 1 and one at station 2, each station with its camera, and
// a grey working image in every task.
struct TwoStations : WindowFixture {
    rktest::TestTask* board = nullptr;   // station 1
    rktest::TestTask* washers = nullptr; // station 1
    rktest::TestTask* bracket = nullptr; // station 2
    rktest::TestCamera* camera1 = nullptr;
    rktest::TestCamera* camera2 = nullptr;

    TwoStations()
    {
        rktest::TestSolution* solution = host.solutionManager.addSolution(1, QStringLiteral("Sol"));
        board = solution->addTask(11, 1, QStringLiteral("board-holes"));
        washers = solution->addTask(12, 1, QStringLiteral("washer-centre"));
        bracket = solution->addTask(21, 2, QStringLiteral("bracket-width"));
        board->info.workingImage = cv::Mat(10, 10, CV_8UC1, cv::Scalar(1));
        bracket->info.workingImage = cv::Mat(10, 10, CV_8UC1, cv::Scalar(2));
        camera1 = host.cameraManager.addCamera(1);
        camera2 = host.cameraManager.addCamera(2);
    }
    QPushButton* capture() const { return ui()->pushButton_8; }
    QPushButton* stop() const { return ui()->pushButton_stopCapture; }
    QPushButton* record() const { return ui()->pushButton_record; }
    // Selects a task's node the way the tree reports it, without running the event loop.
    bool selectQuietly(rktest::TestTask* task)
    {
        for (QTreeWidgetItemIterator it(ui()->treeWidget); *it; ++it)
            if ((*it)->data(1, Qt::UserRole).toInt() == 1 && (*it)->data(0, Qt::UserRole).toInt() == task->GetId())
                ui()->treeWidget->setCurrentItem(*it);
        return window->OnTreeItemClick() && Access::currentTask(*window) == task;
    }
};

} // namespace

class TestMainFrameCapture : public QObject {
    Q_OBJECT
private slots:
    // The codec module is found next to the test's program, whose path may be relative: it is
    // loaded before any case changes the current directory.
    void initTestCase()
    {
        std::vector<uchar> png;
        QVERIFY(rk::imagefiles::encode(".png", cv::Mat(1, 1, CV_8UC1, cv::Scalar(0)), png));
    }
    void streamFollowsTheStationOfTheCurrentTask();
    void pendingFrameOfTheLeftStationIsDropped();
    void noTaskKeepsTheStream();
    void stopFreezesTheLastFrame_data();
    void stopFreezesTheLastFrame();
    void secondCaptureKeepsOneRegistration();
    void refusedCameraLeavesStopDisabled();
    void recordKeepsTheShownFrames_data();
    void recordKeepsTheShownFrames();
    void recordingEnds_data();
    void recordingEnds();
    void saveCurrentImage();
};

void TestMainFrameCapture::streamFollowsTheStationOfTheCurrentTask()
{
    TwoStations f;
    QVERIFY(f.open());
    Stream stream1(f.camera1, 1);
    Stream stream2(f.camera2, 2);

    QVERIFY(f.clickTask(f.board));
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cameraOf(f.board->info.workingImage), 1, kPatienceMs);

    // Station 2 is current: station 1's camera is told to stop, its stream reaches nothing.
    QVERIFY(f.clickTask(f.bracket));
    QVERIFY(f.camera1->callbackOf(f.window.get()) == &rk::ignoreCameraFrame);
    const cv::Mat bracketImage = f.bracket->info.workingImage;
    QVERIFY(staysFor(f.bracket->info.workingImage, bracketImage, kQuietMs));
    QCOMPARE(cv::norm(f.bracket->info.workingImage, cv::Mat(10, 10, CV_8UC1, cv::Scalar(2)), cv::NORM_INF), 0.0);
    QCOMPARE(f.ui()->gv_input->imageSize, QSize(10, 10));
    QVERIFY(!f.stop()->isEnabled());

    // Station 2's own capture works; the task left behind (its calibration image put back when
    // it was left) stays as it is.
    const cv::Mat boardLeft = f.board->info.workingImage;
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cameraOf(f.bracket->info.workingImage), 2, kPatienceMs);
    QVERIFY(staysFor(f.board->info.workingImage, boardLeft, kQuietMs / 3));

    // Back on station 1: nothing arrives until "拍摄" is pressed again.
    QVERIFY(f.clickTask(f.board));
    QVERIFY(f.camera2->callbackOf(f.window.get()) == &rk::ignoreCameraFrame);
    const cv::Mat boardImage = f.board->info.workingImage;
    const cv::Mat bracketLeft = f.bracket->info.workingImage;
    QVERIFY(staysFor(f.board->info.workingImage, boardImage, kQuietMs));
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cameraOf(f.board->info.workingImage), 1, kPatienceMs);
    QCOMPARE(f.bracket->info.workingImage.data, bracketLeft.data);
    QCOMPARE(f.camera1->nullRegistrations + f.camera2->nullRegistrations, 0);
}

void TestMainFrameCapture::pendingFrameOfTheLeftStationIsDropped()
{
    TwoStations f;
    QVERIFY(f.open());
    QVERIFY(f.selectQuietly(f.board));
    QVERIFY(f.window->OnSnapImage());
    // A frame arrives on the camera's thread and waits for the window's event loop ...
    std::thread worker([&] { f.camera1->deliver(numberedFrame(1, 7)); });
    worker.join();
    // ... which first sees the change to station 2.
    QVERIFY(f.selectQuietly(f.bracket));
    const cv::Mat bracketImage = f.bracket->info.workingImage;
    const cv::Mat boardImage = f.board->info.workingImage;
    QCoreApplication::processEvents();
    QCOMPARE(f.bracket->info.workingImage.data, bracketImage.data);
    QCOMPARE(f.board->info.workingImage.data, boardImage.data);
    QCOMPARE(f.ui()->gv_input->shownImage()->pixel(0, 0), qRgb(2, 2, 2)); // station 2's own image
}

void TestMainFrameCapture::noTaskKeepsTheStream()
{
    TwoStations f;
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.board));
    QVERIFY(f.window->OnSnapImage());
    // A solution node has no station: the stream goes on and is only shown.
    QVERIFY(f.clickNode(f.ui()->treeWidget->topLevelItem(0)));
    QVERIFY(!Access::currentTask(*f.window));
    f.camera1->deliver(numberedFrame(1, 5));
    QCOMPARE(f.ui()->gv_input->imageSize, QSize(8, 6));
    QVERIFY(f.stop()->isEnabled());
    QCOMPARE(cameraOf(f.board->info.workingImage), -1);
}

void TestMainFrameCapture::stopFreezesTheLastFrame_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<bool>("threaded");
    QTest::newRow("frames on the GUI thread") << false << false;
    QTest::newRow("frames from a camera thread") << false << true;
    QTest::newRow("auto run, camera thread") << true << true;
}

void TestMainFrameCapture::stopFreezesTheLastFrame()
{
    QFETCH(bool, autoRun);
    QFETCH(bool, threaded);
    TwoStations f;
    f.board->addAlgorithm(5, QStringLiteral("Blob"), 0)->addOutput(1, QStringLiteral("count"), INT, 3);
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.board));
    QVERIFY(!f.stop()->isEnabled());
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    QVERIFY(f.stop()->isEnabled());
    if (autoRun)
        f.ui()->actionAutoRun->setChecked(true);
    QLabel* frameRate = f.window->findChild<QLabel*>(QStringLiteral("label_frameRate"));
    QVERIFY(frameRate);

    std::unique_ptr<Stream> stream;
    if (threaded) {
        stream = std::make_unique<Stream>(f.camera1, 1);
        if (autoRun)
            QTRY_VERIFY_WITH_TIMEOUT(!frameRate->text().isEmpty(), kPatienceMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(cameraOf(f.board->info.workingImage), 1, kPatienceMs);
    } else {
        f.camera1->deliver(numberedFrame(1, 41));
        QCOMPARE(numberOf(f.board->info.workingImage), 41);
    }

    QTest::mouseClick(f.stop(), Qt::LeftButton);
    QVERIFY(f.camera1->callbackOf(f.window.get()) == &rk::ignoreCameraFrame);
    QCOMPARE(f.camera1->nullRegistrations, 0);
    QVERIFY(!f.stop()->isEnabled());
    QCOMPARE(f.ui()->statusBar->currentMessage(), QStringLiteral("已停止拍摄"));
    QVERIFY(frameRate->text().isEmpty());
    // The last frame shown stays the working image; nothing replaces it any more.
    const cv::Mat held = f.board->info.workingImage;
    QCOMPARE(cameraOf(held), 1);
    if (!threaded)
        f.camera1->deliver(numberedFrame(1, 42)); // reaches the ignoring callback only
    QVERIFY(staysFor(f.board->info.workingImage, held, kQuietMs));
    QCOMPARE(f.ui()->gv_input->shownImage()->pixel(0, 0), qRgb(1, (numberOf(held) >> 8) & 0xff, numberOf(held) & 0xff));
    QVERIFY(frameRate->text().isEmpty());

    // "拍摄" starts again.
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    QVERIFY(f.stop()->isEnabled());
    if (!threaded)
        f.camera1->deliver(numberedFrame(1, 43));
    QTRY_VERIFY_WITH_TIMEOUT(f.board->info.workingImage.data != held.data, kPatienceMs);
}

// A second press registers the same callback again (a camera that sends a frame per
// registration sends the next one); one press of "停止拍摄" stops it.
void TestMainFrameCapture::secondCaptureKeepsOneRegistration()
{
    TwoStations f;
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.board));
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    const ImageCallback first = f.camera1->callbackOf(f.window.get());
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    QCOMPARE(f.camera1->registrations, 2);
    QCOMPARE(f.camera1->receiverCount(), 1);
    QVERIFY(f.camera1->callbackOf(f.window.get()) == first);
    f.camera1->deliver(numberedFrame(1, 9));
    QCOMPARE(numberOf(f.board->info.workingImage), 9);
    QTest::mouseClick(f.stop(), Qt::LeftButton);
    QVERIFY(f.camera1->callbackOf(f.window.get()) == &rk::ignoreCameraFrame);
    f.camera1->deliver(numberedFrame(1, 10));
    QCOMPARE(numberOf(f.board->info.workingImage), 9);
}

void TestMainFrameCapture::refusedCameraLeavesStopDisabled()
{
    TwoStations f;
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.board));
    rktest::activeFault() = rktest::Fault::Refusals;
    const bool snapped = f.window->OnSnapImage();
    rktest::activeFault() = rktest::Fault::None;
    QVERIFY(snapped); // the camera was found; the host's answer is its own
    QVERIFY(!f.stop()->isEnabled());
    QVERIFY(!f.camera1->callbackOf(f.window.get()));
}

void TestMainFrameCapture::recordKeepsTheShownFrames_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("kept");
    QTest::newRow("every frame") << 1 << 3 << 3;
    QTest::newRow("every second") << 2 << 5 << 3;
}

void TestMainFrameCapture::recordKeepsTheShownFrames()
{
    QFETCH(int, every);
    QFETCH(int, frames);
    QFETCH(int, kept);
    CurrentDir current;
    TwoStations f;
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.board));
    QVERIFY(!f.record()->isEnabled()); // nothing streams yet
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    QVERIFY(f.record()->isEnabled());
    f.ui()->spinBox_recordEvery->setValue(every);
    QTest::mouseClick(f.record(), Qt::LeftButton);
    QVERIFY2(f.record()->isChecked(), qPrintable(f.ui()->statusBar->currentMessage()));
    QVERIFY(Access::recorder(*f.window)->isRecording());
    for (int n = 1; n <= frames; ++n)
        f.camera1->deliver(numberedFrame(1, n));
    Access::recorder(*f.window)->waitUntilWritten();
    const QStringList files = current.pngs(QStringLiteral("board-holes"));
    QCOMPARE(Access::recorder(*f.window)->written(), quint64(kept));
    QCOMPARE(files.size(), kept);
    // The first file holds the first frame, as shown.
    const cv::Mat first = rk::imagefiles::read(
        current.dir.filePath(QStringLiteral("captures/board-holes/") + files.first()).toLocal8Bit().toStdString(),
        cv::IMREAD_UNCHANGED);
    QCOMPARE(numberOf(first), 1);
    QLabel* counts = f.window->findChild<QLabel*>(QStringLiteral("label_record"));
    QVERIFY(counts);
    QTRY_COMPARE(counts->text(), QStringLiteral("录制 %1 张，跳过 0").arg(kept));
}

void TestMainFrameCapture::recordingEnds_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("停止拍摄") << "stop";
    QTest::newRow("another task of the station") << "task";
    QTest::newRow("a task of another station") << "station";
}

void TestMainFrameCapture::recordingEnds()
{
    QFETCH(QString, by);
    CurrentDir current;
    TwoStations f;
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.board));
    QTest::mouseClick(f.capture(), Qt::LeftButton);
    QTest::mouseClick(f.record(), Qt::LeftButton);
    f.camera1->deliver(numberedFrame(1, 1));
    if (by == QLatin1String("stop"))
        QTest::mouseClick(f.stop(), Qt::LeftButton);
    else
        QVERIFY(f.clickTask(by == QLatin1String("task") ? f.washers : f.bracket));
    QVERIFY(!f.record()->isChecked());
    // The camera of the station still streams into the other task: nothing more is kept.
    f.camera1->deliver(numberedFrame(1, 2));
    Access::recorder(*f.window)->waitUntilWritten();
    QCOMPARE(current.pngs(QStringLiteral("board-holes")).size(), 1);
    QVERIFY(current.pngs(QStringLiteral("washer-centre")).isEmpty());
    QCOMPARE(f.record()->isEnabled(), by == QLatin1String("task"));
}

void TestMainFrameCapture::saveCurrentImage()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir dir;
    TwoStations f;
    cv::Mat deep(5, 7, CV_16UC1);
    cv::randu(deep, 0, 65535);
    f.board->info.workingImage = deep;
    f.board->info.imageFolder = dir.path();
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.board));
    rktest::MenuEntries entries;
    rktest::chooseMenuEntry(QStringLiteral("saveImageAction"), &entries);
    rktest::answerFileDialog(dir.filePath(QStringLiteral("kept")));
    QVERIFY(f.window->OnListWidgetPopMenu(QPoint()));
    QCOMPARE(entries.texts, (QStringList{QStringLiteral("加载标定图片"), QStringLiteral("保存当前图片...")}));
    const cv::Mat read = rk::imagefiles::read(dir.filePath(QStringLiteral("kept.png")).toLocal8Bit().toStdString(),
                                              cv::IMREAD_UNCHANGED);
    QCOMPARE(read.type(), CV_16UC1);
    QCOMPARE(cv::norm(read, deep, cv::NORM_INF), 0.0);
}

QTEST_MAIN(TestMainFrameCapture)
#include "test_mainframe_capture.moc"
