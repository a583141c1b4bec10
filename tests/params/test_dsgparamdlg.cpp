// SPDX-License-Identifier: Apache-2.0
// The parameter dialog driven for real: filling from a record, writing it back, creating new
// parameters through the host, the link choices and the value controls of each type.
#include "params/dsgparamdlg.h"

#include "dialoghelpers.h"
#include "support/modal.h"
#include "support/roidata.h"
#include "support/testhost.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPoint>
#include <QTemporaryDir>
#include <QtTest>

using namespace rktest;

namespace {

// Says how runEdit ends the dialog: two values click a button, Escape sends the key and Close
// calls close(). Cancel, Escape and Close are expected to give the same outcome, a null result and
// an unchanged record.
enum class Finish { Ok, Cancel, Escape, Close };

// A task with three algorithms; the first one's parameters are edited.
struct Scene {
    TestHost host;
    TestTask task{1, 2, QStringLiteral("task")};
    TestAlgorithm* edited = nullptr;
    TestAlgorithm* source = nullptr;
    TestAlgorithm* third = nullptr;

    Scene()
    {
        // The ids 1, 2 and 3 and the order of adding matter: tests compare them with the ids in
        // the algorithm choice and address its entries by index.
        edited = task.addAlgorithm(1, QStringLiteral("A"));
        source = task.addAlgorithm(2, QStringLiteral("B"));
        third = task.addAlgorithm(3, QStringLiteral("C"));
        // B has one INT, two DOUBLE and one ROI output, so the list filtered by type differs for
        // each of these types. With DOUBLE chosen it is None, b_double, b_double2, which makes
        // index 2 the id 12.
        source->addOutput(10, QStringLiteral("b_int"), INT, 1);
        source->addOutput(11, QStringLiteral("b_double"), DOUBLE, 1.5);
        source->addOutput(12, QStringLiteral("b_double2"), DOUBLE, 2.5);
        source->addOutput(13, QStringLiteral("b_roi"), ROI, QVariant());
        // C has a single double under an id of its own, so a list that still showed B's outputs
        // after switching to C would be noticed.
        third->addOutput(20, QStringLiteral("c_double"), DOUBLE, 3.5);
        // An output of the edited algorithm itself. It gives algorithmNotOfferedShowsNone an id
        // that exists but must not survive as a link. It also means A starts with one output, so
        // tests compare against counts taken beforehand.
        edited->addOutput(30, QStringLiteral("a_double"), DOUBLE, 4.5);
    }
};

// Runs editParam with an action inside the shown dialog, then ends the dialog as asked.
ParamInfo* runEdit(CDsgParamDlg& dlg, ParamInfo* record, std::function<void(CDsgParamDlg*)> inside, Finish finish)
{
    // The action has to be queued before editParam is called, because editParam runs the dialog
    // modally and returns after it has ended. Tests can therefore let their lambdas capture locals
    // by reference: the lambda is done before runEdit returns.
    runWhenModalOf<CDsgParamDlg>([inside, finish](CDsgParamDlg* d) {
        // Passing nullptr for the action gives an empty std::function; the dialog is then just
        // shown and ended.
        if (inside)
            inside(d);
        switch (finish) {
        case Finish::Ok:
            clickButton(d, "pushButton");
            break;
        case Finish::Cancel:
            clickButton(d, "pushButton_2");
            break;
        case Finish::Escape:
            QTest::keyClick(d, Qt::Key_Escape);
            break;
        case Finish::Close:
            d->close();
            break;
        }
    });
    // The result is the record that was written, or nullptr when the dialog was left without OK or
    // the host did not add a new parameter.
    return dlg.editParam(record);
}

// Opens the ROI editor from the parameter dialog and cancels it, as a user who only looks.
void openRoiEditorAndCancel(CDsgParamDlg* d)
{
    // Queued before the click for the same reason as in runEdit: the click opens a second modal
    // dialog inside the first and comes back once that one is closed.
    runWhenModalOf<CDsgRoiDlg>([](CDsgRoiDlg* roi) { roi->reject(); });
    clickButton(d, "m_pbROISet");
}

// The entries stand in the order of the type codes, so tests select a type by passing its
// enumerator as the index, as in setCurrentIndex(ROI).
QComboBox* typeChoice(QWidget* d) { return child<QComboBox>(d, "comboBox"); }
// Entry 0 is "None" with id -1. The algorithms follow in task order with the edited one left out,
// so when A is edited, index 1 is B and index 2 is C.
QComboBox* algoChoice(QWidget* d) { return child<QComboBox>(d, "comboBox_2"); }
// Its content depends on both the algorithm and the type chosen. Changing either one refills it,
// so a test has to pick the output last.
QComboBox* outputChoice(QWidget* d) { return child<QComboBox>(d, "comboBox_3"); }
// Index 0 is FALSE and index 1 is TRUE, so the index equals the integer that is saved. The list is
// empty until a boolean is edited.
QComboBox* boolChoice(QWidget* d) { return child<QComboBox>(d, "boolChoice"); }

// Everything of a record that the dialog may write, for "left untouched" checks.
struct Snapshot {
    int id, hostTag, relyOnAlgoId, relyOnParamId, type;
    // The value is held as text, which suits the string value used by the cancel test. A value
    // such as an image has no text form and needs a comparison of its own.
    QString name, description, valueText;
    bool save, locked;
    QVariantMap attributes;

    // Copies the fields, so later writes to the record do not reach the snapshot and the two can
    // be compared after the dialog has closed.
    explicit Snapshot(const ParamInfo& p)
        : id(p.id), hostTag(p.hostTag), relyOnAlgoId(p.relyOnAlgoId), relyOnParamId(p.relyOnParamId), type(p.type),
          name(p.name), description(p.description), valueText(p.value.toString()), save(p.save), locked(p.locked),
          attributes(p.attributes)
    {
    }
    // A field added to the struct must be added here and in the constructor as well, or a change
    // to it goes unnoticed.
    bool operator==(const Snapshot& o) const
    {
        return id == o.id && hostTag == o.hostTag && relyOnAlgoId == o.relyOnAlgoId &&
               relyOnParamId == o.relyOnParamId && type == o.type && name == o.name && description == o.description &&
               valueText == o.valueText && save == o.save && locked == o.locked && attributes == o.attributes;
    }
};

} // namespace

// Needed for addColumn<Finish> and QFETCH, which carry the value through Qt's meta-type system.
// The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Finish)

class TestDsgParamDlg : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row.
    void init() { QVERIFY(dir.isValid()); }
    // Runs even when a check has ended a test early. An action still queued at that point would
    // otherwise fire in the dialog of the next test.
    void cleanup() { cancelPendingModalActions(); }

    // Pins the fixed look of the dialog and the names of its child widgets. The other tests find
    // the controls by these object names, so renaming one breaks them too.
    void form()
    {
        CDsgParamDlg dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("ParamDlg"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("参数信息"));
        QCOMPARE(dlg.size(), QSize(279, 294));
        QCOMPARE(dlg.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dlg.font().family(), QStringLiteral("Arial"));
        QCOMPARE(dlg.font().pointSize(), 10);
        QVERIFY(!dlg.windowIcon().isNull());
        QCOMPARE(child<QPushButton>(&dlg, "pushButton")->text(), QStringLiteral("确定"));
        // Compared through the standard key, not a literal key name, so the expected sequence is
        // whatever Qt assigns to it on the platform.
        QCOMPARE(child<QPushButton>(&dlg, "pushButton")->shortcut(),
                 QKeySequence(QKeySequence::InsertParagraphSeparator));
        QCOMPARE(child<QPushButton>(&dlg, "pushButton_2")->text(), QStringLiteral("取消"));
        QCOMPARE(child<QPushButton>(&dlg, "m_pbROISet")->text(), QStringLiteral("设置ROI"));
        QCOMPARE(child<QLabel>(&dlg, "label")->text(), QStringLiteral("名称："));
        QCOMPARE(child<QLabel>(&dlg, "label_6")->text(), QStringLiteral("输出参数："));
        QCOMPARE(child<QLabel>(&dlg, "label_2")->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        QCOMPARE(child<QCheckBox>(&dlg, "checkBox")->text(), QStringLiteral("是否保存"));
        QCOMPARE(child<QCheckBox>(&dlg, "checkBox_2")->text(), QStringLiteral("是否锁定"));
        // Before initChoices has run, the algorithm choice already holds its "None" entry.
        QCOMPARE(itemTexts(algoChoice(&dlg)), QStringList{"None"});
        QComboBox* flags = boolChoice(&dlg);
        QVERIFY(flags);
        QCOMPARE(flags->parentWidget(), &dlg);
        QCOMPARE(flags->geometry(), QRect(100, 120, 171, 20));
        // isHidden() is used because the dialog has not been shown. isVisible() would be false for
        // every child here and would prove nothing.
        QVERIFY(flags->isHidden());

        QStringList methods;
        const QMetaObject* mo = dlg.metaObject();
        // Starting at methodOffset() leaves out the methods inherited from the Qt base classes.
        // The comparison below covers names, parameters and order, so declaring another signal,
        // slot or invokable method means extending the list.
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
            methods << QString::fromLatin1(mo->method(i).methodSignature());
        QCOMPARE(methods,
                 (QStringList{"OnOk()", "OnCancel()", "OnChangeParamType()", "OnChangeAlgo()", "OnShowRoiDlg()"}));
    }

    // Each of the three pointers is null once by itself, then all together, so a check that tests
    // just one of them would fail a row.
    void setHostObjectsRefusesNull_data()
    {
        QTest::addColumn<bool>("hostNull");
        QTest::addColumn<bool>("taskNull");
        QTest::addColumn<bool>("algorithmNull");
        QTest::newRow("host") << true << false << false;
        QTest::newRow("task") << false << true << false;
        QTest::newRow("algorithm") << false << false << true;
        QTest::newRow("all") << true << true << true;
    }

    void setHostObjectsRefusesNull()
    {
        QFETCH(bool, hostNull);
        QFETCH(bool, taskNull);
        QFETCH(bool, algorithmNull);
        Scene s;
        TestTask otherTask(9, 9, QStringLiteral("other"));
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(!dlg.setHostObjects(hostNull ? nullptr : &s.host, taskNull ? nullptr : &otherTask,
                                    algorithmNull ? nullptr : s.source, rk::ParamDirection::Output));
        // The previous objects stay: A is still the edited algorithm of the first task.
        QVERIFY(dlg.initChoices());
        QCOMPARE(itemTexts(algoChoice(&dlg)), (QStringList{"None", "B", "C"}));
    }

    // A dialog without host objects must refuse both calls with a false result, not reach for the
    // missing task.
    void initChoicesNeedsHostObjects()
    {
        CDsgParamDlg dlg;
        QVERIFY(!dlg.initChoices());
        QVERIFY(!dlg.OnShowRoiDlg());
    }

    void initChoicesNeverOffersEditedAlgorithm()
    {
        Scene s;
        s.source->nullEntries = true;
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.source, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QStringList names;
        for (const char* n : paramTypeNames)
            names << QString::fromLatin1(n);
        QCOMPARE(itemTexts(typeChoice(&dlg)), names);
        QVERIFY(!typeChoice(&dlg)->isEditable());
        QCOMPARE(itemTexts(algoChoice(&dlg)), (QStringList{"None", "A", "C"}));
        QCOMPARE(itemIds(algoChoice(&dlg)), (QList<int>{-1, 1, 3}));
        QCOMPARE(algoChoice(&dlg)->currentIndex(), 0);
        QCOMPARE(outputChoice(&dlg)->count(), 0);

        // Rebuilt, not appended to, on the next call.
        QVERIFY(dlg.initChoices());
        QCOMPARE(typeChoice(&dlg)->count(), kParamTypeCount);
        QCOMPARE(algoChoice(&dlg)->count(), 3);
    }

    void editShowsRecord()
    {
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("gain"), DOUBLE, 2.5);
        p->description = QStringLiteral("amplification");
        p->relyOnAlgoId = 2;
        p->relyOnParamId = 12;
        p->save = true;
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());

        QString name, value, description, algo, output;
        int type = -1;
        bool save = false, locked = true, valueRowShown = false, roiShown = true;
        QStringList outputs;
        runEdit(
            dlg, p,
            [&](CDsgParamDlg* d) {
                name = child<QLineEdit>(d, "lineEdit")->text();
                value = child<QLineEdit>(d, "lineEdit_2")->text();
                description = child<QLineEdit>(d, "lineEdit_3")->text();
                type = typeChoice(d)->currentIndex();
                algo = algoChoice(d)->currentText();
                output = outputChoice(d)->currentText();
                outputs = itemTexts(outputChoice(d));
                save = child<QCheckBox>(d, "checkBox")->isChecked();
                locked = child<QCheckBox>(d, "checkBox_2")->isChecked();
                valueRowShown =
                    child<QLineEdit>(d, "lineEdit_2")->isVisible() && child<QLabel>(d, "label_2")->isVisible();
                roiShown = child<QPushButton>(d, "m_pbROISet")->isVisible();
            },
            Finish::Cancel);
        QCOMPARE(name, QStringLiteral("gain"));
        QCOMPARE(value, QStringLiteral("2.5"));
        QCOMPARE(description, QStringLiteral("amplification"));
        QCOMPARE(type, int(DOUBLE));
        QCOMPARE(algo, QStringLiteral("B"));
        QCOMPARE(outputs, (QStringList{"None", "b_double", "b_double2"}));
        QCOMPARE(output, QStringLiteral("b_double2"));
        QVERIFY(save);
        QVERIFY(!locked);
        QVERIFY(valueRowShown);
        QVERIFY(!roiShown);
    }

    // Three ways out that do not go through OK; closing the window must count as cancelling.
    void cancelOrCloseLeavesRecord_data()
    {
        QTest::addColumn<Finish>("finish");
        QTest::newRow("cancel button") << Finish::Cancel;
        QTest::newRow("escape") << Finish::Escape;
        QTest::newRow("window closed") << Finish::Close;
    }

    void cancelOrCloseLeavesRecord()
    {
        QFETCH(Finish, finish);
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("gain"), INT, QStringLiteral("3"));
        p->hostTag = 77;
        const Snapshot before(*p);
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        ParamInfo* result = runEdit(
            dlg, p,
            [](CDsgParamDlg* d) {
                child<QLineEdit>(d, "lineEdit")->setText(QStringLiteral("changed"));
                child<QLineEdit>(d, "lineEdit_2")->setText(QStringLiteral("99"));
                child<QCheckBox>(d, "checkBox")->setChecked(true);
                typeChoice(d)->setCurrentIndex(STRING);
            },
            finish);
        QCOMPARE(result, static_cast<ParamInfo*>(nullptr));
        QVERIFY(Snapshot(*p) == before);
        QCOMPARE(s.edited->inputs.size(), size_t(1));
    }

    void okWritesRecordInPlace()
    {
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("gain"), DOUBLE, 2.5);
        p->hostTag = 77;
        p->attributes.insert(QStringLiteral("k"), 1);
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        ParamInfo* result = runEdit(
            dlg, p,
            [](CDsgParamDlg* d) {
                QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), QStringLiteral("_new"));
                child<QLineEdit>(d, "lineEdit_2")->setText(QStringLiteral("0.25"));
                child<QLineEdit>(d, "lineEdit_3")->setText(QStringLiteral("desc"));
                // Click on the indicator: the middle of a wide check box lies past its text.
                for (const char* box : {"checkBox", "checkBox_2"}) {
                    QCheckBox* check = child<QCheckBox>(d, box);
                    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(5, check->height() / 2));
                }
                algoChoice(d)->setCurrentIndex(1);   // B
                outputChoice(d)->setCurrentIndex(2); // b_double2
            },
            Finish::Ok);
        QCOMPARE(result, p);
        QCOMPARE(s.edited->inputs.size(), size_t(1));
        QCOMPARE(p->id, 5);
        QCOMPARE(p->hostTag, 77);
        QCOMPARE(p->attributes.value(QStringLiteral("k")).toInt(), 1);
        QCOMPARE(p->name, QStringLiteral("gain_new"));
        QCOMPARE(p->type, int(DOUBLE));
        QCOMPARE(p->value.userType(), int(QMetaType::Double));
        QCOMPARE(p->value.toDouble(), 0.25);
        QCOMPARE(p->description, QStringLiteral("desc"));
        QVERIFY(p->save);
        QVERIFY(p->locked);
        QCOMPARE(p->relyOnAlgoId, 2);
        QCOMPARE(p->relyOnParamId, 12);
    }

    // Direction 0 must add to the inputs and 1 to the outputs. The value 2 is neither, and OK must
    // then add nothing and return null, just as when the host refuses.
    void newParameterGoesToHostByDirection_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("input") << 0 << false;
        QTest::newRow("output") << 1 << false;
        QTest::newRow("input refused") << 0 << true;
        QTest::newRow("output refused") << 1 << true;
        QTest::newRow("other direction") << 2 << false;
    }

    void newParameterGoesToHostByDirection()
    {
        QFETCH(int, direction);
        QFETCH(bool, refuse);
        Scene s;
        s.edited->refuseAdd = refuse;
        const size_t inputsBefore = s.edited->inputs.size();
        const size_t outputsBefore = s.edited->outputs.size();
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, static_cast<rk::ParamDirection>(direction)));
        QVERIFY(dlg.initChoices());
        ParamInfo* result = runEdit(
            dlg, nullptr,
            [](CDsgParamDlg* d) {
                child<QLineEdit>(d, "lineEdit")->setText(QStringLiteral("threshold"));
                typeChoice(d)->setCurrentIndex(STRING);
                child<QLineEdit>(d, "lineEdit_2")->setText(QStringLiteral("abc"));
            },
            Finish::Ok);

        const bool added = !refuse && (direction == 0 || direction == 1);
        QCOMPARE(s.edited->inputs.size(), inputsBefore + (added && direction == 0 ? 1 : 0));
        QCOMPARE(s.edited->outputs.size(), outputsBefore + (added && direction == 1 ? 1 : 0));
        if (!added) {
            QCOMPARE(result, static_cast<ParamInfo*>(nullptr));
            return;
        }
        ParamInfo* stored = direction == 0 ? s.edited->inputs.back().get() : s.edited->outputs.back().get();
        QCOMPARE(result, stored);
        QCOMPARE(stored->name, QStringLiteral("threshold"));
        QCOMPARE(stored->type, int(STRING));
        QCOMPARE(stored->value, QVariant(QStringLiteral("abc")));
        QCOMPARE(stored->hostTag, -1);
        QVERIFY(stored->attributes.isEmpty());
    }

    void newParameterStartsEmptyAndSavesNoLinks()
    {
        Scene s;
        ParamInfo* old = s.edited->addInput(5, QStringLiteral("old"), BOOLEAN, true);
        old->description = QStringLiteral("old desc");
        old->save = true;
        old->locked = true;
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QVERIFY(!runEdit(dlg, old, nullptr, Finish::Cancel));

        QVERIFY(dlg.initChoices());
        QString name, value, description;
        int type = -1, algo = -1, flags = -1;
        bool save = true, locked = true;
        ParamInfo* result = runEdit(
            dlg, nullptr,
            [&](CDsgParamDlg* d) {
                name = child<QLineEdit>(d, "lineEdit")->text();
                value = child<QLineEdit>(d, "lineEdit_2")->text();
                description = child<QLineEdit>(d, "lineEdit_3")->text();
                type = typeChoice(d)->currentIndex();
                algo = algoChoice(d)->currentIndex();
                flags = boolChoice(d)->count();
                save = child<QCheckBox>(d, "checkBox")->isChecked();
                locked = child<QCheckBox>(d, "checkBox_2")->isChecked();
            },
            Finish::Ok);
        QVERIFY(name.isEmpty());
        QVERIFY(value.isEmpty());
        QVERIFY(description.isEmpty());
        QCOMPARE(type, 0);
        QCOMPARE(algo, 0);
        QCOMPARE(flags, 0);
        QVERIFY(!save);
        QVERIFY(!locked);
        QVERIFY(result);
        QCOMPARE(result->relyOnAlgoId, -1);
        // The output choice is still empty here: that means no output parameter, -1.
        QCOMPARE(result->relyOnParamId, -1);
        QCOMPARE(result->type, int(INT));
        QCOMPARE(result->value.userType(), int(QMetaType::QString));
    }

    // Three ids that the algorithm choice does not hold: -1 for no link, 1 for the edited
    // algorithm, which is left out of the list, and 99, which the task does not have.
    void algorithmNotOfferedShowsNone_data()
    {
        QTest::addColumn<int>("relyOnAlgoId");
        QTest::newRow("none") << -1;
        QTest::newRow("the edited algorithm itself") << 1;
        QTest::newRow("unknown id") << 99;
    }

    void algorithmNotOfferedShowsNone()
    {
        QFETCH(int, relyOnAlgoId);
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("x"), DOUBLE, 1.0);
        p->relyOnAlgoId = relyOnAlgoId;
        p->relyOnParamId = 30;
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QString algo;
        QVERIFY(runEdit(
            dlg, p, [&](CDsgParamDlg* d) { algo = algoChoice(d)->currentText(); }, Finish::Ok));
        QCOMPARE(algo, QStringLiteral("None"));
        QCOMPARE(p->relyOnAlgoId, -1);
        QCOMPARE(p->relyOnParamId, -1);
    }

    void outputChoiceFollowsAlgorithmAndType()
    {
        Scene s;
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QStringList afterAlgo, afterType, afterThird, afterRoi;
        QList<int> idsAfterType;
        ParamInfo* result = runEdit(
            dlg, nullptr,
            [&](CDsgParamDlg* d) {
                algoChoice(d)->setCurrentIndex(algoChoice(d)->findText(QStringLiteral("B")));
                afterAlgo = itemTexts(outputChoice(d));
                typeChoice(d)->setCurrentIndex(DOUBLE);
                afterType = itemTexts(outputChoice(d));
                idsAfterType = itemIds(outputChoice(d));
                typeChoice(d)->setCurrentIndex(ROI);
                afterRoi = itemTexts(outputChoice(d));
                typeChoice(d)->setCurrentIndex(DOUBLE);
                algoChoice(d)->setCurrentIndex(algoChoice(d)->findText(QStringLiteral("C")));
                afterThird = itemTexts(outputChoice(d));
                outputChoice(d)->setCurrentIndex(1);
            },
            Finish::Ok);
        QCOMPARE(afterAlgo, (QStringList{"None", "b_int"}));
        QCOMPARE(afterType, (QStringList{"None", "b_double", "b_double2"}));
        QCOMPARE(idsAfterType, (QList<int>{-1, 11, 12}));
        QCOMPARE(afterRoi, (QStringList{"None", "b_roi"}));
        QCOMPARE(afterThird, (QStringList{"None", "c_double"}));
        QVERIFY(result);
        QCOMPARE(result->relyOnAlgoId, 3);
        QCOMPARE(result->relyOnParamId, 20);
    }

    void algorithmGoneFromTaskLeavesOnlyNone()
    {
        Scene s;
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QVERIFY(s.task.DeleteAlgorithm(2));
        QStringList outputs;
        runEdit(
            dlg, nullptr,
            [&](CDsgParamDlg* d) {
                typeChoice(d)->setCurrentIndex(DOUBLE);
                algoChoice(d)->setCurrentIndex(1); // still lists B, which the task no longer has
                outputs = itemTexts(outputChoice(d));
            },
            Finish::Cancel);
        QCOMPARE(outputs, QStringList{"None"});
    }

    // In the choose column, -1 leaves the selection alone, 0 picks FALSE and 1 picks TRUE. The
    // third row stores an integer 1, which must be shown as TRUE, and after choosing 0 is saved as
    // 0.
    void booleanRoundTrip_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("choose");
        QTest::addColumn<int>("saved");
        QTest::newRow("true kept") << QVariant(true) << "TRUE" << -1 << 1;
        QTest::newRow("false kept") << QVariant(false) << "FALSE" << -1 << 0;
        QTest::newRow("int 1 to false") << QVariant(1) << "TRUE" << 0 << 0;
        QTest::newRow("false to true") << QVariant(false) << "FALSE" << 1 << 1;
    }

    void booleanRoundTrip()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(int, choose);
        QFETCH(int, saved);
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("flag"), BOOLEAN, stored);
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QString current;
        QStringList items;
        bool choiceShown = false, valueRowShown = true;
        QVERIFY(runEdit(
            dlg, p,
            [&](CDsgParamDlg* d) {
                current = boolChoice(d)->currentText();
                items = itemTexts(boolChoice(d));
                choiceShown = boolChoice(d)->isVisible();
                valueRowShown =
                    child<QLineEdit>(d, "lineEdit_2")->isVisible() || child<QLabel>(d, "label_2")->isVisible();
                if (choose >= 0)
                    boolChoice(d)->setCurrentIndex(choose);
            },
            Finish::Ok));
        QCOMPARE(items, (QStringList{"FALSE", "TRUE"}));
        QCOMPARE(current, shown);
        QVERIFY(choiceShown);
        QVERIFY(!valueRowShown);
        QCOMPARE(p->value.userType(), int(QMetaType::Int));
        QCOMPARE(p->value.toInt(), saved);
    }

    void typeSwitchShowsValueControls()
    {
        Scene s;
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        struct Seen {
            bool valueRow, flags, roi;
        };
        QList<Seen> seen;
        runEdit(
            dlg, nullptr,
            [&](CDsgParamDlg* d) {
                const auto look = [&]() {
                    seen.append(
                        {child<QLineEdit>(d, "lineEdit_2")->isVisible() && child<QLabel>(d, "label_2")->isVisible(),
                         boolChoice(d)->isVisible(), child<QPushButton>(d, "m_pbROISet")->isVisible()});
                };
                look(); // INT
                typeChoice(d)->setCurrentIndex(ROI);
                look();
                typeChoice(d)->setCurrentIndex(POINT); // no editor: ROI controls stay
                look();
                typeChoice(d)->setCurrentIndex(BOOLEAN);
                look();
                typeChoice(d)->setCurrentIndex(MAT); // no editor: boolean controls stay
                look();
                typeChoice(d)->setCurrentIndex(IMAGE);
                look();
            },
            Finish::Cancel);
        QCOMPARE(seen.size(), 6);
        const bool expected[6][3] = {{true, false, false}, {false, false, true}, {false, false, true},
                                     {false, true, false}, {false, true, false}, {true, false, false}};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(seen[i].valueRow, expected[i][0]);
            QCOMPARE(seen[i].flags, expected[i][1]);
            QCOMPARE(seen[i].roi, expected[i][2]);
        }
    }

    void intSavedAsString()
    {
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("count"), INT, 3);
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QString shown;
        QVERIFY(runEdit(
            dlg, p,
            [&](CDsgParamDlg* d) {
                shown = child<QLineEdit>(d, "lineEdit_2")->text();
                QLineEdit* value = child<QLineEdit>(d, "lineEdit_2");
                value->clear();
                QTest::keyClicks(value, QStringLiteral("12"));
            },
            Finish::Ok));
        QCOMPARE(shown, QStringLiteral("3"));
        QCOMPARE(p->value.userType(), int(QMetaType::QString));
        QCOMPARE(p->value.toString(), QStringLiteral("12"));
    }

    void numericValueChecked_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("saved");
        const QVariant refused;
        QTest::newRow("int good") << int(INT) << "12" << true << QVariant(QStringLiteral("12"));
        QTest::newRow("int negative") << int(INT) << "-40" << true << QVariant(QStringLiteral("-40"));
        QTest::newRow("int trailing letter") << int(INT) << "12x" << false << refused;
        QTest::newRow("int empty keeps text rule") << int(INT) << "" << true << QVariant(QString());
        QTest::newRow("int huge") << int(INT) << "99999999999" << false << refused;
        QTest::newRow("int group comma") << int(INT) << "1,000" << false << refused;
        QTest::newRow("double good") << int(DOUBLE) << "1.5" << true << QVariant(1.5);
        QTest::newRow("double exponent") << int(DOUBLE) << "2e-3" << true << QVariant(0.002);
        QTest::newRow("double letters") << int(DOUBLE) << "abc" << false << refused;
        QTest::newRow("double empty keeps zero rule") << int(DOUBLE) << "" << true << QVariant(0.0);
        QTest::newRow("double huge") << int(DOUBLE) << "1e400" << false << refused;
        QTest::newRow("double decimal comma") << int(DOUBLE) << "1,5" << false << refused;
    }

    void numericValueChecked()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QVariant, saved);
        // A desktop with a decimal comma: the value texts still read in the C locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("limit"), type,
                                          type == INT ? QVariant(QStringLiteral("3")) : QVariant(2.5));
        const Snapshot before(*p);
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QString warning;
        bool openAfterWarning = false;
        ParamInfo* result = runEdit(
            dlg, p,
            [&](CDsgParamDlg* d) {
                child<QLineEdit>(d, "lineEdit_2")->setText(text);
                if (accepted)
                    return;
                runWhenModalOf<QMessageBox>([&warning](QMessageBox* box) {
                    warning = box->text();
                    box->accept();
                });
                clickButton(d, "pushButton");
                openAfterWarning = d->isVisible();
            },
            accepted ? Finish::Ok : Finish::Cancel);
        QLocale::setDefault(QLocale::c());
        if (!accepted) {
            QCOMPARE(warning, QStringLiteral("数值无效：值"));
            QVERIFY(openAfterWarning);
            QVERIFY(!result);
            QVERIFY(Snapshot(*p) == before);
            return;
        }
        QCOMPARE(result, p);
        QCOMPARE(p->value.userType(), saved.userType());
        QCOMPARE(p->value, saved);
    }

    void numericValueRefusedForNewParameter()
    {
        Scene s;
        const size_t inputsBefore = s.edited->inputs.size();
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        bool warned = false;
        ParamInfo* result = runEdit(
            dlg, nullptr,
            [&](CDsgParamDlg* d) {
                typeChoice(d)->setCurrentIndex(DOUBLE);
                child<QLineEdit>(d, "lineEdit_2")->setText(QStringLiteral("0.5.1"));
                runWhenModalOf<QMessageBox>([&warned](QMessageBox* box) {
                    warned = true;
                    box->accept();
                });
                clickButton(d, "pushButton");
            },
            Finish::Cancel);
        QVERIFY(warned);
        QVERIFY(!result);
        QCOMPARE(s.edited->inputs.size(), inputsBefore);
    }

    // A record's "min" / "max" attributes bound what OK takes, with the range in the warning;
    // "decimals" limits what can be typed. Without them only the type's range applies.
    void rangeFromAttributes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("attributes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QVariant>("saved");
        const QVariantMap intRange{{QStringLiteral("min"), 0}, {QStringLiteral("max"), 255}};
        const QVariantMap doubleRange{{QStringLiteral("min"), 0.5}, {QStringLiteral("max"), 2.5}};
        const QVariantMap textRange{{QStringLiteral("min"), QStringLiteral("-10")}};
        const QVariant refused;
        QTest::newRow("int inside") << int(INT) << intRange << "255" << QString() << QVariant(QStringLiteral("255"));
        QTest::newRow("int above") << int(INT) << intRange << "256"
                                   << "数值超出范围：值（0 ~ 255）" << refused;
        QTest::newRow("int below") << int(INT) << intRange << "-1"
                                   << "数值超出范围：值（0 ~ 255）" << refused;
        QTest::newRow("int not a number") << int(INT) << intRange << "1x"
                                          << "数值无效：值" << refused;
        QTest::newRow("int only a minimum, as text") << int(INT) << textRange << "-11"
                                                     << "数值超出范围：值（-10 ~ 2147483647）" << refused;
        QTest::newRow("int no attributes, large")
            << int(INT) << QVariantMap() << "1000000" << QString() << QVariant(QStringLiteral("1000000"));
        QTest::newRow("double inside") << int(DOUBLE) << doubleRange << "2.5" << QString() << QVariant(2.5);
        QTest::newRow("double above") << int(DOUBLE) << doubleRange << "2.51"
                                      << "数值超出范围：值（0.5 ~ 2.5）" << refused;
        QTest::newRow("double below by exponent") << int(DOUBLE) << doubleRange << "1e-3"
                                                  << "数值超出范围：值（0.5 ~ 2.5）" << refused;
        QTest::newRow("double minimum above maximum ignored")
            << int(DOUBLE) << QVariantMap{{QStringLiteral("min"), 5}, {QStringLiteral("max"), 1}} << "3" << QString()
            << QVariant(3.0);
    }

    void rangeFromAttributes()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, attributes);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QFETCH(QVariant, saved);
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("limit"), type,
                                          type == INT ? QVariant(QStringLiteral("3")) : QVariant(1.0));
        p->attributes = attributes;
        const Snapshot before(*p);
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QString shown;
        ParamInfo* result = runEdit(
            dlg, p,
            [&](CDsgParamDlg* d) {
                child<QLineEdit>(d, "lineEdit_2")->setText(text);
                if (warning.isEmpty())
                    return;
                runWhenModalOf<QMessageBox>([&shown](QMessageBox* box) {
                    shown = box->text();
                    box->accept();
                });
                clickButton(d, "pushButton");
            },
            warning.isEmpty() ? Finish::Ok : Finish::Cancel);
        if (!warning.isEmpty()) {
            QCOMPARE(shown, warning);
            QVERIFY(!result);
            QVERIFY(Snapshot(*p) == before);
            return;
        }
        QCOMPARE(result, p);
        QCOMPARE(p->value, saved);
    }

    // The validator takes the declared decimals: a third decimal cannot be typed with two.
    void decimalsFromAttributes()
    {
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("gain"), DOUBLE, 1.0);
        p->attributes.insert(QStringLiteral("decimals"), 2);
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        ParamInfo* result = runEdit(
            dlg, p,
            [](CDsgParamDlg* d) {
                QLineEdit* value = child<QLineEdit>(d, "lineEdit_2");
                value->clear();
                QTest::keyClicks(value, QStringLiteral("1.257"));
            },
            Finish::Ok);
        QCOMPARE(result, p);
        QCOMPARE(p->value, QVariant(1.25));
    }

    void typedValueKeepsToItsType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("int drops a letter") << int(INT) << "12x"
                                            << "12" << true;
        QTest::newRow("int drops a point") << int(INT) << "1.5"
                                           << "15" << true;
        QTest::newRow("double drops a comma") << int(DOUBLE) << "1,5"
                                              << "15" << true;
        QTest::newRow("double half an exponent") << int(DOUBLE) << "2.5e"
                                                 << "2.5e" << false;
        QTest::newRow("string takes anything") << int(STRING) << "1,5x"
                                               << "1,5x" << true;
        QTest::newRow("int after string") << int(INT) << "7a"
                                          << "7" << true;
    }

    void typedValueKeepsToItsType()
    {
        QFETCH(int, type);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        Scene s;
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QString text;
        bool warned = false;
        ParamInfo* result = runEdit(
            dlg, nullptr,
            [&](CDsgParamDlg* d) {
                typeChoice(d)->setCurrentIndex(STRING);
                typeChoice(d)->setCurrentIndex(type);
                QLineEdit* value = child<QLineEdit>(d, "lineEdit_2");
                QTest::keyClicks(value, keys);
                text = value->text();
                if (accepted)
                    return;
                runWhenModalOf<QMessageBox>([&warned](QMessageBox* box) {
                    warned = true;
                    box->accept();
                });
                clickButton(d, "pushButton");
            },
            accepted ? Finish::Ok : Finish::Cancel);
        QCOMPARE(text, shown);
        QCOMPARE(bool(result), accepted);
        QCOMPARE(warned, !accepted);
    }

    // Types whose value the dialog cannot edit, among them a code outside the named types. Both
    // the type code and the value have to pass through OK unchanged.
    void valueWithoutEditorIsKept_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("image") << int(IMAGE) << QVariant(QImage(4, 3, QImage::Format_RGB32));
        QTest::newRow("point") << int(POINT) << QVariant(QPoint(3, 4));
        QTest::newRow("list string") << int(LIST_STRING) << QVariant(QStringList{"a", "b"});
        QTest::newRow("unknown code 16") << 16 << QVariant(QStringLiteral("payload"));
    }

    void valueWithoutEditorIsKept()
    {
        QFETCH(int, type);
        QFETCH(QVariant, stored);
        Scene s;
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("v"), type, stored);
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QVERIFY(runEdit(
            dlg, p,
            [](CDsgParamDlg* d) {
                child<QLineEdit>(d, "lineEdit_2")->setText(QStringLiteral("typed text"));
                child<QLineEdit>(d, "lineEdit_3")->setText(QStringLiteral("new desc"));
            },
            Finish::Ok));
        QCOMPARE(p->type, type);
        QCOMPARE(p->value.userType(), stored.userType());
        QCOMPARE(p->value, stored);
        QCOMPARE(p->description, QStringLiteral("new desc"));
    }

    void roiEditorTakesWorkingImage()
    {
        Scene s;
        s.task.info.workingImage = cv::Mat(30, 40, CV_8UC1, cv::Scalar(5));
        RK_DETECTOR_ROI_DATA roi = circleRoi(10.f, 10.f, 5.f);
        roi.image = cv::Mat(8, 8, CV_8UC1, cv::Scalar(1));
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("area"), ROI, QVariant::fromValue(roi));
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        bool roiShown = false, valueRowShown = true;
        QVERIFY(runEdit(
            dlg, p,
            [&](CDsgParamDlg* d) {
                roiShown = child<QPushButton>(d, "m_pbROISet")->isVisible();
                valueRowShown = child<QLineEdit>(d, "lineEdit_2")->isVisible();
                openRoiEditorAndCancel(d);
            },
            Finish::Ok));
        QVERIFY(roiShown);
        QVERIFY(!valueRowShown);
        QCOMPARE(p->value.userType(), qMetaTypeId<RK_DETECTOR_ROI_DATA>());
        const RK_DETECTOR_ROI_DATA saved = qvariant_cast<RK_DETECTOR_ROI_DATA>(p->value);
        // The working image is shared, not copied, and replaces the value's own image.
        QVERIFY(saved.image.data == s.task.info.workingImage.data);
        QCOMPARE(saved.groups.size(), 1);
        QCOMPARE(saved.groups.at(0).at(0).values, (QList<float>{10.f, 10.f, 5.f}));
    }

    void cancelAfterRoiEditLeavesRecord()
    {
        Scene s;
        s.task.info.workingImage = cv::Mat(30, 40, CV_8UC1, cv::Scalar(5));
        RK_DETECTOR_ROI_DATA roi = circleRoi(1.f, 2.f, 3.f);
        roi.image = cv::Mat(8, 8, CV_8UC1, cv::Scalar(1));
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("area"), ROI, QVariant::fromValue(roi));
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QVERIFY(!runEdit(
            dlg, p, [](CDsgParamDlg* d) { openRoiEditorAndCancel(d); }, Finish::Cancel));
        const RK_DETECTOR_ROI_DATA kept = qvariant_cast<RK_DETECTOR_ROI_DATA>(p->value);
        QVERIFY(kept.image.data == roi.image.data);
        QCOMPARE(kept.groups.at(0).at(0).values, (QList<float>{1.f, 2.f, 3.f}));
    }

    void newParameterStartsWithEmptyRoi()
    {
        Scene s;
        RK_DETECTOR_ROI_DATA roi = circleRoi(1.f, 2.f, 3.f);
        roi.image = cv::Mat(8, 8, CV_8UC1, cv::Scalar(1));
        ParamInfo* p = s.edited->addInput(5, QStringLiteral("area"), ROI, QVariant::fromValue(roi));
        CDsgParamDlg dlg;
        QVERIFY(dlg.setHostObjects(&s.host, &s.task, s.edited, rk::ParamDirection::Input));
        QVERIFY(dlg.initChoices());
        QVERIFY(!runEdit(dlg, p, nullptr, Finish::Cancel));
        QVERIFY(dlg.initChoices());
        ParamInfo* added = runEdit(
            dlg, nullptr, [](CDsgParamDlg* d) { typeChoice(d)->setCurrentIndex(ROI); }, Finish::Ok);
        QVERIFY(added);
        QCOMPARE(added->type, int(ROI));
        const RK_DETECTOR_ROI_DATA fresh = qvariant_cast<RK_DETECTOR_ROI_DATA>(added->value);
        QVERIFY(fresh.groups.isEmpty());
        QVERIFY(fresh.image.empty());
    }

private:
    QTemporaryDir dir;
};

// Supplies main() with the application object that widgets need. The include after it brings in
// the meta-object code, which is required because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestDsgParamDlg)
#include "test_dsgparamdlg.moc"
