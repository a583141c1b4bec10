// SPDX-License-Identifier: Apache-2.0
#include "host/workspace.h"

#include "enumeration/listfill.h"
#include "host/algorithmlibrary.h"
#include "host/filetransaction.h"
#include "host/hostpaths.h"
#include "host/imagebatch.h"
#include "host/jsonpieces.h"
#include "host/jsonread.h"
#include "host/paramcodec.h"
#include "host/safefile.h"
#include "host/workspacelock.h"
#include "imagefiles/imagefiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

namespace rkhost {

namespace {

const char kWorkspaceFile[] = "workspace.json";
const char kFormatName[] = "rkdesigner-workspace";
constexpr int kCalibrationHashChars = 16; // hex digits of the content hash in calibration file names
// Files of images/ that saves name and remove again: parameter images and calibration images.
const QRegularExpression kSavedImageName(QStringLiteral("^(p-[0-9a-f]+\\.png|[0-9]+_[0-9]+-[0-9a-f]+\\.bmp)$"));
// Temporary files of a save (QSaveFile's name.XXXXXX) of those and of workspace.json.
const QRegularExpression kTemporaryName(
    QStringLiteral("^(p-[0-9a-f]+\\.png|[0-9]+_[0-9]+(-[0-9a-f]+)?\\.bmp|workspace\\.json)\\.[A-Za-z0-9]{6}$"));

// Members each object of workspace.json may have; anything else is refused, so a typo does
// not silently drop a setting.
const QStringList kRootMembers{"format", "version", "runSolution", "cameras", "solutions", "maxImagePixels"};
const QStringList kCameraMembers{"station", "folder"};
const QStringList kSolutionMembers{"id", "name", "tasks"};
const QStringList kTaskMembers{"id",        "station",           "name",       "imageFolder",
                               "imageName", "selectedAlgorithm", "algorithms", "calibrationImage"};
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

// The load's message for a calibration image name that does not resolve inside the workspace.
QString calibrationPathFault(const QString& why) { return QStringLiteral("calibration image %1").arg(why); }

// The bytes of a calibration image file whose header fits; false with the load's message.
bool readCalibrationBytes(const QString& file, const QString& rel, qint64 maxPixels, QByteArray* bytes, QString* why)
{
    QString reason;
    if (!readRegularFile(file, kMaxImageFileBytes, bytes, &reason)) {
        *why = QStringLiteral("calibration image %1").arg(reason);
        return false;
    }
    if (!imageHeaderFits(*bytes, maxPixels, &reason)) {
        *why = QStringLiteral("calibration image %1: %2").arg(rel, reason);
        return false;
    }
    return true;
}

// A calibration image decoded as grey; false with the load's message.
bool decodeCalibration(const QByteArray& bytes, const QString& rel, cv::Mat* image, QString* why)
{
    try {
        *image = rk::imagefiles::decode(bytes, cv::IMREAD_GRAYSCALE);
    } catch (const cv::Exception&) {
        *image = cv::Mat();
    }
    if (image->empty()) {
        *why = QStringLiteral("calibration image %1 cannot be read").arg(rel);
        return false;
    }
    return true;
}

// The reason of a reading in pieces whose piece did not parse; the caller reads the file again
// as one document, which names the fault.
const char kPieceFault[] = "a piece of the document does not parse";

// A JSON path below $ made only when a message needs it ("$.solutions[0].tasks[3]"): a workspace
// of thousands of tasks would otherwise format one for every task and algorithm it reads.
struct LazyPath {
    const LazyPath* parent;
    const char* member; // ".tasks"
    int index;

    QString text() const
    {
        return QStringLiteral("%1%2[%3]")
            .arg(parent ? parent->text() : QStringLiteral("$"), QLatin1String(member))
            .arg(index);
    }
};

// Reads the content of workspace.json into a workspace. With images, the image files are read
// and queued there, and their records get them once decoded.
class Reader : public JsonReader {
public:
    Reader(QString folder, ImageBatch* imageBatch) : dir(std::move(folder)), images(imageBatch) {}

    bool readAlgorithm(HostTask* task, const QJsonValue& value, const LazyPath& at)
    {
        if (!value.isObject())
            return fail(at.text(), "an algorithm must be an object");
        const QJsonObject o = value.toObject();
        int id = 0, roi = 0;
        AlgorithmInfo info;
        if (!knownMembers(o, kAlgorithmMembers, {}) || !requireInt(o, "id", {}, &id) ||
            !requireString(o, "name", {}, &info.name) ||
            !requireString(o, "description", {}, &info.description, true) ||
            !requireString(o, "libraryPath", {}, &info.libraryPath, true) ||
            !requireInt(o, "roiNumber", {}, &roi, true, 0))
            return error.below(at.text());
        info.roiNumber = roi;
        if (id <= 0)
            return fail(at.text() + ".id", "must be positive");
        HostAlgorithm* algo = task->insertAlgorithm(id, info);
        if (!algo)
            return fail(at.text() + ".id", QStringLiteral("algorithm id %1 occurs twice in the task").arg(id));
        for (const char* key : {"inputs", "outputs"}) {
            QJsonArray params;
            if (!array(o, key, {}, &params, true))
                return error.below(at.text());
            const bool input = QLatin1String(key) == QLatin1String("inputs");
            for (int i = 0; i < params.size(); ++i) {
                const QString where = QStringLiteral("%1.%2[%3]").arg(at.text(), key).arg(i);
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
        // A camera entry takes one of two forms. Without "genicam" the folder is required; with it
        // the folder is optional, and one station may end up in both maps.
        const bool isGenicam = entry.contains("genicam");
        if (!knownMembers(entry, kCameraMembers + GenicamSettings::jsonMembers(), path) ||
            !requireInt(entry, "station", path, &station) || !requireString(entry, "folder", path, &folder, isGenicam))
            return false;
        // Both maps are searched, since an earlier entry may have filled just one of them.
        if (folders->contains(station) || genicam->contains(station))
            return fail(path + ".station", QStringLiteral("station %1 has a camera already").arg(station));
        if (isGenicam) {
            GenicamSettings settings;
            QString key, what;
            if (!GenicamSettings::fromJson(entry, &settings, &key, &what))
                return fail(path + "." + key, what);
            genicam->insert(station, settings);
        }
        // Asks the entry itself, because an absent folder and an empty one both leave the string
        // empty. buildJson likewise writes the member only for a station with a stored folder.
        if (entry.contains("folder"))
            folders->insert(station, folder);
        return true;
    }

    // One entry of $.solutions with its tasks.
    bool readSolution(Workspace* ws, const QJsonValue& value, const LazyPath& solutionAt)
    {
        const LazyPath* at = &solutionAt;
        const QString path = solutionAt.text();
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
        const int pieceCount = pieces ? pieces->pieceCount(solutionAt.index) : 0;
        if (pieceCount == 0) {
            for (int t = 0; t < tasks.size(); ++t)
                if (!readTask(s, tasks.at(t), LazyPath{at, ".tasks", t}))
                    return false;
            return true;
        }
        return readPieces(s, solutionAt, path);
    }

    // The tasks of a solution whose array was cut into pieces: pool threads make each piece's
    // task records on their own; here they join the solution in document order, each name and
    // id checked against the tasks before it. Any fault makes the caller read the whole file
    // again the plain way, which reports the first fault in document order.
    bool readPieces(HostSolution* s, const LazyPath& solutionAt, const QString& path)
    {
        const int solution = solutionAt.index;
        const int count = pieces->pieceCount(solution);
        std::vector<std::vector<std::unique_ptr<HostTask>>> made(static_cast<size_t>(count));
        const LazyPath at{nullptr, solutionAt.member, solution};
        pieces->setWork(solution, [this, s, at, &made](const QJsonArray& tasks, int k, int first) {
            Reader own(dir, nullptr); // images decoded on this thread
            own.maxPixels = maxPixels;
            own.deferCalibration = deferCalibration;
            own.jsonFile = jsonFile;
            std::vector<std::unique_ptr<HostTask>>& out = made[size_t(k)];
            out.reserve(size_t(tasks.size()));
            for (int i = 0; i < tasks.size(); ++i) {
                out.emplace_back();
                if (!own.readTask(s, tasks.at(i), LazyPath{&at, ".tasks", first + i}, &out.back()))
                    return false;
            }
            return true;
        });
        struct Stop {
            JsonPieces* pieces;
            int solution;
            ~Stop() { pieces->stopWork(solution); }
        } stop{pieces, solution};
        for (int k = 0; k < count; ++k) {
            if (!pieces->take(solution, k))
                return fail(path + ".tasks", kPieceFault);
            for (std::unique_ptr<HostTask>& task : made[size_t(k)]) {
                if (s->FindTask(task->GetInfo()->name) || !s->adoptTask(std::move(task)))
                    return fail(path + ".tasks", kPieceFault);
            }
        }
        return true;
    }

    // Reads a task into its solution; with standalone, into a record of its own there that the
    // caller adds to the solution (its name and id are then not checked against the others).
    bool readTask(HostSolution* solution, const QJsonValue& value, const LazyPath& at,
                  std::unique_ptr<HostTask>* standalone = nullptr)
    {
        if (!value.isObject())
            return fail(at.text(), "a task must be an object");
        const QJsonObject o = value.toObject();
        int id = 0, station = 0, selected = -1;
        QString name, folder, imageName;
        if (!knownMembers(o, kTaskMembers, {}) || !requireInt(o, "id", {}, &id) ||
            !requireInt(o, "station", {}, &station) || !requireString(o, "name", {}, &name) ||
            !requireString(o, "imageFolder", {}, &folder, true) ||
            !requireString(o, "imageName", {}, &imageName, true) ||
            !requireInt(o, "selectedAlgorithm", {}, &selected, true, -1))
            return error.below(at.text());
        if (id <= 0)
            return fail(at.text() + ".id", "must be positive");
        if (name.isEmpty())
            return fail(at.text() + ".name", "must not be empty");
        HostTask* task = nullptr;
        if (standalone) {
            *standalone = std::make_unique<HostTask>(solution, id, station, name);
            task = standalone->get();
        } else {
            if (solution->FindTask(name))
                return fail(at.text() + ".name",
                            QStringLiteral("task name \"%1\" occurs twice in the solution").arg(name));
            task = solution->addTask(id, station, name);
            if (!task)
                return fail(at.text() + ".id", QStringLiteral("task id %1 occurs twice in the solution").arg(id));
        }
        if (!folder.isEmpty())
            task->GetInfo()->imageFolder =
                QDir::isAbsolutePath(folder) ? folder : QDir::cleanPath(QDir(dir).filePath(folder));
        task->GetInfo()->imageName = imageName;
        QJsonArray algos;
        if (!array(o, "algorithms", {}, &algos, true))
            return error.below(at.text());
        for (int i = 0; i < algos.size(); ++i)
            if (!readAlgorithm(task, algos.at(i), LazyPath{&at, ".algorithms", i}))
                return false;
        if (selected != -1 && !task->SetSelectedAlgorithm(selected))
            return fail(at.text() + ".selectedAlgorithm", QStringLiteral("no algorithm with id %1").arg(selected));
        return readCalibration(task, o, at);
    }

private:
    // The working image comes from the task's calibration file when there is one: the file
    // the task names, or in a workspace written before tasks named theirs, the fixed name.
    bool readCalibration(HostTask* task, const QJsonObject& o, const LazyPath& at)
    {
        const QJsonValue named = o.value(QLatin1String("calibrationImage"));
        QString rel;
        if (named.isUndefined()) {
            rel = task->calibrationFileName();
            const QFileInfo info(QDir(dir).filePath(rel));
            if (!info.exists() && !info.isSymLink())
                return true;
        } else {
            if (!named.isString())
                return fail(at.text() + ".calibrationImage", "must be a string");
            rel = named.toString();
            if (rel.isEmpty())
                return true;
        }
        task->setStoredCalibrationFile(rel);
        if (deferCalibration) {
            // Resolved when read: a path check per image is file system calls per task.
            task->setPendingCalibration({dir, rel, jsonFile, at.parent->index, at.index, maxPixels});
            return true;
        }
        QString file, why;
        QByteArray bytes;
        if (!resolveInside(dir, rel, &file, &why))
            return fail(at.text(), calibrationPathFault(why));
        if (!readCalibrationBytes(file, rel, maxPixels, &bytes, &why))
            return fail(at.text(), why);
        if (images) {
            images->add(bytes, cv::IMREAD_GRAYSCALE,
                        [task](const cv::Mat& image) { task->GetInfo()->workingImage = image; });
            return true;
        }
        cv::Mat img;
        if (!decodeCalibration(bytes, rel, &img, &why))
            return fail(at.text(), why);
        task->GetInfo()->workingImage = img;
        return true;
    }

public:
    qint64 maxPixels = kDefaultMaxImagePixels; // of the workspace, for its calibration images
    bool deferCalibration = false;             // calibration images left pending, not read
    JsonPieces* pieces = nullptr;              // the tasks arrays cut out of the document, if any
    QString jsonFile;                          // workspace.json, for the messages of pending images

private:
    QString dir;
    ImageBatch* images;
};

// Paths below the folder are stored relative to it, which lets the workspace be moved. For /ws,
// the path /ws/img/a becomes img/a, while /data/x would become ../data/x and so stays absolute.
QString relativeIfInside(const QString& dir, const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString rel = QDir(dir).relativeFilePath(path);
    return rel.startsWith("..") ? path : rel;
}

} // namespace

// The folder is made absolute once, so a later change of the current directory does not move the
// workspace.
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
    // A Qt 6 host of an installed tree uses the samples of the Qt-free package beside its own folder.
    for (const QString& installed : {installedAlgorithmDirectory(), sharedAlgorithmDirectory()})
        if (!installed.isEmpty() && !dirs.contains(installed))
            dirs.append(installed);
    return dirs;
}

// The workspace's own folders come first, ahead of the folders given to the constructor.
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

// -1 clears the choice. An unknown id is refused and leaves the previous choice in place.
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

// Looks the solution up by id at each call instead of keeping a pointer, and gives null when none
// is chosen.
ISolution* Workspace::GetRunSolution() { return runId < 0 ? nullptr : solution(runId); }

// Returns absolute folders but leaves the stored ones as they were given, so that saving writes
// the same text back. With the workspace in /ws, cams/../left is returned as /ws/left.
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

// Replaces earlier settings of the station. Its folder is kept in a map of its own and is not
// touched.
void Workspace::setGenicamCamera(int station, const GenicamSettings& settings)
{
    genicamByStation.insert(station, settings);
}

std::unique_ptr<Workspace> Workspace::load(const QString& directory, QString* error, const QStringList& libraryDirs,
                                           Access access, Images images)
{
    if (!QFileInfo(directory).isDir()) {
        failWith(error, QStringLiteral("%1: workspace folder does not exist").arg(directory));
        return nullptr;
    }
    // The writer locks before it reads, so that what it reads is what it will replace.
    std::unique_ptr<WorkspaceLock> lock;
    qint64 lockedAtMs = 0;
    if (access == Access::Write) {
        lock = std::make_unique<WorkspaceLock>(QDir(directory).absolutePath());
        QString why;
        if (!lock->acquire(&why)) {
            failWith(error, why);
            return nullptr;
        }
        lockedAtMs = QDateTime::currentMSecsSinceEpoch();
    }
    QString why;
    FileIdentity read;
    auto ws = readWorkspace(directory, libraryDirs, images, &read, &why);
    // A writer replaced workspace.json while it was read (and removed images that only an
    // older one named): the new one is whole, so it is read once more.
    if (!ws && read.size >= 0 && fileIdentity(QDir(directory).filePath(kWorkspaceFile)) != read)
        ws = readWorkspace(directory, libraryDirs, images, &read, &why);
    if (!ws) {
        failWith(error, why);
        return nullptr;
    }
    ws->jsonIdentity = read;
    if (lock) {
        ws->writeLock = std::move(lock);
        ws->removeStaleTemporaries(lockedAtMs);
    }
    ws->loadLibraries();
    return ws;
}

std::unique_ptr<Workspace> Workspace::readWorkspace(const QString& directory, const QStringList& libraryDirs,
                                                    Images calibration, FileIdentity* identity, QString* error)
{
    auto ws = std::make_unique<Workspace>(directory, libraryDirs);
    const QString file = ws->jsonPath();
    QByteArray bytes;
    QString why;
    if (!readRegularFile(file, kMaxWorkspaceFileBytes, &bytes, &why, identity)) {
        *error = why;
        return nullptr;
    }
    auto read = [&](Workspace& target, ImageBatch* images, JsonPieces* pieces) {
        try {
            return target.readJson(bytes, images, calibration == Images::WhenNeeded, pieces, &why);
        } catch (const std::exception& e) {
            // OpenCV or an allocation failed somewhere below: the load fails, the host lives on.
            why = QStringLiteral("%1: cannot be loaded: %2").arg(file, QString::fromLocal8Bit(e.what()));
            return false;
        }
    };
    // The images are decoded by a few threads while the file is read, and the tasks arrays of a
    // large file are parsed in pieces by others. A reading that fails after queueing images or
    // in pieces is done again the plain way, one document and one image after the other, so
    // that its message is the one of the first fault in document order.
    bool done = false;
    bool readAgain = false;
    {
        std::unique_ptr<JsonPieces> pieces;
        try {
            pieces = JsonPieces::cut(bytes);
        } catch (const std::exception&) {
            pieces.reset(); // read whole
        }
        ImageBatch images;
        done = read(*ws, &images, pieces.get()) && images.deliver();
        readAgain = images.size() > 0 || pieces;
    }
    if (!done && readAgain) {
        ws = std::make_unique<Workspace>(directory, libraryDirs);
        done = read(*ws, nullptr, nullptr);
    }
    if (!done) {
        *error = why;
        return nullptr;
    }
    return ws;
}

bool Workspace::lockForWriting(QString* error)
{
    if (!writeLock)
        writeLock = std::make_unique<WorkspaceLock>(directoryPath);
    return writeLock->acquire(error);
}

bool Workspace::holdsWriteLock() const { return writeLock && writeLock->held(); }

bool Workspace::loadCalibration(HostTask* task, QString* error)
{
    if (!task->calibrationPending())
        return true;
    const HostTask::PendingImage pending = task->takePendingCalibration();
    QByteArray bytes;
    QString why;
    QString file;
    cv::Mat image;
    try {
        if (!resolveInside(pending.root, pending.relative, &file, &why))
            why = calibrationPathFault(why);
        else if (readCalibrationBytes(file, pending.relative, pending.maxPixels, &bytes, &why) &&
                 decodeCalibration(bytes, pending.relative, &image, &why)) {
            task->GetInfo()->workingImage = image;
            return true;
        }
    } catch (const std::exception& e) {
        why = QStringLiteral("calibration image %1: %2").arg(pending.relative, QString::fromLocal8Bit(e.what()));
    }
    const QString message = QStringLiteral("%1: %2").arg(pending.where(), why);
    if (error)
        *error = message;
    if (imageFault)
        imageFault(message);
    return false;
}

void Workspace::removeStaleTemporaries(qint64 beforeMs) const
{
    const QDir root(directoryPath);
    for (const QString& folder : {QString(), QStringLiteral("images")}) {
        QString resolved;
        if (!folder.isEmpty() && !resolveInside(directoryPath, folder, &resolved, nullptr))
            continue;
        const QDir d(root.filePath(folder));
        for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
            if (kTemporaryName.match(f.fileName()).hasMatch() && f.lastModified().toMSecsSinceEpoch() < beforeMs)
                QFile::remove(f.absoluteFilePath());
    }
}

bool Workspace::readJson(const QByteArray& bytes, ImageBatch* images, bool deferCalibration, JsonPieces* pieces,
                         QString* error)
{
    const QString file = jsonPath();
    Workspace* ws = this;
    QJsonObject root;
    if (pieces) {
        if (!pieces->rest(&root))
            return failWith(error, QStringLiteral("%1: %2").arg(file, kPieceFault));
    } else {
        QJsonParseError perr;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &perr);
        if (perr.error != QJsonParseError::NoError)
            return failWith(error, QStringLiteral("%1:%2: %3 (offset %4)")
                                       .arg(file, lineColumn(bytes, perr.offset), perr.errorString())
                                       .arg(perr.offset));
        if (!doc.isObject())
            return failWith(error, QStringLiteral("%1: the top level must be an object").arg(file));
        root = doc.object();
    }
    Reader r(ws->directoryPath, images);
    r.pieces = pieces;
    r.deferCalibration = deferCalibration;
    r.jsonFile = file;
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

    int maxPixels = 0;
    if (!r.requireInt(root, "maxImagePixels", "$", &maxPixels, true, int(kDefaultMaxImagePixels)))
        return contentError();
    if (maxPixels < 1 || maxPixels > kMaxImagePixelsLimit) {
        r.fail("$.maxImagePixels", QStringLiteral("must be 1 to %1").arg(kMaxImagePixelsLimit));
        return contentError();
    }
    ws->imagePixelLimit = maxPixels;
    r.maxPixels = maxPixels;
    QJsonArray cameras, solutions;
    if (!r.array(root, "cameras", "$", &cameras, true) || !r.array(root, "solutions", "$", &solutions))
        return contentError();
    for (int i = 0; i < cameras.size(); ++i)
        if (!r.readCamera(cameras.at(i), QStringLiteral("$.cameras[%1]").arg(i), &ws->folderByStation,
                          &ws->genicamByStation))
            return contentError();
    for (int i = 0; i < solutions.size(); ++i)
        if (!r.readSolution(ws, solutions.at(i), LazyPath{nullptr, ".solutions", i}))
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
    // A missing or broken library is not fatal; the algorithm just cannot run. Each key is
    // looked up once and each library file loaded and described once: every algorithm that
    // names it shares that library (or its reason for failing), while parameters and their
    // values stay each record's own.
    struct Loaded {
        std::shared_ptr<const AlgorithmLibrary> library;
        QString error;
    };
    QHash<QString, Loaded> byKey, byFile;
    const QStringList dirs = librarySearchDirs();
    auto loadKey = [&](const QString& key) {
        Loaded loaded;
        const QString file = AlgorithmLibrary::locate(key, dirs, &loaded.error);
        if (file.isEmpty())
            return loaded;
        auto known = byFile.constFind(file);
        if (known != byFile.constEnd())
            return *known;
        auto library = std::make_shared<AlgorithmLibrary>();
        if (library->loadFile(file, &loaded.error))
            loaded.library = std::move(library);
        byFile.insert(file, loaded);
        return loaded;
    };
    for (HostSolution* s : solutions())
        for (HostTask* t : s->tasks())
            for (HostAlgorithm* a : t->algorithms()) {
                const QString key = HostAlgorithm::libraryKey(*a->GetInfo());
                if (key.isEmpty())
                    continue;
                auto it = byKey.find(key);
                if (it == byKey.end())
                    it = byKey.insert(key, loadKey(key));
                if (it->library)
                    a->useLibrary(it->library);
                else
                    warningTexts.append(QStringLiteral("%1 / %2 / %3: %4")
                                            .arg(s->GetInfo()->name, t->GetInfo()->name, a->GetInfo()->name,
                                                 a->noteLoadFailure(it->error)));
                a->FinishLoad();
            }
}

bool Workspace::buildJson(ImageSink& sink, const QMap<const HostTask*, NewCalibration>& calibration, QByteArray* json,
                          QSet<QString>* referenced, QString* error) const
{
    QJsonObject root;
    root["format"] = QLatin1String(kFormatName);
    root["version"] = kWorkspaceFormatVersion;
    root["runSolution"] = runId;
    if (imagePixelLimit != kDefaultMaxImagePixels)
        root["maxImagePixels"] = imagePixelLimit;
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
            const QString calibrationFile =
                calibration.contains(t) ? calibration.value(t).file : t->storedCalibrationFile();
            if (!calibrationFile.isEmpty())
                referenced->insert(calibrationFile);
            tasks.append(QJsonObject{{"id", t->GetId()},
                                     {"station", info->station},
                                     {"name", info->name},
                                     {"imageFolder", relativeIfInside(directoryPath, info->imageFolder)},
                                     {"imageName", info->imageName},
                                     {"selectedAlgorithm", t->selectedId()},
                                     {"calibrationImage", calibrationFile},
                                     {"algorithms", algos}});
        }
        solutions.append(QJsonObject{{"id", s->GetId()}, {"name", s->GetInfo()->name}, {"tasks", tasks}});
    }
    root["solutions"] = solutions;
    *json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    for (auto it = sink.files.begin(); it != sink.files.end(); ++it)
        referenced->insert(it.key());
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
    // Runs the same commit as saveCalibration, with no calibration files: working images in memory
    // are not written by a plain save.
    return guardedSave(error, [&] { return commit({}, error); });
}

bool Workspace::saveCalibration(const QStringList& taskNames, QString* error)
{
    return guardedSave(error, [&] { return writeCalibration(taskNames, error); });
}

bool Workspace::writeCalibration(const QStringList& taskNames, QString* error)
{
    QMap<const HostTask*, NewCalibration> calibration;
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
            NewCalibration c;
            c.bytes = QByteArray(reinterpret_cast<const char*>(buf.data()), int(buf.size()));
            const QString hash = QString::fromLatin1(
                QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha1).toHex().left(kCalibrationHashChars));
            c.file = QStringLiteral("images/%1_%2-%3.bmp").arg(s->GetId()).arg(t->GetId()).arg(hash);
            calibration.insert(t, c);
        }
        if (!found) {
            if (error)
                *error = QStringLiteral("no task named \"%1\"").arg(name);
            return false;
        }
    }
    return commit(calibration, error);
}

namespace {

// The image files a workspace.json names: every string "images/..." in it that has the form of
// a saved image. A string that only looks like one keeps a file longer, never shorter.
QSet<QString> namedImages(const QByteArray& json)
{
    QSet<QString> names;
    const QByteArray start("\"images/");
    for (int at = json.indexOf(start); at >= 0; at = json.indexOf(start, at + 1)) {
        const int end = json.indexOf('"', at + 1);
        if (end < 0)
            break;
        names.insert(QString::fromUtf8(json.mid(at + 1, end - at - 1)));
    }
    return names;
}

} // namespace

bool Workspace::commit(const QMap<const HostTask*, NewCalibration>& calibration, QString* error)
{
    if (readOnlyMode)
        return failWith(error,
                        QStringLiteral("%1: the workspace is open read-only; nothing was saved").arg(directoryPath));
    const QDir dir(directoryPath);
    if (!dir.exists())
        return failWith(error, QStringLiteral("%1: workspace folder does not exist").arg(directoryPath));
    // One writer at a time; a workspace that is not its writer holds the lock for this save.
    WorkspaceLock saveLock(directoryPath);
    QString why;
    if (!holdsWriteLock() && !saveLock.acquire(&why))
        return failWith(error, why);
    if (jsonIdentity.size >= 0 && fileIdentity(jsonPath()) != jsonIdentity)
        return failWith(
            error,
            QStringLiteral("%1: changed by another program since it was read; nothing was saved").arg(jsonPath()));

    ImageSink sink;
    sink.toFiles = true;
    QByteArray json;
    QSet<QString> referenced;
    if (!buildJson(sink, calibration, &json, &referenced, error))
        return false;
    QMap<QString, QByteArray> files = sink.files;
    for (const NewCalibration& c : calibration)
        files.insert(c.file, c.bytes);

    // images/ must be the workspace's own: a link to a folder elsewhere would have the save
    // write and remove files there.
    const QString imagesPath = dir.filePath("images");
    const QFileInfo imagesInfo(imagesPath);
    QString resolved;
    if ((imagesInfo.exists() || imagesInfo.isSymLink()) && !resolveInside(directoryPath, "images", &resolved, &why))
        return failWith(error, QStringLiteral("%1: images folder %2").arg(directoryPath, why));
    const bool imagesExisted = imagesInfo.exists();
    if (!imagesExisted && !files.isEmpty() && !dir.mkpath("images"))
        return failWith(error, QStringLiteral("%1: cannot create images folder").arg(imagesPath));

    QStringList created; // files new in this save; removed again on failure
    auto rollback = [&](const QString& reason) {
        for (const QString& f : created)
            QFile::remove(dir.filePath(f));
        if (!imagesExisted)
            dir.rmdir("images");
        return failWith(error, reason);
    };
    // Every file but workspace.json has a name that tells its content: one that exists already
    // holds the same bytes. New ones are written whole (each through a temporary file, synced
    // and renamed), and only then is workspace.json replaced: that rename commits the save.
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = dir.filePath(it.key());
        if (QFileInfo(path).isFile())
            continue;
        if (!writeFileNow(path, it.value(), &why))
            return rollback(why);
        created.append(it.key());
    }
    if (!created.isEmpty() && !syncDirectory(imagesPath))
        return rollback(QStringLiteral("%1: cannot sync: %2").arg(imagesPath, systemErrorText(errno)));
    QByteArray previousJson;
    QString ignored;
    readRegularFile(jsonPath(), kMaxWorkspaceFileBytes, &previousJson, &ignored);
    if (!writeFileNow(jsonPath(), json, &why))
        return rollback(why);
    syncDirectory(directoryPath);
    jsonIdentity = fileIdentity(jsonPath());
    for (auto it = calibration.begin(); it != calibration.end(); ++it)
        const_cast<HostTask*>(it.key())->setStoredCalibrationFile(it.value().file);
    removeUnreferencedImages(referenced, namedImages(previousJson));
    return true;
}

void Workspace::removeUnreferencedImages(const QSet<QString>& referenced, const QSet<QString>& previous) const
{
    // A reader may still be loading the workspace.json just replaced: its files stay one save
    // longer. Only files of the names saves make are removed, and only inside the workspace.
    QString resolved;
    if (!resolveInside(directoryPath, "images", &resolved, nullptr))
        return;
    QDir images(resolved);
    for (const QString& name : images.entryList(QDir::Files | QDir::NoSymLinks)) {
        const QString rel = "images/" + name;
        if (kSavedImageName.match(name).hasMatch() && !referenced.contains(rel) && !previous.contains(rel))
            images.remove(name);
    }
}

} // namespace rkhost
