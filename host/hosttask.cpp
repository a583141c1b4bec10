#include "host/hostobjects.h"

#include "host/workspace.h"
#include "enumeration/listfill.h"

#include <algorithm>

namespace rkhost {

HostTask::HostTask(HostSolution* solution, int id, int station, const QString& name)
    : m_solution(solution), m_id(id)
{
    m_info.id = id;
    m_info.station = station;
    m_info.name = name;
}

HostTask::~HostTask() = default;

IAlgorithm* HostTask::CreateAlgorithm(const AlgorithmInfo& info, bool)
{
    int top = 0;
    for (const auto& a : m_algorithms)
        top = std::max(top, a->GetId());
    for (const auto& a : m_retired)
        top = std::max(top, a->GetId()); // a retired id is never handed out again
    m_algorithms.push_back(std::make_unique<HostAlgorithm>(this, top + 1, info));
    return m_algorithms.back().get();
}

HostAlgorithm* HostTask::insertAlgorithm(int id, const AlgorithmInfo& info)
{
    if (id <= 0 || algorithm(id))
        return nullptr;
    m_algorithms.push_back(std::make_unique<HostAlgorithm>(this, id, info));
    HostAlgorithm* added = m_algorithms.back().get();
    std::stable_sort(m_algorithms.begin(), m_algorithms.end(),
                     [](const auto& a, const auto& b) { return a->GetId() < b->GetId(); });
    return added;
}

bool HostTask::DeleteAlgorithm(int id)
{
    for (auto it = m_algorithms.begin(); it != m_algorithms.end(); ++it) {
        if ((*it)->GetId() == id) {
            if (m_selectedId == id)
                m_selectedId = -1;
            m_retired.push_back(std::move(*it));
            m_algorithms.erase(it);
            return true;
        }
    }
    return false;
}

HostAlgorithm* HostTask::algorithm(int id) const
{
    for (const auto& a : m_algorithms)
        if (a->GetId() == id)
            return a.get();
    return nullptr;
}

QList<HostAlgorithm*> HostTask::algorithms() const
{
    QList<HostAlgorithm*> out;
    for (const auto& a : m_algorithms)
        out.append(a.get());
    return out;
}

IAlgorithm* HostTask::GetAlgorithm(int id) { return algorithm(id); }

int HostTask::EnumAlgorithms(IAlgorithm** algorithms, int capacity)
{
    return rk::fillList(m_algorithms, algorithms, capacity);
}

InspectionTaskInfo* HostTask::GetInfo() { return &m_info; }
int HostTask::GetId() { return m_id; }

bool HostTask::SetSelectedAlgorithm(int id)
{
    if (id == -1) {
        m_selectedId = -1;
        return true;
    }
    if (!algorithm(id))
        return false;
    m_selectedId = id;
    return true;
}

IAlgorithm* HostTask::GetSelectedAlgorithm() { return m_selectedId < 0 ? nullptr : algorithm(m_selectedId); }

QString HostTask::calibrationFileName() const
{
    return QStringLiteral("images/%1_%2.bmp").arg(m_solution ? m_solution->GetId() : 0).arg(m_id);
}

HostSolution::HostSolution(Workspace* workspace, int id, const QString& name) : m_workspace(workspace), m_id(id)
{
    m_info.name = name;
}

HostSolution::~HostSolution() = default;

HostTask* HostSolution::task(int id) const
{
    for (const auto& t : m_tasks)
        if (t->GetId() == id)
            return t.get();
    return nullptr;
}

QList<HostTask*> HostSolution::tasks() const
{
    QList<HostTask*> out;
    for (const auto& t : m_tasks)
        out.append(t.get());
    return out;
}

HostTask* HostSolution::addTask(int id, int station, const QString& name)
{
    if (id == 0) {
        for (const auto& t : m_tasks)
            id = std::max(id, t->GetId());
        ++id;
    }
    if (id <= 0 || task(id))
        return nullptr;
    m_tasks.push_back(std::make_unique<HostTask>(this, id, station, name));
    HostTask* added = m_tasks.back().get();
    std::stable_sort(m_tasks.begin(), m_tasks.end(), [](const auto& a, const auto& b) { return a->GetId() < b->GetId(); });
    return added;
}

IInspectionTask* HostSolution::FindTask(const QString& name)
{
    for (const auto& t : m_tasks)
        if (t->GetInfo()->name == name)
            return t.get();
    return nullptr;
}

IInspectionTask* HostSolution::GetTask(int id) { return task(id); }

QStringList HostSolution::GetTaskNames()
{
    QStringList names;
    for (const auto& t : m_tasks)
        names.append(t->GetInfo()->name);
    return names;
}

SolutionInfo* HostSolution::GetInfo() { return &m_info; }
int HostSolution::GetId() { return m_id; }
void HostSolution::Enter() { ++m_enterCount; }
void HostSolution::Leave() { ++m_leaveCount; }

} // namespace rkhost
