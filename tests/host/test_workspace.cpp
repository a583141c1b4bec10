// SPDX-License-Identifier: Apache-2.0
// The workspace on disk: load and save, refusal of malformed files, atomic saves, ids and
// the count-then-fill enumerations, and the host context's services.
#include "host/cameras.h"
#include "host/designerhost.h"
#include "host/workspace.h"
#include "support/roidata.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QPoint>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace rkhost;

namespace {

const QStringList kLibDirs{QStringLiteral(RK_ALGO_DIR)};
constexpr int kLargeTasks = 3000;        // enough for a workspace.json of more than
constexpr int kLargeJsonBytes = 1 << 20; // a megabyte, which is read in pieces
const QString kLongText(400, QLatin1Char('d'));

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

cv::Mat pattern(int seed)
{
    cv::Mat m(24, 32, CV_8UC1);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// The file a save gives the calibration image of task taskId of solution solutionId holding image:
// named after the task and the content of its BMP.
QString calibrationFileOf(int solutionId, int taskId, const cv::Mat& image)
{
    std::vector<uchar> bmp;
    cv::imencode(".bmp", image, bmp);
    const QByteArray bytes(reinterpret_cast<const char*>(bmp.data()), int(bmp.size()));
    return QStringLiteral("images/%1_%2-%3.bmp")
        .arg(solutionId)
        .arg(taskId)
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16)));
}

RK_DETECTOR_ROI_DATA roiWith(float cx, const cv::Mat& image)
{
    return rktest::roiOf({{rktest::roiShape(1, {cx, 12.f, 5.f})}}, image);
}

// Two solutions; the first has tasks "alpha" (station 1) and "beta" (station 2).
std::unique_ptr<Workspace> makeWorkspace(const QString& dir)
{
    auto ws = std::make_unique<Workspace>(dir, kLibDirs);
    HostSolution* s1 = ws->addSolution(0, QStringLiteral("方案一"));
    HostSolution* s2 = ws->addSolution(0, "second");
    HostTask* alpha = s1->addTask(0, 1, "alpha");
    s1->addTask(0, 2, "beta");
    s2->addTask(0, 1, "TEMPLATE-gamma");
    AlgorithmInfo info;
    info.name = "blob";
    info.description = "d";
    info.libraryPath = "nowhere/blob.dll";
    info.roiNumber = 3;
    auto* a = static_cast<HostAlgorithm*>(alpha->CreateAlgorithm(info, true));
    a->AddInputParam(ParamInfo("threshold", INT, 100), true);
    a->AddInputParam(ParamInfo("ROI", ROI, QVariant::fromValue(roiWith(10, pattern(1)))), true);
    a->AddInputParam(ParamInfo("where", POINT, QPoint(3, 4), "a point", -1, -1, -1, true, false), true);
    a->AddOutputParam(ParamInfo("count", INT, 7), true);
    alpha->SetSelectedAlgorithm(a->GetId());
    ws->SetRunSolution(s2->GetId());
    ws->setCameraFolder(1, "camera/one");
    return ws;
}

const char kMinimal[] = R"({"version": 1, "solutions": [{"id": 1, "name": "s", "tasks": [
  {"id": 1, "station": 1, "name": "t", "algorithms": [
    {"id": 1, "name": "a", "inputs": [{"id": 1, "name": "p", "type": "INT", "value": 1}]}]}]}]})";

// Loads the minimal workspace whose algorithm names the library path.
std::unique_ptr<Workspace> loadWithLibrary(const QTemporaryDir& dir, const QString& libraryPath,
                                           const QStringList& libDirs, QString* error)
{
    QByteArray json(kMinimal);
    json.replace("\"name\": \"a\",", "\"name\": \"a\", \"libraryPath\": \"" + libraryPath.toUtf8() + "\",");
    writeFile(dir.filePath("workspace.json"), json);
    return Workspace::load(dir.path(), error, libDirs);
}

// Limits the size of files this process writes, as a full disk would, until destroyed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a failing write, not a killed process
        getrlimit(RLIMIT_FSIZE, &savedLimit);
        rlimit limit = savedLimit;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &savedLimit); }

private:
    rlimit savedLimit{};
};

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void saveAndLoadKeepEverything()
    {
        QTemporaryDir dir;
        {
            auto ws = makeWorkspace(dir.path());
            QString error;
            QVERIFY2(ws->save(&error), qPrintable(error));
        }
        QString error;
        auto ws = Workspace::load(dir.path(), &error, kLibDirs);
        QVERIFY2(ws, qPrintable(error));
        QCOMPARE(ws->solutions().size(), 2);
        QCOMPARE(ws->GetRunSolution()->GetId(), 2);
        HostSolution* s1 = ws->solution(1);
        QCOMPARE(s1->GetInfo()->name, QStringLiteral("方案一"));
        QCOMPARE(s1->GetTaskNames(), (QStringList{"alpha", "beta"}));
        auto* alpha = static_cast<HostTask*>(s1->FindTask("alpha"));
        QCOMPARE(alpha->GetInfo()->station, 1);
        QCOMPARE(static_cast<HostTask*>(s1->FindTask("beta"))->GetInfo()->station, 2);
        auto* a = static_cast<HostAlgorithm*>(alpha->GetSelectedAlgorithm());
        QVERIFY(a);
        QCOMPARE(a->GetInfo()->name, QString("blob"));
        QCOMPARE(a->GetInfo()->libraryPath, QString("nowhere/blob.dll"));
        QCOMPARE(a->GetInfo()->roiNumber, 3);
        QCOMPARE(a->FindInputParam("threshold")->value.toInt(), 100);
        QCOMPARE(a->FindInputParam("where")->value.toPoint(), QPoint(3, 4));
        QVERIFY(a->FindInputParam("where")->save);
        const auto roi = qvariant_cast<RK_DETECTOR_ROI_DATA>(a->FindInputParam("ROI")->value);
        QCOMPARE(roi.groups.size(), 1);
        QCOMPARE(roi.groups[0][0].values, (QList<float>{10.f, 12.f, 5.f}));
        QCOMPARE(cv::norm(roi.image, pattern(1), cv::NORM_INF), 0.0);
        QCOMPARE(a->FindOutputParam("count")->value.toInt(), 7);
        QCOMPARE(ws->cameraFolders().value(1), QDir::cleanPath(dir.path() + "/camera/one"));
        // The library of the algorithm is missing: loading still works and says so.
        QCOMPARE(ws->warnings().size(), 1);
        QVERIFY2(ws->warnings().first().contains("nowhere/blob"), qPrintable(ws->warnings().first()));
    }

    void newRoiShapesSurviveSaveAndLoad()
    {
        QTemporaryDir dir;
        const RK_DETECTOR_ROI_DATA roi = rktest::roiOf(rktest::newShapeGroups());
        {
            auto ws = makeWorkspace(dir.path());
            auto* alpha = static_cast<HostTask*>(ws->solution(1)->FindTask("alpha"));
            static_cast<HostAlgorithm*>(alpha->GetSelectedAlgorithm())->FindInputParam("ROI")->value =
                QVariant::fromValue(roi);
            QString error;
            QVERIFY2(ws->save(&error), qPrintable(error));
        }
        QString error;
        auto ws = Workspace::load(dir.path(), &error, kLibDirs);
        QVERIFY2(ws, qPrintable(error));
        auto* alpha = static_cast<HostTask*>(ws->solution(1)->FindTask("alpha"));
        const auto back = qvariant_cast<RK_DETECTOR_ROI_DATA>(
            static_cast<HostAlgorithm*>(alpha->GetSelectedAlgorithm())->FindInputParam("ROI")->value);
        QCOMPARE(back.groups.size(), roi.groups.size());
        for (int g = 0; g < roi.groups.size(); ++g)
            QCOMPARE(rktest::shapeBits(back.groups[g]), rktest::shapeBits(roi.groups[g]));
    }

    void libraryIsLoadedWithTheWorkspace()
    {
        QTemporaryDir dir;
        QString error;
        auto ws = loadWithLibrary(dir, "algorithms/blobcount.dll", kLibDirs, &error);
        QVERIFY2(ws, qPrintable(error));
        auto* a = ws->solution(1)->task(1)->algorithm(1);
        QVERIFY2(a->hasLibrary(), qPrintable(ws->warnings().join('\n')));
        QVERIFY(a->libraryFile().endsWith("libblobcount.so"));
        // The declared inputs that were missing have been added after the existing one.
        QVERIFY(a->FindInputParam("threshold"));
        QCOMPARE(a->inputParams().first()->name, QString("p"));
    }

    void malformedWorkspaceIsRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("syntax error with line")
            << QByteArray("{\n  \"version\": 1,\n  \"solutions\": [,]\n}") << QString("workspace.json:3:");
        QTest::newRow("truncated") << QByteArray(kMinimal).left(60) << QString("workspace.json:");
        QTest::newRow("top level array") << QByteArray("[]") << QString("top level must be an object");
        QTest::newRow("no version") << QByteArray("{\"solutions\": []}") << QString("$.version");
        QTest::newRow("future version") << QByteArray("{\"version\": 2, \"solutions\": []}")
                                        << QString("unsupported workspace version 2");
        QTest::newRow("wrong format") << QByteArray("{\"version\": 1, \"format\": \"x\", \"solutions\": []}")
                                      << QString("$.format");
        QTest::newRow("duplicate solution id")
            << QByteArray("{\"version\":1,\"solutions\":[{\"id\":1,\"name\":\"a\"},{\"id\":1,\"name\":\"b\"}]}")
            << QString("$.solutions[1].id");
        QTest::newRow("duplicate task name") << QByteArray("{\"version\":1,\"solutions\":[{\"id\":1,\"name\":\"a\","
                                                           "\"tasks\":[{\"id\":1,\"station\":1,\"name\":\"t\"},"
                                                           "{\"id\":2,\"station\":1,\"name\":\"t\"}]}]}")
                                             << QString("$.solutions[0].tasks[1].name");
        QByteArray badType(kMinimal);
        badType.replace("\"INT\"", "\"FLOAT\"");
        QTest::newRow("unknown parameter type") << badType << QString("unknown type \"FLOAT\"");
        QByteArray badValue(kMinimal);
        badValue.replace("\"value\": 1", "\"value\": \"one\"");
        QTest::newRow("value of wrong kind")
            << badValue << QString("$.solutions[0].tasks[0].algorithms[0].inputs[0].value: parameter p: INT value");
        QByteArray dupParam(kMinimal);
        dupParam.replace("\"value\": 1}",
                         "\"value\": 1}, {\"id\": 1, \"name\": \"q\", \"type\": \"INT\", \"value\": 2}");
        QTest::newRow("duplicate parameter id") << dupParam << QString("parameter id 1 occurs twice");
        QByteArray badSel(kMinimal);
        badSel.replace("\"station\": 1,", "\"station\": 1, \"selectedAlgorithm\": 9,");
        QTest::newRow("selected algorithm missing") << badSel << QString("selectedAlgorithm: no algorithm with id 9");
        QByteArray badRun(kMinimal);
        badRun.replace("\"version\": 1,", "\"version\": 1, \"runSolution\": 5,");
        QTest::newRow("run solution missing") << badRun << QString("$.runSolution");
        QByteArray missingImage(kMinimal);
        missingImage.replace(
            "\"type\": \"INT\", \"value\": 1",
            "\"type\": \"ROI\", \"value\": {\"groups\": [], \"image\": {\"file\": \"images/gone.png\"}}");
        QTest::newRow("referenced image missing") << missingImage << QString("images/gone.png");
        QByteArray outside(kMinimal);
        outside.replace("\"type\": \"INT\", \"value\": 1",
                        "\"type\": \"IMAGE\", \"value\": {\"file\": \"../../../../../../etc/hostname\"}");
        QTest::newRow("image outside the workspace") << outside
                                                     << QString("inputs[0].value: parameter p: image file "
                                                                "../../../../../../etc/hostname: refers outside");
        QByteArray dupName(kMinimal);
        dupName.replace("\"value\": 1}",
                        "\"value\": 1}, {\"id\": 2, \"name\": \"p\", \"type\": \"INT\", \"value\": 2}");
        QTest::newRow("duplicate parameter name")
            << dupName << QString("inputs[1].name: parameter name \"p\" occurs twice in the inputs");
        QTest::newRow("duplicate camera station")
            << QByteArray(
                   "{\"version\":1,\"cameras\":[{\"station\":2,\"folder\":\"a\"},{\"station\":2,\"folder\":\"b\"}],"
                   "\"solutions\":[]}")
            << QString("$.cameras[1].station: station 2 has a camera already");
        QByteArray hugeImage(kMinimal);
        hugeImage.replace(
            "\"type\": \"INT\", \"value\": 1",
            "\"type\": \"IMAGE\", \"value\": {\"rows\":1073741824,\"cols\":1073741824,\"cvType\":14,\"raw\":\"\"}");
        QTest::newRow("image of 2^60 pixels") << hugeImage << QString("1073741824 x 1073741824 matrix is too large");
        // A misspelt member at each level of the file.
        const QList<QPair<QByteArray, QByteArray>> typos{{"{\"version\": 1,", "{\"version\": 1, \"runSolutoin\": 1,"},
                                                         {"\"name\": \"s\",", "\"name\": \"s\", \"task\": [],"},
                                                         {"\"station\": 1,", "\"station\": 1, \"imagefolder\": \"x\","},
                                                         {"\"name\": \"a\",", "\"name\": \"a\", \"roiNumbr\": 2,"},
                                                         {"\"value\": 1}", "\"value\": 1, \"lockdd\": true}"}};
        const QStringList typoPaths{
            "$.runSolutoin: unknown member (known: format, version,",
            "$.solutions[0].task: unknown member (known: id, name, tasks)",
            "$.solutions[0].tasks[0].imagefolder: unknown member",
            "$.solutions[0].tasks[0].algorithms[0].roiNumbr: unknown member",
            "$.solutions[0].tasks[0].algorithms[0].inputs[0].lockdd: unknown member (known: id, name, type,"};
        for (int i = 0; i < typos.size(); ++i) {
            QByteArray typo(kMinimal);
            typo.replace(typos[i].first, typos[i].second);
            QTest::newRow(qPrintable("unknown member " + typoPaths[i].section(':', 0, 0))) << typo << typoPaths[i];
        }
        const QByteArray camerasAt = "\"version\": 1,";
        const QList<std::pair<const char*, QByteArray>> badCameras{
            {"camera without folder or device", R"({"station": 1})"},
            {"empty device id", R"({"station": 1, "genicam": ""})"},
            {"negative gain", R"({"station": 1, "genicam": "cam", "gain": -1})"},
            {"exposure as text", R"({"station": 1, "genicam": "cam", "exposureUs": "fast"})"},
            {"fractional width", R"({"station": 1, "genicam": "cam", "width": 10.5})"},
            {"empty pixel format", R"({"station": 1, "genicam": "cam", "pixelFormat": ""})"},
        };
        const char* const expected[] = {"$.cameras[0].folder",     "$.cameras[0].genicam", "$.cameras[0].gain",
                                        "$.cameras[0].exposureUs", "$.cameras[0].width",   "$.cameras[0].pixelFormat"};
        for (int i = 0; i < badCameras.size(); ++i) {
            QByteArray json(kMinimal);
            json.replace(camerasAt, camerasAt + " \"cameras\": [" + badCameras[i].second + "],");
            QTest::newRow(badCameras[i].first) << json << QString(expected[i]);
        }
    }

    void genicamSettingsSurviveASave()
    {
        QTemporaryDir dir;
        QByteArray json(kMinimal);
        json.replace("\"version\": 1,", R"("version": 1, "cameras": [
            {"station": 2, "genicam": "Maker-42", "pixelFormat": "BayerRG8", "exposureUs": 1500.5, "gain": 2,
             "frameRate": 30, "width": 1024, "height": 768, "folder": "fallback"},
            {"station": 1, "genicam": "Other-1"}],)");
        writeFile(dir.filePath("workspace.json"), json);
        QString error;
        auto ws = Workspace::load(dir.path(), &error, kLibDirs);
        QVERIFY2(ws, qPrintable(error));
        QVERIFY2(ws->save(&error), qPrintable(error));
        ws = Workspace::load(dir.path(), &error, kLibDirs);
        QVERIFY2(ws, qPrintable(error));
        const QMap<int, GenicamSettings> cams = ws->genicamCameras();
        QCOMPARE(cams.keys(), (QList<int>{1, 2}));
        const GenicamSettings full = cams.value(2);
        QCOMPARE(full.deviceId, QString("Maker-42"));
        QCOMPARE(full.pixelFormat, QString("BayerRG8"));
        QCOMPARE(full.exposureUs.value_or(-1), 1500.5);
        QCOMPARE(full.gain.value_or(-1), 2.0);
        QCOMPARE(full.frameRate.value_or(-1), 30.0);
        QCOMPARE(full.width.value_or(-1), 1024);
        QCOMPARE(full.height.value_or(-1), 768);
        QCOMPARE(ws->cameraFolders().value(2), QDir::cleanPath(dir.path() + "/fallback"));
        // Settings left out stay unset: the camera keeps its own.
        const GenicamSettings bare = cams.value(1);
        QCOMPARE(bare.deviceId, QString("Other-1"));
        QVERIFY(bare.pixelFormat.isEmpty() && !bare.exposureUs && !bare.gain && !bare.frameRate && !bare.width &&
                !bare.height);
        QVERIFY(!ws->cameraFolders().contains(1));
    }
    void malformedWorkspaceIsRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath("workspace.json"), json);
        QString error;
        auto ws = Workspace::load(dir.path(), &error, kLibDirs);
        QVERIFY(!ws);
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY2(error.contains(dir.filePath("workspace.json")), qPrintable(error));
        // Refusing never rewrites the file.
        QCOMPARE(readFile(dir.filePath("workspace.json")), json);
    }

    void missingWorkspaceIsRefused()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!Workspace::load(dir.filePath("absent"), &error, kLibDirs));
        QVERIFY2(error.contains("absent"), qPrintable(error));
        QVERIFY(!Workspace::load(dir.path(), &error, kLibDirs)); // folder without workspace.json
        QVERIFY2(error.contains("workspace.json"), qPrintable(error));
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fifo as workspace.json") << "workspace.json"
                                                << "fifo"
                                                << "not a regular file";
        QTest::newRow("device as workspace.json") << "workspace.json"
                                                  << "zero"
                                                  << "not a regular file";
        QTest::newRow("folder as workspace.json") << "workspace.json"
                                                  << "folder"
                                                  << "not a regular file";
        QTest::newRow("workspace.json over 256 MB") << "workspace.json"
                                                    << "huge"
                                                    << "larger than the limit of 268435456";
        QTest::newRow("fifo as calibration image") << "images/1_1.bmp"
                                                   << "fifo"
                                                   << "not a regular file";
        QTest::newRow("calibration image linked outside") << "images/1_1.bmp"
                                                          << "zero"
                                                          << "refers outside the workspace";
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("images"));
        if (file != "workspace.json")
            writeFile(dir.filePath("workspace.json"), kMinimal);
        const QString path = dir.filePath(file);
        if (kind == "fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(file));
        } else {
            QFile sparse(path); // sparse: takes no disk space
            QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize((qint64(256) << 20) + 1));
        }
        QString error;
        QVERIFY(!Workspace::load(dir.path(), &error, kLibDirs)); // returns at once: nothing blocks or reads it all
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY2(error.contains(file), qPrintable(error));
    }

    // A workspace of thousands of tasks (a large workspace.json, read in pieces) loads as it
    // was saved: saved again, it gives the same bytes.
    void largeWorkspaceLoadsAsSaved_data()
    {
        QTest::addColumn<bool>("imagesWhenNeeded");
        QTest::newRow("images at load") << false;
        QTest::newRow("images when needed") << true;
    }
    void largeWorkspaceLoadsAsSaved()
    {
        QFETCH(bool, imagesWhenNeeded);
        constexpr int kImageEvery = 250; // tasks with a calibration image and an image input
        QTemporaryDir dir;
        QStringList withImages;
        {
            Workspace ws(dir.path(), kLibDirs);
            HostSolution* small = ws.addSolution(0, "small");
            small->addTask(0, 1, "only");
            HostSolution* large = ws.addSolution(0, QStringLiteral("大方案"));
            for (int t = 0; t < kLargeTasks; ++t) {
                HostTask* task = large->addTask(0, 1 + t % 4, QStringLiteral("task \"%1\" [x, {y}]").arg(t));
                AlgorithmInfo info;
                info.name = QStringLiteral("a%1").arg(t % 7);
                info.libraryPath = "nowhere/blob.dll";
                auto* a = static_cast<HostAlgorithm*>(task->CreateAlgorithm(info, true));
                a->AddInputParam(ParamInfo("threshold", INT, t), true);
                a->AddInputParam(ParamInfo("label", STRING, QStringLiteral("\\ \"%1\" ,]").arg(t)), true);
                a->AddInputParam(ParamInfo("where", POINT, QPoint(t, -t)), true);
                if (t % 3)
                    task->SetSelectedAlgorithm(a->GetId());
                if (t % kImageEvery == 0) {
                    task->GetInfo()->workingImage = pattern(t);
                    a->AddInputParam(ParamInfo("mask", MAT, QVariant::fromValue(pattern(t + 1))), true);
                    withImages << task->GetInfo()->name;
                }
            }
            QString error;
            QVERIFY2(ws.saveCalibration(withImages, &error), qPrintable(error));
        }
        QFile saved(dir.filePath("workspace.json"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray before = saved.readAll();
        saved.close();
        QVERIFY(before.size() > kLargeJsonBytes);
        QString error;
        auto ws = Workspace::load(dir.path(), &error, kLibDirs, Workspace::Access::Read,
                                  imagesWhenNeeded ? Workspace::Images::WhenNeeded : Workspace::Images::AtLoad);
        QVERIFY2(ws, qPrintable(error));
        QCOMPARE(ws->solution(2)->tasks().size(), kLargeTasks);
        QCOMPARE(ws->solution(2)->FindTask("task \"1234\" [x, {y}]")->GetId(), 1235);
        QCOMPARE(ws->warnings().size(), kLargeTasks); // the library is missing: each says so
        for (int t = 0; t < kLargeTasks; t += kImageEvery) {
            auto* task = static_cast<HostTask*>(ws->solution(2)->GetTask(t + 1));
            QCOMPARE(cv::norm(task->GetInfo()->workingImage, pattern(t), cv::NORM_INF), 0.0);
            const cv::Mat mask = qvariant_cast<cv::Mat>(task->algorithm(1)->FindInputParam("mask")->value);
            QCOMPARE(cv::norm(mask, pattern(t + 1), cv::NORM_INF), 0.0);
        }
        QVERIFY2(ws->save(&error), qPrintable(error));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == before);
    }

    // A fault deep in a large workspace.json is reported as in a small one: the first, with its path.
    void largeWorkspaceFaultIsNamed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString at = QStringLiteral("$.solutions[0].tasks[%1]").arg(kLargeTasks - 10);
        QTest::newRow("name given twice") << "name" << at + ".name: task name \"t17\" occurs twice in the solution";
        QTest::newRow("id given twice") << "id" << at + ".id: task id 17 occurs twice in the solution";
        QTest::newRow("unknown member") << "member" << at + ".colour: unknown member";
        QTest::newRow("selection") << "selection" << at + ".selectedAlgorithm: no algorithm with id 9";
        QTest::newRow("two faults")
            << "two" << QStringLiteral("$.solutions[0].tasks[%1].colour: unknown member").arg(kLargeTasks / 2);
        QTest::newRow("syntax") << "syntax" << QString();
    }
    void largeWorkspaceFaultIsNamed()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QJsonArray tasks;
        const int broken = kLargeTasks - 10;
        for (int t = 0; t < kLargeTasks; ++t) {
            QJsonObject task{
                {"id", t + 1},
                {"station", 1},
                {"name", QStringLiteral("t%1").arg(t + 1)},
                {"algorithms", QJsonArray{QJsonObject{{"id", 1}, {"name", "a"}, {"description", kLongText}}}}};
            if (t == broken && fault == "name")
                task["name"] = "t17";
            if (t == broken && fault == "id")
                task["id"] = 17;
            if ((t == broken && fault == "member") || (fault == "two" && (t == broken || t == kLargeTasks / 2)))
                task["colour"] = "red";
            if (t == broken && fault == "selection")
                task["selectedAlgorithm"] = 9;
            tasks.append(task);
        }
        QByteArray json =
            QJsonDocument(
                QJsonObject{{"version", 1},
                            {"solutions", QJsonArray{QJsonObject{{"id", 1}, {"name", "s"}, {"tasks", tasks}}}}})
                .toJson();
        QVERIFY(json.size() > kLargeJsonBytes);
        int line = 0;
        if (fault == "syntax") {
            const int at = json.indexOf(QStringLiteral("\"t%1\"").arg(broken + 1).toUtf8());
            json.insert(at, '@');
            line = json.left(at).count('\n') + 1;
        }
        QTemporaryDir dir;
        writeFile(dir.filePath("workspace.json"), json);
        QString error;
        QVERIFY(!Workspace::load(dir.path(), &error, kLibDirs));
        const QString file = dir.filePath("workspace.json");
        if (fault == "syntax")
            QVERIFY2(error.startsWith(QStringLiteral("%1:%2:").arg(file).arg(line)), qPrintable(error));
        else
            QVERIFY2(error.startsWith(file + ": " + message), qPrintable(error));
    }

    // A library that many algorithm records name, by whatever key leads to its file, is loaded
    // and described once per workspace; each record keeps its own parameters and values.
    void libraryOfManyRecordsIsDescribedOnce()
    {
        constexpr int kTasks = 12;
        const QStringList keys{"describecount.dll", "describecount", "libdescribecount.so"};
        QJsonArray tasks;
        for (int t = 1; t <= kTasks; ++t) {
            QJsonObject algorithm{{"id", 1}, {"name", "a"}, {"libraryPath", keys[t % keys.size()]}};
            if (t % 2)
                algorithm["inputs"] =
                    QJsonArray{QJsonObject{{"id", 1}, {"name", "level"}, {"type", "INT"}, {"value", t}}};
            tasks.append(QJsonObject{{"id", t},
                                     {"station", 1},
                                     {"name", QStringLiteral("t%1").arg(t)},
                                     {"algorithms", QJsonArray{algorithm}}});
        }
        const QJsonObject root{{"version", 1},
                               {"solutions", QJsonArray{QJsonObject{{"id", 1}, {"name", "s"}, {"tasks", tasks}}}}};
        QTemporaryDir dir;
        writeFile(dir.filePath("workspace.json"), QJsonDocument(root).toJson());
        QLibrary counted(QStringLiteral(RK_TESTLIB_DIR "/libdescribecount.so"));
        auto describeCalls = reinterpret_cast<int (*)()>(counted.resolve("rkTestDescribeCalls"));
        QVERIFY2(describeCalls, qPrintable(counted.errorString()));

        for (int round = 1; round <= 2; ++round) {
            const int before = describeCalls();
            QString error;
            auto ws = Workspace::load(dir.path(), &error, {QStringLiteral(RK_TESTLIB_DIR)});
            QVERIFY2(ws, qPrintable(error));
            QVERIFY2(ws->warnings().isEmpty(), qPrintable(ws->warnings().join('\n')));
            QCOMPARE(describeCalls() - before, 1);
            QSet<ParamInfo*> levels;
            for (HostTask* t : ws->solution(1)->tasks()) {
                HostAlgorithm* a = t->algorithm(1);
                QVERIFY(a->hasLibrary());
                ParamInfo* level = a->FindInputParam("level");
                QVERIFY(level);
                levels.insert(level);
                const int expected = t->GetId() % 2 ? t->GetId() : 5; // its own value, else the default
                QCOMPARE(level->value.toInt(), expected);
                QCOMPARE(level->attributes.value("max").toInt(), 100);
                t->GetInfo()->runImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(0));
                QVERIFY2(a->Run(), qPrintable(a->lastRunError()));
                QCOMPARE(a->FindOutputParam("echo")->value.toInt(), expected);
            }
            QCOMPARE(levels.size(), kTasks);
        }
    }

    // Records naming a library that cannot be found each get the reason a load of their own gives.
    void missingLibraryOfManyRecordsWarnsForEach()
    {
        QByteArray json(kMinimal);
        json.replace("\"name\": \"a\",", "\"name\": \"a\", \"libraryPath\": \"nowhere/blob.dll\",");
        json.replace("{\"id\": 1, \"station\": 1, \"name\": \"t\"",
                     "{\"id\": 2, \"station\": 1, \"name\": \"u\", \"algorithms\": [{\"id\": 4, \"name\": \"b\", "
                     "\"libraryPath\": \"nowhere/blob.dll\"}]},\n  {\"id\": 1, \"station\": 1, \"name\": \"t\"");
        QTemporaryDir dir;
        writeFile(dir.filePath("workspace.json"), json);
        QString error;
        auto ws = Workspace::load(dir.path(), &error, kLibDirs);
        QVERIFY2(ws, qPrintable(error));
        HostAlgorithm* own = ws->solution(1)->task(1)->algorithm(1);
        QVERIFY(!own->hasLibrary());
        const QString reason = own->lastError();
        QVERIFY(!own->LoadAlgorithmLibrary("nowhere/blob"));
        QCOMPARE(own->lastError(), reason);
        QCOMPARE(ws->warnings(), QStringList({"s / t / a: " + reason, "s / u / b: " + reason}));
        QVERIFY(ws->solution(1)->task(2)->algorithm(4)->lastError() == reason);
    }

    void throwingLibraryDoesNotStopTheLoad()
    {
        QTemporaryDir dir;
        QString error;
        auto ws = loadWithLibrary(dir, "throwdescribe.dll", {QStringLiteral(RK_TESTLIB_DIR)}, &error);
        QVERIFY2(ws, qPrintable(error));
        QCOMPARE(ws->warnings().size(), 1);
        QVERIFY2(ws->warnings().first().contains("threw: describe is broken"), qPrintable(ws->warnings().first()));
        QVERIFY(!ws->solution(1)->task(1)->algorithm(1)->hasLibrary());
    }

    void algorithmsNamingOneLibraryAllLoadIt_data()
    {
        QTest::addColumn<QString>("libraryDir");
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute library folder") << QStringLiteral(RK_ALGO_DIR) << false;
        QTest::newRow("relative library folder") << QDir::current().relativeFilePath(RK_ALGO_DIR) << true;
    }
    void algorithmsNamingOneLibraryAllLoadIt()
    {
        QFETCH(QString, libraryDir);
        QFETCH(bool, relative);
        QCOMPARE(QDir::isRelativePath(libraryDir), relative);
        QTemporaryDir dir;
        writeFile(dir.filePath("workspace.json"), R"({"version": 1, "solutions": [{"id": 1, "name": "s", "tasks": [
          {"id": 1, "station": 1, "name": "t", "algorithms": [
            {"id": 1, "name": "a", "libraryPath": "algorithms/blobcount.dll"},
            {"id": 2, "name": "b", "libraryPath": "algorithms/missing.dll"},
            {"id": 3, "name": "c", "libraryPath": "algorithms/blobcount.dll"}]},
          {"id": 2, "station": 1, "name": "u", "algorithms": [
            {"id": 1, "name": "d", "libraryPath": "algorithms/missing.dll"},
            {"id": 2, "name": "e", "libraryPath": "algorithms/blobcount.dll"}]}]}]})");
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {libraryDir});
        QVERIFY2(ws, qPrintable(error));
        HostSolution* s = ws->solution(1);
        const QList<HostAlgorithm*> loaded{s->task(1)->algorithm(1), s->task(1)->algorithm(3),
                                           s->task(2)->algorithm(2)};
        for (HostAlgorithm* a : loaded) {
            QVERIFY2(a->hasLibrary(), qPrintable(ws->warnings().join('\n')));
            QCOMPARE(QFileInfo(a->libraryFile()).canonicalFilePath(),
                     QFileInfo(QStringLiteral(RK_ALGO_DIR "/libblobcount.so")).canonicalFilePath());
            QVERIFY(a->FindInputParam("threshold")); // declared inputs added to each
        }
        // Each algorithm of the missing library says so, with the folders searched.
        QCOMPARE(ws->warnings().size(), 2);
        QVERIFY2(ws->warnings()[0].startsWith("s / t / b: algorithm library \"algorithms/missing\" not found"),
                 qPrintable(ws->warnings()[0]));
        QVERIFY2(ws->warnings()[1].startsWith("s / u / d: algorithm library \"algorithms/missing\" not found"),
                 qPrintable(ws->warnings()[1]));
    }

    void fullDiskFailsTheSaveWithTheSystemsReason_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("side");
        // A new parameter image small enough to stay in Qt's write buffer until the flush.
        QTest::newRow("buffered parameter image") << 100 << 0;
        // A calibration image written in one large, short write.
        QTest::newRow("large calibration image") << 20000 << 300;
    }
    void fullDiskFailsTheSaveWithTheSystemsReason()
    {
        QFETCH(int, limit);
        QFETCH(int, side);
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        QVERIFY(ws->save(nullptr));
        const QByteArray before = readFile(ws->jsonPath());
        const QStringList imagesBefore = QDir(dir.filePath("images")).entryList(QDir::Files);
        auto* alpha = static_cast<HostTask*>(ws->solution(1)->FindTask("alpha"));
        auto* a = static_cast<HostAlgorithm*>(alpha->GetSelectedAlgorithm());
        if (side > 0)
            alpha->GetInfo()->workingImage = cv::Mat(side, side, CV_8UC1, cv::Scalar(90));
        else
            a->FindInputParam("ROI")->value = QVariant::fromValue(roiWith(20, pattern(9)));
        QString error;
        bool saved = false;
        {
            FileSizeLimit full{rlim_t(limit)}; // writes past limit bytes fail with EFBIG
            saved = ws->saveCalibration({"alpha"}, &error);
        }
        QVERIFY2(!saved, "a save that could not write everything reported success");
        QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
        QVERIFY2(!error.contains("Unknown error"), qPrintable(error));
        QCOMPARE(readFile(ws->jsonPath()), before);
        QCOMPARE(QDir(dir.filePath("images")).entryList(QDir::Files), imagesBefore);
    }

    void calibrationImageBecomesWorkingImage()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("workspace.json"), kMinimal);
        QVERIFY(QDir(dir.path()).mkpath("images"));
        QVERIFY(cv::imwrite(dir.filePath("images/1_1.bmp").toStdString(), pattern(5)));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, kLibDirs);
        QVERIFY2(ws, qPrintable(error));
        const cv::Mat w = ws->solution(1)->task(1)->GetInfo()->workingImage;
        QCOMPARE(cv::norm(w, pattern(5), cv::NORM_INF), 0.0);
    }

    void corruptCalibrationImageIsRefused()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("workspace.json"), kMinimal);
        writeFile(dir.filePath("images/1_1.bmp"), "BMnot really an image");
        QString error;
        QVERIFY(!Workspace::load(dir.path(), &error, kLibDirs));
        QVERIFY2(error.contains("images/1_1.bmp"), qPrintable(error));
    }

    void saveCalibrationWritesImagesAndParameters()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        HostSolution* s1 = ws->solution(1);
        auto* alpha = static_cast<HostTask*>(s1->FindTask("alpha"));
        alpha->GetInfo()->workingImage = pattern(7);
        static_cast<HostAlgorithm*>(alpha->GetSelectedAlgorithm())->FindInputParam("threshold")->value = QString("55");
        DesignerHost host(ws.get(), nullptr);
        QVERIFY2(host.SaveCalibration({"alpha"}), qPrintable(host.lastError()));
        QVERIFY2(alpha->calibrationFileName().startsWith("images/1_1-"), qPrintable(alpha->calibrationFileName()));
        const cv::Mat saved =
            cv::imread(dir.filePath(alpha->calibrationFileName()).toStdString(), cv::IMREAD_GRAYSCALE);
        QCOMPARE(cv::norm(saved, pattern(7), cv::NORM_INF), 0.0);
        QCOMPARE(QDir(dir.filePath("images")).entryList({"1_2*.bmp"}), QStringList()); // beta was not named
        QString error;
        auto back = Workspace::load(dir.path(), &error, kLibDirs);
        QVERIFY2(back, qPrintable(error));
        auto* a = static_cast<HostAlgorithm*>(back->solution(1)->task(1)->GetSelectedAlgorithm());
        QCOMPARE(a->FindInputParam("threshold")->value, QVariant(55));
        QCOMPARE(cv::norm(back->solution(1)->task(1)->GetInfo()->workingImage, pattern(7), cv::NORM_INF), 0.0);
    }

    void saveCalibrationWithEmptyListSavesParameters()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        QString error;
        QVERIFY2(ws->saveCalibration({}, &error), qPrintable(error));
        QVERIFY(QFile::exists(ws->jsonPath()));
    }

    void saveCalibrationOfUnknownTaskChangesNothing()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        QVERIFY(ws->save(nullptr));
        const QByteArray before = readFile(ws->jsonPath());
        static_cast<HostTask*>(ws->solution(1)->FindTask("alpha"))->GetInfo()->workingImage = pattern(2);
        ws->solution(1)->GetInfo()->name = "renamed";
        QString error;
        QVERIFY(!ws->saveCalibration({"alpha", "nosuch"}, &error));
        QVERIFY2(error.contains("nosuch"), qPrintable(error));
        QCOMPARE(readFile(ws->jsonPath()), before);
        QCOMPARE(QDir(dir.filePath("images")).entryList({"1_1*.bmp"}), QStringList());
    }

    void failedImageWriteKeepsPreviousWorkspace()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        QVERIFY(ws->save(nullptr));
        const QByteArray before = readFile(ws->jsonPath());
        // Replace images/ by a plain file: no image can be written any more.
        QVERIFY(QDir(dir.filePath("images")).removeRecursively());
        writeFile(dir.filePath("images"), "in the way");
        auto* alpha = static_cast<HostTask*>(ws->solution(1)->FindTask("alpha"));
        alpha->GetInfo()->workingImage = pattern(3);
        auto* a = static_cast<HostAlgorithm*>(alpha->GetSelectedAlgorithm());
        a->FindInputParam("ROI")->value = QVariant::fromValue(roiWith(20, pattern(4)));
        QString error;
        QVERIFY(!ws->saveCalibration({"alpha"}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(ws->jsonPath()), before);
        QCOMPARE(readFile(dir.filePath("images")), QByteArray("in the way"));
    }

    void failedCalibrationRenameRestoresEarlierImages()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        auto* alpha = static_cast<HostTask*>(ws->solution(1)->FindTask("alpha"));
        auto* beta = static_cast<HostTask*>(ws->solution(1)->FindTask("beta"));
        alpha->GetInfo()->workingImage = pattern(1);
        beta->GetInfo()->workingImage = pattern(2);
        QVERIFY(ws->saveCalibration({"alpha"}, nullptr));
        const QString alphaFile = alpha->calibrationFileName();
        const QByteArray alphaBefore = readFile(dir.filePath(alphaFile));
        const QByteArray jsonBefore = readFile(ws->jsonPath());
        // beta's calibration file is blocked by a non-empty folder of the name it will get.
        QVERIFY(QDir(dir.path()).mkpath(calibrationFileOf(1, 2, pattern(2)) + "/blocker"));
        alpha->GetInfo()->workingImage = pattern(9);
        alpha->GetInfo()->name = "alpha"; // unchanged name, new image
        ws->solution(1)->GetInfo()->name = "changed";
        QString error;
        QVERIFY(!ws->saveCalibration({"alpha", "beta"}, &error));
        QVERIFY2(error.contains(calibrationFileOf(1, 2, pattern(2))), qPrintable(error));
        QCOMPARE(readFile(dir.filePath(alphaFile)), alphaBefore);
        QCOMPARE(readFile(ws->jsonPath()), jsonBefore);
        QCOMPARE(alpha->calibrationFileName(), alphaFile);
    }

    void replacedParameterImagesAreRemoved()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        QVERIFY(ws->save(nullptr));
        const QStringList first = QDir(dir.filePath("images")).entryList({"p-*.png"});
        QCOMPARE(first.size(), 1);
        auto* a = static_cast<HostAlgorithm*>(ws->solution(1)->task(1)->GetSelectedAlgorithm());
        a->FindInputParam("ROI")->value = QVariant::fromValue(roiWith(10, pattern(8)));
        QVERIFY(ws->save(nullptr));
        // The replaced image stays for readers of the previous workspace.json until the next save.
        QCOMPARE(QDir(dir.filePath("images")).entryList({"p-*.png"}).size(), 2);
        QVERIFY(ws->save(nullptr));
        const QStringList second = QDir(dir.filePath("images")).entryList({"p-*.png"});
        QCOMPARE(second.size(), 1);
        QVERIFY(second != first);
    }

    void enumerationsCountThenFill()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        const int n = ws->EnumSolutions(nullptr, 0);
        QCOMPARE(n, 2);
        ISolution* all[2] = {nullptr, nullptr};
        QCOMPARE(ws->EnumSolutions(all, n), 2);
        QCOMPARE(all[0]->GetId(), 1);
        QCOMPARE(all[1]->GetId(), 2);
        ISolution* one[1] = {nullptr};
        QCOMPARE(ws->EnumSolutions(one, 1), 1); // a smaller array gets what fits
        QCOMPARE(one[0]->GetId(), 1);
        QCOMPARE(ws->EnumSolutions(one, -3), 0);

        auto* alpha = static_cast<HostTask*>(ws->solution(1)->FindTask("alpha"));
        QCOMPARE(alpha->EnumAlgorithms(nullptr, 0), 1);
        IAlgorithm* algos[1] = {nullptr};
        QCOMPARE(alpha->EnumAlgorithms(algos, 1), 1);
        IAlgorithm* a = algos[0];
        const int m = a->EnumInputParams(nullptr, 0);
        QCOMPARE(m, 3);
        std::vector<ParamInfo*> params(size_t(m), nullptr);
        QCOMPARE(a->EnumInputParams(params.data(), m), 3);
        QCOMPARE(params[0]->name, QString("threshold"));
        QVERIFY(params[0]->id < params[1]->id && params[1]->id < params[2]->id);
        QCOMPARE(a->EnumOutputParams(nullptr, 0), 1);
    }

    void idsAreAssignedByTheHostInOrder()
    {
        QTemporaryDir dir;
        Workspace ws(dir.path(), kLibDirs);
        HostTask* t = ws.addSolution(0, "s")->addTask(0, 1, "t");
        IAlgorithm* a1 = t->CreateAlgorithm(AlgorithmInfo(), true);
        IAlgorithm* a2 = t->CreateAlgorithm(AlgorithmInfo(), true);
        QCOMPARE(a1->GetId(), 1);
        QCOMPARE(a2->GetId(), 2);
        QVERIFY(t->DeleteAlgorithm(2));
        QVERIFY(!t->GetAlgorithm(2));
        QCOMPARE(a2->GetId(), 2); // still a valid object for a designer that holds it
        QCOMPARE(t->CreateAlgorithm(AlgorithmInfo(), true)->GetId(), 3); // deleted ids are not reused
        ParamInfo request("x", INT, 1);
        request.id = 77; // the designer leaves the id to the host
        ParamInfo* p1 = a1->AddInputParam(request, true);
        ParamInfo* o1 = a1->AddOutputParam(ParamInfo("y", INT, 2), true);
        ParamInfo* p2 = a1->AddInputParam(ParamInfo("z", INT, 3), true);
        QCOMPARE(p1->id, 1);
        QCOMPARE(o1->id, 2); // unique across inputs and outputs of an algorithm
        QCOMPARE(p2->id, 3);
        QVERIFY(a1->DeleteInputParam(p2->id));
        QVERIFY(!a1->DeleteInputParam(p2->id));
        QCOMPARE(p2->name, QString("z")); // a record the designer still holds stays readable
        QVERIFY(!a1->GetInputParam(3));
        QCOMPARE(a1->AddInputParam(ParamInfo("w", INT, 4), true)->id, 4); // not the deleted 3
        // Swapping exchanges ids, so the enumeration order swaps and the records stay.
        ParamInfo* w = a1->FindInputParam("w");
        QVERIFY(a1->SwapParams(p1->id, w->id));
        ParamInfo* order[2];
        QCOMPARE(a1->EnumInputParams(order, 2), 2);
        QCOMPARE(order[0], w);
        QCOMPARE(order[1], p1);
        QCOMPARE(w->id, 1);
        QCOMPARE(p1->id, 4);
        QVERIFY(!a1->SwapParams(p1->id, o1->id)); // an input and an output do not swap
        QVERIFY(!a1->SwapParams(1, 99));
    }

    void selectionAndRunSolution()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        QVERIFY(!ws->SetRunSolution(42));
        QCOMPARE(ws->GetRunSolution()->GetId(), 2);
        QVERIFY(ws->SetRunSolution(-1));
        QVERIFY(!ws->GetRunSolution());
        auto* alpha = static_cast<HostTask*>(ws->solution(1)->FindTask("alpha"));
        QVERIFY(!alpha->SetSelectedAlgorithm(5));
        QVERIFY(alpha->GetSelectedAlgorithm());
        const int id = alpha->GetSelectedAlgorithm()->GetId();
        QVERIFY(alpha->DeleteAlgorithm(id));
        QVERIFY(!alpha->GetSelectedAlgorithm()); // deleting the selected one clears the selection
        QVERIFY(!ws->GetSolution(9));
        QVERIFY(!ws->solution(1)->GetTask(9));
        QVERIFY(!ws->solution(1)->FindTask("ALPHA"));
    }

    void enterAndLeaveAreCounted()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        HostSolution* s = ws->solution(1);
        s->Enter();
        s->Leave();
        s->Enter();
        QCOMPARE(s->enterCount(), 2);
        QCOMPARE(s->leaveCount(), 1);
        QCOMPARE(ws->solution(2)->enterCount(), 0);
    }

    void hostGivesItsServices()
    {
        QTemporaryDir dir;
        auto ws = makeWorkspace(dir.path());
        CameraManager cameras;
        DesignerHost host(ws.get(), &cameras);
        void* service = reinterpret_cast<void*>(0x1);
        QVERIFY(host.GetService(RK_SERVICE_SOLUTION_MANAGER, &service));
        QCOMPARE(static_cast<ISolutionManager*>(service), static_cast<ISolutionManager*>(ws.get()));
        QVERIFY(host.GetService(RK_SERVICE_CAMERA_MANAGER, &service));
        QCOMPARE(static_cast<ICameraManager*>(service), static_cast<ICameraManager*>(&cameras));
        QVERIFY(!host.GetService(7, &service));
        QVERIFY(!service);
        QVERIFY(!host.GetService(0, nullptr));
        DesignerHost noCameras(ws.get(), nullptr);
        QVERIFY(!noCameras.GetService(RK_SERVICE_CAMERA_MANAGER, &service));
        DesignerHost nothing(nullptr, nullptr);
        QVERIFY(!nothing.SaveCalibration({}));
        QVERIFY(!nothing.lastError().isEmpty());
    }
};

QTEST_MAIN(TestWorkspace)
#include "test_workspace.moc"
