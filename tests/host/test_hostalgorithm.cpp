// SPDX-License-Identifier: Apache-2.0
// Algorithms of the host: parameter import and export, related-algorithm updates, running,
// and the rules by which a library key becomes a file, with the reasons of failures.
#include "host/algorithmlibrary.h"
#include "host/designerhost.h"
#include "host/workspace.h"
#include "support/roidata.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace rkhost;

// Runs HostAlgorithm against real plug-in libraries and compares what comes back through its
// parameters and error text. The usual path is to build a Fixture over a temporary workspace, load
// a library by key, set inputs through FindInputParam, put an image into the task's runImage, then
// call Run and read the outputs or lastError. The load comes before the inputs are set because it
// is what creates the declared ones. The two declared metatypes let whole ROI shapes travel as
// columns of Qt Test data tables. Tests share nothing but two constant folder names, so they can
// run in any order or alone.
Q_DECLARE_METATYPE(RoiShape)
Q_DECLARE_METATYPE(QList<QList<RoiShape>>)

namespace {

// The folders come from macros set by the build and are absolute, so the tests do not depend on
// the current directory. This one also serves as the source of a library copied into a workspace
// further down.
const QString kAlgoDir = QStringLiteral(RK_ALGO_DIR);
const QString kTestLibDir = QStringLiteral(RK_TESTLIB_DIR);

// One workspace with one task and two algorithms, so that one can rely on the other. The raw
// pointers are borrowed: Fixture deletes none of them, and they must not be used after ws is gone.
// Tests declare their QTemporaryDir before the Fixture, so the folder is removed only after the
// workspace has been destroyed.
struct Fixture {
    // The order of libDirs matters, since a library key is tried in one folder after the other and
    // the first hit wins. A test that needs more or other folders passes its own list.
    explicit Fixture(const QString& dir, const QStringList& libDirs = {kAlgoDir, kTestLibDir}) : ws(dir, libDirs)
    {
        task = ws.addSolution(0, "s")->addTask(0, 1, "t");
        // The downcast is unchecked, so it relies on the task really creating HostAlgorithm
        // objects. An empty AlgorithmInfo is enough here, because tests load a library by an
        // explicit key when they need one.
        first = static_cast<HostAlgorithm*>(task->CreateAlgorithm(AlgorithmInfo(), true));
        second = static_cast<HostAlgorithm*>(task->CreateAlgorithm(AlgorithmInfo(), true));
    }
    // Has to be ready before the constructor body runs, because the solution, the task and both
    // algorithms are made from it.
    Workspace ws;
    HostTask* task;
    HostAlgorithm* first;
    HostAlgorithm* second;
};

// Malformed text gives an empty array and not an error, so a typing slip in a test's literal shows
// up as a missing element later on.
QJsonArray parseArray(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).array(); }

// A number output's value as text: integers in decimal, floating point as 'g' with 6 digits.
QString shown(const ParamInfo& p)
{
    auto real = [](double v) {
        return QString::number(v, 'g', 6);
    };
    switch (p.type) {
    case INT:
        return QString::number(p.value.toInt());
    case BOOLEAN:
        return p.value.toBool() ? "true" : "false";
    case DOUBLE:
        return real(p.value.toDouble());
    case POINT:
        return QStringLiteral("(%1,%2)").arg(p.value.toPoint().x()).arg(p.value.toPoint().y());
    case POINTF:
        return QStringLiteral("(%1,%2)").arg(real(p.value.toPointF().x()), real(p.value.toPointF().y()));
    default:
        return p.value.toString();
    }
}

} // namespace

class TestHostAlgorithm : public QObject {
    Q_OBJECT
private slots:
    // Sends parameters from the first algorithm to the second through JSON. The last comparison,
    // byte for byte, also covers members that the single checks leave out.
    void exportImportRoundTrip()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        const RK_DETECTOR_ROI_DATA roi =
            rktest::roiOf({{rktest::roiShape(2, {5, 6, 7, 8})}}, cv::Mat(3, 3, CV_8UC1, cv::Scalar(9)));
        // After the description come hostTag, relyOnAlgoId, relyOnParamId and save. The three -1
        // mean no tag and no relation, and the final true is the save flag checked after the
        // import.
        f.first->AddInputParam(ParamInfo("ROI", ROI, QVariant::fromValue(roi), "area", -1, -1, -1, true), true);
        f.first->AddInputParam(ParamInfo("gain", DOUBLE, 1.25), true);
        f.first->AddOutputParam(ParamInfo("count", INT, 4), true);
        const QByteArray inputs = f.first->ExportInputParams();
        const QJsonArray array = parseArray(inputs);
        // Two and not three: outputs have an export of their own, and the order of the elements is
        // the order in which the parameters were added.
        QCOMPARE(array.size(), 2);
        QCOMPARE(array.at(0).toObject().value("name").toString(), QString("ROI"));
        QCOMPARE(parseArray(f.first->ExportOutputParams()).size(), 1);

        QVERIFY2(f.second->ImportInputParams(array), qPrintable(f.second->lastError()));
        // With a null buffer and size 0 the call only returns the number of parameters.
        QCOMPARE(f.second->EnumInputParams(nullptr, 0), 2);
        const auto back = qvariant_cast<RK_DETECTOR_ROI_DATA>(f.second->FindInputParam("ROI")->value);
        QCOMPARE(back.groups[0][0].values, (QList<float>{5, 6, 7, 8}));
        // NORM_INF is the largest absolute difference of any pixel, so 0 means that the images are
        // identical.
        QCOMPARE(cv::norm(back.image, roi.image, cv::NORM_INF), 0.0);
        QVERIFY(f.second->FindInputParam("ROI")->save);
        QCOMPARE(f.second->FindInputParam("gain")->value.toDouble(), 1.25);
        // Importing the exported set again reproduces the same bytes.
        QCOMPARE(f.second->ExportInputParams(), inputs);
    }

    // Compares shapes by their bits and not as floats, so that even the sign of a zero or a NaN
    // would have to match.
    void newRoiShapesSurviveExportAndImport()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        const RK_DETECTOR_ROI_DATA roi = rktest::roiOf(rktest::newShapeGroups());
        f.first->AddInputParam(ParamInfo("ROI", ROI, QVariant::fromValue(roi)), true);
        QVERIFY2(f.second->ImportInputParams(parseArray(f.first->ExportInputParams())),
                 qPrintable(f.second->lastError()));
        const auto back = qvariant_cast<RK_DETECTOR_ROI_DATA>(f.second->FindInputParam("ROI")->value);
        // Has to come before the loop, which indexes back.groups by the size of the original.
        QCOMPARE(back.groups.size(), roi.groups.size());
        for (int g = 0; g < roi.groups.size(); ++g)
            QCOMPARE(rktest::shapeBits(back.groups[g]), rktest::shapeBits(roi.groups[g]));
    }

    // Import matches by name: a known name updates the existing record, an unknown one adds a
    // record. The JSON id 40 is ignored, because relations refer to parameters by the ids the host
    // gave out.
    void importUpdatesByNameAndAddsUnknown()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        // The pointer is kept across the import on purpose. Other code may hold it too, so an
        // import that replaced the record would leave it dangling.
        ParamInfo* gain = f.first->AddInputParam(ParamInfo("gain", DOUBLE, 1.0), true);
        const int gainId = gain->id;
        const QJsonArray array = parseArray(R"([
            {"id": 40, "name": "gain", "type": "DOUBLE", "value": 3.5, "description": "new"},
            {"name": "mode", "type": "STRING", "value": "fast"}])");
        QVERIFY(f.first->ImportInputParams(array));
        QCOMPARE(f.first->FindInputParam("gain"), gain); // the same record, updated in place
        QCOMPARE(gain->id, gainId);                      // the id stays the host's
        QCOMPARE(gain->value.toDouble(), 3.5);
        QCOMPARE(gain->description, QString("new"));
        QCOMPARE(f.first->FindInputParam("mode")->value.toString(), QString("fast"));
        // The element for "mode" has no id at all, which import accepts. The host assigns one
        // above those already given.
        QVERIFY(f.first->FindInputParam("mode")->id > gainId);
        // Inputs and outputs are separate lists, so importing an output must not make it visible
        // as an input.
        QVERIFY(f.first->ImportOutputParams(parseArray(R"([{"name": "ok", "type": "BOOLEAN", "value": true}])")));
        QCOMPARE(f.first->FindOutputParam("ok")->value, QVariant(true));
        QVERIFY(!f.first->FindInputParam("ok"));
    }

    // Except in the last row, the first element is valid and would change x from 1 to 2. The error
    // comes after it, which tells an import that checks everything first from one that applies
    // elements as it reads them.
    void importRejectsMalformedArrays_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("element not object") << QByteArray(R"([{"name":"x","type":"INT","value":2}, 5])");
        QTest::newRow("bad type") << QByteArray(
            R"([{"name":"x","type":"INT","value":2},{"name":"y","type":"?","value":1}])");
        QTest::newRow("bad value") << QByteArray(
            R"([{"name":"x","type":"INT","value":2},{"name":"y","type":"POINT","value":[1]}])");
        QTest::newRow("no name") << QByteArray(R"([{"name":"x","type":"INT","value":2},{"type":"INT","value":1}])");
        QTest::newRow("name twice") << QByteArray(
            R"([{"name":"x","type":"INT","value":2},{"name":"x","type":"INT","value":3}])");
        QTest::newRow("misspelt member") << QByteArray(R"([{"name":"x","type":"INT","value":2,"lockdd":true}])");
    }
    void importRejectsMalformedArrays()
    {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        Fixture f(dir.path());
        f.first->AddInputParam(ParamInfo("x", INT, 1), true);
        // The export serves as a snapshot of the whole input list, so the later comparison notices
        // a changed value as well as an added parameter.
        const QByteArray before = f.first->ExportInputParams();
        QVERIFY(!f.first->ImportInputParams(parseArray(json)));
        QVERIFY(!f.first->lastError().isEmpty());
        QCOMPARE(f.first->ExportInputParams(), before); // the valid first element was not applied
        // No output x exists beforehand, so an import that applied the first element would leave a
        // count of 1 instead of 0.
        QVERIFY(!f.first->ImportOutputParams(parseArray(json)));
        QCOMPARE(f.first->EnumOutputParams(nullptr, 0), 0);
    }

    // Covers the cases of a relation: matching output, output of another type, unknown algorithm
    // and no relation. Only the first copies a value, and the list names the inputs that were
    // updated.
    void updateRelyOnAlgoCopiesMatchingOutputs()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        ParamInfo* width = f.second->AddOutputParam(ParamInfo("width", DOUBLE, 12.5), true);
        ParamInfo* label = f.second->AddOutputParam(ParamInfo("label", STRING, QString("A")), true);
        const int other = f.second->GetId();
        // The two last arguments form the relation: the id of the other algorithm and the id of
        // its output. Here nominal starts at 0.0 and takes over 12.5 from width.
        ParamInfo* nominal = f.first->AddInputParam(ParamInfo("nominal", DOUBLE, 0.0, "", -1, other, width->id), true);
        ParamInfo* mismatch = f.first->AddInputParam(ParamInfo("count", INT, 7, "", -1, other, label->id), true);
        // No algorithm has the id 99. Such a relation is passed over without touching the value or
        // stopping the update of the other inputs.
        ParamInfo* dangling = f.first->AddInputParam(ParamInfo("gone", DOUBLE, 1.0, "", -1, 99, 1), true);
        ParamInfo* free = f.first->AddInputParam(ParamInfo("free", DOUBLE, 2.0), true);
        // The entry put in beforehand shows that UpdateRelyOnAlgo replaces the list and does not
        // append to it.
        QStringList updated{"stale"};
        f.first->UpdateRelyOnAlgo(updated);
        QCOMPARE(updated, QStringList{"nominal"});
        QCOMPARE(nominal->value.toDouble(), 12.5);
        QCOMPARE(mismatch->value.toInt(), 7); // types differ: untouched
        QCOMPARE(dangling->value.toDouble(), 1.0);
        QCOMPARE(free->value.toDouble(), 2.0);
        // An input relying on an input (not an output) of the other algorithm is not copied.
        ParamInfo* input = f.second->AddInputParam(ParamInfo("in", DOUBLE, 5.0), true);
        // Only the relation is redirected. The list from the first call still holds "nominal", so
        // the empty result also shows that the call cleared it.
        nominal->relyOnParamId = input->id;
        f.first->UpdateRelyOnAlgo(updated);
        QVERIFY(updated.isEmpty());
    }

    // Relations store ids, so a swap that moves ids has to rewrite the relations of other
    // algorithms as well. Without that, x would follow the old id to b and read 2.0 instead of
    // 1.0.
    void swappingOutputsKeepsRelationsPointingAtThem()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        ParamInfo* a = f.second->AddOutputParam(ParamInfo("a", DOUBLE, 1.0), true);
        ParamInfo* b = f.second->AddOutputParam(ParamInfo("b", DOUBLE, 2.0), true);
        ParamInfo* in = f.first->AddInputParam(ParamInfo("x", DOUBLE, 0.0, "", -1, f.second->GetId(), a->id), true);
        QVERIFY(f.second->SwapParams(a->id, b->id));
        QStringList updated;
        f.first->UpdateRelyOnAlgo(updated);
        QCOMPARE(in->value.toDouble(), 1.0); // still a's value after the ids moved
    }

    // Run checks for a library first and for an image second, each with its own message. An
    // all-black image is valid input and gives a count of 0, not a failure.
    void runFailsWithoutLibraryOrImage()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY(!f.first->Run());
        QVERIFY(f.first->lastError().contains("no algorithm library"));
        QVERIFY(f.first->LoadAlgorithmLibrary("blobcount"));
        QVERIFY(!f.first->Run());
        QVERIFY(f.first->lastError().contains("empty"));
        f.task->GetInfo()->runImage = cv::Mat(40, 40, CV_8UC1, cv::Scalar(0));
        QVERIFY(f.first->Run());
        QCOMPARE(f.first->FindOutputParam("count")->value.toInt(), 0);
    }

    // A failure reported by the library makes Run return false with the library's own text in
    // lastError.
    void runReportsLibraryFailure()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY2(f.first->LoadAlgorithmLibrary("failing"), qPrintable(f.first->lastError()));
        // Declared defaults came in with the load.
        QCOMPARE(f.first->FindInputParam("gain")->value.toDouble(), 2.5);
        QCOMPARE(f.first->FindInputParam("label")->value.toString(), QString("part"));
        f.task->GetInfo()->runImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        QVERIFY(f.first->Run());
        QCOMPARE(f.first->FindOutputParam("echo")->value.toDouble(), 2.5);
        // Writing into the record is enough, since Run reads the current values each time. The
        // echo of 2.5 from the run before must still be there after the failure.
        f.first->FindInputParam("gain")->value = -1.0;
        QVERIFY(!f.first->Run());
        QVERIFY2(f.first->lastError().contains("gain must be positive"), qPrintable(f.first->lastError()));
        QCOMPARE(f.first->FindOutputParam("echo")->value.toDouble(), 2.5); // failure writes no outputs
    }

    // Why the last run failed, as the host tells the designer: the library's reason under its
    // name, or the host's own; a good run clears it.
    void runErrorSaysWhy_data()
    {
        QTest::addColumn<QString>("library"); // empty: none loaded
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("exact"); // else reason is a part of the answer
        QTest::newRow("no library") << "" << true << "no algorithm library is loaded for algo" << true;
        QTest::newRow("library not found")
            << "nosuchalgo" << true << "algorithm library \"nosuchalgo\" not found" << false;
        QTest::newRow("empty image") << "failing" << false << "the run image of the task is empty" << true;
        QTest::newRow("library's reason") << "failing" << true << "failing: gain must be positive" << true;
        QTest::newRow("edgewidth finds no edge")
            << "edgewidth" << true << "edgewidth: no edge in the first ROI" << true;
    }
    void runErrorSaysWhy()
    {
        QFETCH(QString, library);
        QFETCH(bool, withImage);
        QFETCH(QString, reason);
        QFETCH(bool, exact);
        QTemporaryDir dir;
        Fixture f(dir.path());
        AlgorithmInfo info;
        info.name = "algo";
        f.first->SetInfo(info);
        if (!library.isEmpty())
            f.first->LoadAlgorithmLibrary(library);
        if (ParamInfo* gain = f.first->FindInputParam("gain"))
            gain->value = -1.0;
        if (ParamInfo* roi = f.first->FindInputParam("ROI"))
            roi->value = QVariant::fromValue(rktest::roiOf(
                {{rktest::roiShape(1, {10, 20, 6})}, {rktest::roiShape(1, {30, 20, 6})}})); // on a flat image
        if (withImage)
            f.task->GetInfo()->runImage = cv::Mat(40, 40, CV_8UC1, cv::Scalar(90));
        QCOMPARE(f.first->lastRunError(), QString());
        QVERIFY(!f.first->Run());
        if (exact)
            QCOMPARE(f.first->lastRunError(), reason);
        else
            QVERIFY2(f.first->lastRunError().contains(reason), qPrintable(f.first->lastRunError()));

        // The reference host's service gives the same answer for that algorithm and no other.
        DesignerHost host(&f.ws, nullptr);
        void* service = nullptr;
        QVERIFY(host.GetService(RK_SERVICE_RUN_ERRORS, &service));
        auto* errors = static_cast<IRunErrors*>(service);
        QCOMPARE(errors->GetLastRunError(f.first), f.first->lastRunError());
        QCOMPARE(errors->GetLastRunError(f.second), QString());
        QCOMPARE(errors->GetLastRunError(nullptr), QString());
        QTemporaryDir otherDir;
        Fixture other(otherDir.path());
        QVERIFY(!other.first->Run());
        QCOMPARE(errors->GetLastRunError(other.first), QString()); // not this host's algorithm
    }

    void goodRunClearsTheRunError()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY(f.first->LoadAlgorithmLibrary("failing"));
        f.task->GetInfo()->runImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        f.first->FindInputParam("gain")->value = -1.0;
        QVERIFY(!f.first->Run());
        QVERIFY(!f.first->lastRunError().isEmpty());
        // Other operations leave it as the last run left it.
        QVERIFY(!f.first->LoadAlgorithmLibrary("nosuchalgo"));
        QCOMPARE(f.first->lastRunError(), QString("failing: gain must be positive"));
        f.first->FindInputParam("gain")->value = 1.0;
        QVERIFY(f.first->Run());
        QCOMPARE(f.first->lastRunError(), QString());
        DesignerHost noWorkspace(nullptr, nullptr);
        void* service = reinterpret_cast<void*>(0x1);
        QVERIFY(!noWorkspace.GetService(RK_SERVICE_RUN_ERRORS, &service));
        QVERIFY(!service);
    }

    // Each ROI's first shape that fits its code reaches the library with the values its code
    // uses; a library of ABI version 1 gets its own layout and only the codes it knew.
    void shapesReachTheLibrary_data()
    {
        using rktest::roiShape;
        QTest::addColumn<QString>("library");
        QTest::addColumn<QList<QList<RoiShape>>>("groups");
        QTest::addColumn<QString>("echo");
        const QList<QList<RoiShape>> all{{roiShape(0, {10, 20, 30, 40})}, {roiShape(1, {5, 6, 7})},
                                         {roiShape(2, {1, 2, 3, 4})},     {roiShape(3, {50, 60, 20, 10, 30})},
                                         {roiShape(4, {70, 80, 5, 15})},  {roiShape(5, {0, 0, 10, 0, 10, 10, 0, 10})}};
        QTest::newRow("every code")
            << "shapeecho" << all
            << "0:10,20,30,40;1:5,6,7;2:1,2,3,4;3:50,60,20,10,30;4:70,80,5,15;5:0,0,10,0,10,10,0,10";
        QTest::newRow("version 1 gets the codes it knew")
            << "shapeecho_v1" << all.mid(0, 3) << "0:10,20,30,40;1:5,6,7;2:1,2,3,4";
        QTest::newRow("values past the code's count are left out")
            << "shapeecho" << QList<QList<RoiShape>>{{roiShape(3, {1, 2, 3, 4, 5, 6})}, {roiShape(4, {1, 2, 3, 4, 5})}}
            << "3:1,2,3,4,5;4:1,2,3,4";
        QTest::newRow("only the first shape of a ROI")
            << "shapeecho" << QList<QList<RoiShape>>{{roiShape(4, {1, 2, 3, 4}), roiShape(1, {9, 9, 9})}}
            << "4:1,2,3,4";
        QTest::newRow("empty ROIs are passed over")
            << "shapeecho" << QList<QList<RoiShape>>{{}, {roiShape(4, {1, 2, 0, 8})}, {}} << "4:1,2,0,8";
        QTest::newRow("negative radius as it stands")
            << "shapeecho" << QList<QList<RoiShape>>{{roiShape(1, {5, 6, -7})}} << "1:5,6,-7";
    }
    void shapesReachTheLibrary()
    {
        QFETCH(QString, library);
        QFETCH(QList<QList<RoiShape>>, groups);
        QFETCH(QString, echo);
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY2(f.first->LoadAlgorithmLibrary(library), qPrintable(f.first->lastError()));
        f.first->FindInputParam("ROI")->value = QVariant::fromValue(rktest::roiOf(groups));
        f.task->GetInfo()->runImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        QVERIFY2(f.first->Run(), qPrintable(f.first->lastError()));
        QCOMPARE(f.first->FindOutputParam("echo")->value.toString(), echo);
    }

    // A ROI input holding a shape that does not fit its type, or that the library's ABI cannot
    // take, fails the run before the library is called, naming the parameter, the ROI (counted
    // from 1) and the reason; the outputs keep what the last good run wrote.
    void shapesThatDoNotFitFailTheRun_data()
    {
        using rktest::roiShape;
        QTest::addColumn<QString>("library");
        QTest::addColumn<QList<QList<RoiShape>>>("groups");
        QTest::addColumn<QString>("reason");
        const QList<RoiShape> circle{roiShape(1, {5, 6, 7})};
        QTest::newRow("polygon of no vertices") << "shapeecho" << QList<QList<RoiShape>>{{roiShape(5, {})}}
                                                << "ROI 'ROI' shape 1: polygon needs at least 3 vertices, has 0";
        QTest::newRow("polygon of one vertex") << "shapeecho" << QList<QList<RoiShape>>{{roiShape(5, {0, 0})}}
                                               << "ROI 'ROI' shape 1: polygon needs at least 3 vertices, has 1";
        QTest::newRow("polygon of two vertices")
            << "shapeecho" << QList<QList<RoiShape>>{circle, {roiShape(5, {0, 0, 10, 0})}}
            << "ROI 'ROI' shape 2: polygon needs at least 3 vertices, has 2";
        QTest::newRow("odd polygon list")
            << "shapeecho" << QList<QList<RoiShape>>{{roiShape(5, {0, 0, 10, 0, 10, 10, 0})}}
            << "ROI 'ROI' shape 1: polygon needs an even number of values, has 7";
        QTest::newRow("odd polygon before a good circle in one ROI")
            << "shapeecho" << QList<QList<RoiShape>>{{roiShape(5, {0, 0, 10, 0, 10, 10, 0}), circle.first()}}
            << "ROI 'ROI' shape 1: polygon needs an even number of values";
        QTest::newRow("ring inner = outer")
            << "shapeecho" << QList<QList<RoiShape>>{circle, {roiShape(4, {1, 2, 8, 8})}}
            << "ROI 'ROI' shape 2: ring needs 0 <= inner < outer";
        QTest::newRow("ring inner > outer") << "shapeecho" << QList<QList<RoiShape>>{{roiShape(4, {1, 2, 9, 8})}}
                                            << "ROI 'ROI' shape 1: ring needs 0 <= inner < outer";
        QTest::newRow("ring negative inner") << "shapeecho" << QList<QList<RoiShape>>{{roiShape(4, {1, 2, -1, 8})}}
                                             << "ROI 'ROI' shape 1: ring needs 0 <= inner < outer";
        QTest::newRow("rotated rectangle of 4 values")
            << "shapeecho" << QList<QList<RoiShape>>{{roiShape(3, {1, 2, 3, 4})}}
            << "ROI 'ROI' shape 1: rotated rectangle needs 5 values, has 4";
        QTest::newRow("circle of 2 values") << "shapeecho" << QList<QList<RoiShape>>{{roiShape(1, {1, 2})}}
                                            << "ROI 'ROI' shape 1: circle needs 3 values, has 2";
        QTest::newRow("unknown type") << "shapeecho" << QList<QList<RoiShape>>{{roiShape(6, {1, 2, 3, 4, 5})}}
                                      << "ROI 'ROI' shape 1: unknown shape type 6";
        QTest::newRow("a ring for ABI version 1")
            << "shapeecho_v1" << QList<QList<RoiShape>>{circle, {roiShape(4, {70, 80, 5, 15})}}
            << "ROI 'ROI' shape 2: a library of ABI version 1 takes no ring";
        QTest::newRow("a polygon for ABI version 1")
            << "shapeecho_v1" << QList<QList<RoiShape>>{{roiShape(5, {0, 0, 10, 0, 10, 10})}}
            << "ROI 'ROI' shape 1: a library of ABI version 1 takes no polygon";
        QTest::newRow("a bad shape for ABI version 1")
            << "shapeecho_v1" << QList<QList<RoiShape>>{{roiShape(2, {1, 2, 3})}}
            << "ROI 'ROI' shape 1: ellipse needs 4 values, has 3";
    }
    void shapesThatDoNotFitFailTheRun()
    {
        QFETCH(QString, library);
        QFETCH(QList<QList<RoiShape>>, groups);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY2(f.first->LoadAlgorithmLibrary(library), qPrintable(f.first->lastError()));
        f.task->GetInfo()->runImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        f.first->FindInputParam("ROI")->value =
            QVariant::fromValue(rktest::roiOf({{rktest::roiShape(0, {1, 1, 2, 2})}}));
        QVERIFY2(f.first->Run(), qPrintable(f.first->lastError()));
        f.first->FindInputParam("ROI")->value = QVariant::fromValue(rktest::roiOf(groups));
        QVERIFY(!f.first->Run());
        QVERIFY2(f.first->lastError().contains(reason), qPrintable(f.first->lastError()));
        QCOMPARE(f.first->FindOutputParam("echo")->value.toString(), QString("0:1,1,2,2"));
    }

    // Every number a library hands back is checked against its output's type: finite, within
    // the range of the host's type, NaN only for a DOUBLE the library marks. One that does not
    // fit fails the run naming the output and the value; a run that fits shows the value.
    // INT and BOOLEAN travel in the 64-bit member i, which holds no NaN or infinity.
    void outputNumbersMustFitTheirType_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("component");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("nanMeant");
        QTest::addColumn<QString>("result"); // the value shown, or the failure's reason
        const QStringList special{"nan", "inf", "-inf"};
        const QStringList huge{"2147483648", "1099511627776", "-9223372036854775808"};
        const QStringList hugeText{"2147483648", "1099511627776", "-9.2233720368547758e+18"};
        for (int k = 0; k < huge.size(); ++k) {
            QTest::addRow("int %s", qPrintable(huge[k]))
                << "int" << 0 << huge[k] << false << QString("output 'int' value %1 does not fit INT").arg(huge[k]);
            QTest::addRow("bool %s", qPrintable(huge[k])) << "bool" << 0 << huge[k] << false << "true";
        }
        QTest::newRow("int 2^31 - 1") << "int" << 0 << "2147483647" << false << "2147483647";
        QTest::newRow("int -2^31") << "int" << 0 << "-2147483648" << false << "-2147483648";
        for (const QString& n : special) {
            QTest::addRow("double %s", qPrintable(n))
                << "double" << 0 << n << false << QString("output 'double' value %1 does not fit DOUBLE").arg(n);
            for (const char* name : {"point", "pointf", "rect", "rectf"})
                for (int c = 0; c < (QByteArray(name).startsWith("point") ? 2 : 4); ++c)
                    QTest::addRow("%s[%d] %s", name, c, qPrintable(n))
                        << name << c << n << false
                        << QString("output '%1' value %2 does not fit %3").arg(name, n, QString(name).toUpper());
        }
        QTest::newRow("double nan on purpose") << "double" << 0 << "nan" << true << "nan";
        QTest::newRow("double inf even when nan is meant")
            << "double" << 0 << "inf" << true << "output 'double' value inf does not fit DOUBLE";
        for (int k = 0; k < huge.size(); ++k) {
            QTest::addRow("double %s", qPrintable(huge[k]))
                << "double" << 0 << huge[k] << false << QString::number(huge[k].toDouble(), 'g', 6);
            for (int c = 0; c < 2; ++c)
                QTest::addRow("point[%d] %s", c, qPrintable(huge[k]))
                    << "point" << c << huge[k] << false
                    << QString("output 'point' value %1 does not fit POINT").arg(hugeText[k]);
            for (int c = 0; c < 4; ++c)
                QTest::addRow("rect[%d] %s", c, qPrintable(huge[k]))
                    << "rect" << c << huge[k] << false
                    << QString("output 'rect' value %1 does not fit RECT").arg(hugeText[k]);
        }
        QTest::newRow("pointf 2^40") << "pointf" << 1 << "1099511627776" << false << "(1,1.09951e+12)";
        QTest::newRow("point 2^31 - 1") << "point" << 0 << "2147483647" << false << "(2147483647,2)";
        QTest::newRow("point rounds -2^31 - 0.4") << "point" << 1 << "-2147483648.4" << false << "(1,-2147483648)";
        // QRect keeps x + width - 1: the right and bottom edges must fit too.
        QTest::newRow("rect reaching past the range")
            << "rect" << 0 << "2147483646" << false << "output 'rect' value 2147483646 does not fit RECT";
        QTest::newRow("rect ending at the range") << "rect" << 0 << "2147483644" << false << "OK";
    }
    void outputNumbersMustFitTheirType()
    {
        QFETCH(QString, output);
        QFETCH(int, component);
        QFETCH(QString, number);
        QFETCH(bool, nanMeant);
        QFETCH(QString, result);
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY2(f.first->LoadAlgorithmLibrary("numberecho"), qPrintable(f.first->lastError()));
        f.task->GetInfo()->runImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        QVERIFY2(f.first->Run(), qPrintable(f.first->lastError())); // every output plain
        const ParamInfo* out = f.first->FindOutputParam(output);
        QVERIFY(out);
        const QString before = shown(*out);
        f.first->FindInputParam("output")->value = output;
        f.first->FindInputParam("number")->value = number;
        f.first->FindInputParam("component")->value = component;
        f.first->FindInputParam("nanMeant")->value = nanMeant;
        const bool ok = f.first->Run();
        if (result.contains("does not fit")) {
            QVERIFY2(!ok, qPrintable(shown(*out)));
            QVERIFY2(f.first->lastError().contains(result), qPrintable(f.first->lastError()));
            QCOMPARE(shown(*out), before); // a failed run writes nothing
        } else {
            QVERIFY2(ok, qPrintable(f.first->lastError()));
            if (result != QLatin1String("OK"))
                QCOMPARE(shown(*out), result);
        }
    }

    // A shape with too few values is skipped, but one with the right count and unusable numbers
    // fails the run. Each shape here passes the count check of its code.
    void invalidValuesOfANewShapeFailTheRun_data()
    {
        using rktest::roiShape;
        QTest::addColumn<RoiShape>("shape");
        QTest::newRow("rotated angle NaN") << roiShape(3, {1, 2, 3, 4, std::nanf("")});
        QTest::newRow("ring radius infinite") << roiShape(4, {1, 2, 3, HUGE_VALF});
        // 1e9 is a finite number, so this row shows that coordinates have a limit of size as well,
        // apart from the check for NaN and infinity.
        QTest::newRow("polygon vertex huge") << roiShape(5, {0, 0, 1e9f, 0, 10, 10});
    }
    void invalidValuesOfANewShapeFailTheRun()
    {
        QFETCH(RoiShape, shape);
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY(f.first->LoadAlgorithmLibrary("shapeecho"));
        f.first->FindInputParam("ROI")->value = QVariant::fromValue(rktest::roiOf({{shape}}));
        f.task->GetInfo()->runImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        QVERIFY(!f.first->Run());
        QVERIFY2(f.first->lastError().contains("invalid values"), qPrintable(f.first->lastError()));
    }

    // A user's value must survive loading a library. The 17 stays and the load adds three inputs
    // beside it, making four, and a second load finds all four in place.
    void loadKeepsExistingInputs()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        f.first->AddInputParam(ParamInfo("threshold", INT, 17), true);
        QVERIFY(f.first->LoadAlgorithmLibrary("blobcount"));
        QCOMPARE(f.first->FindInputParam("threshold")->value.toInt(), 17);
        QCOMPARE(f.first->EnumInputParams(nullptr, 0), 4);
        QVERIFY(f.first->LoadAlgorithmLibrary("blobcount")); // loading again adds nothing
        QCOMPARE(f.first->EnumInputParams(nullptr, 0), 4);
    }

    // Libraries of ABI versions 1, 2 and 3 in one host: each declares the same inputs in its
    // version's record, each loads and runs; only version 3 brings ranges.
    void abiVersionsSideBySide()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        HostAlgorithm* third = static_cast<HostAlgorithm*>(f.task->CreateAlgorithm(AlgorithmInfo(), true));
        HostAlgorithm* algorithms[] = {f.first, f.second, third};
        f.task->GetInfo()->runImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        for (int version = 1; version <= 3; ++version) {
            HostAlgorithm* a = algorithms[version - 1];
            QVERIFY2(a->LoadAlgorithmLibrary(QStringLiteral("rangedecl_v%1").arg(version)), qPrintable(a->lastError()));
        }
        const QVariantMap none;
        const QVariantMap countRange{{"min", 1}, {"max", 20}, {"step", 1}};
        const QVariantMap gainRange{{"min", 0.0}, {"max", 10.0}, {"step", 0.25}, {"decimals", 2}};
        const QVariantMap levelRange{{"min", -1.0}, {"max", 1.0}};
        for (int version = 1; version <= 3; ++version) {
            HostAlgorithm* a = algorithms[version - 1];
            const bool ranged = version >= 3;
            QCOMPARE(a->EnumInputParams(nullptr, 0), 4);
            QCOMPARE(a->FindInputParam("count")->value, QVariant(7));
            QCOMPARE(a->FindInputParam("gain")->value, QVariant(2.5));
            QCOMPARE(a->FindInputParam("label")->value, QVariant(QString("abc")));
            QCOMPARE(a->FindInputParam("level")->value, QVariant(0.5));
            QCOMPARE(a->FindInputParam("level")->description, QString("a number without step"));
            QCOMPARE(a->FindInputParam("count")->attributes, ranged ? countRange : none);
            QCOMPARE(a->FindInputParam("gain")->attributes, ranged ? gainRange : none);
            QCOMPARE(a->FindInputParam("label")->attributes, none);
            QCOMPARE(a->FindInputParam("level")->attributes, ranged ? levelRange : none);
        }
        for (int version = 1; version <= 3; ++version) {
            HostAlgorithm* a = algorithms[version - 1];
            a->FindInputParam("gain")->value = 4.75;
            QVERIFY2(a->Run(), qPrintable(a->lastError()));
            QCOMPARE(a->FindOutputParam("version")->value.toInt(), version);
            QCOMPARE(a->FindOutputParam("summary")->value.toString(), QString("count=7 gain=4.75 label=abc level=0.5"));
        }
    }

    // An input kept from before the load takes the declared range and keeps its value and
    // other attributes; one of another type takes none.
    void loadGivesKeptInputsTheirRange()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        f.first->AddInputParam(ParamInfo("count", INT, 3, QString(), -1, -1, -1, false, false, {{"unit", "px"}}), true);
        f.first->AddInputParam(ParamInfo("gain", STRING, QString("high")), true);
        QVERIFY2(f.first->LoadAlgorithmLibrary("rangedecl_v3"), qPrintable(f.first->lastError()));
        const ParamInfo* count = f.first->FindInputParam("count");
        QCOMPARE(count->value, QVariant(3));
        QCOMPARE(count->attributes, (QVariantMap{{"unit", "px"}, {"min", 1}, {"max", 20}, {"step", 1}}));
        QCOMPARE(f.first->FindInputParam("gain")->attributes, QVariantMap());
        // A library without ranges leaves the keys an earlier one gave.
        QVERIFY2(f.first->LoadAlgorithmLibrary("rangedecl_v2"), qPrintable(f.first->lastError()));
        QCOMPARE(f.first->FindInputParam("count")->attributes.value("max"), QVariant(20));
    }

    // The sample libraries declare ABI version 3 and a range for every number input.
    void samplesDeclareRanges_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QVariantMap>("attributes");
        QTest::newRow("blobcount threshold") << "blobcount"
                                             << "threshold" << QVariantMap{{"min", 0}, {"max", 255}, {"step", 1}};
        QTest::newRow("blobcount minArea")
            << "blobcount"
            << "minArea" << QVariantMap{{"min", 0.0}, {"max", 1e8}, {"step", 1.0}, {"decimals", 0}};
        QTest::newRow("circlefind minRadius") << "circlefind"
                                              << "minRadius" << QVariantMap{{"min", 0}, {"max", 10000}, {"step", 1}};
        QTest::newRow("edgewidth nominal")
            << "edgewidth"
            << "nominal" << QVariantMap{{"min", 0.0}, {"max", 100000.0}, {"step", 0.01}, {"decimals", 2}};
        QTest::newRow("edgewidth ROI") << "edgewidth"
                                       << "ROI" << QVariantMap();
    }
    void samplesDeclareRanges()
    {
        QFETCH(QString, library);
        QFETCH(QString, input);
        QFETCH(QVariantMap, attributes);
        QTemporaryDir dir;
        Fixture f(dir.path());
        AlgorithmLibrary lib;
        QString why;
        QVERIFY2(lib.load(library, {kAlgoDir}, &why), qPrintable(why));
        QCOMPARE(lib.descriptor()->abiVersion, 3);
        QVERIFY2(f.first->LoadAlgorithmLibrary(library), qPrintable(f.first->lastError()));
        QCOMPARE(f.first->FindInputParam(input)->attributes, attributes);
    }

    // The workspace folder is empty, so keys with a folder part can only be found by their last
    // component. On this platform "D:/algos/edgewidth" is no absolute path either: it is searched
    // like any relative key and ends at edgewidth.
    void keysResolve_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain name") << "blobcount"
                                    << "libblobcount.so";
        QTest::newRow("designer key of a .dll path") << "algorithms/circlefind"
                                                     << "libcirclefind.so";
        QTest::newRow("windows folder") << "D:/algos/edgewidth"
                                        << "libedgewidth.so";
        QTest::newRow("lib name") << "libblobcount"
                                  << "libblobcount.so";
        QTest::newRow("absolute") << QString(RK_ALGO_DIR) + "/libedgewidth"
                                  << "libedgewidth.so";
        QTest::newRow("absolute file") << QString(RK_ALGO_DIR) + "/libblobcount.so"
                                       << "libblobcount.so";
    }
    void keysResolve()
    {
        QFETCH(QString, key);
        QFETCH(QString, file);
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY2(f.first->LoadAlgorithmLibrary(key), qPrintable(f.first->lastError()));
        // Only the file name is compared, since the rows find their library through different
        // folders.
        QCOMPARE(QFileInfo(f.first->libraryFile()).fileName(), file);
    }

    // A workspace can bring its own libraries, and these win over the host's folders.
    void workspaceAlgorithmsFolderComesFirst()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("algorithms");
        // A copy of circlefind named blobcount in the workspace shadows the host's blobcount.
        QVERIFY(QFile::copy(kAlgoDir + "/libcirclefind.so", dir.filePath("algorithms/libblobcount.so")));
        Fixture f(dir.path());
        QVERIFY(f.first->LoadAlgorithmLibrary("algorithms/blobcount"));
        // cleanPath brings the expected path into the normal form, so that the comparison does not
        // fail on a redundant separator or dot.
        QCOMPARE(f.first->libraryFile(), QDir::cleanPath(dir.filePath("algorithms/libblobcount.so")));
        // The path alone would not prove which code was loaded. minRadius is an input of
        // circlefind, so finding it shows that the copy is in use.
        QVERIFY(f.first->FindInputParam("minRadius"));
    }

    // Builds names only and never looks at the disk, which is why invented folders will do. Each
    // folder gives six candidates: the key as written, with .so, and with lib and .so, then the
    // same three for its last component. Two folders give twelve, and all six of the first come
    // before the second.
    void candidateOrder()
    {
        const QStringList c = AlgorithmLibrary::candidates("sub/algo", {"/one", "/two"});
        const QStringList expected{"/one/sub/algo",       "/one/sub/algo.so", "/one/sub/libalgo.so", "/one/algo",
                                   "/one/algo.so",        "/one/libalgo.so",  "/two/sub/algo",       "/two/sub/algo.so",
                                   "/two/sub/libalgo.so", "/two/algo",        "/two/algo.so",        "/two/libalgo.so"};
        QCOMPARE(c, expected);
        // An absolute key ignores the search folders, leaving three candidates.
        QCOMPARE(AlgorithmLibrary::candidates("/abs/x", {"/one"}),
                 (QStringList{"/abs/x", "/abs/x.so", "/abs/libx.so"}));
        // A key of blanks gives no candidates. Otherwise the folders themselves would be tried as
        // libraries.
        QVERIFY(AlgorithmLibrary::candidates("  ", {"/one"}).isEmpty());
    }

    // Each row stops loading at a different stage, from the search for the file through the
    // symbols and the version to the declarations, and the message has to name that stage.
    void failuresSayWhy_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "nosuchalgo"
                                 << "not found";
        QTest::newRow("empty") << ""
                               << "empty";
        QTest::newRow("no ABI symbols") << "notalgo"
                                        << "is not an algorithm library";
        QTest::newRow("wrong ABI version") << "badabi"
                                           << "ABI version 42";
        // This one is a genuine shared library that loads without trouble, so only the check for
        // the algorithm symbols can refuse it.
        QTest::newRow("host library itself") << QString(RK_HOSTLIB_FILE) << "is not an algorithm library";
        // An exception from the library is caught at the call and turned into an error text with
        // the name of the function that threw.
        QTest::newRow("describe throws") << "throwdescribe"
                                         << "rkalgo_describe threw: describe is broken";
        QTest::newRow("output declared twice") << "duplicateoutputs"
                                               << "declares the output \"overlay\" twice";
    }
    void failuresSayWhy()
    {
        QFETCH(QString, key);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY(!f.first->LoadAlgorithmLibrary(key));
        QVERIFY2(f.first->lastError().contains(reason), qPrintable(f.first->lastError()));
        QVERIFY(!f.first->hasLibrary());
        // Even a library refused late, after it was asked for its declarations, must leave no
        // inputs behind.
        QCOMPARE(f.first->EnumInputParams(nullptr, 0), 0);
    }

    // With six candidates for each of the four folders, a full list would hold 24 paths of some
    // 20000 characters, about 480000 in all. The limit is 4096.
    void notFoundMessageStaysShort()
    {
        // A key as long as a pasted file can be: the message lists a few candidates, shortened.
        QTemporaryDir dir;
        Fixture f(dir.path(), {kAlgoDir, kTestLibDir, dir.path() + "/a", dir.path() + "/b"});
        const QString key = "sub/" + QString(20000, 'k');
        QVERIFY(!f.first->LoadAlgorithmLibrary(key));
        const QString why = f.first->lastError();
        QVERIFY2(why.contains("not found") && why.contains("more"), qPrintable(why.left(300)));
        QVERIFY2(why.size() < 4096, qPrintable(QString::number(why.size())));
    }

    // The library picks its false image description by the number in "lie". The host has to check
    // the description before it reads pixels, as a wrong step or size would lead it out of the
    // buffer.
    void outputImagesThatLieAreRefused_data()
    {
        QTest::addColumn<int>("lie");
        QTest::addColumn<QString>("reason");
        // An image 8 pixels wide with 3 channels needs 8 x 3 = 24 bytes for each row, so a step of
        // 8 would make rows overlap.
        QTest::newRow("step shorter than a row") << 0 << "has a row step of 8 bytes, less than width x channels = 24";
        QTest::newRow("negative step") << 1 << "has a row step of -8 bytes";
        QTest::newRow("no data") << 2 << "has no pixel data";
        QTest::newRow("two channels") << 3 << "has 2 channels";
        QTest::newRow("huge width") << 4 << "has the size 1073741824 x 8";
        QTest::newRow("zero height") << 5 << "has the size 8 x 0";
    }
    void outputImagesThatLieAreRefused()
    {
        QFETCH(int, lie);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY2(f.first->LoadAlgorithmLibrary("badoutput"), qPrintable(f.first->lastError()));
        f.first->FindInputParam("lie")->value = lie;
        f.task->GetInfo()->runImage = cv::Mat(8, 8, CV_8UC1, cv::Scalar(9));
        QVERIFY(!f.first->Run());
        QVERIFY2(f.first->lastError().contains("output image overlay " + reason), qPrintable(f.first->lastError()));
        // Outputs are not created by the load but by a successful run, so after a refused first
        // run the lookup finds nothing.
        QVERIFY(!f.first->FindOutputParam("overlay")); // a refused run writes no output
        f.first->FindInputParam("lie")->value = -1;    // the same library with a sound image
        QVERIFY2(f.first->Run(), qPrintable(f.first->lastError()));
        QCOMPARE(f.first->FindOutputParam("overlay")->value.value<QImage>().size(), QSize(8, 8));
    }

    // The release call comes after the library has done its work, yet an exception there still
    // counts as a failed run. The second round has to end in the same way as the first.
    void throwingReleaseFailsTheRun()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY2(f.first->LoadAlgorithmLibrary("throwrelease"), qPrintable(f.first->lastError()));
        f.task->GetInfo()->runImage = cv::Mat(8, 8, CV_8UC1, cv::Scalar(9));
        for (int round = 0; round < 2; ++round) { // the host lives on and can run it again
            QVERIFY(!f.first->Run());
            QVERIFY2(f.first->lastError().contains("rkalgo_release threw"), qPrintable(f.first->lastError()));
        }
    }

    void libraryCannotChangeStoredImages()
    {
        // The designer's run image shares the task's working image; a MAT input shares the
        // parameter's pixels. A library that writes into what it gets must change neither.
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY2(f.first->LoadAlgorithmLibrary("writesinput"), qPrintable(f.first->lastError()));
        InspectionTaskInfo* info = f.task->GetInfo();
        info->workingImage = cv::Mat(6, 5, CV_8UC1, cv::Scalar(40));
        // Assigning a cv::Mat copies the header and shares the pixels, so a write through runImage
        // would show in workingImage as well.
        info->runImage = info->workingImage;
        const cv::Mat picture(4, 4, CV_8UC3, cv::Scalar(1, 2, 3));
        // The variant holds another header over the same pixels. The const of picture does not
        // protect them, so the host has to hand the library a copy.
        f.first->FindInputParam("picture")->value = QVariant::fromValue(picture);
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(f.first->Run(), qPrintable(f.first->lastError()));
            // The comparison gives a mask that is nonzero wherever a pixel is no longer 40, so a
            // count of 0 means that none has changed.
            QCOMPARE(cv::countNonZero(info->workingImage != 40), 0);
            QCOMPARE(cv::norm(picture, cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3)), cv::NORM_INF), 0.0);
        }
    }

    // "cannot load" instead of "not found" shows that the search did reach the file, which lies
    // directly in the workspace folder. Closing it first makes sure the text is on disk.
    void notALibraryFileSaysWhy()
    {
        QTemporaryDir dir;
        QFile junk(dir.filePath("libjunk.so"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is text");
        junk.close();
        Fixture f(dir.path());
        QVERIFY(!f.first->LoadAlgorithmLibrary("junk"));
        QVERIFY2(f.first->lastError().contains("cannot load"), qPrintable(f.first->lastError()));
    }

    // The new library replaces the old one only once it has loaded completely, so a mistyped key
    // does not cost the user a working algorithm.
    void failedLoadKeepsThePreviousLibrary()
    {
        QTemporaryDir dir;
        Fixture f(dir.path());
        QVERIFY(f.first->LoadAlgorithmLibrary("blobcount"));
        QVERIFY(!f.first->LoadAlgorithmLibrary("nosuchalgo"));
        QVERIFY(f.first->hasLibrary());
        QVERIFY(f.first->libraryFile().endsWith("libblobcount.so"));
    }

    // The key is the path cut at its dot, wherever that stands: "D:/lib.x64/blob" becomes
    // "D:/lib", though the dot belongs to a folder. Keys made elsewhere by this rule have to
    // match, so the odd result is kept. Only an empty path falls back to the name.
    void libraryKeyFollowsTheDesignerRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("dll") << "D:/algos/blob.dll"
                             << "n"
                             << "D:/algos/blob";
        QTest::newRow("no dot") << "algos/blob"
                                << "n"
                                << "algos/blob";
        QTest::newRow("dot in folder") << "D:/lib.x64/blob"
                                       << "n"
                                       << "D:/lib";
        QTest::newRow("empty path") << ""
                                    << "blobcount"
                                    << "blobcount";
    }
    void libraryKeyFollowsTheDesignerRule()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, key);
        AlgorithmInfo info;
        info.libraryPath = path;
        info.name = name;
        QCOMPARE(HostAlgorithm::libraryKey(info), key);
    }
};

// Supplies main. The moc output has to be included below because the class with Q_OBJECT is
// defined in a .cpp and not in a header.
QTEST_MAIN(TestHostAlgorithm)
#include "test_hostalgorithm.moc"
