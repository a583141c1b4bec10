// SPDX-License-Identifier: Apache-2.0
// The validation window on a labelled set: the summary and the flips after a limit change,
// the task left as it was, stop within one image, no auto run meanwhile, the bound on decoded
// images, a clicked row run in the window, CSV, folders remembered per task.
#include "roi/roisettings.h"
#include "validation/dsglimitsdlg.h"
#include "validation/dsgvalidatewnd.h"
#include "verdict/limitsfile.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include <opencv2/imgcodecs.hpp>

namespace {

constexpr int kBlobId = 5;
constexpr int kRunWaitMs = 20000;

void writeGrey(const QString& path, int value)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(cv::imwrite(path.toLocal8Bit().toStdString(), cv::Mat(6, 8, CV_8UC1, cv::Scalar(value))));
}

QStringList column(QTableWidget* table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << table->item(r, c)->text();
    return texts;
}

} // namespace

class TestMainFrameValidate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
    void init();
    void cleanup();
    void labelledSetAndFlips();
    void stopWithinOneImage();
    void noAutoRunWhileValidating();
    void decodedImagesBounded();
    void clickedRowRunsInTheWindow();
    void foldersRememberedPerTask();
    void nothingToRun();
    void imageListAsTheSet();

private:
    // Task A with an algorithm whose count output is the run image's first pixel, and the
    // limit count >= 100; the window opened through its action.
    rk::CDsgValidateWnd* open(FrameFixture& f);
    bool runAndWait(rk::CDsgValidateWnd* wnd);
    std::unique_ptr<QTemporaryDir> dir;
    rktest::TestAlgorithm* blob = nullptr;
};

void TestMainFrameValidate::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // 误判: OK/c; 漏检: NG/e; other/f has no label.
    writeGrey(dir->filePath("set/OK/a.png"), 150);
    writeGrey(dir->filePath("set/OK/b.png"), 150);
    writeGrey(dir->filePath("set/OK/c.png"), 50);
    writeGrey(dir->filePath("set/NG/d.png"), 20);
    writeGrey(dir->filePath("set/NG/e.png"), 120);
    writeGrey(dir->filePath("set/other/f.png"), 200);
    rk::LimitsFile limits(dir->filePath("limits.json"));
    rk::OutputLimit atLeast100;
    atLeast100.minimum = 100;
    QVERIFY(limits.setLimits("TaskA", kBlobId, {{"count", atLeast100}}));
}

void TestMainFrameValidate::cleanup()
{
    rktest::cancelPendingModalActions();
    dir.reset();
}

rk::CDsgValidateWnd* TestMainFrameValidate::open(FrameFixture& f)
{
    blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    blob->addOutput(1, QStringLiteral("count"), INT, 0);
    blob->addOutput(2, QStringLiteral("picture"), IMAGE, QVariant());
    blob->onRun = [task = f.taskA](rktest::TestAlgorithm* a) {
        const cv::Mat& image = task->info.runImage;
        a->outputs[0]->value = image.empty() ? -1 : int(image.at<uchar>(0, 0));
    };
    f.taskA->info.workingImage = cv::Mat(10, 10, CV_8UC1, cv::Scalar(7));
    f.taskA->info.imageName = QStringLiteral("mine.bmp");
    f.window->setLimitsFile(dir->filePath("limits.json"));
    if (!f.open() || !f.clickTask(f.taskA))
        return nullptr;
    f.clickAlgorithm(0);
    f.ui()->actionValidate->trigger();
    return f.window->validationWindow();
}

bool TestMainFrameValidate::runAndWait(rk::CDsgValidateWnd* wnd)
{
    QSignalSpy finished(wnd, &rk::CDsgValidateWnd::sgRunFinished);
    if (!wnd->runAll())
        return false;
    return finished.wait(kRunWaitMs);
}

void TestMainFrameValidate::labelledSetAndFlips()
{
    FrameFixture f;
    rk::CDsgValidateWnd* wnd = open(f);
    QVERIFY(wnd);
    QVERIFY(wnd->isVisible());
    QCOMPARE(wnd->windowTitle(), QStringLiteral("批量验证 - TaskA"));
    QVERIFY(wnd->addImageFolder(dir->filePath("set")));
    QCOMPARE(wnd->images().size(), 6);

    const cv::Mat working = f.taskA->info.workingImage;
    const cv::Mat run = f.taskA->info.runImage;
    const QSize shown = f.ui()->gv_input->imageSize;
    const QSize output = f.ui()->gv_output->imageSize;
    const QString log = f.ui()->textEdit->toPlainText();
    QVERIFY(runAndWait(wnd));
    QCOMPARE(blob->runCalls, 6);
    QCOMPARE(wnd->summary(), QStringLiteral("共 6 张：OK 4，NG 2，错误 0；与标签不符 2（误判 1，漏检 1）"));
    QCOMPARE(f.window->findChild<QLabel*>("label_validationSummary")->text(), wnd->summary());

    // Nothing of the task or the window changed.
    QCOMPARE(f.taskA->info.workingImage.data, working.data);
    QCOMPARE(f.taskA->info.runImage.data, run.data);
    QCOMPARE(f.taskA->info.imageName, QStringLiteral("mine.bmp"));
    QCOMPARE(f.ui()->gv_input->imageSize, shown);
    QCOMPARE(f.ui()->gv_output->imageSize, output);
    QCOMPARE(f.ui()->textEdit->toPlainText(), log);

    auto* table = wnd->findChild<QTableWidget*>("tableValidation");
    table->sortItems(0);
    QCOMPARE(column(table, 0),
             (QStringList{"NG/d.png", "NG/e.png", "OK/a.png", "OK/b.png", "OK/c.png", "other/f.png"}));
    QCOMPARE(column(table, 1), (QStringList{"NG", "NG", "OK", "OK", "OK", ""}));
    QCOMPARE(column(table, 2), (QStringList{"NG", "OK", "OK", "OK", "NG", "OK"}));
    QCOMPARE(column(table, 4), (QStringList{"20", "120", "150", "150", "50", "200"}));
    QVERIFY(table->item(0, 2)->background() != table->item(1, 2)->background());
    wnd->findChild<QCheckBox*>("checkBox_onlyMismatch")->setChecked(true);
    QStringList visible;
    for (int r = 0; r < table->rowCount(); ++r)
        if (!table->isRowHidden(r))
            visible << table->item(r, 0)->text();
    QCOMPARE(visible, (QStringList{"NG/e.png", "OK/c.png"}));

    // A lower limit through the dialog re-runs the set by itself.
    wnd->findChild<QCheckBox*>("checkBox_autoValidate")->setChecked(true);
    QSignalSpy finished(wnd, &rk::CDsgValidateWnd::sgRunFinished);
    rktest::runWhenModalOf<rk::CDsgLimitsDlg>([](rk::CDsgLimitsDlg* dlg) {
        dlg->minimumField(0)->setText("40");
        QTest::mouseClick(dlg->findChild<QPushButton*>("pushButton_ok"), Qt::LeftButton);
    });
    QVERIFY(f.window->editLimits());
    QVERIFY(finished.count() == 1 || finished.wait(kRunWaitMs));
    QCOMPARE(wnd->summary(), QStringLiteral("共 6 张：OK 5，NG 1，错误 0；与标签不符 1（误判 0，漏检 1）；"
                                            "与上次相比：1 张改变（变好 1，变坏 0）"));
    table->sortItems(0);
    QCOMPARE(column(table, 3), (QStringList{"", "", "", "", "▲", ""}));

    const QString csvPath = dir->filePath("out/results.csv");
    QVERIFY(!wnd->exportCsv(csvPath)); // no such folder
    QVERIFY(wnd->exportCsv(dir->filePath("results.csv")));
    QFile csv(dir->filePath("results.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("file,label,verdict,count,ms"));
    QVERIFY2(lines[1].startsWith("NG/d.png,NG,NG,20,"), qPrintable(lines[1]));
    QVERIFY2(lines[6].startsWith("other/f.png,,OK,200,"), qPrintable(lines[6]));
}

void TestMainFrameValidate::stopWithinOneImage()
{
    FrameFixture f;
    rk::CDsgValidateWnd* wnd = open(f);
    QVERIFY(wnd);
    QVERIFY(wnd->addImageFolder(dir->filePath("set")));
    const auto count = blob->onRun;
    blob->onRun = [&](rktest::TestAlgorithm* a) {
        count(a);
        if (a->runCalls == 2)
            wnd->stop();
    };
    QVERIFY(runAndWait(wnd));
    QCOMPARE(blob->runCalls, 2);
    QCOMPARE(wnd->results().size(), 2);
    QVERIFY(wnd->summary().startsWith(QStringLiteral("共 2 张")));
    QCOMPARE(f.taskA->info.imageName, QStringLiteral("mine.bmp"));
}

void TestMainFrameValidate::noAutoRunWhileValidating()
{
    FrameFixture f;
    rk::CDsgValidateWnd* wnd = open(f);
    QVERIFY(wnd);
    QVERIFY(wnd->addImageFolder(dir->filePath("set")));
    QVERIFY(f.window->OnSnapImage());
    f.ui()->actionAutoRun->setChecked(true);
    const int before = blob->runCalls;
    rktest::TestCamera* camera = f.host.cameraManager.cameras[1].get();
    const auto count = blob->onRun;
    blob->onRun = [&](rktest::TestAlgorithm* a) {
        count(a);
        camera->deliver(QImage(8, 6, QImage::Format_RGB32));
    };
    QVERIFY(runAndWait(wnd));
    QCOMPARE(blob->runCalls - before, 6);
    QCOMPARE(wnd->results().size(), 6);
}

void TestMainFrameValidate::decodedImagesBounded()
{
    for (int i = 0; i < 30; ++i)
        writeGrey(dir->filePath(QStringLiteral("many/good/%1.png").arg(i, 2, 10, QLatin1Char('0'))), 150);
    FrameFixture f;
    rk::CDsgValidateWnd* wnd = open(f);
    QVERIFY(wnd);
    QVERIFY(wnd->addImageFolder(dir->filePath("many")));
    QVERIFY(runAndWait(wnd));
    QCOMPARE(wnd->results().size(), 30);
    QVERIFY(wnd->mostImagesHeld() <= rk::ImagePrefetch::kAhead);
    QVERIFY(wnd->mostImagesHeld() > 0);
    QVERIFY(wnd->summary().startsWith(QStringLiteral("共 30 张：OK 30")));
}

void TestMainFrameValidate::clickedRowRunsInTheWindow()
{
    FrameFixture f;
    rk::CDsgValidateWnd* wnd = open(f);
    QVERIFY(wnd);
    QVERIFY(wnd->addImageFolder(dir->filePath("set/OK")));
    QVERIFY(runAndWait(wnd));
    auto* table = wnd->findChild<QTableWidget*>("tableValidation");
    table->sortItems(0);
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("c.png"));
    const int runs = blob->runCalls;
    FrameFixture::clickCell(table, 2, 0);
    QCOMPARE(blob->runCalls, runs + 1);
    QCOMPARE(f.ui()->gv_input->imageSize, QSize(8, 6));
    QCOMPARE(f.taskA->info.imageName, QStringLiteral("c.png"));
    const QString last = f.ui()->textEdit->toPlainText().split('\n').last();
    QVERIFY2(last.endsWith("判定:NG(count=50<100)"), qPrintable(last));
}

void TestMainFrameValidate::foldersRememberedPerTask()
{
    // Both windows share one settings file, as two sessions in one folder do.
    {
        FrameFixture f;
        rk::setRoiSettingsPath(dir->filePath("set.ini"));
        rk::CDsgValidateWnd* wnd = open(f);
        QVERIFY(wnd);
        QVERIFY(wnd->addImageFolder(dir->filePath("set/NG")));

        QVERIFY(!wnd->addImageFolder(dir->filePath("none")));
        QCOMPARE(wnd->images().size(), 2);
        // The other task has its own set.
        QVERIFY(f.clickTask(f.taskB));
        QCOMPARE(wnd->windowTitle(), QStringLiteral("批量验证 - TaskB"));
        QVERIFY(wnd->images().isEmpty());
    }
    FrameFixture again;
    rk::setRoiSettingsPath(dir->filePath("set.ini"));
    rk::CDsgValidateWnd* wnd = open(again);
    QVERIFY(wnd);
    QCOMPARE(wnd->images().size(), 2);
    QCOMPARE(wnd->images()[0].label, rk::Label::Ng);
    QTest::mouseClick(wnd->findChild<QPushButton*>("pushButton_clear"), Qt::LeftButton);
    QVERIFY(wnd->images().isEmpty());
    QVERIFY(!wnd->runAll());
}

void TestMainFrameValidate::nothingToRun()
{
    rk::CDsgValidateWnd wnd;
    QVERIFY(!wnd.runAll());
    QVERIFY(!wnd.useImageList());
    QVERIFY(wnd.summary().startsWith(QStringLiteral("共 0 张")));
}

void TestMainFrameValidate::imageListAsTheSet()
{
    FrameFixture f;
    rk::CDsgValidateWnd* wnd = open(f);
    QVERIFY(wnd);
    f.taskA->info.imageFolder = dir->filePath("set/OK");
    rktest::answerFileDialog(QStringLiteral("\"a.png\" \"c.png\""));
    QVERIFY(f.window->OnBatchLoadImage(true));
    QCOMPARE(f.ui()->listWidget->count(), 2);
    const cv::Mat working = f.taskA->info.workingImage;
    QVERIFY(wnd->useImageList());
    QCOMPARE(wnd->images().size(), 2);
    QCOMPARE(wnd->images()[1].label, rk::Label::Ok);
    QVERIFY(runAndWait(wnd));
    QCOMPARE(wnd->summary(), QStringLiteral("共 2 张：OK 1，NG 1，错误 0；与标签不符 1（误判 1，漏检 0）"));
    QCOMPARE(f.taskA->info.workingImage.data, working.data);
}

QTEST_MAIN(TestMainFrameValidate)
#include "test_mainframe_validate.moc"
