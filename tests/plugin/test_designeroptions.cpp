// SPDX-License-Identifier: Apache-2.0
// Host options belong to the designer they were set on: two designers in one process, each
// with its own "roiShapes", offer their own shape buttons in their ROI dialogs.
#include "mainframe/algorithmpanel.h"
#include "mainframe/mainframe.h"
#include "mainframe/parampanel.h"
#include "params/dsgalgorithmparammgrdlg.h"
#include "params/dsgparamdlg.h"
#include "plugin/detectorui.h"
#include "roi/designeroptions.h"
#include "roi/dsgroidlg.h"

#include "support/testhost.h"
#include "support/widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const char* const kOptionalButtons[] = {"pushButton_rotatedRect", "pushButton_ring", "pushButton_polygon"};

// Letters of the optional buttons a ROI dialog shows: r rotated rectangle, o ring, p polygon.
QString offeredButtons(CDsgRoiDlg* dlg)
{
    QString shown;
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = rktest::child<QPushButton>(dlg, kOptionalButtons[i]);
        if (b && !b->isHidden())
            shown += "rop"[i];
    }
    return shown;
}

// The ROI dialog a designer's parameter table opens, or the one of its parameter manager.
CDsgRoiDlg* roiDialogOf(CDetectorUI& designer, bool throughManager)
{
    CMainFrame* w = designer.mainWindow();
    CDsgParamDlg& owner = throughManager ? w->algorithms()->paramManager().paramDialog() : w->params()->paramDialog();
    return owner.findChild<CDsgRoiDlg*>();
}

} // namespace

class TestDesignerOptions : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void twoDesigners_data();
    void twoDesigners();
    void optionsAfterTheDialogWasMade();
    void readOnly_data();
    void readOnly();
};

void TestDesignerOptions::keys_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("offered"); // r rotated rectangle, o ring, p polygon
    QTest::addColumn<QString>("limits");
    QTest::newRow("nothing set") << QVariantMap{} << ""
                                 << "";
    QTest::newRow("shapes only") << QVariantMap{{"roiShapes", QStringList{"ring", "polygon"}}} << "op"
                                 << "";
    QTest::newRow("limits only") << QVariantMap{{"limitsFile", "/data/limits.json"}} << ""
                                 << "/data/limits.json";
    QTest::newRow("both") << QVariantMap{{"roiShapes", "rotatedRect"}, {"limitsFile", "l.json"}} << "r"
                          << "l.json";
    QTest::newRow("unknown key") << QVariantMap{{"lang", "zh"}} << ""
                                 << "";
}

void TestDesignerOptions::keys()
{
    QFETCH(QVariantMap, options);
    QFETCH(QString, offered);
    QFETCH(QString, limits);
    CDetectorUI designer;
    QVERIFY(designer.SetOptions(options));
    const rk::DesignerOptions& o = designer.options();
    QCOMPARE(o.offersShape(rk::RoiShapeType::RotatedRect), offered.contains('r'));
    QCOMPARE(o.offersShape(rk::RoiShapeType::Ring), offered.contains('o'));
    QCOMPARE(o.offersShape(rk::RoiShapeType::Polygon), offered.contains('p'));
    QCOMPARE(o.limitsFile(), limits);
    // A designer made afterwards starts from nothing.
    CDetectorUI other;
    QVERIFY(!other.options().offersShape(rk::RoiShapeType::Ring));
    QVERIFY(other.options().limitsFile().isEmpty());
}

void TestDesignerOptions::twoDesigners_data()
{
    QTest::addColumn<bool>("throughManager");
    QTest::newRow("parameter table") << false;
    QTest::newRow("parameter manager") << true;
}

void TestDesignerOptions::twoDesigners()
{
    QFETCH(bool, throughManager);
    CDetectorUI first;
    CDetectorUI second;
    QVERIFY(first.SetOptions({{"roiShapes", QStringList{"rotatedRect", "ring"}}}));
    QVERIFY(second.SetOptions({{"roiShapes", QStringList{"polygon"}}}));
    CDsgRoiDlg* firstDlg = roiDialogOf(first, throughManager);
    CDsgRoiDlg* secondDlg = roiDialogOf(second, throughManager);
    QVERIFY(firstDlg && secondDlg && firstDlg != secondDlg);
    QCOMPARE(offeredButtons(firstDlg), QString("ro"));
    QCOMPARE(offeredButtons(secondDlg), QString("p"));
    // A third designer sees neither.
    CDetectorUI third;
    QCOMPARE(offeredButtons(roiDialogOf(third, throughManager)), QString());
}

void TestDesignerOptions::optionsAfterTheDialogWasMade()
{
    // The dialogs keep the designer's options, not a copy: a later SetOptions shows too.
    CDetectorUI designer;
    CDsgRoiDlg* dlg = roiDialogOf(designer, false);
    QCOMPARE(offeredButtons(dlg), QString());
    QVERIFY(designer.SetOptions({{"roiShapes", QStringList{"ring"}}}));
    QCOMPARE(offeredButtons(roiDialogOf(designer, false)), QString("o"));
    QVERIFY(designer.SetOptions({{"limitsFile", "x.json"}})); // other keys leave the shapes
    QCOMPARE(offeredButtons(roiDialogOf(designer, false)), QString("o"));
}

QTEST_MAIN(TestDesignerOptions)
#include "test_designeroptions.moc"

void TestDesignerOptions::readOnly_data()
{
    QTest::addColumn<QList<QVariantMap>>("calls"); // SetOptions, in order
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("never set") << QList<QVariantMap>{} << false;
    QTest::newRow("read-only") << QList<QVariantMap>{{{"readOnly", true}}} << true;
    QTest::newRow("writable") << QList<QVariantMap>{{{"readOnly", false}}} << false;
    QTest::newRow("read-only, then other keys")
        << QList<QVariantMap>{{{"readOnly", true}}, {{"limitsFile", "l"}}} << true;
    QTest::newRow("read-only, then writable")
        << QList<QVariantMap>{{{"readOnly", true}}, {{"readOnly", false}}} << false;
}

void TestDesignerOptions::readOnly()
{
    QFETCH(QList<QVariantMap>, calls);
    QFETCH(bool, readOnly);
    CDetectorUI designer;
    rktest::TestHost host;
    designer.setHost(&host, nullptr);
    for (const QVariantMap& options : calls)
        QVERIFY(designer.SetOptions(options));
    QVERIFY(designer.ShowDesigner());
    CMainFrame* w = designer.mainWindow();
    QCOMPARE(designer.options().readOnly(), readOnly);
    auto* save = rktest::child<QPushButton>(w, "m_pbSaveBtn");
    QVERIFY(save);
    QCOMPARE(save->isEnabled(), !readOnly);
    auto* label = w->findChild<QLabel*>("label_ReadOnly");
    QCOMPARE(label && label->isVisible(), readOnly);
    if (readOnly)
        QCOMPARE(label->text(), QString("只读"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(host.savedLists.size(), readOnly ? 0 : 1);
}
