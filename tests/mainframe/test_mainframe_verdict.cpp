// SPDX-License-Identifier: Apache-2.0
// Verdicts in the main window: limits set through "判定条件...", the badge over the output
// viewer and the verdict part of the log after a run, live counts over camera frames, the
// limits file (the designer's own, a host's, a broken one) and the limit fields' validation.
#include "plugin/detectorui.h"
#include "validation/dsglimitsdlg.h"
#include "validation/verdictbadge.h"
#include "verdict/limitsfile.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

using rk::AlgorithmLimits;
using rk::OutputLimit;

Q_DECLARE_METATYPE(rk::AlgorithmLimits)

namespace {

constexpr int kBlobId = 5;

OutputLimit range(std::optional<double> minimum, std::optional<double> maximum)
{
    OutputLimit limit;
    limit.minimum = minimum;
    limit.maximum = maximum;
    return limit;
}

OutputLimit mustBe(rk::BoolLimit value)
{
    OutputLimit limit;
    limit.mustBe = value;
    return limit;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

rk::VerdictBadge* badgeOf(FrameFixture& f) { return f.window->findChild<rk::VerdictBadge*>("label_verdictBadge"); }

QPushButton* countsOf(FrameFixture& f) { return f.window->findChild<QPushButton*>("button_liveCounts"); }

// The last paragraph of the log as plain text.
QString lastLogLine(FrameFixture& f) { return f.ui()->textEdit->toPlainText().split('\n').last(); }

} // namespace

class TestMainFrameVerdict : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void limitsFromTheMenu();
    void verdictOfARun_data();
    void verdictOfARun();
    void liveCounts();
    void hostNamesTheLimitsFile();
    void brokenFileReportedOnce();
    void limitFields_data();
    void limitFields();
    void cancelKeepsLimits();

private:
    rktest::TestAlgorithm* openOnBlob(FrameFixture& f);
    std::unique_ptr<QTemporaryDir> dir;
};

void TestMainFrameVerdict::init() { dir = std::make_unique<QTemporaryDir>(); }

void TestMainFrameVerdict::cleanup()
{
    rktest::cancelPendingModalActions();
    dir.reset();
}

rktest::TestAlgorithm* TestMainFrameVerdict::openOnBlob(FrameFixture& f)
{
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    blob->addOutput(1, QStringLiteral("count"), INT, 14);
    blob->addOutput(2, QStringLiteral("found"), BOOLEAN, true);
    blob->addOutput(3, QStringLiteral("name"), STRING, QStringLiteral("x"));
    f.taskA->info.workingImage = cv::Mat(10, 10, CV_8UC1, cv::Scalar(7));
    f.taskA->info.imageName = QStringLiteral("a.bmp");
    f.window->setLimitsFile(dir->filePath("limits.json"));
    if (!f.open() || !f.clickTask(f.taskA))
        return nullptr;
    f.clickAlgorithm(0);
    return blob;
}

void TestMainFrameVerdict::limitsFromTheMenu()
{
    FrameFixture f;
    QVERIFY(openOnBlob(f));
    QStringList shownNames, shownLast;
    bool okEnabledOnBadText = true;
    rktest::chooseMenuEntry(QStringLiteral("limitsAction"));
    rktest::runWhenModalOf<rk::CDsgLimitsDlg>([&](rk::CDsgLimitsDlg* dlg) {
        auto* table = dlg->findChild<QTableWidget*>("tableLimits");
        for (int r = 0; r < table->rowCount(); ++r) {
            shownNames << table->item(r, 0)->text();
            shownLast << table->item(r, 2)->text();
        }
        QTest::keyClicks(dlg->minimumField(0), "1x");
        okEnabledOnBadText = dlg->findChild<QPushButton*>("pushButton_ok")->isEnabled();
        dlg->minimumField(0)->clear();
        QTest::keyClicks(dlg->minimumField(0), "15");
        dlg->mustBeChoice(1)->setCurrentIndex(1);
        QTest::mouseClick(dlg->findChild<QPushButton*>("pushButton_ok"), Qt::LeftButton);
    });
    QVERIFY(f.window->OnParamPopMenu(QPoint()));
    QCOMPARE(shownNames, (QStringList{"count", "found", "name"}));
    QCOMPARE(shownLast, (QStringList{"14", "true", "x"}));
    QVERIFY(!okEnabledOnBadText);

    const AlgorithmLimits expected{{"count", range(15, std::nullopt)}, {"found", mustBe(rk::BoolLimit::MustBeTrue)}};
    QCOMPARE(f.window->limits().limits("TaskA", kBlobId), expected);
    rk::LimitsFile onDisk(dir->filePath("limits.json"));
    QVERIFY(onDisk.load());
    QCOMPARE(onDisk.limits("TaskA", kBlobId), expected);
}

void TestMainFrameVerdict::verdictOfARun_data()
{
    QTest::addColumn<AlgorithmLimits>("limits");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("logEnd");

    QTest::newRow("no limits") << AlgorithmLimits() << true << QString() << "name:x";
    QTest::newRow("within") << AlgorithmLimits{{"count", range(10, 20)}} << true << "OK"
                            << "name:x,判定:OK";
    QTest::newRow("below minimum") << AlgorithmLimits{{"count", range(15, std::nullopt)}} << true << "NG"
                                   << "name:x,判定:NG(count=14<15)";
    QTest::newRow("boolean") << AlgorithmLimits{{"found", mustBe(rk::BoolLimit::MustBeFalse)}} << true << "NG"
                             << "name:x,判定:NG(found=true(须为假))";
    QTest::newRow("failed run") << AlgorithmLimits{{"count", range(10, 20)}} << false << "错误"
                                << "加载算法失败,请检查是否配置相应的算法库";
    QTest::newRow("failed run, no limits") << AlgorithmLimits() << false << "错误"
                                           << "加载算法失败,请检查是否配置相应的算法库";
}

void TestMainFrameVerdict::verdictOfARun()
{
    QFETCH(AlgorithmLimits, limits);
    QFETCH(bool, runs);
    QFETCH(QString, badge);
    QFETCH(QString, logEnd);
    rk::LimitsFile file(dir->filePath("limits.json"));
    QVERIFY(file.setLimits("TaskA", kBlobId, limits) || limits.isEmpty());
    FrameFixture f;
    rktest::TestAlgorithm* blob = openOnBlob(f);
    QVERIFY(blob);
    blob->runResult = runs;
    QCOMPARE(f.window->OnRunAlgo(), runs);

    rk::VerdictBadge* shown = badgeOf(f);
    QVERIFY(shown);
    QCOMPARE(shown->isVisible(), !badge.isEmpty());
    if (!badge.isEmpty())
        QCOMPARE(shown->text(), badge);
    // The badge sits in the output viewer's top right corner.
    if (shown->isVisible()) {
        QVERIFY(shown->geometry().right() > f.ui()->gv_output->width() / 2);
        QVERIFY(shown->geometry().top() < f.ui()->gv_output->height() / 2);
    }
    const QString line = lastLogLine(f);
    QVERIFY2(line.endsWith(logEnd), qPrintable(line));
    // The entry's own parts come first, unchanged.
    if (runs)
        QVERIFY2(line.contains("算法名称:Blob,图片名称:a.bmp,count:14,found:true,name:x"), qPrintable(line));
    // An NG part is red, as the values are.
    if (badge == QLatin1String("NG"))
        QVERIFY(f.ui()->textEdit->toHtml().contains("color:#ff0000;\">判定:NG("));
}

void TestMainFrameVerdict::liveCounts()
{
    rk::LimitsFile file(dir->filePath("limits.json"));
    QVERIFY(file.setLimits("TaskA", kBlobId, {{"count", range(10, std::nullopt)}}));
    FrameFixture f;
    rktest::TestAlgorithm* blob = openOnBlob(f);
    QVERIFY(blob);
    // Each run gives the count of the next frame: 12, 5, 30.
    const QList<int> counts{12, 5, 30};
    int run = 0;
    blob->onRun = [&](rktest::TestAlgorithm* a) {
        a->outputs[0]->value = counts.value(run++ % counts.size());
    };
    QVERIFY(f.window->OnSnapImage());
    rktest::TestCamera* camera = f.host.cameraManager.cameras[1].get();

    // A run by hand and frames without auto run do not count.
    QVERIFY(f.window->OnRunAlgo());
    camera->deliver(QImage(8, 6, QImage::Format_RGB32));
    QTRY_VERIFY(f.taskA->info.workingImage.cols == 8);
    QVERIFY(!countsOf(f)->isVisible());

    run = 0;
    f.ui()->actionAutoRun->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        const int before = blob->runCalls;
        camera->deliver(QImage(8 + i, 6, QImage::Format_RGB32));
        QTRY_VERIFY(blob->runCalls > before);
    }
    QVERIFY(countsOf(f)->isVisible());
    QCOMPARE(countsOf(f)->text(), QStringLiteral("OK 2  NG 1  合格率 66.7 %"));
    QCOMPARE(f.window->liveVerdicts().okCount(), 2);

    QTest::mouseClick(countsOf(f), Qt::LeftButton);
    QCOMPARE(countsOf(f)->text(), QStringLiteral("OK 0  NG 0  合格率 - %"));
    camera->deliver(QImage(20, 6, QImage::Format_RGB32));
    QTRY_COMPARE(countsOf(f)->text(), QStringLiteral("OK 1  NG 0  合格率 100.0 %"));
}

void TestMainFrameVerdict::hostNamesTheLimitsFile()
{
    const QString hostFile = dir->filePath("host-limits.json");
    rk::LimitsFile file(hostFile);
    QVERIFY(file.setLimits("TaskA", kBlobId, {{"count", range(std::nullopt, 3)}}));
    CDetectorUI designer;
    QVERIFY(designer.SetOptions(QVariantMap{{"limitsFile", hostFile}}));
    QCOMPARE(designer.mainWindow()->limits().path(), hostFile);
    QCOMPARE(designer.mainWindow()->limits().limits("TaskA", kBlobId),
             (AlgorithmLimits{{"count", range(std::nullopt, 3)}}));
    // Other options leave the file as it is.
    QVERIFY(designer.SetOptions(QVariantMap{{"roiShapes", QStringList()}}));
    QCOMPARE(designer.mainWindow()->limits().path(), hostFile);
}

void TestMainFrameVerdict::brokenFileReportedOnce()
{
    const QString path = dir->filePath("limits.json");
    const QByteArray broken("{\"tasks\": [");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(broken);
    out.close();
    // The designer's own file: limits.json in the current directory, read at binding.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    FrameFixture f;
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    blob->addOutput(1, QStringLiteral("count"), INT, 14);
    f.taskA->info.workingImage = cv::Mat(10, 10, CV_8UC1, cv::Scalar(7));
    const bool opened = f.open();
    QDir::setCurrent(before);
    QVERIFY(opened);
    QCOMPARE(f.window->limits().path(), QDir(dir->path()).absoluteFilePath("limits.json"));
    QVERIFY2(f.ui()->statusBar->currentMessage().contains("limits.json"),
             qPrintable(f.ui()->statusBar->currentMessage()));
    f.ui()->statusBar->clearMessage();
    QVERIFY(f.bind());
    QVERIFY(f.ui()->statusBar->currentMessage().isEmpty());
    QVERIFY(f.clickTask(f.taskA));
    f.clickAlgorithm(0);
    QVERIFY(f.window->OnRunAlgo());
    QVERIFY(!badgeOf(f)->isVisible());
    QCOMPARE(readAll(path), broken);

    // The next change replaces it.
    rktest::runWhenModalOf<rk::CDsgLimitsDlg>([](rk::CDsgLimitsDlg* dlg) {
        QTest::keyClicks(dlg->maximumField(0), "20");
        QTest::mouseClick(dlg->findChild<QPushButton*>("pushButton_ok"), Qt::LeftButton);
    });
    QVERIFY(f.window->editLimits());
    rk::LimitsFile again(path);
    QVERIFY(again.load());
    QCOMPARE(again.limits("TaskA", kBlobId), (AlgorithmLimits{{"count", range(std::nullopt, 20)}}));
}

void TestMainFrameVerdict::limitFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<bool>("valid");
    QTest::newRow("int range") << int(INT) << "3"
                               << "12" << true;
    QTest::newRow("int empty") << int(INT) << ""
                               << "" << true;
    QTest::newRow("int blanks") << int(INT) << "  "
                                << " 4 " << true;
    QTest::newRow("int negative") << int(INT) << "-4"
                                  << "" << true;
    QTest::newRow("int with a fraction") << int(INT) << "1.5"
                                         << "" << false;
    QTest::newRow("int text") << int(INT) << ""
                              << "abc" << false;
    QTest::newRow("inverted") << int(INT) << "5"
                              << "3" << false;
    QTest::newRow("equal bounds") << int(INT) << "5"
                                  << "5" << true;
    QTest::newRow("double") << int(DOUBLE) << "0.25"
                            << "2.5e1" << true;
    QTest::newRow("double comma") << int(DOUBLE) << "0,25"
                                  << "" << false;
    QTest::newRow("double nan") << int(DOUBLE) << "nan"
                                << "" << false;
    QTest::newRow("double inf") << int(DOUBLE) << ""
                                << "inf" << false;
    QTest::newRow("double inverted") << int(DOUBLE) << "2.5"
                                     << "2.4" << false;
}

void TestMainFrameVerdict::limitFields()
{
    QFETCH(int, type);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(bool, valid);
    rk::CDsgLimitsDlg dlg;
    AlgorithmLimits limits;
    bool okEnabled = !valid;
    QString minimumStyle;
    rktest::runWhenModalOf<rk::CDsgLimitsDlg>([&](rk::CDsgLimitsDlg* shown) {
        QTest::keyClicks(shown->minimumField(0), minimum);
        QTest::keyClicks(shown->maximumField(0), maximum);
        auto* ok = shown->findChild<QPushButton*>("pushButton_ok");
        okEnabled = ok->isEnabled();
        minimumStyle = shown->minimumField(0)->styleSheet();
        if (ok->isEnabled())
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            shown->reject();
    });
    const bool accepted = dlg.editLimits("Blob", {{"value", type, "1"}}, &limits);
    QCOMPARE(okEnabled, valid);
    QCOMPARE(accepted, valid);
    if (!valid && (minimum == "5" || minimum == "2.5" || !minimum.trimmed().isEmpty()))
        QVERIFY(!minimumStyle.isEmpty());
    if (valid && !minimum.trimmed().isEmpty())
        QCOMPARE(*limits.value("value").minimum, QLocale::c().toDouble(minimum.trimmed()));
    if (valid && minimum.trimmed().isEmpty() && maximum.trimmed().isEmpty())
        QVERIFY(limits.isEmpty());
}

void TestMainFrameVerdict::cancelKeepsLimits()
{
    rk::CDsgLimitsDlg dlg;
    AlgorithmLimits limits{{"count", range(1, 2)}, {"gone", range(3, 4)}};
    const AlgorithmLimits before = limits;
    rktest::runWhenModalOf<rk::CDsgLimitsDlg>([](rk::CDsgLimitsDlg* shown) {
        QCOMPARE(shown->minimumField(0)->text(), QStringLiteral("1"));
        shown->minimumField(0)->setText("0");
        QTest::mouseClick(shown->findChild<QPushButton*>("pushButton_cancel"), Qt::LeftButton);
    });
    QVERIFY(!dlg.editLimits("Blob", {{"count", INT, "1"}}, &limits));
    QCOMPARE(limits, before);
    // OK keeps the limits of outputs the algorithm no longer lists.
    rktest::runWhenModalOf<rk::CDsgLimitsDlg>([](rk::CDsgLimitsDlg* shown) {
        shown->minimumField(0)->setText("0");
        QTest::mouseClick(shown->findChild<QPushButton*>("pushButton_ok"), Qt::LeftButton);
    });
    QVERIFY(dlg.editLimits("Blob", {{"count", INT, "1"}}, &limits));
    QCOMPARE(limits, (AlgorithmLimits{{"count", range(0, 2)}, {"gone", range(3, 4)}}));
}

QTEST_MAIN(TestMainFrameVerdict)
#include "test_mainframe_verdict.moc"
