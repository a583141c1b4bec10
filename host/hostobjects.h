// SPDX-License-Identifier: Apache-2.0
// The host's solutions, inspection tasks and algorithms behind the SDK interfaces. Records
// handed to the designer keep their addresses for the life of the workspace: deleted
// algorithms and parameters are retired, not freed, because the designer may still hold them.
#ifndef HOST_HOSTOBJECTS_H
#define HOST_HOSTOBJECTS_H

#include "host/idlist.h"
#include "host/rkhostglobal.h"
#include <rkdesigner/rkdesigner.h>

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace rkhost {

class AlgorithmLibrary;
class HostSolution;
class HostTask;
class Workspace;

class RKHOST_EXPORT HostAlgorithm final : public IAlgorithm {
public:
    HostAlgorithm(HostTask* task, int id, const AlgorithmInfo& info);
    ~HostAlgorithm();
    HostAlgorithm(const HostAlgorithm&) = delete;
    HostAlgorithm& operator=(const HostAlgorithm&) = delete;

    void SetInfo(const AlgorithmInfo& info) override;
    AlgorithmInfo* GetInfo() override;
    ParamInfo* AddInputParam(const ParamInfo& param, bool notify) override;
    bool DeleteInputParam(int id) override;
    ParamInfo* GetInputParam(int id) override;
    ParamInfo* FindInputParam(const QString& name) override;
    int EnumInputParams(ParamInfo** params, int capacity) override;
    ParamInfo* AddOutputParam(const ParamInfo& param, bool notify) override;
    bool DeleteOutputParam(int id) override;
    ParamInfo* FindOutputParam(const QString& name) override;
    int EnumOutputParams(ParamInfo** params, int capacity) override;
    int GetId() override;
    bool LoadAlgorithmLibrary(const QString& key) override;
    void FinishLoad() override;
    bool Run() override;
    bool ImportInputParams(const QJsonArray& params) override;
    QByteArray ExportInputParams() override;
    bool ImportOutputParams(const QJsonArray& params) override;
    QByteArray ExportOutputParams() override;
    bool SwapParams(int firstId, int secondId) override;
    void UpdateRelyOnAlgo(QStringList& updated) override;

    HostTask* task() const { return ownerTask; }
    // Reason of the last failed library load, run, import or export; empty after success.
    QString lastError() const { return lastErrorText; }
    // Why the last Run() failed, as the designer's log shows it: the library's own reason under
    // its name ("edgewidth: no edge in the first ROI") or the host's; empty after a good run.
    QString lastRunError() const { return lastRunErrorText; }
    bool hasLibrary() const;
    QString libraryFile() const;
    // Takes a loaded library, shared with the other records that name it (workspace loading):
    // the declared inputs this record lacks are added, those it has take the declared range.
    void useLibrary(std::shared_ptr<const AlgorithmLibrary> loaded);
    // Records why the library named by this record could not be loaded, as a failed
    // LoadAlgorithmLibrary does; returns the reason.
    QString noteLoadFailure(const QString& why);
    // The key the designer computes for the library: the path up to its last '.', or the name.
    static QString libraryKey(const AlgorithmInfo& info);

    // Inserts a record with its id kept (workspace loading); null if the id is taken.
    ParamInfo* insertParam(bool input, const ParamInfo& param);
    QList<ParamInfo*> inputParams() const;
    QList<ParamInfo*> outputParams() const;
    ParamInfo* outputParam(int id) const;

private:
    using ParamList = IdList<ParamInfo>;
    ParamInfo* addParam(ParamList& list, const ParamInfo& param);
    bool deleteParam(ParamList& list, int id);
    bool importParams(ParamList& list, const QJsonArray& params);
    QByteArray exportParams(const ParamList& list);
    int nextParamId() const;

    HostTask* ownerTask;
    int idNumber;
    AlgorithmInfo infoRecord;
    ParamList inputs;  // ascending id
    ParamList outputs; // ascending id
    std::vector<std::unique_ptr<ParamInfo>> retired;
    std::shared_ptr<const AlgorithmLibrary> library;
    QString lastErrorText;
    QString lastLoadErrorText; // of the last failed load, until a load succeeds
    QString lastRunErrorText;
};

class RKHOST_EXPORT HostTask final : public IInspectionTask {
public:
    HostTask(HostSolution* solution, int id, int station, const QString& name);
    ~HostTask();
    HostTask(const HostTask&) = delete;
    HostTask& operator=(const HostTask&) = delete;

    IAlgorithm* CreateAlgorithm(const AlgorithmInfo& info, bool notify) override;
    bool DeleteAlgorithm(int id) override;
    IAlgorithm* GetAlgorithm(int id) override;
    int EnumAlgorithms(IAlgorithm** algorithms, int capacity) override;
    InspectionTaskInfo* GetInfo() override;
    int GetId() override;
    bool SetSelectedAlgorithm(int id) override;
    IAlgorithm* GetSelectedAlgorithm() override;

    HostSolution* solution() const { return ownerSolution; }
    HostAlgorithm* algorithm(int id) const;
    QList<HostAlgorithm*> algorithms() const;
    // Inserts an algorithm with its id kept (workspace loading); null if the id is taken.
    HostAlgorithm* insertAlgorithm(int id, const AlgorithmInfo& info);
    int selectedId() const { return selectedAlgorithmId; }
    // Working image file of the task inside the workspace: the one workspace.json names, else
    // the name older workspaces used, images/<solutionId>_<taskId>.bmp.
    QString calibrationFileName() const;
    // The calibration image file workspace.json names (relative); empty when it names none.
    QString storedCalibrationFile() const { return calibrationFile; }
    void setStoredCalibrationFile(const QString& relative) { calibrationFile = relative; }

    // A calibration image named by the workspace but not read yet (a workspace loaded with its
    // images when needed): its name as written, the folder it must stay inside (the name is
    // resolved and checked against it when read), and where it is named (workspace.json and the
    // indices of the solution and the task there), for the message should it not resolve or decode.
    struct PendingImage {
        QString root;
        QString relative;
        QString jsonFile;
        int solutionIndex = 0;
        int taskIndex = 0;
        qint64 maxPixels = 0;

        // "<workspace.json>: $.solutions[i].tasks[j]"
        QString where() const
        {
            return QStringLiteral("%1: $.solutions[%2].tasks[%3]").arg(jsonFile).arg(solutionIndex).arg(taskIndex);
        }
    };
    void setPendingCalibration(const PendingImage& image) { pendingImage = image; }
    bool calibrationPending() const { return !pendingImage.relative.isEmpty(); }
    const PendingImage& pendingCalibration() const { return pendingImage; }
    // The pending image, no longer pending: each is decoded (or found unreadable) once.
    PendingImage takePendingCalibration() { return std::exchange(pendingImage, PendingImage()); }

private:
    HostSolution* ownerSolution;
    int idNumber;
    InspectionTaskInfo infoRecord;
    int selectedAlgorithmId = -1;
    QString calibrationFile;
    PendingImage pendingImage;
    IdList<HostAlgorithm> algorithmList;
    std::vector<std::unique_ptr<HostAlgorithm>> retired;
};

class RKHOST_EXPORT HostSolution final : public ISolution {
public:
    HostSolution(Workspace* workspace, int id, const QString& name);
    ~HostSolution();
    HostSolution(const HostSolution&) = delete;
    HostSolution& operator=(const HostSolution&) = delete;

    IInspectionTask* FindTask(const QString& name) override;
    // The task by id, with its calibration image decoded if it was pending: a designer takes
    // the task it works on by id, and the working image with it.
    IInspectionTask* GetTask(int id) override;
    QStringList GetTaskNames() override;
    SolutionInfo* GetInfo() override;
    int GetId() override;
    void Enter() override;
    void Leave() override;

    Workspace* workspace() const { return ownerWorkspace; }
    HostTask* task(int id) const;
    QList<HostTask*> tasks() const;
    // Adds a task; id 0 lets the solution choose the next free id. Null if the id is taken.
    HostTask* addTask(int id, int station, const QString& name);
    // Adds a task made for this solution (workspace loading); null if its id is taken.
    HostTask* adoptTask(std::unique_ptr<HostTask> made);
    int enterCount() const { return enters; }
    int leaveCount() const { return leaves; }

private:
    Workspace* ownerWorkspace;
    int idNumber;
    SolutionInfo infoRecord;
    IdList<HostTask> taskList;
    // The first task of each name, so that a workspace of thousands of tasks finds them at once.
    // A task's name is set when it is added and nothing here renames one; a hit is checked
    // against the task's record anyway, and a stale one rebuilds the index.
    QHash<QString, HostTask*> taskByName;
    int enters = 0;
    int leaves = 0;
};

} // namespace rkhost

#endif // HOST_HOSTOBJECTS_H
