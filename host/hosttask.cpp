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
    int top = 0;
    for (const auto& a : algorithmList)
        top = std::max(top, a->GetId());
    for (const auto& a : retired)
        top = std::max(top, a->GetId()); // a retired id is never handed out again
    algorithmList.push_back(std::make_unique<HostAlgorithm>(this, top + 1, info));
    return algorithmList.back().get();
}

HostAlgorithm* HostTask::insertAlgorithm(int id, const AlgorithmInfo& info)
{
    if (id <= 0 || algorithm(id))
        return nullptr;
    algorithmList.push_back(std::make_unique<HostAlgorithm>(this, id, info));
    HostAlgorithm* added = algorithmList.back().get();
    std::stable_sort(algorithmList.begin(), algorithmList.end(),
                     [](const auto& a, const auto& b) { return a->GetId() < b->GetId(); });
    return added;
}

bool HostTask::DeleteAlgorithm(int id)
{
    for (auto it = algorithmList.begin(); it != algorithmList.end(); ++it) {
        if ((*it)->GetId() == id) {
            if (selectedAlgorithmId == id)
                selectedAlgorithmId = -1;
            retired.push_back(std::move(*it));
            algorithmList.erase(it);
            return true;
        }
    }
    return false;
}

HostAlgorithm* HostTask::algorithm(int id) const
{
    for (const auto& a : algorithmList)
        if (a->GetId() == id)
            return a.get();
    return nullptr;
}

QList<HostAlgorithm*> HostTask::algorithms() const
{
    QList<HostAlgorithm*> out;
    for (const auto& a : algorithmList)
        out.append(a.get());
    return out;
}

IAlgorithm* HostTask::GetAlgorithm(int id) { return algorithm(id); }

int HostTask::EnumAlgorithms(IAlgorithm** algorithms, int capacity)
{
    return rk::fillList(algorithmList, algorithms, capacity);
}

InspectionTaskInfo* HostTask::GetInfo() { return &infoRecord; }
int HostTask::GetId() { return idNumber; }

bool HostTask::SetSelectedAlgorithm(int id)
{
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

HostTask* HostSolution::task(int id) const
{
    for (const auto& t : taskList)
        if (t->GetId() == id)
            return t.get();
    return nullptr;
}

QList<HostTask*> HostSolution::tasks() const
{
    QList<HostTask*> out;
    for (const auto& t : taskList)
        out.append(t.get());
    return out;
}

HostTask* HostSolution::addTask(int id, int station, const QString& name)
{
    if (id == 0) {
        for (const auto& t : taskList)
            id = std::max(id, t->GetId());
        ++id;
    }
    if (id <= 0 || task(id))
        return nullptr;
    taskList.push_back(std::make_unique<HostTask>(this, id, station, name));
    HostTask* added = taskList.back().get();
    std::stable_sort(taskList.begin(), taskList.end(),
                     [](const auto& a, const auto& b) { return a->GetId() < b->GetId(); });
    return added;
}

IInspectionTask* HostSolution::FindTask(const QString& name)
{
    for (const auto& t : taskList)
        if (t->GetInfo()->name == name)
            return t.get();
    return nullptr;
}

IInspectionTask* HostSolution::GetTask(int id) { return task(id); }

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
