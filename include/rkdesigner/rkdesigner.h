// SPDX-License-Identifier: Apache-2.0
// Host SDK of the RkDesigner plug-in: the exports, the detector UI interface, the host
// interfaces the designer calls and the records they hand out. A host includes only this
// header (it pulls in rkparaminfo.h) and links nothing of the designer but its three exports.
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

#if defined(_WIN32)
#define RKDESIGNER_EXPORT __declspec(dllexport)
#else
#define RKDESIGNER_EXPORT __attribute__((visibility("default")))
#endif

class ISolution;
class IInspectionTask;
class IAlgorithm;
class ICamera;

// Frame callback of a camera; may be called on a thread of the camera.
using ImageCallback = void (*)(void* receiver, const QImage& frame);

// Service kinds of IDesignerHost::GetService.
enum RkServiceKind : int {
    RK_SERVICE_SOLUTION_MANAGER = 0,
    RK_SERVICE_CAMERA_MANAGER = 1,
    /// Optional: an IRunErrors that says why an algorithm's last run failed. A host without it
    /// answers false, and the designer's log shows its entry of a failed run as it always did.
    RK_SERVICE_RUN_ERRORS = 2
};

struct SolutionInfo {
    qint32 reserved0 = 0;
    qint32 reserved1 = 0;
    QString name;
};

struct InspectionTaskInfo {
    qint32 id = 0;      // written by the designer from IInspectionTask::GetId
    qint32 station = 0; // station number, also the camera id
    qint32 reserved0 = 0;
    qint32 reserved1 = 0;
    QString reserved2;
    QString name;
    QString reserved3;
    QString imageName;    // file name of the image last shown
    QString imageFolder;  // folder the image file dialog opens in
    cv::Mat workingImage; // the image the algorithms see
    cv::Mat runImage;     // the image of the current run
};

struct AlgorithmInfo {
    qint32 reserved0 = 0;
    qint32 reserved1 = 0;
    QString name;
    QString description;
    QString libraryPath;
    QString reserved2;
    QString reserved3;
    qint32 roiNumber = 0;
    qint32 reserved4 = 0;
};

class IDetectorUI {
public:
    virtual bool Init() = 0;
    virtual bool Exit() = 0;
    virtual bool ShowDesigner() = 0;
    virtual bool SetOptions(QVariantMap options) = 0;

protected:
    ~IDetectorUI() = default;
};

class IDesignerHost {
public:
    virtual bool GetService(int kind, void** service) = 0;
    virtual bool SaveCalibration(const QStringList& taskNames) = 0;

protected:
    ~IDesignerHost() = default;
};

class ISolutionManager {
public:
    virtual ISolution* GetSolution(int id) = 0;
    virtual int EnumSolutions(ISolution** solutions, int capacity) = 0;
    virtual bool SetRunSolution(int id) = 0;
    virtual ISolution* GetRunSolution() = 0;

protected:
    ~ISolutionManager() = default;
};

class ISolution {
public:
    virtual IInspectionTask* FindTask(const QString& name) = 0;
    virtual IInspectionTask* GetTask(int id) = 0;
    virtual QStringList GetTaskNames() = 0;
    virtual SolutionInfo* GetInfo() = 0;
    virtual int GetId() = 0;
    virtual void Enter() = 0;
    virtual void Leave() = 0;

protected:
    ~ISolution() = default;
};

class IInspectionTask {
public:
    virtual IAlgorithm* CreateAlgorithm(const AlgorithmInfo& info, bool notify) = 0;
    virtual bool DeleteAlgorithm(int id) = 0;
    virtual IAlgorithm* GetAlgorithm(int id) = 0;
    virtual int EnumAlgorithms(IAlgorithm** algorithms, int capacity) = 0;
    virtual InspectionTaskInfo* GetInfo() = 0;
    virtual int GetId() = 0;
    virtual bool SetSelectedAlgorithm(int id) = 0;
    virtual IAlgorithm* GetSelectedAlgorithm() = 0;

protected:
    ~IInspectionTask() = default;
};

class IAlgorithm {
public:
    virtual void SetInfo(const AlgorithmInfo& info) = 0;
    virtual AlgorithmInfo* GetInfo() = 0;
    virtual ParamInfo* AddInputParam(const ParamInfo& param, bool notify) = 0;
    virtual bool DeleteInputParam(int id) = 0;
    virtual ParamInfo* GetInputParam(int id) = 0;
    virtual ParamInfo* FindInputParam(const QString& name) = 0;
    virtual int EnumInputParams(ParamInfo** params, int capacity) = 0;
    virtual ParamInfo* AddOutputParam(const ParamInfo& param, bool notify) = 0;
    virtual bool DeleteOutputParam(int id) = 0;
    virtual ParamInfo* FindOutputParam(const QString& name) = 0;
    virtual int EnumOutputParams(ParamInfo** params, int capacity) = 0;
    virtual int GetId() = 0;
    virtual bool LoadAlgorithmLibrary(const QString& key) = 0;
    virtual void FinishLoad() = 0;
    virtual bool Run() = 0;
    virtual bool ImportInputParams(const QJsonArray& params) = 0;
    virtual QByteArray ExportInputParams() = 0;
    virtual bool ImportOutputParams(const QJsonArray& params) = 0;
    virtual QByteArray ExportOutputParams() = 0;
    virtual bool SwapParams(int firstId, int secondId) = 0;
    virtual void UpdateRelyOnAlgo(QStringList& updated) = 0;

protected:
    ~IAlgorithm() = default;
};

/**
 * Why a run failed, in the host's words (service kind RK_SERVICE_RUN_ERRORS, optional).
 *
 * After IAlgorithm::Run() returned false the designer asks for the reason of that algorithm,
 * naming it by the IAlgorithm pointer it ran, and shows a non-empty answer in its log after the
 * failure entry. The designer treats the text as plain text and escapes it.
 */
class IRunErrors {
public:
    /**
     * @param algorithm an algorithm the host handed out; any other pointer, or null, answers empty.
     * @return the reason of the algorithm's last failed Run() ("edgewidth: no edge in the first
     *         ROI"); empty after a run that succeeded, before any run, or when the host does not know.
     */
    virtual QString GetLastRunError(IAlgorithm* algorithm) = 0;

protected:
    ~IRunErrors() = default;
};

class ICameraManager {
public:
    virtual ICamera* GetCamera(int cameraId, int* error) = 0;

protected:
    ~ICameraManager() = default;
};

class ICamera {
public:
    // Registers (or replaces) the callback of a receiver. The designer never passes a null
    // callback: to stop its frames it registers a callback of its own that ignores every frame
    // and never touches the receiver (valid while the designer library is loaded), so a host
    // may call whatever callback it stores. A host may still give null a meaning of its own.
    virtual bool SetImageCallback(void* receiver, ImageCallback callback) = 0;

protected:
    ~ICamera() = default;
};

// Version of the interfaces and records of this header. 1: the three factory exports; 2: adds
// RkDesignerQueryAbi. A plug-in reports the version it was built with.
#define RKDESIGNER_SDK_VERSION 2

extern "C" {
RKDESIGNER_EXPORT bool RkDesignerNewInstance(IDetectorUI** out, IDesignerHost* host, void* hostUser);
RKDESIGNER_EXPORT bool RkDesignerDeleteInstance();
// Deletes an instance made by RkDesignerNewInstance, with its window.
RKDESIGNER_EXPORT bool RkDesignerDestroyInstance(IDetectorUI* instance);
// The Qt major version and SDK version the plug-in was built with: fills both (either may be
// null) and returns 1. Hosts call it through rkdesigner::compatible before RkDesignerNewInstance.
RKDESIGNER_EXPORT int RkDesignerQueryAbi(int* qtMajor, int* sdkVersion);
}

// Names under which a host resolves the exports.
#define RKDESIGNER_NEW_INSTANCE_SYMBOL "RkDesignerNewInstance"
#define RKDESIGNER_DELETE_INSTANCE_SYMBOL "RkDesignerDeleteInstance"
#define RKDESIGNER_DESTROY_INSTANCE_SYMBOL "RkDesignerDestroyInstance"
#define RKDESIGNER_QUERY_ABI_SYMBOL "RkDesignerQueryAbi"

using RkDesignerNewInstanceFn = bool (*)(IDetectorUI**, IDesignerHost*, void*);
using RkDesignerDeleteInstanceFn = bool (*)();
using RkDesignerDestroyInstanceFn = bool (*)(IDetectorUI*);
using RkDesignerQueryAbiFn = int (*)(int*, int*);

namespace rkdesigner {

// What a plug-in was built with. A plug-in without RkDesignerQueryAbi predates it: Qt 5, SDK 1.
struct LibraryAbi {
    int qtMajor = 5;
    int sdkVersion = 1;
};

// The build of the plug-in whose RkDesignerQueryAbi is given (null: a plug-in without it).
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

// Whether a host compiled with this header can use a plug-in of that build: the same Qt major
// version (the records hold Qt types, and two Qt libraries in one process abort) and an SDK
// version no older than the host's. On false, *reason (when given) says why.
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

// Loads the plug-in (if it is not loaded yet) and checks its build as above. Call it before
// resolving and calling RkDesignerNewInstance: a plug-in of the other Qt must not be used.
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
