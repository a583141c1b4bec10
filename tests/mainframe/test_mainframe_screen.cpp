// SPDX-License-Identifier: Apache-2.0
// Every window and dialog of the designer opens within its screen's available area, with its
// OK and Cancel in reach. ctest runs this suite on the offscreen screen (800 x 600) and on a
// 1600 x 1000 X screen at QT_SCALE_FACTOR=2 (800 x 500 device-independent pixels), where the
// form sizes do not fit.
#include "dialoganswers.h"
#include "windowfixture.h"

#include "imaging/screenfit.h"
#include "params/dsgalgorithmparammgrdlg.h"
#include "roi/dsgroidlg.h"
#include "support/roidata.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <functional>

namespace {

constexpr int kBlobId = 5;

// Where a window opened and where its buttons were, in global coordinates.
struct Opened {
    bool shown = false;
    QRect frame;
    QList<QRect> buttons;
};

Opened recordWindow(QWidget* window, const QStringList& buttonNames)
{
    Opened opened;
    opened.shown = window->isVisible();
    opened.frame = window->frameGeometry();
    for (const QString& name : buttonNames) {
        const auto* button = window->findChild<QPushButton*>(name);
        if (button && button->isVisible())
            opened.buttons.append(QRect(button->mapToGlobal(QPoint()), button->size()));
        else
            opened.buttons.append(QRect());
    }
    return opened;
}

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QString describe(const Opened& opened)
{
    QStringList parts{QStringLiteral("screen %1,%2 %3x%4")
                          .arg(available().x())
                          .arg(available().y())
                          .arg(available().width())
                          .arg(available().height())};
    for (const QRect& r : QList<QRect>{opened.frame} + opened.buttons)
        parts << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return parts.join(QStringLiteral("; "));
}

} // namespace

class TestMainFrameScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { rktest::cancelPendingModalActions(); }

    void fittedFrame_data();
    void fittedFrame();
    void opensWithinTheScreen_data();
    void opensWithinTheScreen();

private:
    bool openWithAlgorithm(FrameFixture& f);
    Opened open(FrameFixture& f, const QString& what);
};

void TestMainFrameScreen::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(!available().isEmpty());
}

void TestMainFrameScreen::fittedFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    const QRect area(0, 0, 800, 500);
    QTest::newRow("inside stays") << QRect(10, 20, 300, 200) << QSize(100, 100) << area << QRect(10, 20, 300, 200);
    QTest::newRow("the whole area stays") << area << QSize(100, 100) << area << area;
    QTest::newRow("larger: shrunk, at the corner")
        << QRect(0, 0, 1926, 1328) << QSize(400, 300) << area << QRect(0, 0, 800, 500);
    QTest::newRow("taller: shrunk and centred")
        << QRect(-16, -90, 600, 700) << QSize(400, 300) << area << QRect(100, 0, 600, 500);
    QTest::newRow("off the edge: moved in")
        << QRect(700, 450, 300, 200) << QSize(100, 100) << area << QRect(250, 150, 300, 200);
    QTest::newRow("minimum larger: top left inside")
        << QRect(0, 0, 1000, 700) << QSize(900, 600) << area << QRect(0, 0, 900, 600);
    QTest::newRow("area with an offset") << QRect(0, 0, 1000, 400) << QSize(100, 100) << QRect(50, 30, 800, 500)
                                         << QRect(50, 80, 800, 400);
}

void TestMainFrameScreen::fittedFrame()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, minimum);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(rk::fittedFrame(frame, minimum, area), fitted);
}

bool TestMainFrameScreen::openWithAlgorithm(FrameFixture& f)
{
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    blob->info.libraryPath = QStringLiteral("blob.so");
    const cv::Mat grey(600, 800, CV_8UC1, cv::Scalar(90));
    const RK_DETECTOR_ROI_DATA roi = rktest::roiOf({{rktest::roiShape(0, {40.f, 30.f, 20.f, 10.f})}}, grey);
    blob->addInput(20, QStringLiteral("area"), ROI, QVariant::fromValue(roi));
    f.taskA->info.workingImage = grey.clone();
    if (!f.open() || !f.clickTask(f.taskA))
        return false;
    f.clickAlgorithm(0);
    return f.paramTable()->rowCount() == 1;
}

// Opens one window or dialog the way the user does and records where it opened.
Opened TestMainFrameScreen::open(FrameFixture& f, const QString& what)
{
    const QStringList okCancel{QStringLiteral("pushButton"), QStringLiteral("pushButton_2")};
    Opened opened;
    if (what == QLatin1String("main window")) {
        opened = recordWindow(f.window.get(), {QStringLiteral("m_pbSaveBtn"), QStringLiteral("pushButton_next")});
    } else if (what == QLatin1String("parameter dialog")) {
        f.paramTable()->setCurrentCell(0, 1);
        rktest::runWhenModalOf<CDsgParamDlg>([&](CDsgParamDlg* dialog) {
            opened = recordWindow(dialog, okCancel);
            dialog->reject();
        });
        f.window->OnEditParam();
    } else if (what == QLatin1String("ROI editor")) {
        f.paramTable()->setCurrentCell(0, 1);
        rktest::runWhenModalOf<CDsgParamDlg>([&](CDsgParamDlg* dialog) {
            rktest::runWhenModalOf<CDsgRoiDlg>([&](CDsgRoiDlg* editor) {
                opened = recordWindow(editor, okCancel);
                editor->reject();
            });
            dialog->findChild<QPushButton*>(QStringLiteral("m_pbROISet"))->click();
            dialog->reject();
        });
        f.window->OnEditParam();
    } else if (what == QLatin1String("algorithm dialog")) {
        rktest::runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* dialog) {
            opened = recordWindow(dialog, okCancel);
            dialog->reject();
        });
        f.window->OnEditAlgo();
    } else if (what == QLatin1String("parameter manager")) {
        f.window->OnSetAlgo();
        CDsgAlgorithmParamMgrDlg& manager = f.window->algorithms()->paramManager();
        opened = recordWindow(&manager, {});
        manager.hide();
    } else if (what == QLatin1String("histogram window")) {
        f.ui()->actionHistogram->trigger();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("rk::CDsgHistogramWnd") && w->isVisible())
                opened = recordWindow(w, {});
        }
    } else if (what == QLatin1String("close question")) {
        f.window->OnSelectAlgo(); // an unsaved change
        rktest::runWhenModalOf<QMessageBox>([&](QMessageBox* box) {
            opened = recordWindow(box, {});
            for (QAbstractButton* button : box->buttons())
                opened.buttons.append(QRect(button->mapToGlobal(QPoint()), button->size()));
            box->reject(); // the escape button: 取消
        });
        f.window->close();
    }
    return opened;
}

void TestMainFrameScreen::opensWithinTheScreen_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("keptLarger"); // set.ini holds a main window larger than the screen
    for (const char* what : {"main window", "parameter dialog", "ROI editor", "algorithm dialog", "parameter manager",
                             "histogram window", "close question"})
        QTest::newRow(what) << what << false;
    QTest::newRow("main window kept larger") << "main window" << true;
    QTest::newRow("ROI editor after a larger main window") << "ROI editor" << true;
}

void TestMainFrameScreen::opensWithinTheScreen()
{
    QFETCH(QString, what);
    QFETCH(bool, keptLarger);
    FrameFixture f;
    if (keptLarger) {
        CMainFrame large;
        large.setGeometry(0, 0, 2400, 1600);
        rk::roiSettings().setValue(QStringLiteral("MainFrame/geometry"), large.saveGeometry());
    }
    QVERIFY(openWithAlgorithm(f));
    const Opened opened = open(f, what);
    QVERIFY2(opened.shown, qPrintable(what));
    QVERIFY2(available().contains(opened.frame), qPrintable(describe(opened)));
    for (const QRect& button : opened.buttons) {
        QVERIFY2(!button.isEmpty(), qPrintable(describe(opened)));
        QVERIFY2(available().contains(button), qPrintable(describe(opened)));
    }
}

QTEST_MAIN(TestMainFrameScreen)
#include "test_mainframe_screen.moc"
