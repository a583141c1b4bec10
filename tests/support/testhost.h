// SPDX-License-Identifier: Apache-2.0
// In-memory host for the designer's tests: implements every host interface of the SDK,
// records the calls the designer makes, and has switches that make operations fail.
#ifndef TESTS_SUPPORT_TESTHOST_H
#define TESTS_SUPPORT_TESTHOST_H

#include "enumeration/listfill.h"
#include <rkdesigner/rkdesigner.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace rktest {

// Ways in which the whole test host misbehaves at once, for the fault suites. Operations
// consult the active fault; the faults that change records (names, ids, types, values,
// images) are applied to the records by the suite itself.
enum class Fault {
    None,
    NullObjects,   // every lookup, creation and GetInfo returns null
    Refusals,      // every operation that reports success returns false
    EmptyLists,    // enumerations, task names, exports and updates are empty
    CountTooLarge, // the counting call of an enumeration returns more than is then filled
    NullEntries,   // enumerations hold null entries at both ends
    EmptyNames,    // every record and task name is empty
    DuplicateIds,  // every object and parameter has the id 1
    NegativeIds,   // every object and parameter has a negative id
    TypeCode99,    // every parameter has the type code 99
    WrongPayload,  // every parameter value holds a payload of another type
    EmptyImages,   // working, run and parameter images are empty; cameras send null frames
};

inline Fault& activeFault()
{
    static Fault fault = Fault::None;
    return fault;
}
inline bool faulty(Fault f) { return activeFault() == f; }

// Fills an enumeration's array from view, as the active fault makes it.
template <typename T>
int faultyEnumeration(std::vector<T*> view, T** out, int capacity)
{
    if (faulty(Fault::EmptyLists))
        view.clear();
    if (faulty(Fault::NullEntries)) {
        view.insert(view.begin(), nullptr);
        view.push_back(nullptr);
    }
    if (!out && faulty(Fault::CountTooLarge))
        return int(view.size()) + 3;
    return rk::fillList(view, out, capacity);
}

// The id an object reports under the active fault.
inline int faultyId(int id)
{
    if (faulty(Fault::DuplicateIds))
        return 1;
    return faulty(Fault::NegativeIds) ? -id - 1 : id;
}

// Copies up to capacity pointers of a list into an array; returns the count or the number filled.
template <typename T, typename Owner>
int enumerate(const std::vector<std::unique_ptr<Owner>>& items, T** out, int capacity, std::function<T*(Owner*)> get)
{
    std::vector<T*> view;
    for (const auto& item : items)
        view.push_back(get(item.get()));
    return faultyEnumeration(view, out, capacity);
}

class TestAlgorithm final : public IAlgorithm {
public:
    TestAlgorithm(int id, const QString& name, int roiNumber = 0) : idNumber(id)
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
    AlgorithmInfo* GetInfo() override { return faulty(Fault::NullObjects) ? nullptr : &info; }
    ParamInfo* AddInputParam(const ParamInfo& p, bool) override { return addCopy(inputs, p); }
    bool DeleteInputParam(int id) override
    {
        deletedInputIds.append(id);
        return !faulty(Fault::Refusals) && removeFrom(inputs, id);
    }
    ParamInfo* GetInputParam(int id) override { return faulty(Fault::NullObjects) ? nullptr : byId(inputs, id); }
    ParamInfo* FindInputParam(const QString& name) override
    {
        return faulty(Fault::NullObjects) ? nullptr : byName(inputs, name);
    }
    int EnumInputParams(ParamInfo** out, int capacity) override { return enumParams(inputs, out, capacity); }
    ParamInfo* AddOutputParam(const ParamInfo& p, bool) override { return addCopy(outputs, p); }
    bool DeleteOutputParam(int id) override
    {
        deletedOutputIds.append(id);
        return !faulty(Fault::Refusals) && removeFrom(outputs, id);
    }
    ParamInfo* FindOutputParam(const QString& name) override
    {
        return faulty(Fault::NullObjects) ? nullptr : byName(outputs, name);
    }
    int EnumOutputParams(ParamInfo** out, int capacity) override { return enumParams(outputs, out, capacity); }
    int GetId() override { return faultyId(idNumber); }
    bool LoadAlgorithmLibrary(const QString& key) override
    {
        loadKeys.append(key);
        return loadResult && !faulty(Fault::Refusals);
    }
    void FinishLoad() override { ++finishLoadCalls; }
    bool Run() override
    {
        ++runCalls;
        if (onRun)
            onRun(this);
        return runResult && !faulty(Fault::Refusals);
    }
    bool ImportInputParams(const QJsonArray& a) override
    {
        importedInputs.append(a);
        if (onImport)
            return onImport(false, a);
        return importResult && !faulty(Fault::Refusals);
    }
    QByteArray ExportInputParams() override { return faulty(Fault::EmptyLists) ? QByteArray() : exportInputBytes; }
    bool ImportOutputParams(const QJsonArray& a) override
    {
        importedOutputs.append(a);
        if (onImport)
            return onImport(true, a);
        return importResult && !faulty(Fault::Refusals);
    }
    QByteArray ExportOutputParams() override { return faulty(Fault::EmptyLists) ? QByteArray() : exportOutputBytes; }
    bool SwapParams(int a, int b) override
    {
        swaps.append(qMakePair(a, b));
        return !refuseSwap && !faulty(Fault::Refusals);
    }
    void UpdateRelyOnAlgo(QStringList& updated) override
    {
        ++updateRelyCalls;
        updated = faulty(Fault::EmptyLists) || faulty(Fault::Refusals) ? QStringList() : updateRelyResult;
    }

    AlgorithmInfo info;
    std::vector<std::unique_ptr<ParamInfo>> inputs, outputs;
    bool nullEntries = false; // enumerations report a null entry first
    bool loadResult = true;
    bool runResult = true;
    bool importResult = true; // the host's answer to an import
    std::function<void(TestAlgorithm*)> onRun;
    std::function<bool(bool outputs, const QJsonArray&)> onImport; // replaces importResult when set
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
        if (refuseAdd || faulty(Fault::NullObjects))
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
        return faultyEnumeration(view, out, capacity);
    }

    int idNumber;
};

class TestTask final : public IInspectionTask {
public:
    TestTask(int id, int station, const QString& name) : idNumber(id)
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
        if (refuseCreate || faulty(Fault::NullObjects))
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
        if (refuseDelete || faulty(Fault::Refusals))
            return false;
        auto it = std::find_if(algorithms.begin(), algorithms.end(), [id](const auto& a) { return a->GetId() == id; });
        if (it == algorithms.end())
            return false;
        if (selected == id)
            selected = -1;
        algorithms.erase(it);
        return true;
    }
    IAlgorithm* GetAlgorithm(int id) override { return faulty(Fault::NullObjects) ? nullptr : algorithm(id); }
    int EnumAlgorithms(IAlgorithm** out, int capacity) override
    {
        return enumerate<IAlgorithm, TestAlgorithm>(algorithms, out, capacity, [](TestAlgorithm* a) { return a; });
    }
    InspectionTaskInfo* GetInfo() override { return faulty(Fault::NullObjects) ? nullptr : &info; }
    int GetId() override { return faultyId(idNumber); }
    bool SetSelectedAlgorithm(int id) override
    {
        selectedCalls.append(id);
        if (faulty(Fault::Refusals))
            return false;
        selected = id;
        return true;
    }
    IAlgorithm* GetSelectedAlgorithm() override
    {
        return selected < 0 || faulty(Fault::NullObjects) ? nullptr : algorithm(selected);
    }

    InspectionTaskInfo info;
    std::vector<std::unique_ptr<TestAlgorithm>> algorithms;
    int selected = -1;
    bool refuseCreate = false, refuseDelete = false;
    bool createdLoadResult = true; // loadResult of the algorithms that CreateAlgorithm makes
    int createCalls = 0;           // calls of CreateAlgorithm, refused ones included
    QList<int> selectedCalls, deletedAlgorithmIds;

private:
    int idNumber;
};

class TestSolution final : public ISolution {
public:
    TestSolution(int id, const QString& name) : idNumber(id) { info.name = name; }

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
        if (faulty(Fault::NullObjects))
            return nullptr;
        for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
            if ((*it)->info.name == name)
                return it->get();
        return nullptr;
    }
    IInspectionTask* GetTask(int id) override
    {
        return missingTasks || faulty(Fault::NullObjects) ? nullptr : task(id);
    }
    QStringList GetTaskNames() override
    {
        if (faulty(Fault::EmptyLists))
            return {};
        if (faulty(Fault::EmptyNames)) {
            QStringList blanks;
            for (int i = 0; i < taskNames.size(); ++i)
                blanks.append(QString());
            return blanks;
        }
        return taskNames;
    }
    SolutionInfo* GetInfo() override { return faulty(Fault::NullObjects) ? nullptr : &info; }
    int GetId() override { return faultyId(idNumber); }
    void Enter() override { ++enterCount; }
    void Leave() override { ++leaveCount; }

    SolutionInfo info;
    std::vector<std::unique_ptr<TestTask>> tasks;
    QStringList taskNames; // may name tasks that do not exist
    bool missingTasks = false;
    int enterCount = 0, leaveCount = 0;

private:
    int idNumber;
};

class TestCamera final : public ICamera {
public:
    bool SetImageCallback(void* receiver, ImageCallback callback) override
    {
        {
            QMutexLocker lock(&mutex);
            ++registrations;
            nullRegistrations += callback ? 0 : 1;
            if (faulty(Fault::Refusals))
                return false;
            if (callback || storesNull)
                callbacks[receiver] = callback;
            else
                callbacks.erase(receiver);
        }
        if (callback && faulty(Fault::EmptyImages))
            callback(receiver, QImage()); // a null frame, at once, on the calling thread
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
        auto it = faulty(Fault::NullObjects) ? cameras.end() : cameras.find(cameraId);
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

    ISolution* GetSolution(int id) override
    {
        return missingSolutions || faulty(Fault::NullObjects) ? nullptr : solution(id);
    }
    int EnumSolutions(ISolution** out, int capacity) override
    {
        return enumerate<ISolution, TestSolution>(solutions, out, capacity, [](TestSolution* s) { return s; });
    }
    bool SetRunSolution(int id) override
    {
        runCalls.append(id);
        if (faulty(Fault::Refusals))
            return false;
        runId = id;
        return true;
    }
    ISolution* GetRunSolution() override { return runId < 0 || faulty(Fault::NullObjects) ? nullptr : solution(runId); }

    std::vector<std::unique_ptr<TestSolution>> solutions;
    int runId = -1;
    bool missingSolutions = false;
    QList<int> runCalls;
};

// Why a run failed, as a test sets it per algorithm; offered only when a test asks for it.
class TestRunErrors final : public IRunErrors {
public:
    virtual ~TestRunErrors() = default;
    QString GetLastRunError(IAlgorithm* algorithm) override
    {
        asked.append(algorithm);
        return reasons.value(algorithm);
    }

    QHash<IAlgorithm*, QString> reasons;
    QList<IAlgorithm*> asked;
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
        else if (kind == RK_SERVICE_RUN_ERRORS && offerRunErrors)
            *service = static_cast<IRunErrors*>(&runErrors);
        return *service != nullptr;
    }
    bool SaveCalibration(const QStringList& names) override
    {
        savedLists.append(names);
        return saveResult && !faulty(Fault::Refusals);
    }

    TestSolutionManager solutionManager;
    TestCameraManager cameraManager;
    TestRunErrors runErrors;
    bool noSolutionManager = false, noCameraManager = false;
    bool offerRunErrors = false;
    bool saveResult = true;
    QList<QStringList> savedLists;
};

} // namespace rktest

#endif // TESTS_SUPPORT_TESTHOST_H
