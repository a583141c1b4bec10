// SPDX-License-Identifier: Apache-2.0
// Host SDK of the RkDesigner plug-in: the exports, the detector UI interface, the host
// interfaces the designer calls and the records they hand out. A host includes only this
// header (it pulls in rkparaminfo.h) and links nothing of the designer but its three exports.
#ifndef RKDESIGNER_RKDESIGNER_H
#define RKDESIGNER_RKDESIGNER_H

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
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
enum RkServiceKind : int { RK_SERVICE_SOLUTION_MANAGER = 0, RK_SERVICE_CAMERA_MANAGER = 1 };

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

extern "C" {
RKDESIGNER_EXPORT bool RkDesignerNewInstance(IDetectorUI** out, IDesignerHost* host, void* hostUser);
RKDESIGNER_EXPORT bool RkDesignerDeleteInstance();
// Deletes an instance made by RkDesignerNewInstance, with its window.
RKDESIGNER_EXPORT bool RkDesignerDestroyInstance(IDetectorUI* instance);
}

// Names under which a host resolves the exports.
#define RKDESIGNER_NEW_INSTANCE_SYMBOL "RkDesignerNewInstance"
#define RKDESIGNER_DELETE_INSTANCE_SYMBOL "RkDesignerDeleteInstance"
#define RKDESIGNER_DESTROY_INSTANCE_SYMBOL "RkDesignerDestroyInstance"

using RkDesignerNewInstanceFn = bool (*)(IDetectorUI**, IDesignerHost*, void*);
using RkDesignerDeleteInstanceFn = bool (*)();
using RkDesignerDestroyInstanceFn = bool (*)(IDetectorUI*);

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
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

#endif // RKDESIGNER_RKDESIGNER_H
