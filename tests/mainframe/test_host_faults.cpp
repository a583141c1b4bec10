// SPDX-License-Identifier: Apache-2.0
// Every public slot of the main window, ShowDesigner and the public operations of each dialog,
// run on a host that misbehaves in one way at a time (null objects, refusals, empty lists, too
// large counts, null entries, empty names, duplicate or negative ids, type code 99, values of
// the wrong payload, empty images). Each run must return what the slot specifies, and the
// host's records must stay as they were except for what the operation is meant to change.
// Dialogs, file dialogs and menus that a slot opens are dismissed.
#include "plugin/detectorui.h"
#include "support/roidata.h"
#include "windowfixture.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPoint>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

using rktest::Fault;

namespace {

constexpr int kDismissPollMs = 5;

const QList<QPair<Fault, const char*>> kFaults{
    {Fault::None, "no fault"},
    {Fault::NullObjects, "null objects"},
    {Fault::Refusals, "refusals"},
    {Fault::EmptyLists, "empty lists"},
    {Fault::CountTooLarge, "count larger than filled"},
    {Fault::NullEntries, "null entries"},
    {Fault::EmptyNames, "empty names"},
    {Fault::DuplicateIds, "duplicate ids"},
    {Fault::NegativeIds, "negative ids"},
    {Fault::TypeCode99, "type code 99"},
    {Fault::WrongPayload, "wrong payload"},
    {Fault::EmptyImages, "empty images"},
};

// Text of a value that tells any change apart, whatever its payload.
QString valueKey(const QVariant& v)
{
    const QString type = QString::fromLatin1(v.typeName() ? v.typeName() : "null");
    if (v.canConvert<QImage>() && v.userType() == QMetaType::QImage) {
        const QImage img = v.value<QImage>();
        return type + QStringLiteral("%1x%2:%3")
                          .arg(img.width())
                          .arg(img.height())
                          .arg(qHashBits(img.constBits(), size_t(img.sizeInBytes())));
    }
    if (v.userType() == qMetaTypeId<cv::Mat>()) {
        const cv::Mat m = qvariant_cast<cv::Mat>(v);
        return type +
               QStringLiteral("%1x%2:%3:%4").arg(m.cols).arg(m.rows).arg(m.type()).arg(m.empty() ? 0.0 : cv::sum(m)[0]);
    }
    if (v.userType() == qMetaTypeId<RK_DETECTOR_ROI_DATA>()) {
        const auto roi = qvariant_cast<RK_DETECTOR_ROI_DATA>(v);
        QStringList groups;
        for (const QList<RoiShape>& g : roi.groups)
            for (const RoiShape& s : g) {
                QStringList values;
                for (float f : s.values)
                    values << QString::number(double(f));
                groups << QStringLiteral("%1(%2)").arg(s.type).arg(values.join(','));
            }
        return type + groups.join(';') + QStringLiteral("|%1x%2").arg(roi.image.cols).arg(roi.image.rows);
    }
    return type + ":" + v.toString();
}

QString matKey(const cv::Mat& m)
{
    return QStringLiteral("%1x%2:%3:%4").arg(m.cols).arg(m.rows).arg(m.type()).arg(m.empty() ? 0.0 : cv::sum(m)[0]);
}

void addParams(QMap<QString, QString>* out, const QString& path, const std::vector<std::unique_ptr<ParamInfo>>& list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const ParamInfo& p = *list[i];
        (*out)[QStringLiteral("%1[%2]").arg(path).arg(i)] = QStringList{QString::number(p.id),
                                                                        p.name,
                                                                        QString::number(p.type),
                                                                        valueKey(p.value),
                                                                        p.description,
                                                                        QString::number(p.save),
                                                                        QString::number(p.locked),
                                                                        QString::number(p.hostTag),
                                                                        QString::number(p.relyOnAlgoId),
                                                                        QString::number(p.relyOnParamId)}
                                                                .join('|');
    }
}

// Every record of the test host, keyed by where it is.
QMap<QString, QString> snapshot(rktest::TestHost& host)
{
    QMap<QString, QString> out;
    out["runId"] = QString::number(host.solutionManager.runId);
    for (auto& s : host.solutionManager.solutions) {
        const QString sp = QStringLiteral("solution%1").arg(s->info.name);
        out[sp + ".count"] = QString::number(s->tasks.size());
        for (size_t t = 0; t < s->tasks.size(); ++t) {
            rktest::TestTask& task = *s->tasks[t];
            const QString tp = QStringLiteral("%1.task[%2]").arg(sp).arg(t);
            out[tp + ".info.id"] = QString::number(task.info.id);
            out[tp + ".info"] = QStringList{QString::number(task.info.station), task.info.name}.join('|');
            out[tp + ".imageName"] = task.info.imageName;
            out[tp + ".imageFolder"] = task.info.imageFolder;
            out[tp + ".workingImage"] = matKey(task.info.workingImage);
            out[tp + ".runImage"] = matKey(task.info.runImage);
            out[tp + ".selected"] = QString::number(task.selected);
            out[tp + ".algorithms"] = QString::number(task.algorithms.size());
            for (size_t a = 0; a < task.algorithms.size(); ++a) {
                rktest::TestAlgorithm& algo = *task.algorithms[a];
                const QString ap = QStringLiteral("%1.algorithm[%2]").arg(tp).arg(a);
                out[ap + ".info"] = QStringList{algo.info.name, algo.info.description, algo.info.libraryPath,
                                                QString::number(algo.info.roiNumber)}
                                        .join('|');
                out[ap + ".inputs"] = QString::number(algo.inputs.size());
                out[ap + ".outputs"] = QString::number(algo.outputs.size());
                addParams(&out, ap + ".input", algo.inputs);
                addParams(&out, ap + ".output", algo.outputs);
            }
        }
    }
    return out;
}

// Applies the faults that live in the records themselves.
void damageRecords(rktest::TestHost& host, Fault fault)
{
    for (auto& s : host.solutionManager.solutions) {
        if (fault == Fault::EmptyNames)
            s->info.name.clear();
        for (auto& t : s->tasks) {
            if (fault == Fault::EmptyNames)
                t->info.name.clear();
            if (fault == Fault::EmptyImages) {
                t->info.workingImage = cv::Mat();
                t->info.runImage = cv::Mat(0, 0, CV_8UC1);
            }
            for (auto& a : t->algorithms) {
                if (fault == Fault::EmptyNames)
                    a->info.name.clear();
                for (auto* list : {&a->inputs, &a->outputs})
                    for (auto& p : *list) {
                        switch (fault) {
                        case Fault::EmptyNames:
                            p->name.clear();
                            break;
                        case Fault::DuplicateIds:
                            p->id = 1;
                            break;
                        case Fault::NegativeIds:
                            p->id = -p->id - 1;
                            break;
                        case Fault::TypeCode99:
                            p->type = 99;
                            break;
                        case Fault::WrongPayload:
                            p->value = p->type == STRING || p->type == INT
                                           ? QVariant(QImage(3, 3, QImage::Format_RGB32))
                                           : QVariant(QStringLiteral("not a value"));
                            break;
                        case Fault::EmptyImages:
                            if (p->type == IMAGE)
                                p->value = QImage(0, 0, QImage::Format_Grayscale8);
                            if (p->type == MAT)
                                p->value = QVariant::fromValue(cv::Mat());
                            if (p->type == ROI) {
                                auto roi = qvariant_cast<RK_DETECTOR_ROI_DATA>(p->value);
                                roi.image = cv::Mat(0, 0, CV_8UC1);
                                p->value = QVariant::fromValue(roi);
                            }
                            break;
                        default:
                            break;
                        }
                    }
            }
        }
    }
}

// Dismisses whatever a slot opens while it runs: popups, message boxes, file and other dialogs.
class Dismisser {
public:
    Dismisser()
    {
        timer.setInterval(kDismissPollMs);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        timer.start();
    }
    ~Dismisser()
    {
        timer.stop();
        for (QWidget* w : QApplication::topLevelWidgets()) // modeless dialogs the slot showed
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                w->close();
    }

private:
    QTimer timer;
};

// The main window over a host with two tasks; TaskA holds two algorithms with parameters of
// the kinds that need care (ROI with image, IMAGE, MAT, text) and a working image. TaskA,
// its first algorithm and its first parameter row are current.
struct Rig : FrameFixture {
    rktest::TestAlgorithm* blob = nullptr;

    bool prepare()
    {
        cv::Mat grey(24, 32, CV_8UC1);
        cv::randu(grey, 0, 255);
        taskA->info.workingImage = grey;
        taskA->info.imageFolder = QStringLiteral("/nonexistent");
        blob = taskA->addAlgorithm(5, QStringLiteral("blob"), 1);
        blob->info.libraryPath = QStringLiteral("algorithms/blob.dll");
        const RK_DETECTOR_ROI_DATA roi = rktest::roiOf({{rktest::roiShape(0, {10.f, 10.f, 6.f, 4.f})}}, grey.clone());
        blob->addInput(1, QStringLiteral("threshold"), INT, 100);
        blob->addInput(2, QStringLiteral("ROI"), ROI, QVariant::fromValue(roi));
        blob->addInput(3, QStringLiteral("mask"), IMAGE, QImage(4, 4, QImage::Format_Grayscale8));
        blob->addInput(4, QStringLiteral("kernel"), MAT, QVariant::fromValue(cv::Mat(3, 3, CV_32FC1, cv::Scalar(1))));
        blob->addInput(5, QStringLiteral("label"), STRING, QStringLiteral("part"));
        blob->addOutput(6, QStringLiteral("count"), INT, 3);
        blob->addOutput(7, QStringLiteral("overlay"), IMAGE, QImage(4, 4, QImage::Format_RGB32));
        rktest::TestAlgorithm* edge = taskA->addAlgorithm(6, QStringLiteral("edge"));
        edge->addInput(1, QStringLiteral("nominal"), DOUBLE, 12.5);
        edge->addInput(2, QStringLiteral("width"), DOUBLE, 1.0)->relyOnAlgoId = 5;
        taskA->selected = 5;
        host.solutionManager.runId = 1;
        if (!open() || !clickTask(taskA))
            return false;
        clickAlgorithm(0);
        clickCell(paramTable(), 0, 1);
        return window->params()->currentAlgorithm() == blob;
    }
};

using Operation = std::function<bool(Rig&)>;

// A slot of CMainFrame invoked through the meta-object with plain arguments.
Operation slotCall(const QByteArray& signature)
{
    return [signature](Rig& rig) {
        const QMetaObject* meta = rig.window->metaObject();
        const QMetaMethod method = meta->method(meta->indexOfMethod(signature.constData()));
        const QByteArray name = method.name();
        bool result = true;
        QGenericReturnArgument ret =
            method.returnType() == QMetaType::Bool ? Q_RETURN_ARG(bool, result) : QGenericReturnArgument();
        const QPoint point(5, 5);
        const QImage frame = rktest::faulty(Fault::EmptyImages) ? QImage() : QImage(16, 12, QImage::Format_RGB32);
        const QString text(QStringLiteral("status"));
        QAction* action = nullptr;
        bool ok = false;
        if (signature.endsWith("(QPoint)"))
            ok = method.invoke(rig.window.get(), Qt::DirectConnection, ret, Q_ARG(QPoint, point));
        else if (signature.endsWith("(bool)"))
            ok = method.invoke(rig.window.get(), Qt::DirectConnection, ret, Q_ARG(bool, true));
        else if (signature.endsWith("(int,int)"))
            ok = method.invoke(rig.window.get(), Qt::DirectConnection, ret, Q_ARG(int, 0), Q_ARG(int, 1));
        else if (signature.endsWith("(QImage)"))
            ok = method.invoke(rig.window.get(), Qt::DirectConnection, ret, Q_ARG(QImage, frame));
        else if (signature.endsWith("(QString)"))
            ok = method.invoke(rig.window.get(), Qt::DirectConnection, ret, Q_ARG(QString, text));
        else if (signature.endsWith("(QAction*)"))
            ok = method.invoke(rig.window.get(), Qt::DirectConnection, ret, Q_ARG(QAction*, action));
        else
            ok = method.invoke(rig.window.get(), Qt::DirectConnection, ret);
        if (!ok)
            qWarning("cannot invoke %s", signature.constData());
        return result;
    };
}

// What an operation may change in the records, as a pattern over the snapshot's keys, and
// what it returns: returns without a fault (and under most faults), the opposite under the
// faults listed in otherwiseUnder.
struct Rule {
    Rule(const QString& changes = QString(), bool result = true, const QList<Fault>& opposite = {})
        : mayChange(changes), returns(result), otherwiseUnder(opposite)
    {
    }
    QString mayChange; // regular expression over snapshot keys; empty: nothing
    bool returns;
    QList<Fault> otherwiseUnder;
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestHostFaults : public QObject {
    Q_OBJECT

    QMap<QByteArray, Rule> slotRules;
    QMap<QString, std::pair<Operation, Rule>> dialogOperations;

private slots:
    void initTestCase();
    void cleanup();
    void everySlotHasARule();
    void slotsUnderFaults_data();
    void slotsUnderFaults();
    void showDesignerUnderFaults_data();
    void showDesignerUnderFaults();
    void dialogOperationsUnderFaults_data();
    void dialogOperationsUnderFaults();

private:
    static QList<QByteArray> publicSlots();
    void runUnderFault(const Operation& operation, const Rule& rule, Fault fault);
};

QList<QByteArray> TestHostFaults::publicSlots()
{
    QList<QByteArray> out;
    const QMetaObject& meta = CMainFrame::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Public)
            out << m.methodSignature();
    }
    return out;
}

void TestHostFaults::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Lookups by id or name fail when the host hands out no objects or ids that do not match
    // the ones the window holds; the slots then miss a required object and return false.
    const QList<Fault> lookups{Fault::NullObjects, Fault::DuplicateIds, Fault::NegativeIds};
    const QList<Fault> lookupsAndRefusals = lookups + QList<Fault>{Fault::Refusals};
    const QString images = QStringLiteral("task\\[0\\]\\.(workingImage|runImage|imageName|imageFolder|info\\.id)");
    // Editing parameters writes the held calibration image back into its task first.
    const QString calibration = QStringLiteral("task\\[0\\]\\.workingImage");
    const bool dismissed = false; // a menu or file dialog closed without a choice
    slotRules = {
        {"OnShowStatus(QString)", {}},
        {"OnTreeItemClick()", {images, true, lookups}},
        {"OnBatchLoadImage(bool)", {QString(), dismissed}},
        {"OnBatchLoadImage()", {QString(), dismissed}},
        {"OnCopyFileTitle()", {}},
        {"OnSnapImage()", {images, true, {Fault::NullObjects}}},
        {"OnParamPopMenu(QPoint)", {calibration, dismissed}},
        {"OnAddAlgo()", {}},
        {"OnEditAlgo()", {QString(), true, lookups}},
        {"OnDeleteAlgo()", {"task\\[0\\]\\.(algorithms|algorithm\\[|selected)", true, lookupsAndRefusals}},
        {"OnSetAlgo()", {calibration, true, lookups}},
        {"OnSetOutParam()", {calibration, true, lookups}},
        {"OnRunAlgo()", {images, true, lookupsAndRefusals}},
        {"OnSelectAlgo()", {"task\\[0\\]\\.selected", true, lookups}},
        {"OnListWidgetPopMenu(QPoint)", {QString(), dismissed}},
        // No menu, and true, without a working image.
        {"OnGvInputWidgetPopMenu(QPoint)", {QString(), dismissed, {Fault::NullObjects, Fault::EmptyImages}}},
        {"OnListItemClick()", {images, true, {Fault::NullObjects}}},
        {"OnListItemDoubleClick()", {images, true, lookupsAndRefusals}},
        {"OnClearResult()", {}},
        {"OnMainMenuTrigger(QAction*)", {QString(), false}}, // a null action
        {"OnTrigger()", {}},
        {"OnAddParam()", {calibration, dismissed}},
        {"OnDeleteParam()",
         {"task\\[0\\]\\.algorithm\\[0\\]\\.(inputs|input\\[)", true, {Fault::Refusals, Fault::NegativeIds}}},
        {"OnEditParam()", {calibration, true, {Fault::NullObjects, Fault::EmptyNames}}},
        {"OnInitCurrentAlgoParam()", {QString(), true, lookups}},
        {"OnImportParam()", {}},
        {"OnExportParam()", {}},
        {"OnImportOutParam()", {}},
        {"OnExportOutParam()", {}},
        // The test host updates nothing: an empty list is a failed update.
        {"OnUpdateRelyOnAlgo()", {"algorithm\\[\\d\\]\\.input\\[", false}},
        {"OnParamListPopMenu(QPoint)", {calibration, dismissed}},
        // The current node is a task, not a solution.
        {"OnSetRunSolution()", {"runId", false}},
        {"OnCellChanged(int,int)", {}},
        {"OnCellClicked(int,int)", {}},
        {"OnNextBtnClick()", {images, true, lookupsAndRefusals}},
        {"OnShowCameraImage(QImage)", {images}},
    };
}

void TestHostFaults::cleanup()
{
    rktest::activeFault() = Fault::None;
    rktest::cancelPendingModalActions();
}

void TestHostFaults::everySlotHasARule()
{
    // A slot added to the window without a rule here would go untested under the faults.
    QStringList missing;
    for (const QByteArray& s : publicSlots())
        if (!slotRules.contains(QByteArray(s).replace("const QPoint&", "QPoint")))
            missing << QString::fromLatin1(s);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

void TestHostFaults::runUnderFault(const Operation& operation, const Rule& rule, Fault fault)
{
    Rig rig;
    QVERIFY(rig.prepare());
    damageRecords(rig.host, fault);
    rktest::activeFault() = fault;
    const QMap<QString, QString> before = snapshot(rig.host);
    bool result = false;
    {
        Dismisser dismiss;
        result = operation(rig);
    }
    const QMap<QString, QString> after = snapshot(rig.host);
    rktest::activeFault() = Fault::None;
    const QRegularExpression allowed(rule.mayChange.isEmpty() ? QStringLiteral("^$") : rule.mayChange);
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value() && !allowed.match(it.key()).hasMatch())
            changed << it.key() + ": " + before.value(it.key()) + " -> " + it.value();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()) && !allowed.match(it.key()).hasMatch())
            changed << it.key() + " removed";
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    const bool expected = rule.otherwiseUnder.contains(fault) ? !rule.returns : rule.returns;
    QCOMPARE(result, expected);
}

void TestHostFaults::slotsUnderFaults_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<Fault>("fault");
    for (const QByteArray& s : publicSlots())
        for (const auto& f : kFaults)
            QTest::newRow(qPrintable(QString::fromLatin1(s) + " / " + f.second)) << s << f.first;
}

void TestHostFaults::slotsUnderFaults()
{
    QFETCH(QByteArray, signature);
    QFETCH(Fault, fault);
    const Rule rule = slotRules.value(QByteArray(signature).replace("const QPoint&", "QPoint"));
    runUnderFault(slotCall(signature), rule, fault);
}

void TestHostFaults::showDesignerUnderFaults_data()
{
    QTest::addColumn<Fault>("fault");
    for (const auto& f : kFaults)
        QTest::newRow(f.second) << f.first;
}

void TestHostFaults::showDesignerUnderFaults()
{
    QFETCH(Fault, fault);
    const Operation show = [](Rig& rig) {
        CDetectorUI designer;
        designer.setHost(&rig.host, nullptr);
        const bool shown = designer.ShowDesigner();
        const bool shownAgain = designer.ShowDesigner(); // binds and fills again
        return shown && shownAgain;
    };
    // Filling the tree fails when the host hands out no solutions' records.
    runUnderFault(show, Rule{QStringLiteral("task\\[\\d\\]\\.(workingImage|info\\.id)"), true, {Fault::NullObjects}},
                  fault);
}

void TestHostFaults::dialogOperationsUnderFaults_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Fault>("fault");
    const QStringList operations{"algoDlg", "paramDlg", "paramMgrDlg"};
    for (const QString& op : operations)
        for (const auto& f : kFaults)
            QTest::newRow(qPrintable(op + " / " + f.second)) << op << f.first;
}

void TestHostFaults::dialogOperationsUnderFaults()
{
    QFETCH(QString, operation);
    QFETCH(Fault, fault);
    // Each dialog's public operations in the order the window uses them, on the current
    // task and algorithm; every modal part is dismissed, so nothing may change.
    const QMap<QString, Operation> operations{
        {"algoDlg",
         [](Rig& rig) {
             CDsgAlgoDlg& dlg = rig.window->algorithms()->algorithmDialog();
             dlg.setHostObjects(&rig.host, rig.taskA);
             dlg.editAlgorithm(rig.blob);
             dlg.editAlgorithm(nullptr);
             dlg.OnSelectAlgo();
             dlg.OnCancel();
             return true;
         }},
        {"paramDlg",
         [](Rig& rig) {
             CDsgParamDlg& dlg = rig.window->params()->paramDialog();
             dlg.setHostObjects(&rig.host, rig.taskA, rig.blob, rk::ParamDirection::Input);
             dlg.initChoices();
             for (auto& p : rig.blob->inputs)
                 dlg.editParam(p.get());
             dlg.editParam(nullptr);
             dlg.OnChangeParamType();
             dlg.OnChangeAlgo();
             dlg.OnShowRoiDlg();
             dlg.OnCancel();
             return true;
         }},
        {"paramMgrDlg",
         [](Rig& rig) {
             CDsgAlgorithmParamMgrDlg& dlg = rig.window->algorithms()->paramManager();
             dlg.loadAlgorithm(&rig.host, rig.taskA, rig.blob, nullptr, rk::ParamDirection::Output);
             dlg.fillTable();
             dlg.OnEditParam();
             dlg.OnAddParam();
             dlg.OnPopMenu(QPoint(3, 3));
             return true;
         }},
    };
    runUnderFault(operations.value(operation), Rule{}, fault);
}

QTEST_MAIN(TestHostFaults)
#include "test_host_faults.moc"
