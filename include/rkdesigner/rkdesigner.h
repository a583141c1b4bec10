// SPDX-License-Identifier: Apache-2.0
/// \file rkdesigner.h
/// \brief Host SDK of the RkDesigner plug-in.
///
/// The exports, the detector UI interface, the host interfaces the designer calls and the
/// records they hand out. A host includes only this header (it pulls in rkparaminfo.h) and
/// links nothing of the designer: it loads the plug-in at run time and resolves the exports by
/// name (RKDESIGNER_NEW_INSTANCE_SYMBOL and the others), after checking the plug-in's build
/// with rkdesigner::compatible().
///
/// Everything runs on the thread of the host's QApplication. The designer borrows every host
/// object and record: it keeps raw pointers while it works, reads and writes the records in
/// place and frees none.
#ifndef RKDESIGNER_RKDESIGNER_H
#define RKDESIGNER_RKDESIGNER_H

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <opencv2/core.hpp>

#include <cstddef>

#include <rkdesigner/rkparaminfo.h>

/// Marks the plug-in's exports as visible in its dynamic symbol table.
#if defined(_WIN32)
#define RKDESIGNER_EXPORT __declspec(dllexport)
#else
#define RKDESIGNER_EXPORT __attribute__((visibility("default")))
#endif

class ISolution;
class IInspectionTask;
class IAlgorithm;
class ICamera;

/// Frame callback of a camera (ICamera::SetImageCallback); may be called on a thread of the
/// camera. \p frame belongs to this call alone: the host neither shares its pixels with an image
/// it still uses nor changes it afterwards.
using ImageCallback = void (*)(void* receiver, const QImage& frame);

/// Service kinds of IDesignerHost::GetService.
enum RkServiceKind : int {
    RK_SERVICE_SOLUTION_MANAGER = 0, ///< the ISolutionManager
    RK_SERVICE_CAMERA_MANAGER = 1,   ///< the ICameraManager
    /// Optional: the IRunErrors that says why an algorithm's last run failed. A host without it
    /// answers false, and the designer's log shows its entry of a failed run as it always did.
    RK_SERVICE_RUN_ERRORS = 2
};

/// Descriptor of a solution (ISolution::GetInfo); read in place.
struct SolutionInfo {
    qint32 reserved0 = 0; ///< not read by the designer
    qint32 reserved1 = 0; ///< not read by the designer
    QString name;         ///< shown in the solution tree
};

/// Descriptor of an inspection task (IInspectionTask::GetInfo); read and written in place.
struct InspectionTaskInfo {
    qint32 id = 0;        ///< written by the designer from IInspectionTask::GetId
    qint32 station = 0;   ///< station number, also the camera id
    qint32 reserved0 = 0; ///< not read by the designer
    qint32 reserved1 = 0; ///< not read by the designer
    QString reserved2;    ///< not read by the designer
    QString name;         ///< the task's name, unique within its solution
    QString reserved3;    ///< not read by the designer
    QString imageName;    ///< file name of the image last shown
    QString imageFolder;  ///< folder the image file dialog opens in
    cv::Mat workingImage; ///< the image the algorithms see
    cv::Mat runImage;     ///< the image of the current run
};

/// Descriptor of an algorithm (IAlgorithm::GetInfo, IAlgorithm::SetInfo,
/// IInspectionTask::CreateAlgorithm).
struct AlgorithmInfo {
    qint32 reserved0 = 0; ///< not read by the designer
    qint32 reserved1 = 0; ///< not read by the designer
    QString name;         ///< shown in the algorithm table
    QString description;  ///< free text
    QString libraryPath;  ///< the algorithm library as the algorithm dialog stores it
    QString reserved2;    ///< left empty by the designer
    QString reserved3;    ///< left empty by the designer
    qint32 roiNumber = 0; ///< how many ROIs the algorithm takes
    qint32 reserved4 = 0; ///< not read by the designer
};

/// The designer instance, made by RkDesignerNewInstance and destroyed by
/// RkDesignerDestroyInstance (not through this interface, which has no public destructor).
class IDetectorUI {
public:
    /// Accepted and ignored; returns true.
    virtual bool Init() = 0;
    /// Accepted and ignored; returns true.
    virtual bool Exit() = 0;
    /// Binds the window to the host's services, fills its solution tree and shows it
    /// (application-modal); returns at once. False, with the window hidden, when the host gives
    /// no solution or camera manager or the tree cannot be filled. Every call binds and fills
    /// again; closing the window only hides it.
    virtual bool ShowDesigner() = 0;
    /// Sets the host's options; returns true for every map. Keys: "roiShapes" (the optional ROI
    /// shapes offered: "rotatedRect", "ring", "polygon"), "limitsFile" (the verdict limits file),
    /// "language" (the designer's language, "zh" or "en"; Qt's own texts follow it, and while
    /// it is unset they follow the language of the designer's own texts) and
    /// "readOnly" (the host saves nothing). A key the map does not hold keeps its value.
    virtual bool SetOptions(QVariantMap options) = 0;

protected:
    /// Not deleted through this interface: RkDesignerDestroyInstance does.
    ~IDetectorUI() = default;
};

/// The host context handed to RkDesignerNewInstance; outlives the designer instance.
class IDesignerHost {
public:
    /// Writes the service of \p kind (an RkServiceKind) to \p service: an ISolutionManager for
    /// RK_SERVICE_SOLUTION_MANAGER, an ICameraManager for RK_SERVICE_CAMERA_MANAGER. Asked for
    /// in IDetectorUI::ShowDesigner only.
    virtual bool GetService(int kind, void** service) = 0;
    /// Stores the calibration data of the named tasks ("保存" in the designer); true when saved.
    virtual bool SaveCalibration(const QStringList& taskNames) = 0;

protected:
    /// Owned by the host.
    ~IDesignerHost() = default;
};

/// The host's solutions (IDesignerHost::GetService, RK_SERVICE_SOLUTION_MANAGER).
///
/// Enumerations such as EnumSolutions are called twice: with (nullptr, 0) they return the
/// count; then with an array of that size, which the host fills with at most \p capacity
/// entries, returning how many it filled. Null entries are skipped.
class ISolutionManager {
public:
    /// The solution of \p id, or null.
    virtual ISolution* GetSolution(int id) = 0;
    /// Enumerates the solutions (see the class).
    virtual int EnumSolutions(ISolution** solutions, int capacity) = 0;
    /// Makes the solution of \p id the one the host runs; -1 for none.
    virtual bool SetRunSolution(int id) = 0;
    /// The solution the host runs, or null.
    virtual ISolution* GetRunSolution() = 0;

protected:
    /// Owned by the host.
    ~ISolutionManager() = default;
};

/// A solution: the inspection tasks of its stations.
class ISolution {
public:
    /// The task named \p name, or null.
    virtual IInspectionTask* FindTask(const QString& name) = 0;
    /// The task of \p id, or null.
    virtual IInspectionTask* GetTask(int id) = 0;
    /// The names of the solution's tasks.
    virtual QStringList GetTaskNames() = 0;
    /// The solution's descriptor, read in place.
    virtual SolutionInfo* GetInfo() = 0;
    /// The solution's id.
    virtual int GetId() = 0;
    /// Called when the solution becomes the designer's current one (a click on it).
    virtual void Enter() = 0;
    /// Called on the current solution before another click makes a solution current.
    virtual void Leave() = 0;

protected:
    /// Owned by the host.
    ~ISolution() = default;
};

/// An inspection task: its algorithms, its image and its camera (InspectionTaskInfo::station).
class IInspectionTask {
public:
    /// Adds an algorithm made from \p info (the designer passes \p notify true); the new
    /// algorithm, or null.
    virtual IAlgorithm* CreateAlgorithm(const AlgorithmInfo& info, bool notify) = 0;
    /// Deletes the algorithm of \p id; true when deleted.
    virtual bool DeleteAlgorithm(int id) = 0;
    /// The algorithm of \p id, or null.
    virtual IAlgorithm* GetAlgorithm(int id) = 0;
    /// Enumerates the algorithms in their order (count first, as ISolutionManager describes).
    virtual int EnumAlgorithms(IAlgorithm** algorithms, int capacity) = 0;
    /// The task's descriptor with its images, read and written in place.
    virtual InspectionTaskInfo* GetInfo() = 0;
    /// The task's id.
    virtual int GetId() = 0;
    /// Marks the algorithm of \p id as the task's selected one; -1 for none.
    virtual bool SetSelectedAlgorithm(int id) = 0;
    /// The selected algorithm, or null.
    virtual IAlgorithm* GetSelectedAlgorithm() = 0;

protected:
    /// Owned by the host.
    ~IInspectionTask() = default;
};

/// An algorithm of a task: its descriptor, its input and output parameters and its run.
/// The parameter records (ParamInfo) are the host's; the designer reads and writes them in
/// place and keeps their addresses while it shows them.
class IAlgorithm {
public:
    /// Replaces the descriptor.
    virtual void SetInfo(const AlgorithmInfo& info) = 0;
    /// The descriptor, read in place.
    virtual AlgorithmInfo* GetInfo() = 0;
    /// Adds an input parameter copied from \p param (the designer passes \p notify true); the
    /// host's new record, or null.
    virtual ParamInfo* AddInputParam(const ParamInfo& param, bool notify) = 0;
    /// Deletes the input parameter of \p id; true when deleted.
    virtual bool DeleteInputParam(int id) = 0;
    /// The input parameter of \p id, or null.
    virtual ParamInfo* GetInputParam(int id) = 0;
    /// The input parameter named \p name, or null.
    virtual ParamInfo* FindInputParam(const QString& name) = 0;
    /// Enumerates the input parameters in their order (count first, as ISolutionManager
    /// describes).
    virtual int EnumInputParams(ParamInfo** params, int capacity) = 0;
    /// Adds an output parameter copied from \p param; the host's new record, or null.
    virtual ParamInfo* AddOutputParam(const ParamInfo& param, bool notify) = 0;
    /// Deletes the output parameter of \p id; true when deleted.
    virtual bool DeleteOutputParam(int id) = 0;
    /// The output parameter named \p name, or null.
    virtual ParamInfo* FindOutputParam(const QString& name) = 0;
    /// Enumerates the output parameters in their order (count first).
    virtual int EnumOutputParams(ParamInfo** params, int capacity) = 0;
    /// The algorithm's id, unique within its task.
    virtual int GetId() = 0;
    /// Loads the algorithm's library by \p key, which the designer derives from
    /// AlgorithmInfo::libraryPath; true when loaded.
    virtual bool LoadAlgorithmLibrary(const QString& key) = 0;
    /// Called after every load attempt, whatever its outcome.
    virtual void FinishLoad() = 0;
    /// Runs the algorithm on its task's run image (InspectionTaskInfo::runImage), filling the
    /// output parameters; true when the run succeeded.
    virtual bool Run() = 0;
    /// Replaces the input parameters' values from a JSON array the host's export made; true
    /// when imported.
    virtual bool ImportInputParams(const QJsonArray& params) = 0;
    /// The input parameters as the JSON bytes of a parameter file.
    virtual QByteArray ExportInputParams() = 0;
    /// Replaces the output parameters' values from a JSON array; true when imported.
    virtual bool ImportOutputParams(const QJsonArray& params) = 0;
    /// The output parameters as the JSON bytes of a parameter file.
    virtual QByteArray ExportOutputParams() = 0;
    /// Swaps the places of two parameters of the same direction, by id; true when swapped.
    virtual bool SwapParams(int firstId, int secondId) = 0;
    /// Updates the parameters that rely on other algorithms' outputs (ParamInfo::relyOnAlgoId)
    /// and appends what it updated to \p updated; a non-empty list means done.
    virtual void UpdateRelyOnAlgo(QStringList& updated) = 0;

protected:
    /// Owned by the host.
    ~IAlgorithm() = default;
};

/// Why a run failed, in the host's words (IDesignerHost::GetService, RK_SERVICE_RUN_ERRORS;
/// optional). After IAlgorithm::Run() returned false the designer asks for the reason of that
/// algorithm, naming it by the IAlgorithm pointer it ran, and shows a non-empty answer in its log
/// after the failure entry, as plain text (escaped).
class IRunErrors {
public:
    /// The reason of the last failed Run() of \p algorithm ("edgewidth: no edge in the first
    /// ROI"); empty after a run that succeeded, before any run, when the host does not know, and
    /// for a pointer (or null) that is not one of the host's algorithms.
    virtual QString GetLastRunError(IAlgorithm* algorithm) = 0;

protected:
    /// Owned by the host.
    ~IRunErrors() = default;
};

/// The host's cameras (IDesignerHost::GetService, RK_SERVICE_CAMERA_MANAGER).
class ICameraManager {
public:
    /// The camera of \p cameraId (a task's station), or null with an error code in \p error.
    virtual ICamera* GetCamera(int cameraId, int* error) = 0;

protected:
    /// Owned by the host; kept alive until the designer instance is destroyed.
    ~ICameraManager() = default;
};

/// A camera that delivers frames to registered receivers.
class ICamera {
public:
    /// Registers (or replaces) the callback of a receiver. The designer never passes a null
    /// callback: to stop its frames it registers a callback of its own that ignores every frame
    /// and never touches the receiver (valid while the designer library is loaded), so a host
    /// may call whatever callback it stores. A host may still give null a meaning of its own.
    /// A replaced callback is not called after this returns.
    virtual bool SetImageCallback(void* receiver, ImageCallback callback) = 0;

protected:
    /// Owned by the host.
    ~ICamera() = default;
};

/// Version of the interfaces and records of this header. 1: the three factory exports; 2: adds
/// RkDesignerQueryAbi. A plug-in reports the version it was built with.
#define RKDESIGNER_SDK_VERSION 2

extern "C" {
/// Creates a designer instance with its window, built but hidden. Writes it to \p out and
/// returns true; with a null \p host the instance is destroyed again, \p out stays as it was
/// and the result is false. \p hostUser is stored unchanged and never dereferenced.
RKDESIGNER_EXPORT bool RkDesignerNewInstance(IDetectorUI** out, IDesignerHost* host, void* hostUser);
/// Returns true and releases nothing (kept for hosts that call it).
RKDESIGNER_EXPORT bool RkDesignerDeleteInstance();
/// Deletes an instance made by RkDesignerNewInstance, with its window.
RKDESIGNER_EXPORT bool RkDesignerDestroyInstance(IDetectorUI* instance);
/// The Qt major version and SDK version the plug-in was built with: fills both (either may be
/// null) and returns 1. Hosts call it through rkdesigner::compatible before RkDesignerNewInstance.
RKDESIGNER_EXPORT int RkDesignerQueryAbi(int* qtMajor, int* sdkVersion);
}

/// Name under which a host resolves RkDesignerNewInstance.
#define RKDESIGNER_NEW_INSTANCE_SYMBOL "RkDesignerNewInstance"
/// Name under which a host resolves RkDesignerDeleteInstance.
#define RKDESIGNER_DELETE_INSTANCE_SYMBOL "RkDesignerDeleteInstance"
/// Name under which a host resolves RkDesignerDestroyInstance.
#define RKDESIGNER_DESTROY_INSTANCE_SYMBOL "RkDesignerDestroyInstance"
/// Name under which a host resolves RkDesignerQueryAbi.
#define RKDESIGNER_QUERY_ABI_SYMBOL "RkDesignerQueryAbi"

/// Type of RkDesignerNewInstance as resolved.
using RkDesignerNewInstanceFn = bool (*)(IDetectorUI**, IDesignerHost*, void*);
/// Type of RkDesignerDeleteInstance as resolved.
using RkDesignerDeleteInstanceFn = bool (*)();
/// Type of RkDesignerDestroyInstance as resolved.
using RkDesignerDestroyInstanceFn = bool (*)(IDetectorUI*);
/// Type of RkDesignerQueryAbi as resolved.
using RkDesignerQueryAbiFn = int (*)(int*, int*);

/// Inline helpers of the host SDK.
namespace rkdesigner {

/// What a plug-in was built with. A plug-in without RkDesignerQueryAbi predates it: Qt 5, SDK 1.
struct LibraryAbi {
    int qtMajor = 5;    ///< Qt major version of the plug-in's build
    int sdkVersion = 1; ///< RKDESIGNER_SDK_VERSION of the plug-in's build
};

/// The build of the plug-in whose RkDesignerQueryAbi is given (null: a plug-in without it).
inline LibraryAbi libraryAbi(RkDesignerQueryAbiFn query)
{
    LibraryAbi abi;
    int qtMajor = 0;
    int sdkVersion = 0;
    if (query && query(&qtMajor, &sdkVersion) == 1) {
        abi.qtMajor = qtMajor;
        abi.sdkVersion = sdkVersion;
    }
    return abi;
}

/// Whether a host compiled with this header can use a plug-in of that build: the same Qt major
/// version (the records hold Qt types, and two Qt libraries in one process abort) and an SDK
/// version no older than the host's. On false, *reason (when given) says why.
inline bool compatible(const LibraryAbi& abi, QString* reason = nullptr)
{
    if (abi.qtMajor == QT_VERSION_MAJOR && abi.sdkVersion >= RKDESIGNER_SDK_VERSION)
        return true;
    if (reason)
        *reason = QStringLiteral("built for Qt %1 with SDK version %2; this host needs Qt %3 and SDK version %4 or "
                                 "later")
                      .arg(abi.qtMajor)
                      .arg(abi.sdkVersion)
                      .arg(QT_VERSION_MAJOR)
                      .arg(RKDESIGNER_SDK_VERSION);
    return false;
}

/// Loads the plug-in (if it is not loaded yet) and checks its build as above. Call it before
/// resolving and calling RkDesignerNewInstance: a plug-in of the other Qt must not be used.
inline bool compatible(QLibrary& library, QString* reason = nullptr)
{
    if (!library.isLoaded() && !library.load()) {
        if (reason)
            *reason = library.errorString();
        return false;
    }
    const auto query = reinterpret_cast<RkDesignerQueryAbiFn>(library.resolve(RKDESIGNER_QUERY_ABI_SYMBOL));
    if (compatible(libraryAbi(query), reason))
        return true;
    if (reason)
        *reason = QStringLiteral("%1 is %2").arg(library.fileName(), *reason);
    return false;
}

} // namespace rkdesigner

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
#if QT_VERSION_MAJOR >= 6
// Qt 6: QString and QList are three pointers wide, QVariant 32 bytes.
static_assert(offsetof(SolutionInfo, name) == 8, "SolutionInfo layout");
static_assert(offsetof(InspectionTaskInfo, id) == 0, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, station) == 4, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, name) == 40, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, imageName) == 88, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, imageFolder) == 112, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, workingImage) == 136, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, runImage) == 232, "InspectionTaskInfo layout");
static_assert(offsetof(AlgorithmInfo, name) == 8, "AlgorithmInfo layout");
static_assert(offsetof(AlgorithmInfo, description) == 32, "AlgorithmInfo layout");
static_assert(offsetof(AlgorithmInfo, libraryPath) == 56, "AlgorithmInfo layout");
static_assert(offsetof(AlgorithmInfo, roiNumber) == 128, "AlgorithmInfo layout");
#else
static_assert(offsetof(SolutionInfo, name) == 8, "SolutionInfo layout");
static_assert(offsetof(InspectionTaskInfo, id) == 0, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, station) == 4, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, name) == 24, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, imageName) == 40, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, imageFolder) == 48, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, workingImage) == 56, "InspectionTaskInfo layout");
static_assert(offsetof(InspectionTaskInfo, runImage) == 152, "InspectionTaskInfo layout");
static_assert(offsetof(AlgorithmInfo, name) == 8, "AlgorithmInfo layout");
static_assert(offsetof(AlgorithmInfo, description) == 16, "AlgorithmInfo layout");
static_assert(offsetof(AlgorithmInfo, libraryPath) == 24, "AlgorithmInfo layout");
static_assert(offsetof(AlgorithmInfo, roiNumber) == 48, "AlgorithmInfo layout");
#endif
#endif

#endif // RKDESIGNER_RKDESIGNER_H
