// SPDX-License-Identifier: Apache-2.0
// Workspaces with many images: each decoded image lands in its own record, and a load with bad
// images, or a bad image and another fault, names the first fault in document order.
#include "host/paramcodec.h"
#include "host/workspace.h"
#include "support/roidata.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace rkhost;

namespace {

// Task indices run from 0 to 39. Several rows below spell indices out, with 39 as the last task,
// so a smaller count here would make them point past the end of the task list.
constexpr int kManyTasks = 40;
// Seeds 1000 to 1039 never meet the picture seeds 0 to 39, so an image stored in the wrong kind of
// record shows up as a pixel mismatch.
constexpr int kCalibrationSeed = 1000; // calibration images and parameter images differ
constexpr int kMissingAlgorithm = 99;

// The same seed gives the same matrix, so a test rebuilds the expected image instead of keeping
// it. Seed 17 gives 24 + 2 = 26 rows and 32 + 3 = 35 columns.
cv::Mat pattern(int seed)
{
    cv::Mat m(24 + seed % 5, 32 + seed % 7, CV_8UC1); // sizes vary too
    // The + 1 keeps seed 0 from becoming a zero state, which cv::RNG replaces with a default of
    // its own.
    cv::RNG rng(uint64_t(seed) + 1);
    // The upper bound is exclusive, so bytes range from 0 to 255.
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// The input "picture" of task index i carries its image as a ROI, an IMAGE or a MAT by turns.
int pictureType(int i)
{
    static const int kinds[] = {ROI, IMAGE, MAT};
    return kinds[i % 3];
}

// Follows pictureType, so the type and the value handed to ParamInfo for one index agree.
QVariant pictureValue(int i, const cv::Mat& image)
{
    switch (pictureType(i)) {
    case ROI:
        return QVariant::fromValue(rktest::roiOf({{rktest::roiShape(0, {1.f, 2.f, 3.f, 4.f})}}, image));
    case IMAGE:
        return QVariant(matToImageCopy(image));
    default:
        return QVariant::fromValue(image);
    }
}

// Undoes pictureValue, but goes by the type in the loaded record, not by the index. A caller that
// cares about the type has to check it separately.
cv::Mat pictureImage(const ParamInfo& p)
{
    switch (p.type) {
    case ROI:
        return qvariant_cast<RK_DETECTOR_ROI_DATA>(p.value).image;
    case IMAGE:
        return imageToMatCopy(p.value.value<QImage>());
    default:
        return qvariant_cast<cv::Mat>(p.value);
    }
}

bool samePixels(const cv::Mat& a, const cv::Mat& b)
{
    // Size and type come first because cv::norm throws when they differ. NORM_INF is the largest
    // single difference, so it is 0 only if every pixel matches.
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// A saved workspace of one solution whose task index i (id i + 1) holds the calibration image
// pattern(kCalibrationSeed + i) and an algorithm with the input "picture" of pattern(i).
class SavedWorkspace {
public:
    // Has to run before the other methods: it writes the files and fills root, which the edits and
    // load work on. Returns false if saving fails or the JSON cannot be read back.
    bool create(int tasks, bool pictures)
    {
        Workspace ws(dir.path(), {});
        HostSolution* s = ws.addSolution(0, "s");
        QStringList names;
        for (int i = 0; i < tasks; ++i) {
            HostTask* t = s->addTask(0, 1, QStringLiteral("t%1").arg(i));
            t->GetInfo()->workingImage = pattern(kCalibrationSeed + i);
            AlgorithmInfo info;
            info.name = "a";
            auto* a = static_cast<HostAlgorithm*>(t->CreateAlgorithm(info, true));
            if (pictures)
                a->AddInputParam(ParamInfo("picture", pictureType(i), pictureValue(i, pattern(i))), true);
            names << t->GetInfo()->name;
        }
        QString error;
        if (!ws.saveCalibration(names, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        // An unreadable or malformed file ends up as an empty object here, which the next line
        // turns into a failure.
        root = QJsonDocument::fromJson(readFile(jsonPath())).object();
        return !root.isEmpty();
    }

    QString jsonPath() const { return dir.filePath("workspace.json"); }
    QString directory() const { return dir.path(); }

    // Writes the (edited) JSON back; load then reads it.
    std::unique_ptr<Workspace> load(QString* error, Workspace::Images images = Workspace::Images::AtLoad)
    {
        QFile f(jsonPath());
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(root).toJson()) < 0)
            return nullptr;
        f.close();
        return Workspace::load(dir.path(), error, {}, Workspace::Access::Read, images);
    }

    void editTask(int i, const std::function<void(QJsonObject&)>& edit)
    {
        // Qt's JSON containers are values, so each level taken out is a copy. After edit has run,
        // every level must be stored back from the inside out, or the change never reaches root.
        QJsonArray solutions = root["solutions"].toArray();
        QJsonObject solution = solutions[0].toObject();
        QJsonArray tasks = solution["tasks"].toArray();
        QJsonObject task = tasks[i].toObject();
        edit(task);
        tasks[i] = task;
        solution["tasks"] = tasks;
        solutions[0] = solution;
        root["solutions"] = solutions;
    }

    // The JSON object of task i's picture that holds its image ({"file": ...}).
    QJsonObject pictureImageObject(int i) const
    {
        const QJsonObject task = root["solutions"][0]["tasks"][i].toObject();
        const QJsonObject value = task["algorithms"][0]["inputs"][0]["value"].toObject();
        // A ROI keeps its image one level deeper, under "image"; for an IMAGE or a MAT the value
        // is itself the image object.
        return pictureType(i) == ROI ? value["image"].toObject() : value;
    }

    void setPictureImageObject(int i, const QJsonObject& image)
    {
        // editTask calls the lambda before it returns, so capturing i and image by reference is
        // fine.
        editTask(i, [&](QJsonObject& task) {
            QJsonArray algorithms = task["algorithms"].toArray();
            QJsonObject algorithm = algorithms[0].toObject();
            QJsonArray inputs = algorithm["inputs"].toArray();
            QJsonObject input = inputs[0].toObject();
            if (pictureType(i) == ROI) {
                QJsonObject value = input["value"].toObject();
                value["image"] = image;
                input["value"] = value;
            } else {
                input["value"] = image;
            }
            inputs[0] = input;
            algorithm["inputs"] = inputs;
            algorithms[0] = algorithm;
            task["algorithms"] = algorithms;
        });
    }

    // Task i's picture travels inline as base64 PNG instead of as a file.
    void inlinePicture(int i)
    {
        // The stored name is relative to the workspace directory. It must be read before the next
        // line replaces the whole object and drops the "file" key.
        const QString file = dir.filePath(pictureImageObject(i)["file"].toString());
        setPictureImageObject(i, QJsonObject{{"png", QString::fromLatin1(readFile(file).toBase64())}});
    }

    // The calibration image file that task index i names.
    QString calibrationFile(int i) const
    {
        return root["solutions"]
            .toArray()[0]
            .toObject()["tasks"]
            .toArray()[i]
            .toObject()["calibrationImage"]
            .toString();
    }

    // The fault "calibration N", "picture N" or "selection N" in task index N.
    void breakTask(const QString& fault)
    {
        const int i = fault.section(' ', 1).toInt();
        if (fault.startsWith("calibration"))
            overwrite(dir.filePath(calibrationFile(i)));
        else if (fault.startsWith("picture"))
            overwrite(dir.filePath(pictureImageObject(i)["file"].toString()));
        else
            editTask(i, [](QJsonObject& task) { task["selectedAlgorithm"] = kMissingAlgorithm; });
    }

    // The message of a load that fails at fault, as the workspace reports it.
    QString message(const QString& fault) const
    {
        const int i = fault.section(' ', 1).toInt();
        const QString task = QStringLiteral("$.solutions[0].tasks[%1]").arg(i);
        if (fault.startsWith("calibration"))
            return QStringLiteral("%1: %2: calibration image %3 cannot be read")
                .arg(jsonPath(), task, calibrationFile(i));
        if (fault.startsWith("picture"))
            return QStringLiteral("%1: %2.algorithms[0].inputs[0].value%3: parameter picture: image data cannot be "
                                  "decoded")
                .arg(jsonPath(), task, pictureType(i) == ROI ? ".image" : "");
        return QStringLiteral("%1: %2.selectedAlgorithm: no algorithm with id %3")
            .arg(jsonPath(), task)
            .arg(kMissingAlgorithm);
    }

    // Gives an empty array when the file cannot be opened; create relies on that to report
    // failure.
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    // The QVERIFY macros return from this function only, so after a failure the caller runs on,
    // although the test is already marked as failed.
    static void overwrite(const QString& path)
    {
        QFile f(path);
        // Opening for writing would create a missing file, so a wrong name would go unnoticed and
        // leave the real image intact.
        QVERIFY2(f.exists(), qPrintable(path));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not an image at all");
    }

    QTemporaryDir dir;
    // Edits stay in memory until load writes them out.
    QJsonObject root;
};

} // namespace

class TestWorkspaceImages : public QObject {
    Q_OBJECT
private slots:
    void everyImageLandsInItsRecord_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QList<int>>("inlined");
        QTest::newRow("one calibration image") << 1 << false << QList<int>{};
        QTest::newRow("one task with a picture") << 1 << true << QList<int>{};
        QTest::newRow("forty tasks") << kManyTasks << true << QList<int>{};
        // Indices 0, 1 and 2 cover a ROI, an IMAGE and a MAT inline; 17 and 39 put inline pictures
        // among file pictures in the middle and at the end.
        QTest::newRow("forty tasks, some pictures inline") << kManyTasks << true << QList<int>{0, 1, 2, 17, 39};
    }
    void everyImageLandsInItsRecord()
    {
        QFETCH(int, tasks);
        QFETCH(bool, pictures);
        QFETCH(QList<int>, inlined);
        SavedWorkspace saved;
        QVERIFY(saved.create(tasks, pictures));
        for (int i : inlined)
            saved.inlinePicture(i);
        QString error;
        auto ws = saved.load(&error);
        QVERIFY2(ws, qPrintable(error));
        const QList<HostTask*> loaded = ws->solution(1)->tasks();
        // Must come before the loop, which indexes loaded up to tasks - 1.
        QCOMPARE(loaded.size(), tasks);
        for (int i = 0; i < tasks; ++i) {
            QVERIFY2(samePixels(loaded[i]->GetInfo()->workingImage, pattern(kCalibrationSeed + i)),
                     qPrintable(QStringLiteral("calibration image of task %1").arg(i)));
            HostAlgorithm* a = loaded[i]->algorithm(1);
            QVERIFY(a);
            if (!pictures) {
                // A task saved without the input must not gain one on loading.
                QVERIFY(!a->FindInputParam("picture"));
                continue;
            }
            const ParamInfo* p = a->FindInputParam("picture");
            QVERIFY(p);
            // Comes before the pixel check because pictureImage picks its cast by p->type.
            QCOMPARE(p->type, pictureType(i));
            QVERIFY2(samePixels(pictureImage(*p), pattern(i)), qPrintable(QStringLiteral("picture of task %1").arg(i)));
        }
    }

    void firstFaultInDocumentOrderIsReported_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("reported");
        // One bad image at the start, in the middle and at the end; the pictures at 0, 19
        // and 20 are a ROI, an IMAGE and a MAT.
        for (const char* kind : {"calibration", "picture"})
            for (int i : {0, 19, 20, kManyTasks - 1}) {
                const QString fault = QStringLiteral("%1 %2").arg(kind).arg(i);
                QTest::newRow(qPrintable(fault)) << QStringList{fault} << fault;
            }
        // The faults are listed against document order, so the row fails if the loader reports
        // whichever was made first.
        QTest::newRow("two calibration images") << QStringList{"calibration 30", "calibration 5"} << "calibration 5";
        QTest::newRow("picture before a later calibration image")
            << QStringList{"calibration 30", "picture 5"} << "picture 5";
        QTest::newRow("calibration image before a later picture")
            << QStringList{"picture 30", "calibration 5"} << "calibration 5";
        // Together with the selection row at the end, this fixes the order inside one task:
        // picture and selection both come before the calibration image. No row sets a picture
        // against a selection in the same task.
        QTest::newRow("a task reads its picture before its calibration image")
            << QStringList{"calibration 7", "picture 7"} << "picture 7";
        QTest::newRow("the last task's two images") << QStringList{"calibration 39", "picture 39"} << "picture 39";
        // The image fault must win even though the wrong selection can be found without decoding
        // anything.
        QTest::newRow("bad image before a later wrong selection")
            << QStringList{"selection 20", "calibration 3"} << "calibration 3";
        QTest::newRow("wrong selection before later bad images")
            << QStringList{"picture 30", "calibration 20", "selection 3"} << "selection 3";
        QTest::newRow("a task checks its selection before its calibration image")
            << QStringList{"calibration 12", "selection 12"} << "selection 12";
    }
    void firstFaultInDocumentOrderIsReported()
    {
        QFETCH(QStringList, faults);
        QFETCH(QString, reported);
        SavedWorkspace saved;
        // Pictures are needed because breakTask looks up their files in the JSON.
        QVERIFY(saved.create(kManyTasks, true));
        for (const QString& fault : faults)
            saved.breakTask(fault);
        QString error;
        QVERIFY(!saved.load(&error));
        // Compares the whole text, including the path of the JSON file, so any change to the
        // loader's wording must be repeated in message.
        QCOMPARE(error, saved.message(reported));
    }

    // Loaded with images when needed: nothing is decoded until a task is taken by id; names
    // and lookups by name leave the images alone; each image is decoded once.
    void calibrationImagesWhenNeeded()
    {
        SavedWorkspace saved;
        QVERIFY(saved.create(kManyTasks, true));
        QString error;
        auto ws = saved.load(&error, Workspace::Images::WhenNeeded);
        QVERIFY2(ws, qPrintable(error));
        HostSolution* solution = ws->solution(1);
        QCOMPARE(solution->GetTaskNames().size(), kManyTasks);
        for (const QString& name : solution->GetTaskNames())
            QVERIFY(solution->FindTask(name)->GetInfo()->workingImage.empty());
        for (HostTask* t : solution->tasks())
            QVERIFY(t->calibrationPending());
        // Parameter images are no calibration images: they are there at once.
        QVERIFY(samePixels(pictureImage(*solution->task(3)->algorithm(1)->FindInputParam("picture")), pattern(2)));

        constexpr int kTaken = 17;
        IInspectionTask* taken = solution->GetTask(kTaken + 1);
        QVERIFY(samePixels(taken->GetInfo()->workingImage, pattern(kCalibrationSeed + kTaken)));
        for (HostTask* t : solution->tasks())
            QCOMPARE(t->calibrationPending(), t != taken);
        // What the designer does to the image then is not undone by taking the task again.
        taken->GetInfo()->workingImage = cv::Mat();
        QVERIFY(solution->GetTask(kTaken + 1)->GetInfo()->workingImage.empty());
    }

    // A calibration image name is resolved when the image is read: one that leads outside the
    // workspace or to nothing lets a load with images when needed succeed, and is refused when
    // its task is taken, with the message a load with every image gives.
    void calibrationPathCheckedWhenNeeded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("up and out") << "up"
                                    << "refers outside the workspace";
        QTest::newRow("absolute path") << "absolute"
                                       << "refers outside the workspace";
        QTest::newRow("link to a file outside") << "link"
                                                << "refers outside the workspace (to ";
        QTest::newRow("missing file") << "missing"
                                      << "does not exist";
    }
    void calibrationPathCheckedWhenNeeded()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        constexpr int kBroken = 3;
        SavedWorkspace saved;
        QVERIFY(saved.create(kManyTasks, false));
        QTemporaryDir outside;
        const QString outsideFile = outside.filePath("secret.bmp");
        // A readable image: only the path check keeps it out.
        QVERIFY(QFile::copy(saved.directory() + "/" + saved.calibrationFile(0), outsideFile));
        QString named = "images/absent.bmp";
        if (kind == "up")
            named = QDir(saved.directory()).relativeFilePath(outsideFile);
        else if (kind == "absolute")
            named = outsideFile;
        else if (kind == "link")
            QVERIFY(QFile::link(outsideFile, saved.directory() + "/images/linked.bmp"));
        if (kind == "link")
            named = "images/linked.bmp";
        saved.editTask(kBroken, [&](QJsonObject& task) { task["calibrationImage"] = named; });

        QString atLoad;
        QVERIFY(!saved.load(&atLoad));
        QVERIFY2(atLoad.contains(reason), qPrintable(atLoad));
        QVERIFY2(atLoad.contains("$.solutions[0].tasks[3]: calibration image "), qPrintable(atLoad));

        QString error;
        auto ws = saved.load(&error, Workspace::Images::WhenNeeded);
        QVERIFY2(ws, qPrintable(error));
        QStringList reported;
        ws->setImageFaultHandler([&reported](const QString& message) { reported << message; });
        HostSolution* solution = ws->solution(1);
        QVERIFY(solution->GetTask(kBroken + 1)->GetInfo()->workingImage.empty());
        QCOMPARE(reported, QStringList{atLoad});
        HostTask* other = solution->task(kBroken + 2);
        QVERIFY(ws->loadCalibration(other, &error));
        QVERIFY(samePixels(other->GetInfo()->workingImage, pattern(kCalibrationSeed + kBroken + 1)));
        QCOMPARE(reported.size(), 1);
    }

    // An image that cannot be read is reported when its task is taken, with the load's message,
    // once; the workspace itself loads, and the other tasks' images are read as before.
    void unreadableImageWhenNeeded_data()
    {
        QTest::addColumn<int>("broken");
        QTest::newRow("first task") << 0;
        QTest::newRow("last task") << kManyTasks - 1;
    }
    void unreadableImageWhenNeeded()
    {
        QFETCH(int, broken);
        SavedWorkspace saved;
        QVERIFY(saved.create(kManyTasks, false));
        const QString fault = QStringLiteral("calibration %1").arg(broken);
        saved.breakTask(fault);
        QString error;
        auto ws = saved.load(&error, Workspace::Images::WhenNeeded);
        QVERIFY2(ws, qPrintable(error));
        QStringList reported;
        ws->setImageFaultHandler([&reported](const QString& message) { reported << message; });
        HostSolution* solution = ws->solution(1);
        QVERIFY(solution->GetTask(broken + 1)->GetInfo()->workingImage.empty());
        QCOMPARE(reported, QStringList{saved.message(fault)});
        QVERIFY(solution->GetTask(broken + 1));
        QCOMPARE(reported.size(), 1);
        const int other = (broken + 1) % kManyTasks;
        QVERIFY(samePixels(solution->GetTask(other + 1)->GetInfo()->workingImage, pattern(kCalibrationSeed + other)));
        HostTask* again = solution->task(broken + 1);
        QVERIFY(ws->loadCalibration(again, &error)); // nothing is pending any more
        QCOMPARE(reported.size(), 1);
    }
};

QTEST_MAIN(TestWorkspaceImages)
#include "test_workspaceimages.moc"
