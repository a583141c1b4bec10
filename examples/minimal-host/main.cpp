// SPDX-License-Identifier: Apache-2.0
// minimal-host: the smallest complete host of the designer. It keeps one solution with one task
// and one algorithm (a ROI parameter) in memory, loads the installed plug-in, shows the designer
// and ends when its window is closed. With --check it instead verifies that the designer's tree
// lists the task and exits at once (0 when it does).
#include <rkdesigner/rkdesigner.h>

#include <QApplication>
#include <QLibrary>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Both the task's name and the text that --check searches for in the tree, so the two cannot drift
// apart.
const char kTaskName[] = "Find the hole";

// Holds its parameters in memory and needs no library: loading reports success, while import,
// export and swapping are turned down or do nothing. The bool arguments of the add methods are
// ignored.
class Algorithm final : public IAlgorithm {
public:
    // Adds the parameters through the same methods the designer can call, so they get their ids
    // there: 1 for the region, 2 for the result. The region covers x 110..210 and y 80..160,
    // around the hole that Task draws.
    Algorithm()
    {
        m_info.name = QStringLiteral("Hole finder");
        m_info.description = QStringLiteral("Finds a dark hole inside the search region");
        m_info.roiNumber = 1;
        RK_DETECTOR_ROI_DATA region;
        RoiShape rect;
        rect.type = 0; // rectangle: centre x, centre y, width, height
        rect.values = {160.f, 120.f, 100.f, 80.f};
        region.groups.append(QList<RoiShape>{rect});
        ParamInfo roi(QStringLiteral("search region"), ROI, QVariant::fromValue(region),
                      QStringLiteral("Where the hole is looked for"));
        roi.save = true;
        AddInputParam(roi, false);
        AddOutputParam(ParamInfo(QStringLiteral("found"), BOOLEAN, false), false);
    }

    // Overwrites the record in place, so a pointer from GetInfo() stays valid and shows the new
    // content.
    void SetInfo(const AlgorithmInfo& info) override { m_info = info; }
    AlgorithmInfo* GetInfo() override { return &m_info; }
    ParamInfo* AddInputParam(const ParamInfo& param, bool) override { return add(m_inputs, param); }
    bool DeleteInputParam(int id) override { return remove(m_inputs, id); }
    ParamInfo* GetInputParam(int id) override
    {
        return find(m_inputs, [id](const ParamInfo& p) { return p.id == id; });
    }
    ParamInfo* FindInputParam(const QString& name) override
    {
        return find(m_inputs, [&name](const ParamInfo& p) { return p.name == name; });
    }
    int EnumInputParams(ParamInfo** params, int capacity) override { return enumerate(m_inputs, params, capacity); }
    ParamInfo* AddOutputParam(const ParamInfo& param, bool) override { return add(m_outputs, param); }
    bool DeleteOutputParam(int id) override { return remove(m_outputs, id); }
    ParamInfo* FindOutputParam(const QString& name) override
    {
        return find(m_outputs, [&name](const ParamInfo& p) { return p.name == name; });
    }
    int EnumOutputParams(ParamInfo** params, int capacity) override { return enumerate(m_outputs, params, capacity); }
    int GetId() override { return 1; }
    bool LoadAlgorithmLibrary(const QString&) override { return true; }
    void FinishLoad() override {}
    bool Run() override
    {
        // A real host runs its algorithm library here; this one reports a hole found.
        if (ParamInfo* found = FindOutputParam(QStringLiteral("found")))
            found->value = true;
        return true;
    }
    bool ImportInputParams(const QJsonArray&) override { return false; }
    QByteArray ExportInputParams() override { return QByteArray(); }
    bool ImportOutputParams(const QJsonArray&) override { return false; }
    QByteArray ExportOutputParams() override { return QByteArray(); }
    bool SwapParams(int, int) override { return false; }
    void UpdateRelyOnAlgo(QStringList&) override {}

private:
    // Records live in lists of pointers so that the addresses the designer keeps stay valid.
    using Params = std::vector<std::unique_ptr<ParamInfo>>;

    // Stores a copy and replaces its id with the next number. Inputs and outputs share the
    // counter, so an id is unique across both lists and is not used again after a removal. The
    // returned pointer is good until that record is removed.
    ParamInfo* add(Params& list, const ParamInfo& param)
    {
        list.push_back(std::make_unique<ParamInfo>(param));
        list.back()->id = ++m_lastId;
        return list.back().get();
    }
    // Destroys the record, so pointers to it end here; erasing only moves the owning pointers, and
    // the other records keep their addresses. An unknown id changes nothing and gives false.
    static bool remove(Params& list, int id)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->id == id) {
                list.erase(it);
                return true;
            }
        }
        return false;
    }
    // Returns the first match or null; of two parameters with the same name, the one added earlier
    // is found.
    template <typename Pred>
    static ParamInfo* find(Params& list, Pred pred)
    {
        for (auto& p : list)
            if (pred(*p))
                return p.get();
        return nullptr;
    }
    // Without out it returns the count, so the caller can size its array; with out it fills at
    // most capacity entries and returns how many. A capacity of zero or less writes nothing. The
    // list keeps ownership.
    static int enumerate(Params& list, ParamInfo** out, int capacity)
    {
        if (!out)
            return int(list.size());
        int n = 0;
        for (; n < capacity && n < int(list.size()); ++n)
            out[n] = list[n].get();
        return n;
    }

    AlgorithmInfo m_info;
    Params m_inputs;
    Params m_outputs;
    // Incremented before use, so the first id is 1 and 0 is never given out.
    int m_lastId = 0;
};

// Owns its single algorithm as a member, so the pointers it returns live as long as the task
// itself.
class Task final : public IInspectionTask {
public:
    Task()
    {
        m_info.id = 1;
        m_info.station = 1;
        m_info.name = QString::fromUtf8(kTaskName);
        // cv::Mat takes rows before columns: this is 320 wide and 240 high.
        m_info.workingImage = cv::Mat(240, 320, CV_8UC1, cv::Scalar(200));
        // Indexing with a rectangle gives a view, not a copy, so setTo writes into the working
        // image. The square is centred on (160, 120), as is the search region.
        m_info.workingImage(cv::Rect(140, 100, 40, 40)).setTo(cv::Scalar(30)); // the "hole"
    }

    IAlgorithm* CreateAlgorithm(const AlgorithmInfo&, bool) override { return nullptr; } // one algorithm only
    bool DeleteAlgorithm(int) override { return false; }
    IAlgorithm* GetAlgorithm(int id) override { return id == m_algorithm.GetId() ? &m_algorithm : nullptr; }
    int EnumAlgorithms(IAlgorithm** algorithms, int capacity) override
    {
        if (!algorithms)
            return 1;
        if (capacity < 1)
            return 0;
        algorithms[0] = &m_algorithm;
        return 1;
    }
    InspectionTaskInfo* GetInfo() override { return &m_info; }
    int GetId() override { return m_info.id; }
    // An unknown id clears the selection and returns false; the previous choice is not kept.
    bool SetSelectedAlgorithm(int id) override
    {
        m_selected = GetAlgorithm(id);
        return m_selected != nullptr;
    }
    IAlgorithm* GetSelectedAlgorithm() override { return m_selected; }

private:
    InspectionTaskInfo m_info;
    Algorithm m_algorithm;
    // Null or a pointer to m_algorithm of the same object, so a copied Task would point into the
    // original.
    IAlgorithm* m_selected = nullptr;
};

// One object plays both the solution and the manager that lists it, since there is only one
// solution to hand out; GetSolution() and GetRunSolution() return the object itself.
class Solution final : public ISolution, public ISolutionManager {
public:
    Solution() { m_info.name = QStringLiteral("Minimal solution"); }

    // ISolution
    IInspectionTask* FindTask(const QString& name) override
    {
        return name == m_task.GetInfo()->name ? &m_task : nullptr;
    }
    IInspectionTask* GetTask(int id) override { return id == m_task.GetId() ? &m_task : nullptr; }
    QStringList GetTaskNames() override { return {m_task.GetInfo()->name}; }
    SolutionInfo* GetInfo() override { return &m_info; }
    int GetId() override { return 1; }
    void Enter() override {}
    void Leave() override {}

    // ISolutionManager: this host has this one solution.
    ISolution* GetSolution(int id) override { return id == GetId() ? this : nullptr; }
    int EnumSolutions(ISolution** solutions, int capacity) override
    {
        if (!solutions)
            return 1;
        if (capacity < 1)
            return 0;
        solutions[0] = this;
        return 1;
    }
    // Nothing is stored: the only solution is always the run solution, so just its own id is
    // accepted.
    bool SetRunSolution(int id) override { return id == GetId(); }
    ISolution* GetRunSolution() override { return this; }

private:
    SolutionInfo m_info;
    Task m_task;
};

// No cameras: every request fails, and the designer works on the task's image.
class Cameras final : public ICameraManager {
public:
    ICamera* GetCamera(int, int* error) override
    {
        if (error)
            *error = 1;
        return nullptr;
    }
};

class Host final : public IDesignerHost {
public:
    bool GetService(int kind, void** service) override
    {
        // Each pointer is cast to the interface before it becomes a void*. Solution has two bases
        // at different addresses, and a void* made from &m_solution itself would point at the
        // ISolution part. An unknown kind leaves *service untouched.
        if (kind == RK_SERVICE_SOLUTION_MANAGER)
            *service = static_cast<ISolutionManager*>(&m_solution);
        else if (kind == RK_SERVICE_CAMERA_MANAGER)
            *service = static_cast<ICameraManager*>(&m_cameras);
        else
            return false;
        return true;
    }
    // Only prints the number of tasks and reports success; no file is written.
    bool SaveCalibration(const QStringList& taskNames) override
    {
        std::printf("calibration saved for %d task(s)\n", int(taskNames.size()));
        return true;
    }

private:
    Solution m_solution;
    Cameras m_cameras;
};

// The designer's window, once shown: the visible top-level widget holding its tree.
QTreeWidget* designerTree()
{
    // Hidden windows are skipped on purpose: main() takes a null result to mean that the designer
    // was closed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* tree = w->findChild<QTreeWidget*>())
                return tree;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool check = app.arguments().contains(QStringLiteral("--check"));
    // The installed SDK names the installed plug-in; RKDESIGNER_LIBRARY overrides it.
    QString file = QString::fromLocal8Bit(qgetenv("RKDESIGNER_LIBRARY"));
#ifdef RKDESIGNER_LIBRARY_FILE
    if (file.isEmpty())
        file = QStringLiteral(RKDESIGNER_LIBRARY_FILE);
#endif

    QLibrary library(file);
    QString why;
    if (!rkdesigner::compatible(library, &why)) {
        std::fprintf(stderr, "minimal-host: refusing the designer: %s\n", qPrintable(why));
        return 2;
    }
    auto newInstance = reinterpret_cast<RkDesignerNewInstanceFn>(library.resolve(RKDESIGNER_NEW_INSTANCE_SYMBOL));
    auto destroyInstance =
        reinterpret_cast<RkDesignerDestroyInstanceFn>(library.resolve(RKDESIGNER_DESTROY_INSTANCE_SYMBOL));
    if (!newInstance || !destroyInstance) {
        std::fprintf(stderr, "minimal-host: cannot load the designer: %s\n", qPrintable(library.errorString()));
        return 2;
    }

    Host host;
    IDetectorUI* designer = nullptr;
    if (!newInstance(&designer, &host, nullptr) || !designer->ShowDesigner()) {
        std::fprintf(stderr, "minimal-host: the designer did not start\n");
        return 3;
    }

    int status = 0;
    if (check) {
        QTreeWidget* tree = designerTree();
        const bool listed =
            tree && !tree->findItems(QString::fromUtf8(kTaskName), Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
        std::printf("designer shown: %s, task listed: %s\n", tree ? "yes" : "no", listed ? "yes" : "no");
        status = listed ? 0 : 1;
    } else {
        // Closing the designer only hides its window; the host ends then.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [] {
            if (!designerTree())
                QApplication::quit();
        });
        poll.start(200);
        app.exec();
    }
    destroyInstance(designer);
    return status;
}
