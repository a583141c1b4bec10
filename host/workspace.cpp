// SPDX-License-Identifier: Apache-2.0
#include "host/workspace.h"

#include "enumeration/listfill.h"
#include "host/filetransaction.h"
#include "host/hostpaths.h"
#include "host/imagebatch.h"
#include "host/jsonread.h"
#include "host/paramcodec.h"
#include "host/safefile.h"
#include "imagefiles/imagefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace rkhost {

namespace {

const char kWorkspaceFile[] = "workspace.json";
const char kFormatName[] = "rkdesigner-workspace";
const char kParamImagePrefix[] = "p-"; // images/p-<hash>.png hold parameter images

// Members each object of workspace.json may have; anything else is refused, so a typo does
// not silently drop a setting.
const QStringList kRootMembers{"format", "version", "runSolution", "cameras", "solutions"};
const QStringList kCameraMembers{"station", "folder"};
const QStringList kSolutionMembers{"id", "name", "tasks"};
const QStringList kTaskMembers{"id", "station", "name", "imageFolder", "imageName", "selectedAlgorithm", "algorithms"};
const QStringList kAlgorithmMembers{"id", "name", "description", "libraryPath", "roiNumber", "inputs", "outputs"};

QString lineColumn(const QByteArray& bytes, int offset)
{
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("%1:%2").arg(line).arg(column);
}

// Reads the content of workspace.json into a workspace. With images, the image files are read
// and queued there, and their records get them once decoded.
class Reader : public JsonReader {
public:
    Reader(QString folder, ImageBatch* imageBatch) : dir(std::move(folder)), images(imageBatch) {}

    bool readAlgorithm(HostTask* task, const QJsonValue& value, const QString& path)
    {
        if (!value.isObject())
            return fail(path, "an algorithm must be an object");
        const QJsonObject o = value.toObject();
        int id = 0, roi = 0;
        AlgorithmInfo info;
        if (!knownMembers(o, kAlgorithmMembers, path) || !requireInt(o, "id", path, &id) ||
            !requireString(o, "name", path, &info.name) ||
            !requireString(o, "description", path, &info.description, true) ||
            !requireString(o, "libraryPath", path, &info.libraryPath, true) ||
            !requireInt(o, "roiNumber", path, &roi, true, 0))
            return false;
        info.roiNumber = roi;
        if (id <= 0)
            return fail(path + ".id", "must be positive");
        HostAlgorithm* algo = task->insertAlgorithm(id, info);
        if (!algo)
            return fail(path + ".id", QStringLiteral("algorithm id %1 occurs twice in the task").arg(id));
        for (const char* key : {"inputs", "outputs"}) {
            QJsonArray params;
            if (!array(o, key, path, &params, true))
                return false;
            const bool input = QLatin1String(key) == QLatin1String("inputs");
            for (int i = 0; i < params.size(); ++i) {
                const QString where = QStringLiteral("%1.%2[%3]").arg(path, key).arg(i);
                ParamInfo p;
                QString why, sub;
                const int firstImage = images ? images->size() : 0;
                if (!decodeParam(params.at(i), dir, true, &p, &why, &sub, images))
                    return fail(where + sub, why);
                // The designer and the runs find parameters by name: a second one would be lost.
                if (input ? algo->FindInputParam(p.name) : algo->FindOutputParam(p.name))
                    return fail(where + ".name",
                                QStringLiteral("parameter name \"%1\" occurs twice in the %2 of the algorithm")
                                    .arg(p.name, QLatin1String(key)));
                ParamInfo* record = algo->insertParam(input, p);
                if (!record)
                    return fail(where + ".id",
                                QStringLiteral("parameter id %1 occurs twice in the algorithm").arg(p.id));
                if (images)
                    images->setTarget(firstImage, [record](const cv::Mat& image) { setParamImage(record, image); });
            }
        }
        return true;
    }

    // One entry of $.cameras: its folder and GenICam settings by station.
    bool readCamera(const QJsonValue& value, const QString& path, QMap<int, QString>* folders,
                    QMap<int, GenicamSettings>* genicam)
    {
        int station = 0;
        QString folder;
        if (!value.isObject())
            return fail(path, "a camera must be an object");
        const QJsonObject entry = value.toObject();
        const bool isGenicam = entry.contains("genicam");
        if (!knownMembers(entry, kCameraMembers + GenicamSettings::jsonMembers(), path) ||
            !requireInt(entry, "station", path, &station) || !requireString(entry, "folder", path, &folder, isGenicam))
            return false;
        if (folders->contains(station) || genicam->contains(station))
            return fail(path + ".station", QStringLiteral("station %1 has a camera already").arg(station));
        if (isGenicam) {
            GenicamSettings settings;
            QString key, what;
            if (!GenicamSettings::fromJson(entry, &settings, &key, &what))
                return fail(path + "." + key, what);
            genicam->insert(station, settings);
        }
        if (entry.contains("folder"))
            folders->insert(station, folder);
        return true;
    }

    // One entry of $.solutions with its tasks.
    bool readSolution(Workspace* ws, const QJsonValue& value, const QString& path)
    {
        if (!value.isObject())
            return fail(path, "a solution must be an object");
        const QJsonObject so = value.toObject();
        int id = 0;
        QString name;
        QJsonArray tasks;
        if (!knownMembers(so, kSolutionMembers, path) || !requireInt(so, "id", path, &id) ||
            !requireString(so, "name", path, &name) || !array(so, "tasks", path, &tasks, true))
            return false;
        if (id <= 0)
            return fail(path + ".id", "must be positive");
        HostSolution* s = ws->addSolution(id, name);
        if (!s)
            return fail(path + ".id", QStringLiteral("solution id %1 occurs twice").arg(id));
        for (int t = 0; t < tasks.size(); ++t)
            if (!readTask(s, tasks.at(t), QStringLiteral("%1.tasks[%2]").arg(path).arg(t)))
                return false;
        return true;
    }

    bool readTask(HostSolution* solution, const QJsonValue& value, const QString& path)
    {
        if (!value.isObject())
            return fail(path, "a task must be an object");
        const QJsonObject o = value.toObject();
        int id = 0, station = 0, selected = -1;
        QString name, folder, imageName;
        if (!knownMembers(o, kTaskMembers, path) || !requireInt(o, "id", path, &id) ||
            !requireInt(o, "station", path, &station) || !requireString(o, "name", path, &name) ||
            !requireString(o, "imageFolder", path, &folder, true) ||
            !requireString(o, "imageName", path, &imageName, true) ||
            !requireInt(o, "selectedAlgorithm", path, &selected, true, -1))
            return false;
        if (id <= 0)
            return fail(path + ".id", "must be positive");
        if (name.isEmpty())
            return fail(path + ".name", "must not be empty");
        if (solution->FindTask(name))
            return fail(path + ".name", QStringLiteral("task name \"%1\" occurs twice in the solution").arg(name));
        HostTask* task = solution->addTask(id, station, name);
        if (!task)
            return fail(path + ".id", QStringLiteral("task id %1 occurs twice in the solution").arg(id));
        task->GetInfo()->imageFolder =
            folder.isEmpty() || QDir::isAbsolutePath(folder) ? folder : QDir::cleanPath(QDir(dir).filePath(folder));
        task->GetInfo()->imageName = imageName;
        QJsonArray algos;
        if (!array(o, "algorithms", path, &algos, true))
            return false;
        for (int i = 0; i < algos.size(); ++i)
            if (!readAlgorithm(task, algos.at(i), QStringLiteral("%1.algorithms[%2]").arg(path).arg(i)))
                return false;
        if (selected != -1 && !task->SetSelectedAlgorithm(selected))
            return fail(path + ".selectedAlgorithm", QStringLiteral("no algorithm with id %1").arg(selected));
        return readCalibration(task, path);
    }

private:
    // The working image comes from the task's calibration file when there is one.
    bool readCalibration(HostTask* task, const QString& path)
    {
        const QString rel = task->calibrationFileName();
        const QFileInfo info(QDir(dir).filePath(rel));
        if (!info.exists() && !info.isSymLink())
            return true;
        QString file, why;
        QByteArray bytes;
        if (!resolveInside(dir, rel, &file, &why) || !readRegularFile(file, kMaxImageFileBytes, &bytes, &why))
            return fail(path, QStringLiteral("calibration image %1").arg(why));
        if (images) {
            images->add(bytes, cv::IMREAD_GRAYSCALE,
                        [task](const cv::Mat& image) { task->GetInfo()->workingImage = image; });
            return true;
        }
        cv::Mat img;
        try {
            img = rk::imagefiles::decode(bytes, cv::IMREAD_GRAYSCALE);
        } catch (const cv::Exception&) {
            img = cv::Mat();
        }
        if (img.empty())
            return fail(path, QStringLiteral("calibration image %1 cannot be read").arg(rel));
        task->GetInfo()->workingImage = img;
        return true;
    }

    QString dir;
    ImageBatch* images;
};

QString relativeIfInside(const QString& dir, const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString rel = QDir(dir).relativeFilePath(path);
    return rel.startsWith("..") ? path : rel;
}

} // namespace

Workspace::Workspace(const QString& directory, const QStringList& libraryFolders)
    : directoryPath(QDir(directory).absolutePath()), libraryDirs(libraryFolders)
{
}

Workspace::~Workspace() = default;

QString Workspace::jsonPath() const { return QDir(directoryPath).filePath(kWorkspaceFile); }

QStringList Workspace::defaultLibraryDirs()
{
    QStringList dirs;
    const QByteArray env = qgetenv("RKHOST_ALGORITHM_PATH");
    for (const QByteArray& part : env.split(':'))
        if (!part.isEmpty())
            dirs.append(QString::fromLocal8Bit(part));
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        dirs.append(QDir::cleanPath(app + "/../lib/algorithms"));
        dirs.append(QDir::cleanPath(app + "/algorithms"));
    }
    // An installed tree keeps the samples in a folder of their own beside the host library.
    const QString installed = installedAlgorithmDirectory();
    if (!installed.isEmpty() && !dirs.contains(installed))
        dirs.append(installed);
    return dirs;
}

QStringList Workspace::librarySearchDirs() const
{
    return QStringList{directoryPath, QDir(directoryPath).filePath("algorithms")} + libraryDirs;
}

HostSolution* Workspace::addSolution(int id, const QString& name)
{
    if (id == 0)
        id = solutionList.largestId() + 1;
    if (id <= 0 || solution(id))
        return nullptr;
    return solutionList.insert(std::make_unique<HostSolution>(this, id, name));
}

HostSolution* Workspace::solution(int id) const { return solutionList.find(id); }

QList<HostSolution*> Workspace::solutions() const { return solutionList.items(); }

ISolution* Workspace::GetSolution(int id) { return solution(id); }

int Workspace::EnumSolutions(ISolution** solutions, int capacity)
{
    return rk::fillList(solutionList, solutions, capacity);
}

bool Workspace::SetRunSolution(int id)
{
    if (id == -1) {
        runId = -1;
        return true;
    }
    if (!solution(id))
        return false;
    runId = id;
    return true;
}

ISolution* Workspace::GetRunSolution() { return runId < 0 ? nullptr : solution(runId); }

QMap<int, QString> Workspace::cameraFolders() const
{
    QMap<int, QString> out;
    for (auto it = folderByStation.begin(); it != folderByStation.end(); ++it)
        out.insert(it.key(), QDir::isAbsolutePath(it.value())
                                 ? it.value()
                                 : QDir::cleanPath(QDir(directoryPath).filePath(it.value())));
    return out;
}

void Workspace::setCameraFolder(int station, const QString& folder) { folderByStation.insert(station, folder); }

void Workspace::setGenicamCamera(int station, const GenicamSettings& settings)
{
    genicamByStation.insert(station, settings);
}

std::unique_ptr<Workspace> Workspace::load(const QString& directory, QString* error, const QStringList& libraryDirs)
{
    auto ws = std::make_unique<Workspace>(directory, libraryDirs);
    const QString file = ws->jsonPath();
    auto fail = [&](const QString& what) {
        if (error)
            *error = what;
        return nullptr;
    };
    if (!QFileInfo(directory).isDir())
        return fail(QStringLiteral("%1: workspace folder does not exist").arg(directory));
    QByteArray bytes;
    QString why;
    if (!readRegularFile(file, kMaxWorkspaceFileBytes, &bytes, &why))
        return fail(why);
    auto read = [&](Workspace& target, ImageBatch* images) {
        try {
            return target.readJson(bytes, images, &why);
        } catch (const std::exception& e) {
            // OpenCV or an allocation failed somewhere below: the load fails, the host lives on.
            why = QStringLiteral("%1: cannot be loaded: %2").arg(file, QString::fromLocal8Bit(e.what()));
            return false;
        }
    };
    // The images are decoded by a few threads while the file is read. A reading that fails
    // after queueing images is done again the plain way, one image after the other, so that
    // its message is the one of the first fault in document order.
    bool done = false;
    int queued = 0;
    {
        ImageBatch images;
        done = read(*ws, &images) && images.deliver();
        queued = images.size();
    }
    if (!done && queued > 0) {
        ws = std::make_unique<Workspace>(directory, libraryDirs);
        done = read(*ws, nullptr);
    }
    if (!done)
        return fail(why);
    ws->loadLibraries();
    return ws;
}

bool Workspace::readJson(const QByteArray& bytes, ImageBatch* images, QString* error)
{
    const QString file = jsonPath();
    Workspace* ws = this;
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &perr);
    if (perr.error != QJsonParseError::NoError)
        return failWith(error, QStringLiteral("%1:%2: %3 (offset %4)")
                                   .arg(file, lineColumn(bytes, perr.offset), perr.errorString())
                                   .arg(perr.offset));
    if (!doc.isObject())
        return failWith(error, QStringLiteral("%1: the top level must be an object").arg(file));
    const QJsonObject root = doc.object();
    Reader r(ws->directoryPath, images);
    auto contentError = [&]() {
        return failWith(error, QStringLiteral("%1: %2: %3").arg(file, r.error.path, r.error.what));
    };
    int version = 0;
    if (!r.knownMembers(root, kRootMembers, "$") || !r.requireInt(root, "version", "$", &version))
        return contentError();
    if (version != kWorkspaceFormatVersion)
        return failWith(error, QStringLiteral("%1: $.version: unsupported workspace version %2 (this host reads %3)")
                                   .arg(file)
                                   .arg(version)
                                   .arg(kWorkspaceFormatVersion));
    const QJsonValue format = root.value("format");
    if (!format.isUndefined() && format.toString() != QLatin1String(kFormatName))
        return failWith(error, QStringLiteral("%1: $.format: expected \"%2\"").arg(file, kFormatName));

    QJsonArray cameras, solutions;
    if (!r.array(root, "cameras", "$", &cameras, true) || !r.array(root, "solutions", "$", &solutions))
        return contentError();
    for (int i = 0; i < cameras.size(); ++i)
        if (!r.readCamera(cameras.at(i), QStringLiteral("$.cameras[%1]").arg(i), &ws->folderByStation,
                          &ws->genicamByStation))
            return contentError();
    for (int i = 0; i < solutions.size(); ++i)
        if (!r.readSolution(ws, solutions.at(i), QStringLiteral("$.solutions[%1]").arg(i)))
            return contentError();
    int run = -1;
    if (!r.requireInt(root, "runSolution", "$", &run, true, -1))
        return contentError();
    if (!ws->SetRunSolution(run)) {
        r.fail("$.runSolution", QStringLiteral("no solution with id %1").arg(run));
        return contentError();
    }
    return true;
}

void Workspace::loadLibraries()
{
    // A missing or broken library is not fatal; the algorithm just cannot run. Algorithms that
    // name a library found before load that file by its path, without searching again.
    QHash<QString, QString> fileByKey;
    for (HostSolution* s : solutions())
        for (HostTask* t : s->tasks())
            for (HostAlgorithm* a : t->algorithms()) {
                const QString key = HostAlgorithm::libraryKey(*a->GetInfo());
                if (key.isEmpty())
                    continue;
                if (a->LoadAlgorithmLibrary(fileByKey.value(key, key)))
                    fileByKey.insert(key, QFileInfo(a->libraryFile()).absoluteFilePath());
                else
                    warningTexts.append(
                        QStringLiteral("%1 / %2 / %3: %4")
                            .arg(s->GetInfo()->name, t->GetInfo()->name, a->GetInfo()->name, a->lastError()));
                a->FinishLoad();
            }
}

bool Workspace::buildJson(ImageSink& sink, QByteArray* json, QString* error) const
{
    QJsonObject root;
    root["format"] = QLatin1String(kFormatName);
    root["version"] = kWorkspaceFormatVersion;
    root["runSolution"] = runId;
    QJsonArray cameras;
    QList<int> stations = folderByStation.keys() + genicamByStation.keys();
    std::sort(stations.begin(), stations.end());
    stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
    for (int station : stations) {
        QJsonObject entry =
            genicamByStation.contains(station) ? genicamByStation.value(station).toJson() : QJsonObject();
        entry["station"] = station;
        if (folderByStation.contains(station))
            entry["folder"] = folderByStation.value(station);
        cameras.append(entry);
    }
    root["cameras"] = cameras;
    QJsonArray solutions;
    for (const auto& s : solutionList) {
        QJsonArray tasks;
        for (HostTask* t : s->tasks()) {
            InspectionTaskInfo* info = t->GetInfo();
            QJsonArray algos;
            for (HostAlgorithm* a : t->algorithms()) {
                const AlgorithmInfo* ai = a->GetInfo();
                QJsonObject ao{{"id", a->GetId()},
                               {"name", ai->name},
                               {"description", ai->description},
                               {"libraryPath", ai->libraryPath},
                               {"roiNumber", ai->roiNumber}};
                for (bool input : {true, false}) {
                    QJsonArray params;
                    for (ParamInfo* p : input ? a->inputParams() : a->outputParams()) {
                        QJsonObject po;
                        if (!encodeParam(*p, sink, &po, error)) {
                            if (error)
                                *error = QStringLiteral("%1 / %2 / %3: %4")
                                             .arg(s->GetInfo()->name, info->name, ai->name, *error);
                            return false;
                        }
                        params.append(po);
                    }
                    ao[input ? "inputs" : "outputs"] = params;
                }
                algos.append(ao);
            }
            tasks.append(QJsonObject{{"id", t->GetId()},
                                     {"station", info->station},
                                     {"name", info->name},
                                     {"imageFolder", relativeIfInside(directoryPath, info->imageFolder)},
                                     {"imageName", info->imageName},
                                     {"selectedAlgorithm", t->selectedId()},
                                     {"algorithms", algos}});
        }
        solutions.append(QJsonObject{{"id", s->GetId()}, {"name", s->GetInfo()->name}, {"tasks", tasks}});
    }
    root["solutions"] = solutions;
    *json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return true;
}

namespace {

// Saving is a boundary too: an exception of OpenCV or of an allocation fails the save.
template <typename Body>
bool guardedSave(QString* error, Body body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("cannot save: %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

} // namespace

bool Workspace::save(QString* error)
{
    return guardedSave(error, [&] { return commit({}, error); });
}

bool Workspace::saveCalibration(const QStringList& taskNames, QString* error)
{
    return guardedSave(error, [&] { return writeCalibration(taskNames, error); });
}

bool Workspace::writeCalibration(const QStringList& taskNames, QString* error)
{
    QMap<QString, QByteArray> bmps;
    for (const QString& name : taskNames) {
        bool found = false;
        for (const auto& s : solutionList) {
            auto* t = static_cast<HostTask*>(s->FindTask(name));
            if (!t)
                continue;
            found = true;
            const cv::Mat img = toEightBit(t->GetInfo()->workingImage);
            if (img.empty())
                continue; // nothing to store; an existing file stays as it is
            std::vector<uchar> buf;
            bool ok = false;
            try {
                ok = rk::imagefiles::encode(".bmp", img, buf);
            } catch (const cv::Exception&) {
                ok = false;
            }
            if (!ok) {
                if (error)
                    *error = QStringLiteral("cannot encode the working image of %1").arg(name);
                return false;
            }
            bmps.insert(t->calibrationFileName(),
                        QByteArray(reinterpret_cast<const char*>(buf.data()), int(buf.size())));
        }
        if (!found) {
            if (error)
                *error = QStringLiteral("no task named \"%1\"").arg(name);
            return false;
        }
    }
    return commit(bmps, error);
}

bool Workspace::commit(const QMap<QString, QByteArray>& extraFiles, QString* error)
{
    ImageSink sink;
    sink.toFiles = true;
    QByteArray json;
    if (!buildJson(sink, &json, error))
        return false;

    const QDir dir(directoryPath);
    if (!dir.exists())
        return failWith(error, QStringLiteral("%1: workspace folder does not exist").arg(directoryPath));
    const bool imagesExisted = QFileInfo(dir.filePath("images")).exists();
    if (!imagesExisted && (!sink.files.isEmpty() || !extraFiles.isEmpty()) && !dir.mkpath("images"))
        return failWith(error, QStringLiteral("%1: cannot create images folder").arg(dir.filePath("images")));

    QStringList created; // parameter images new in this save; removed again on failure
    auto rollback = [&](const QString& why) {
        for (const QString& f : created)
            QFile::remove(dir.filePath(f));
        if (!imagesExisted)
            dir.rmdir("images");
        return failWith(error, why);
    };
    // Content-named parameter images: a file that exists already holds the same bytes.
    for (auto it = sink.files.begin(); it != sink.files.end(); ++it) {
        const QString path = dir.filePath(it.key());
        if (QFileInfo::exists(path))
            continue;
        QString why;
        if (!writeFileNow(path, it.value(), &why))
            return rollback(why);
        created.append(it.key());
    }

    // Calibration images and workspace.json are written to temporary files first and only
    // renamed into place once every one of them has been written completely; workspace.json
    // comes last, so a failing rename of an image never reaches it.
    FileTransaction transaction;
    QString why;
    for (auto it = extraFiles.begin(); it != extraFiles.end(); ++it)
        if (it.key() != QLatin1String(kWorkspaceFile) && !transaction.stage(dir.filePath(it.key()), it.value(), &why))
            return rollback(why);
    if (!transaction.stage(dir.filePath(kWorkspaceFile), json, &why) || !transaction.commit(&why))
        return rollback(why);
    removeUnreferencedImages(sink.files.keys());
    return true;
}

void Workspace::removeUnreferencedImages(const QStringList& referenced) const
{
    QDir images(QDir(directoryPath).filePath("images"));
    QSet<QString> keep;
    for (const QString& r : referenced)
        keep.insert(r);
    for (const QString& name : images.entryList({QStringLiteral("%1*.png").arg(kParamImagePrefix)}, QDir::Files))
        if (!keep.contains("images/" + name))
            images.remove(name);
}

} // namespace rkhost
