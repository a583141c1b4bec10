// In-memory host for the designer's tests: implements every host interface of the SDK,
// records the calls the designer makes, and has switches that make operations fail.
#ifndef RK_TESTHOST_H
#define RK_TESTHOST_H

#include <rkdesigner/rkdesigner.h>

#include <QMutex>
#include <QMutexLocker>
#include <QPair>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace rktest {

// Copies up to capacity pointers of a list into an array; returns the count or the number filled.
template <typename T, typename Owner>
int enumerate(const std::vector<std::unique_ptr<Owner>>& items, T** out, int capacity,
              std::function<T*(Owner*)> get)
{
    const int n = int(items.size());
    if (!out)
        return n;
    const int filled = std::min(n, std::max(capacity, 0));
    for (int i = 0; i < filled; ++i)
        out[i] = get(items[i].get());
    return filled;
}

class TestAlgorithm final : public IAlgorithm {
public:
    TestAlgorithm(int id, const QString& name, int roiNumber = 0) : m_id(id)
    {
        info.name = name;
        info.roiNumber = roiNumber;
    }

    // Adds a parameter with a given id; enumeration order is insertion order, not id order.
    ParamInfo* addInput(int id, const QString& name, int type, const QVariant& value)
    {
        return addTo(inputs, id, name, type, value);
    }
    ParamInfo* addOutput(int id, const QString& name, int type, const QVariant& value)
    {
        return addTo(outputs, id, name, type, value);
    }

    void SetInfo(const AlgorithmInfo& i) override
    {
        ++setInfoCalls;
        info = i;
    }
    AlgorithmInfo* GetInfo() override { return &info; }
    ParamInfo* AddInputParam(const ParamInfo& p, bool) override { return addCopy(inputs, p); }
    bool DeleteInputParam(int id) override
    {
        deletedInputIds.append(id);
        return removeFrom(inputs, id);
    }
    ParamInfo* GetInputParam(int id) override { return byId(inputs, id); }
    ParamInfo* FindInputParam(const QString& name) override { return byName(inputs, name); }
    int EnumInputParams(ParamInfo** out, int capacity) override { return enumParams(inputs, out, capacity); }
    ParamInfo* AddOutputParam(const ParamInfo& p, bool) override { return addCopy(outputs, p); }
    bool DeleteOutputParam(int id) override
    {
        deletedOutputIds.append(id);
        return removeFrom(outputs, id);
    }
    ParamInfo* FindOutputParam(const QString& name) override { return byName(outputs, name); }
    int EnumOutputParams(ParamInfo** out, int capacity) override { return enumParams(outputs, out, capacity); }
    int GetId() override { return m_id; }
    bool LoadAlgorithmLibrary(const QString& key) override
    {
        loadKeys.append(key);
        return loadResult;
    }
    void FinishLoad() override { ++finishLoadCalls; }
    bool Run() override
    {
        ++runCalls;
        if (onRun)
            onRun(this);
        return runResult;
    }
    bool ImportInputParams(const QJsonArray& a) override
    {
        importedInputs.append(a);
        return importResult;
    }
    QByteArray ExportInputParams() override { return exportInputBytes; }
    bool ImportOutputParams(const QJsonArray& a) override
    {
        importedOutputs.append(a);
        return importResult;
    }
    QByteArray ExportOutputParams() override { return exportOutputBytes; }
    bool SwapParams(int a, int b) override
    {
        swaps.append(qMakePair(a, b));
        return !refuseSwap;
    }
    void UpdateRelyOnAlgo(QStringList& updated) override
    {
        ++updateRelyCalls;
        updated = updateRelyResult;
    }

    AlgorithmInfo info;
    std::vector<std::unique_ptr<ParamInfo>> inputs, outputs;
    bool nullEntries = false; // enumerations report a null entry first
    bool loadResult = true;
    bool runResult = true;
    bool importResult = true; // the host's answer to an import
    std::function<void(TestAlgorithm*)> onRun;
    QByteArray exportInputBytes, exportOutputBytes;
    QStringList updateRelyResult;
    QStringList loadKeys;
    QList<int> deletedInputIds, deletedOutputIds;
    QList<QJsonArray> importedInputs, importedOutputs;
    QList<QPair<int, int>> swaps;
    int setInfoCalls = 0, finishLoadCalls = 0, runCalls = 0, updateRelyCalls = 0;
    bool refuseAdd = false;
    bool refuseSwap = false; // SwapParams records the call but reports failure

private:
    using Params = std::vector<std::unique_ptr<ParamInfo>>;
    int nextId(const Params& list) const
    {
        int id = 0;
        for (const auto& p : list)
            id = std::max(id, p->id);
        return id + 1;
    }
    ParamInfo* addTo(Params& list, int id, const QString& name, int type, const QVariant& value)
    {
        auto p = std::make_unique<ParamInfo>(name, type, value);
        p->id = id;
        list.push_back(std::move(p));
        return list.back().get();
    }
    ParamInfo* addCopy(Params& list, const ParamInfo& src)
    {
        if (refuseAdd)
            return nullptr;
        auto p = std::make_unique<ParamInfo>(src);
        p->id = nextId(list);
        list.push_back(std::move(p));
        return list.back().get();
    }
    static bool removeFrom(Params& list, int id)
    {
        auto it = std::find_if(list.begin(), list.end(), [id](const auto& p) { return p->id == id; });
        if (it == list.end())
            return false;
        list.erase(it);
        return true;
    }
    static ParamInfo* byId(Params& list, int id)
    {
        for (auto& p : list)
            if (p->id == id)
                return p.get();
        return nullptr;
    }
    static ParamInfo* byName(Params& list, const QString& name)
    {
        for (auto& p : list)
            if (p->name == name)
                return p.get();
        return nullptr;
    }
    int enumParams(Params& list, ParamInfo** out, int capacity)
    {
        std::vector<ParamInfo*> view;
        if (nullEntries)
            view.push_back(nullptr);
        for (auto& p : list)
            view.push_back(p.get());
        const int n = int(view.size());
        if (!out)
            return n;
        const int filled = std::min(n, std::max(capacity, 0));
        std::copy(view.begin(), view.begin() + filled, out);
        return filled;
    }

    int m_id;
};

class TestTask final : public IInspectionTask {
public:
    TestTask(int id, int station, const QString& name) : m_id(id)
    {
        info.station = station;
        info.name = name;
    }

    TestAlgorithm* addAlgorithm(int id, const QString& name, int roiNumber = 0)
    {
        algorithms.push_back(std::make_unique<TestAlgorithm>(id, name, roiNumber));
        return algorithms.back().get();
    }
    TestAlgorithm* algorithm(int id)
    {
        for (auto& a : algorithms)
            if (a->GetId() == id)
                return a.get();
        return nullptr;
    }

    IAlgorithm* CreateAlgorithm(const AlgorithmInfo& i, bool) override
    {
        ++createCalls;
        if (refuseCreate)
            return nullptr;
        int id = 0;
        for (auto& a : algorithms)
            id = std::max(id, a->GetId());
        TestAlgorithm* a = addAlgorithm(id + 1, i.name, i.roiNumber);
        a->info = i;
        a->loadResult = createdLoadResult;
        return a;
    }
    bool DeleteAlgorithm(int id) override
    {
        deletedAlgorithmIds.append(id);
        if (refuseDelete)
            return false;
        auto it = std::find_if(algorithms.begin(), algorithms.end(),
                               [id](const auto& a) { return a->GetId() == id; });
        if (it == algorithms.end())
            return false;
        if (selected == id)
            selected = -1;
        algorithms.erase(it);
        return true;
    }
    IAlgorithm* GetAlgorithm(int id) override { return algorithm(id); }
    int EnumAlgorithms(IAlgorithm** out, int capacity) override
    {
        return enumerate<IAlgorithm, TestAlgorithm>(algorithms, out, capacity,
                                                    [](TestAlgorithm* a) { return a; });
    }
    InspectionTaskInfo* GetInfo() override { return &info; }
    int GetId() override { return m_id; }
    bool SetSelectedAlgorithm(int id) override
    {
        selectedCalls.append(id);
        selected = id;
        return true;
    }
    IAlgorithm* GetSelectedAlgorithm() override { return selected < 0 ? nullptr : algorithm(selected); }

    InspectionTaskInfo info;
    std::vector<std::unique_ptr<TestAlgorithm>> algorithms;
    int selected = -1;
    bool refuseCreate = false, refuseDelete = false;
    bool createdLoadResult = true; // loadResult of the algorithms that CreateAlgorithm makes
    int createCalls = 0;           // calls of CreateAlgorithm, refused ones included
    QList<int> selectedCalls, deletedAlgorithmIds;

private:
    int m_id;
};

class TestSolution final : public ISolution {
public:
    TestSolution(int id, const QString& name) : m_id(id) { info.name = name; }

    TestTask* addTask(int id, int station, const QString& name)
    {
        tasks.push_back(std::make_unique<TestTask>(id, station, name));
        taskNames.append(name);
        return tasks.back().get();
    }
    TestTask* task(int id)
    {
        for (auto& t : tasks)
            if (t->GetId() == id)
                return t.get();
        return nullptr;
    }

    // Finds the last task of that name, as a host keyed by name would.
    IInspectionTask* FindTask(const QString& name) override
    {
        for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
            if ((*it)->info.name == name)
                return it->get();
        return nullptr;
    }
    IInspectionTask* GetTask(int id) override { return missingTasks ? nullptr : task(id); }
    QStringList GetTaskNames() override { return taskNames; }
    SolutionInfo* GetInfo() override { return &info; }
    int GetId() override { return m_id; }
    void Enter() override { ++enterCount; }
    void Leave() override { ++leaveCount; }

    SolutionInfo info;
    std::vector<std::unique_ptr<TestTask>> tasks;
    QStringList taskNames; // may name tasks that do not exist
    bool missingTasks = false;
    int enterCount = 0, leaveCount = 0;

private:
    int m_id;
};

class TestCamera final : public ICamera {
public:
    bool SetImageCallback(void* receiver, ImageCallback callback) override
    {
        QMutexLocker lock(&mutex);
        ++registrations;
        nullRegistrations += callback ? 0 : 1;
        if (callback || storesNull)
            callbacks[receiver] = callback;
        else
            callbacks.erase(receiver);
        return true;
    }
    ImageCallback callbackOf(void* receiver)
    {
        QMutexLocker lock(&mutex);
        const auto it = callbacks.find(receiver);
        return it == callbacks.end() ? nullptr : it->second;
    }
    // Calls the stored callback of every receiver, unconditionally, on the calling thread (with
    // storesNull a null one too, as a host that trusts its callers would).
    void deliver(const QImage& frame)
    {
        std::map<void*, ImageCallback> copy;
        {
            QMutexLocker lock(&mutex);
            copy = callbacks;
        }
        for (auto& [receiver, callback] : copy)
            callback(receiver, frame);
    }
    int receiverCount()
    {
        QMutexLocker lock(&mutex);
        return int(callbacks.size());
    }

    QMutex mutex;
    std::map<void*, ImageCallback> callbacks;
    int registrations = 0;
    int nullRegistrations = 0;
    bool storesNull = false; // keep a null callback like any other instead of unregistering
};

class TestCameraManager final : public ICameraManager {
public:
    ICamera* GetCamera(int cameraId, int* error) override
    {
        requestedIds.append(cameraId);
        auto it = cameras.find(cameraId);
        if (error)
            *error = it == cameras.end() ? 1 : 0;
        return it == cameras.end() ? nullptr : it->second.get();
    }
    TestCamera* addCamera(int id)
    {
        cameras[id] = std::make_unique<TestCamera>();
        return cameras[id].get();
    }

    std::map<int, std::unique_ptr<TestCamera>> cameras;
    QList<int> requestedIds;
};

class TestSolutionManager final : public ISolutionManager {
public:
    TestSolution* addSolution(int id, const QString& name)
    {
        solutions.push_back(std::make_unique<TestSolution>(id, name));
        return solutions.back().get();
    }
    TestSolution* solution(int id)
    {
        for (auto& s : solutions)
            if (s->GetId() == id)
                return s.get();
        return nullptr;
    }

    ISolution* GetSolution(int id) override { return missingSolutions ? nullptr : solution(id); }
    int EnumSolutions(ISolution** out, int capacity) override
    {
        return enumerate<ISolution, TestSolution>(solutions, out, capacity,
                                                  [](TestSolution* s) { return s; });
    }
    bool SetRunSolution(int id) override
    {
        runCalls.append(id);
        runId = id;
        return true;
    }
    ISolution* GetRunSolution() override { return runId < 0 ? nullptr : solution(runId); }

    std::vector<std::unique_ptr<TestSolution>> solutions;
    int runId = -1;
    bool missingSolutions = false;
    QList<int> runCalls;
};

class TestHost final : public IDesignerHost {
public:
    bool GetService(int kind, void** service) override
    {
        if (!service)
            return false;
        *service = nullptr;
        if (kind == RK_SERVICE_SOLUTION_MANAGER && !noSolutionManager)
            *service = static_cast<ISolutionManager*>(&solutionManager);
        else if (kind == RK_SERVICE_CAMERA_MANAGER && !noCameraManager)
            *service = static_cast<ICameraManager*>(&cameraManager);
        return *service != nullptr;
    }
    bool SaveCalibration(const QStringList& names) override
    {
        savedLists.append(names);
        return saveResult;
    }

    TestSolutionManager solutionManager;
    TestCameraManager cameraManager;
    bool noSolutionManager = false, noCameraManager = false;
    bool saveResult = true;
    QList<QStringList> savedLists;
};

} // namespace rktest

#endif // RK_TESTHOST_H
