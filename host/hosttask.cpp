// SPDX-License-Identifier: Apache-2.0
#include "host/hostobjects.h"

#include "enumeration/listfill.h"
#include "host/workspace.h"

#include <algorithm>

namespace rkhost {

HostTask::HostTask(HostSolution* solution, int id, int station, const QString& name)
    : ownerSolution(solution), idNumber(id)
{
    infoRecord.id = id;
    infoRecord.station = station;
    infoRecord.name = name;
}

HostTask::~HostTask() = default;

IAlgorithm* HostTask::CreateAlgorithm(const AlgorithmInfo& info, bool)
{
    int top = algorithmList.largestId();
    for (const auto& a : retired)
        top = std::max(top, a->GetId()); // a retired id is never handed out again
    return algorithmList.insert(std::make_unique<HostAlgorithm>(this, top + 1, info));
}

HostAlgorithm* HostTask::insertAlgorithm(int id, const AlgorithmInfo& info)
{
    if (id <= 0 || algorithm(id))
        return nullptr;
    return algorithmList.insert(std::make_unique<HostAlgorithm>(this, id, info));
}

bool HostTask::DeleteAlgorithm(int id)
{
    std::unique_ptr<HostAlgorithm> taken = algorithmList.take(id);
    if (!taken)
        return false;
    if (selectedAlgorithmId == id)
        selectedAlgorithmId = -1;
    retired.push_back(std::move(taken));
    return true;
}

HostAlgorithm* HostTask::algorithm(int id) const { return algorithmList.find(id); }

QList<HostAlgorithm*> HostTask::algorithms() const { return algorithmList.items(); }

IAlgorithm* HostTask::GetAlgorithm(int id) { return algorithm(id); }

int HostTask::EnumAlgorithms(IAlgorithm** algorithms, int capacity)
{
    return rk::fillList(algorithmList, algorithms, capacity);
}

InspectionTaskInfo* HostTask::GetInfo() { return &infoRecord; }
int HostTask::GetId() { return idNumber; }

bool HostTask::SetSelectedAlgorithm(int id)
{
    // The value -1 clears the selection; another id is accepted only if a live algorithm has it,
    // and a refused one leaves the selection unchanged.
    if (id == -1) {
        selectedAlgorithmId = -1;
        return true;
    }
    if (!algorithm(id))
        return false;
    selectedAlgorithmId = id;
    return true;
}

IAlgorithm* HostTask::GetSelectedAlgorithm()
{
    return selectedAlgorithmId < 0 ? nullptr : algorithm(selectedAlgorithmId);
}

QString HostTask::calibrationFileName() const
{
    if (!calibrationFile.isEmpty())
        return calibrationFile;
    return QStringLiteral("images/%1_%2.bmp").arg(ownerSolution ? ownerSolution->GetId() : 0).arg(idNumber);
}

HostSolution::HostSolution(Workspace* workspace, int id, const QString& name) : ownerWorkspace(workspace), idNumber(id)
{
    infoRecord.name = name;
}

HostSolution::~HostSolution() = default;

HostTask* HostSolution::task(int id) const { return taskList.find(id); }

QList<HostTask*> HostSolution::tasks() const { return taskList.items(); }

HostTask* HostSolution::addTask(int id, int station, const QString& name)
{
    if (id == 0)
        id = taskList.largestId() + 1;
    if (id <= 0 || task(id))
        return nullptr;
    return adoptTask(std::make_unique<HostTask>(this, id, station, name));
}

HostTask* HostSolution::adoptTask(std::unique_ptr<HostTask> made)
{
    const int id = made ? made->GetId() : 0;
    if (id <= 0 || made->solution() != this || task(id))
        return nullptr;
    HostTask* added = taskList.insert(std::move(made));
    // The first task in id order answers for its name, as a scan in id order would.
    HostTask*& first = taskByName[added->GetInfo()->name];
    if (!first || first->GetId() > id)
        first = added;
    return added;
}

IInspectionTask* HostSolution::FindTask(const QString& name)
{
    HostTask* indexed = taskByName.value(name);
    if (!indexed || indexed->GetInfo()->name == name)
        return indexed;
    // The indexed record was renamed in place: look the slow way and index what is there now.
    taskByName.clear();
    HostTask* found = nullptr;
    for (const auto& t : taskList) {
        const QString& own = t->GetInfo()->name;
        if (!taskByName.contains(own))
            taskByName.insert(own, t.get());
        if (!found && own == name)
            found = t.get();
    }
    return found;
}

IInspectionTask* HostSolution::GetTask(int id)
{
    HostTask* t = task(id);
    if (t && t->calibrationPending() && ownerWorkspace)
        ownerWorkspace->loadCalibration(t, nullptr); // a fault goes to the workspace's handler
    return t;
}

QStringList HostSolution::GetTaskNames()
{
    QStringList names;
    for (const auto& t : taskList)
        names.append(t->GetInfo()->name);
    return names;
}

SolutionInfo* HostSolution::GetInfo() { return &infoRecord; }
int HostSolution::GetId() { return idNumber; }
void HostSolution::Enter() { ++enters; }
void HostSolution::Leave() { ++leaves; }

} // namespace rkhost
