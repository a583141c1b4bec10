// SPDX-License-Identifier: Apache-2.0
// Values edited in the parameter table's cells: a double-click on the value of an unlocked INT,
// DOUBLE, BOOLEAN or STRING opens an editor there; Enter or leaving the cell writes it as an
// accepted edit does (the row, auto run, the save button's mark), Escape cancels, a text outside
// the record's range is refused with the range; wheel steps run live with auto run on.
#include "mainframe/parampanel.h"
#include "support/widgets.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTranslator>

namespace {

constexpr int kBlobId = 1;
constexpr int kValueColumn = 3;
constexpr int kNameColumn = 1;
constexpr int kNotch = 120;

// Rows of Blob's table, in id order.
enum Row { Thr, Gain, On, Label, Fixed, Pt, Plain };

QWidget* cellEditor(QTableWidget* table)
{
    const QList<QWidget*> editors = table->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : editors) {
        if (w->isVisible() &&
            (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QLineEdit*>(w)))
            return w;
    }
    return nullptr;
}

// Replaces the editor's text by keys, as the user types over a selected text.
void typeInto(QWidget* editor, const QString& keys)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    QTest::keyClicks(editor, keys);
}

} // namespace

class TestMainFrameInPlace : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { rktest::cancelPendingModalActions(); }
    void editsInCell_data();
    void editsInCell();
    void noEditorWhereNoneApplies_data();
    void noEditorWhereNoneApplies();
    void editorTakesRange_data();
    void editorTakesRange();
    void wheelSteps_data();
    void wheelSteps();
    void histogramNumbersKeepRange();
    void refusalInEnglish();

private:
    // Blob on task A with one input of each kind and a working image, the window open and active,
    // the algorithm row clicked.
    bool open(FrameFixture& f);
    int runs(FrameFixture& f) const { return f.taskA->algorithm(kBlobId)->runCalls; }
    ParamInfo* record(FrameFixture& f, int row) const { return f.taskA->algorithm(kBlobId)->GetInputParam(row + 1); }
    void setAutoRun(FrameFixture& f, bool on);
    // Double-clicks a cell as the user does; the editor it opened, or null.
    QWidget* doubleClick(FrameFixture& f, int row, int column);
};

bool TestMainFrameInPlace::open(FrameFixture& f)
{
    rktest::TestAlgorithm* blob = f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    ParamInfo* thr = blob->addInput(Thr + 1, QStringLiteral("thr"), INT, QStringLiteral("5"));
    thr->attributes = {{QStringLiteral("min"), 0}, {QStringLiteral("max"), 100}, {QStringLiteral("step"), 5}};
    ParamInfo* gain = blob->addInput(Gain + 1, QStringLiteral("gain"), DOUBLE, 0.5);
    gain->attributes = {{QStringLiteral("min"), 0},
                        {QStringLiteral("max"), 2},
                        {QStringLiteral("step"), 0.25},
                        {QStringLiteral("decimals"), 2}};
    blob->addInput(On + 1, QStringLiteral("on"), BOOLEAN, 0);
    blob->addInput(Label + 1, QStringLiteral("label"), STRING, QStringLiteral("a"));
    blob->addInput(Fixed + 1, QStringLiteral("fixed"), INT, 7)->locked = true;
    blob->addInput(Pt + 1, QStringLiteral("pt"), POINT, QPoint(3, 4));
    blob->addInput(Plain + 1, QStringLiteral("plain"), DOUBLE, 0.125);
    f.taskA->info.workingImage = cv::Mat(10, 10, CV_8UC1, cv::Scalar(7));
    if (!f.open() || !f.clickTask(f.taskA))
        return false;
    QApplication::setActiveWindow(f.window.get());
    if (!QTest::qWaitForWindowActive(f.window.get()))
        return false;
    f.clickAlgorithm(0);
    return f.paramTable()->rowCount() == Plain + 1;
}

void TestMainFrameInPlace::setAutoRun(FrameFixture& f, bool on)
{
    if (f.ui()->actionAutoRun->isChecked() != on)
        QTest::mouseClick(f.ui()->toolButton_autoRun, Qt::LeftButton);
    QCOMPARE(f.ui()->actionAutoRun->isChecked(), on);
}

QWidget* TestMainFrameInPlace::doubleClick(FrameFixture& f, int row, int column)
{
    QTableWidget* table = f.paramTable();
    const QPoint centre = table->visualItemRect(table->item(row, column)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    return cellEditor(table);
}

// One edit per row: what is typed, how the editor ends, and what the record holds after it.
void TestMainFrameInPlace::editsInCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("end");      // "enter", "leave" or "escape"
    QTest::addColumn<QVariant>("written"); // invalid: the record keeps its value
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("refusal");
    const QVariant kept;
    QTest::newRow("int, enter") << int(Thr) << "40"
                                << "enter" << QVariant(40) << "40" << QString();
    QTest::newRow("int, leave") << int(Thr) << "60"
                                << "leave" << QVariant(60) << "60" << QString();
    QTest::newRow("int, escape") << int(Thr) << "40"
                                 << "escape" << kept << "5" << QString();
    QTest::newRow("int unchanged, enter") << int(Thr) << "5"
                                          << "enter" << kept << "5" << QString();
    QTest::newRow("int above the range") << int(Thr) << "500"
                                         << "enter" << kept << "5"
                                         << "数值超出范围：thr（0 ~ 100）";
    QTest::newRow("int below the range, leave") << int(Thr) << "-5"
                                                << "leave" << kept << "5"
                                                << "数值超出范围：thr（0 ~ 100）";
    QTest::newRow("int sign alone") << int(Thr) << "-"
                                    << "enter" << kept << "5"
                                    << "数值无效：thr";
    QTest::newRow("double, enter") << int(Gain) << "1.25"
                                   << "enter" << QVariant(1.25) << "1.25" << QString();
    QTest::newRow("double above the range") << int(Gain) << "2.5"
                                            << "enter" << kept << "0.5"
                                            << "数值超出范围：gain（0 ~ 2）";
    QTest::newRow("double without range, fine value") << int(Plain) << "0.0625"
                                                      << "enter" << QVariant(0.0625) << "0.0625" << QString();
    QTest::newRow("boolean toggled, enter") << int(On) << " "
                                            << "enter" << QVariant(1) << "1" << QString();
    QTest::newRow("boolean toggled, leave") << int(On) << " "
                                            << "leave" << QVariant(1) << "1" << QString();
    QTest::newRow("boolean toggled, escape") << int(On) << " "
                                             << "escape" << kept << "0" << QString();
    QTest::newRow("string, enter") << int(Label) << "hello"
                                   << "enter" << QVariant(QStringLiteral("hello")) << "hello" << QString();
    QTest::newRow("string, leave") << int(Label) << "x y"
                                   << "leave" << QVariant(QStringLiteral("x y")) << "x y" << QString();
    QTest::newRow("string, escape") << int(Label) << "zzz"
                                    << "escape" << kept << "a" << QString();
}

void TestMainFrameInPlace::editsInCell()
{
    QFETCH(int, row);
    QFETCH(QString, keys);
    QFETCH(QString, end);
    QFETCH(QVariant, written);
    QFETCH(QString, shownText);
    QFETCH(QString, refusal);
    FrameFixture f;
    QVERIFY(open(f));
    setAutoRun(f, true);
    const QVariant before = record(f, row)->value;
    QTableWidget* table = f.paramTable();

    QWidget* editor = doubleClick(f, row, kValueColumn);
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()));
    typeInto(editor, keys);
    if (end == QLatin1String("enter")) {
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (end == QLatin1String("escape")) {
        QTest::keyClick(editor, Qt::Key_Escape);
    } else {
        // Another cell takes the focus.
        const QPoint other = table->visualItemRect(table->item(Pt, kNameColumn)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, other);
    }

    if (!refusal.isEmpty()) {
        QCOMPARE(f.ui()->statusBar->currentMessage(), refusal);
        // Refused on Enter, the text stays in the cell to be corrected; Escape then cancels.
        if (end == QLatin1String("enter")) {
            QCOMPARE(cellEditor(table), editor);
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    }
    QTRY_VERIFY(!cellEditor(table));
    // A written value is a parameter edit: the calibration task joins the modified tasks that
    // the host is told at the next save, as after the dialog.
    const QStringList modified = CMainFrameTestAccess::modifiedTasks(*f.window);
    if (written.isValid()) {
        QCOMPARE(record(f, row)->value, written);
        QCOMPARE(runs(f), 1);
        QVERIFY(f.ui()->m_pbSaveBtn->text().endsWith(QStringLiteral(" *")));
        QCOMPARE(modified, QStringList{QStringLiteral("TaskA")});
    } else {
        QCOMPARE(record(f, row)->value, before);
        QCOMPARE(runs(f), 0);
        QVERIFY(!f.ui()->m_pbSaveBtn->text().endsWith(QStringLiteral(" *")));
        QVERIFY(modified.isEmpty());
    }
    QCOMPARE(table->item(row, kValueColumn)->text(), shownText);
}

// A double-click that opens no editor leaves everything as a double-click did before: no
// editor, no dialog, no write, no run.
void TestMainFrameInPlace::noEditorWhereNoneApplies_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("locked int") << int(Fixed) << kValueColumn;
    QTest::newRow("point") << int(Pt) << kValueColumn;
    QTest::newRow("name of an int") << int(Thr) << kNameColumn;
    QTest::newRow("number column") << int(Gain) << 0;
    QTest::newRow("type column") << int(Label) << 2;
}

void TestMainFrameInPlace::noEditorWhereNoneApplies()
{
    QFETCH(int, row);
    QFETCH(int, column);
    FrameFixture f;
    QVERIFY(open(f));
    setAutoRun(f, true);
    const QStringList rowBefore = FrameFixture::rowTexts(f.paramTable(), row);
    const QVariant before = record(f, row)->value;
    QVERIFY(!doubleClick(f, row, column));
    QTest::keyClick(f.paramTable(), Qt::Key_Return);
    // The window itself is the modal one; no dialog opened over it.
    QCOMPARE(QApplication::activeModalWidget(), f.window.get());
    QCOMPARE(FrameFixture::rowTexts(f.paramTable(), row), rowBefore);
    QCOMPARE(record(f, row)->value, before);
    QCOMPARE(runs(f), 0);
    QVERIFY(!f.ui()->m_pbSaveBtn->text().endsWith(QStringLiteral(" *")));
}

// The spin box takes "min", "max", "step" and "decimals"; without them, the type's range.
void TestMainFrameInPlace::editorTakesRange_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals"); // -1 for INT
    QTest::newRow("int with range") << int(Thr) << 0.0 << 100.0 << 5.0 << -1;
    QTest::newRow("double with range") << int(Gain) << 0.0 << 2.0 << 0.25 << 2;
    QTest::newRow("double without range")
        << int(Plain) << -std::numeric_limits<double>::max() << std::numeric_limits<double>::max() << 1.0 << 4;
}

void TestMainFrameInPlace::editorTakesRange()
{
    QFETCH(int, row);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, decimals);
    FrameFixture f;
    QVERIFY(open(f));
    QWidget* editor = doubleClick(f, row, kValueColumn);
    if (decimals < 0) {
        auto* spin = qobject_cast<QSpinBox*>(editor);
        QVERIFY(spin);
        QCOMPARE(double(spin->minimum()), minimum);
        QCOMPARE(double(spin->maximum()), maximum);
        QCOMPARE(double(spin->singleStep()), step);
        QCOMPARE(spin->value(), record(f, row)->value.toInt());
    } else {
        auto* spin = qobject_cast<QDoubleSpinBox*>(editor);
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->singleStep(), step);
        QCOMPARE(spin->decimals(), decimals);
        QCOMPARE(spin->value(), record(f, row)->value.toDouble());
    }
}

// Wheel steps: with auto run on each step is written and runs, steps delivered faster than the
// runs make one run; Escape puts back the value from before. With auto run off the steps stay
// in the editor until Enter.
void TestMainFrameInPlace::wheelSteps_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("auto run on") << true;
    QTest::newRow("auto run off") << false;
}

void TestMainFrameInPlace::wheelSteps()
{
    QFETCH(bool, autoRun);
    FrameFixture f;
    QVERIFY(open(f));
    setAutoRun(f, autoRun);
    ParamInfo* thr = record(f, Thr);
    auto* spin = qobject_cast<QSpinBox*>(doubleClick(f, Thr, kValueColumn));
    QVERIFY(spin);

    QVERIFY(rktest::wheel(spin, kNotch));
    QCoreApplication::processEvents();
    QCOMPARE(spin->value(), 10);
    QCOMPARE(thr->value, autoRun ? QVariant(10) : QVariant(QStringLiteral("5")));
    QCOMPARE(runs(f), autoRun ? 1 : 0);

    // Three notches before the event loop runs again: one write pending, one run.
    for (int notch = 0; notch < 3; ++notch)
        QVERIFY(rktest::wheel(spin, kNotch));
    QCOMPARE(runs(f), autoRun ? 1 : 0);
    QCoreApplication::processEvents();
    QCOMPARE(spin->value(), 25);
    QCOMPARE(thr->value, autoRun ? QVariant(25) : QVariant(QStringLiteral("5")));
    QCOMPARE(f.paramTable()->item(Thr, kValueColumn)->text(), autoRun ? QStringLiteral("25") : QStringLiteral("5"));
    QCOMPARE(runs(f), autoRun ? 2 : 0);

    // Down past the minimum stops at it.
    for (int notch = 0; notch < 10; ++notch)
        QVERIFY(rktest::wheel(spin, -kNotch));
    QCoreApplication::processEvents();
    QCOMPARE(spin->value(), 0);
    QCOMPARE(runs(f), autoRun ? 3 : 0);

    if (autoRun) {
        // Escape takes the written steps back, and the run follows the value put back.
        QTest::keyClick(spin, Qt::Key_Escape);
        QTRY_VERIFY(!cellEditor(f.paramTable()));
        QCOMPARE(thr->value, QVariant(QStringLiteral("5")));
        QCOMPARE(f.paramTable()->item(Thr, kValueColumn)->text(), QStringLiteral("5"));
        QCOMPARE(runs(f), 4);
    } else {
        QTest::keyClick(spin, Qt::Key_Return);
        QTRY_VERIFY(!cellEditor(f.paramTable()));
        QCOMPARE(thr->value, QVariant(0));
        QCOMPARE(runs(f), 0);
    }
}

// Numbers written from the histogram ("应用") keep to the record's declared range too.
void TestMainFrameInPlace::histogramNumbersKeepRange()
{
    FrameFixture f;
    QVERIFY(open(f));
    rk::ParamPanel* panel = Access::paramPanelOf(*f.window);
    QVERIFY(!panel->writeNumbers({{Thr + 1, 101}}));
    QVERIFY(!panel->writeNumbers({{Gain + 1, 1.0}, {Thr + 1, -1}}));
    QCOMPARE(record(f, Thr)->value, QVariant(QStringLiteral("5")));
    QCOMPARE(record(f, Gain)->value, QVariant(0.5));
    QVERIFY(panel->writeNumbers({{Thr + 1, 100}, {Gain + 1, 2.0}}));
    QCOMPARE(record(f, Thr)->value, QVariant(100));
    QCOMPARE(record(f, Gain)->value, QVariant(2.0));
}

void TestMainFrameInPlace::refusalInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(RK_EN_QM_FILE)));
    QCoreApplication::installTranslator(&english);
    FrameFixture f;
    const bool opened = open(f);
    QWidget* editor = opened ? doubleClick(f, Thr, kValueColumn) : nullptr;
    if (editor) {
        typeInto(editor, QStringLiteral("500"));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    const QString shown = f.ui()->statusBar->currentMessage();
    QCoreApplication::removeTranslator(&english);
    QVERIFY(editor);
    QCOMPARE(shown, QStringLiteral("Value out of range: thr (0 ~ 100)"));
}

QTEST_MAIN(TestMainFrameInPlace)
#include "test_mainframe_inplace.moc"
