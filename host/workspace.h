// SPDX-License-Identifier: Apache-2.0
// A workspace on disk: workspace.json plus images/. Loading builds a complete new workspace
// or nothing; saving replaces workspace.json atomically and leaves the previous state on
// disk when any write fails.
#ifndef HOST_WORKSPACE_H
#define HOST_WORKSPACE_H

#include "host/genicamsettings.h"
#include "host/hostobjects.h"
#include "host/paramcodec.h"
#include "host/rkhostglobal.h"
#include "host/safefile.h"
#include <rkdesigner/rkdesigner.h>

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace rkhost {

class ImageBatch;
class JsonPieces;
class WorkspaceLock;

constexpr int kWorkspaceFormatVersion = 1;

class RKHOST_EXPORT Workspace final : public ISolutionManager {
public:
    // An empty workspace rooted at directory (nothing is written until save).
    explicit Workspace(const QString& directory, const QStringList& libraryDirs = defaultLibraryDirs());
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // How a workspace is opened. Read: for a run or a look; takes no lock and writes nothing.
    // Write: as its one writer; takes .rkworkspace.lock first (refused, naming the holder, while
    // another process has it), keeps it until destroyed, and removes the temporary files that
    // saves killed before the lock was taken left behind.
    enum class Access { Read, Write };
    // When calibration images are decoded. AtLoad: all of them while loading, and an unreadable
    // one refuses the workspace. WhenNeeded: a task's image when it is first needed (a run of
    // the task, the designer taking it by id); an unreadable one is reported then, with the
    // message the load would have given, to the fault handler.
    enum class Images { AtLoad, WhenNeeded };

    // Reads directory/workspace.json. On any fault returns null and a message that names the
    // file and, for syntax errors, line and column; for content errors the JSON path. A load
    // that fails while workspace.json is replaced under it is tried once more.
    static std::unique_ptr<Workspace> load(const QString& directory, QString* error,
                                           const QStringList& libraryDirs = defaultLibraryDirs(),
                                           Access access = Access::Read, Images images = Images::AtLoad);

    // Decodes the pending calibration image of task (see Images::WhenNeeded); false with the
    // message when it cannot be read, which also goes to the fault handler.
    bool loadCalibration(HostTask* task, QString* error);
    // Called with the message of a calibration image that could not be read when it was needed.
    void setImageFaultHandler(std::function<void(const QString&)> handler) { imageFault = std::move(handler); }

    // Writes workspace.json (and the parameter images it refers to).
    bool save(QString* error);
    // Writes the working image of each named task (every solution's task of that name) to a
    // file named after the task and its content (images/<solutionId>_<taskId>-<hash>.bmp), then
    // the whole workspace. All or nothing: workspace.json is written last and is what commits.
    bool saveCalibration(const QStringList& taskNames, QString* error);

    // A read-only workspace refuses every save.
    void setReadOnly(bool readOnly) { readOnlyMode = readOnly; }
    bool isReadOnly() const { return readOnlyMode; }
    // Takes the write lock unless this workspace holds it already; false naming the holder.
    // A save of a workspace without the lock holds it for the time of the save.
    bool lockForWriting(QString* error);
    bool holdsWriteLock() const;

    ISolution* GetSolution(int id) override;
    int EnumSolutions(ISolution** solutions, int capacity) override;
    bool SetRunSolution(int id) override;
    ISolution* GetRunSolution() override;

    QString directory() const { return directoryPath; }
    QString jsonPath() const;
    // Folders searched for algorithm libraries: the workspace, its algorithms/ folder, then
    // the host's library folders.
    QStringList librarySearchDirs() const;
    // The host's algorithm folders: <program>/../lib/algorithms and entries of
    // RKHOST_ALGORITHM_PATH (':'-separated).
    static QStringList defaultLibraryDirs();

    HostSolution* addSolution(int id, const QString& name); // id 0: next free id
    HostSolution* solution(int id) const;
    QList<HostSolution*> solutions() const;
    int runSolutionId() const { return runId; }

    // Image folder of the simulated camera of a station (absolute), empty when none is set.
    QMap<int, QString> cameraFolders() const;
    void setCameraFolder(int station, const QString& folder);
    // GenICam camera of each station that names one.
    QMap<int, GenicamSettings> genicamCameras() const { return genicamByStation; }
    void setGenicamCamera(int station, const GenicamSettings& settings);

    // Pixels an image may declare before it is refused undecoded ("maxImagePixels").
    qint64 maxImagePixels() const { return imagePixelLimit; }

    // Notes collected while loading (algorithm libraries that could not be loaded).
    QStringList warnings() const { return warningTexts; }

private:
    // One reading of workspace.json into a new workspace; null with the reason.
    static std::unique_ptr<Workspace> readWorkspace(const QString& directory, const QStringList& libraryDirs,
                                                    Images images, FileIdentity* identity, QString* error);
    // Fills this (empty) workspace from the bytes of workspace.json; false with a message.
    // With images, image files are queued there instead of decoded, for the caller to deliver.
    // With pieces, the document is read from them (the bytes cut up) instead of parsed whole.
    bool readJson(const QByteArray& bytes, ImageBatch* images, bool deferCalibration, JsonPieces* pieces,
                  QString* error);
    void loadLibraries();
    struct NewCalibration {
        QString file; // relative to the workspace
        QByteArray bytes;
    };
    bool writeCalibration(const QStringList& taskNames, QString* error);
    bool buildJson(ImageSink& sink, const QMap<const HostTask*, NewCalibration>& calibration, QByteArray* json,
                   QSet<QString>* referenced, QString* error) const;
    bool commit(const QMap<const HostTask*, NewCalibration>& calibration, QString* error);
    void removeUnreferencedImages(const QSet<QString>& referenced, const QSet<QString>& previous) const;
    void removeStaleTemporaries(qint64 beforeMs) const;

    QString directoryPath;
    QStringList libraryDirs;
    IdList<HostSolution> solutionList;
    int runId = -1;
    QMap<int, QString> folderByStation; // as written in the file (relative or absolute)
    QMap<int, GenicamSettings> genicamByStation;
    QStringList warningTexts;
    std::unique_ptr<WorkspaceLock> writeLock;
    bool readOnlyMode = false;
    qint64 imagePixelLimit = kDefaultMaxImagePixels;
    FileIdentity jsonIdentity; // of the workspace.json this object read or wrote last
    std::function<void(const QString&)> imageFault;
};

} // namespace rkhost

#endif // HOST_WORKSPACE_H
