// SPDX-License-Identifier: Apache-2.0
// Construction, binding to the host, status text, save triggers and camera frames.
#include "mainframe/mainframe.h"

#include "imaging/cameraframe.h"
#include "imaging/framerecorder.h"
#include "imaging/viewerhelpers.h"
#include "mainframe/algorithmpanel.h"
#include "mainframe/livelog.h"
#include "mainframe/livepanel.h"
#include "mainframe/parampanel.h"
#include "mainframe/runlog.h"
#include "mainframe/tuningtools.h"
#include "params/paramformat.h"
#include "resources/rkresources.h"
#include "ui_mainframe.h"

#include <QAction>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStatusBar>

namespace {
const char* const kSaveActionName = "action_save";
const char* const kSaveButtonName = "m_pbSaveBtn";

// Initial pane sizes in pixels: a narrow explorer, images above the tables, viewers above the log.
constexpr int kTreePaneWidth = 230;
constexpr int kWorkPaneWidth = 730;
constexpr int kImagesPaneHeight = 440;
constexpr int kTablesPaneHeight = 190;
constexpr int kViewersHeight = 290;
constexpr int kListAndLogHeight = 140;
} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    rkInitResources();
    rk::registerParamMetaTypes();
    ui = new Ui::MainFrame;
    ui->setupUi(this);

    setContextMenuPolicy(Qt::NoContextMenu);
    setWindowIcon(QIcon(QStringLiteral(":/img/resource/app.png")));
    statusLabel = new QLabel(this);
    ui->statusBar->addWidget(statusLabel, 0);
    saveStatusLabel = ui->label_SaveStatus;
    saveStatus = std::make_unique<rk::TransientText>(saveStatusLabel);
    algorithmPanel = std::make_unique<rk::AlgorithmPanel>(ui->tableWidget_2, statusLabel, context, this);
    paramPanel = std::make_unique<rk::ParamPanel>(ui->tableWidget, context);

    connectSignals();
    ui->treeWidget->setStyleSheet(QStringLiteral("QTreeWidget::item{height:30px}"));
    ui->listWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->gv_input->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->gv_input->readoutLabel = ui->label_pixel_info;

    ui->splitter_3->setSizes({kTreePaneWidth, kWorkPaneWidth});
    ui->splitter_2->setSizes({kImagesPaneHeight, kTablesPaneHeight});
    ui->splitter->setSizes({kViewersHeight, kListAndLogHeight});
    // Older entries leave the top of the log once it holds its capacity.
    ui->textEdit->document()->setMaximumBlockCount(rk::kRunLogCapacity);
    setUpLiveTuning();
    setUpVerdicts();
    setUpRecording();
}

CMainFrame::~CMainFrame()
{
    // No camera may call back into a destroyed window.
    cameraFeed.stop();
    // The panels go first: they hold the dialogs and work on the form's tables. Live tuning
    // follows the algorithm panel, so it goes before it.
    livePanel.reset();
    runLog.reset(); // lays out a batch still open while the log exists
    paramPanel.reset();
    algorithmPanel.reset();
    saveStatus.reset();
    delete statusLabel;
    statusLabel = nullptr;
    delete ui;
    ui = nullptr;
}

void CMainFrame::connectSignals()
{
    connect(ui->treeWidget, &QTreeWidget::itemClicked, this, &CMainFrame::OnTreeItemClick);
    // The panels run their tables' menus; the window follows what they report.
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgRunRequested, this, &CMainFrame::OnRunAlgo);
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgAlgorithmRowChanged, this,
            &CMainFrame::OnInitCurrentAlgoParam);
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgRelyOnUpdated, this, &CMainFrame::markCurrentTaskModified);
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgShowStatus, this, &CMainFrame::OnShowStatus);
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgRecordsChanged, this, &CMainFrame::markChanged);
    connect(paramPanel.get(), &rk::ParamPanel::sgRecordsChanged, this, &CMainFrame::markChanged);
    connect(paramPanel.get(), &rk::ParamPanel::sgParamEditStarting, this, &CMainFrame::writeBackCalibration);
    connect(paramPanel.get(), &rk::ParamPanel::sgParamEditFinished, this, &CMainFrame::markCalibTaskModified);
    connect(paramPanel.get(), &rk::ParamPanel::sgValuesWritten, this, &CMainFrame::markCalibTaskModified);
    connect(ui->tableWidget, &QTableWidget::cellChanged, this, &CMainFrame::OnCellChanged);
    connect(ui->tableWidget, &QTableWidget::cellClicked, this, &CMainFrame::OnCellClicked);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &CMainFrame::OnListItemClick);
    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this, &CMainFrame::OnListItemDoubleClick);
    connect(ui->listWidget, &QWidget::customContextMenuRequested, this, &CMainFrame::OnListWidgetPopMenu);
    connect(ui->gv_input, &QWidget::customContextMenuRequested, this, &CMainFrame::OnGvInputWidgetPopMenu);
    connect(ui->pushButton_5, &QPushButton::clicked, this, &CMainFrame::OnClearResult);
    connect(ui->pushButton_8, &QPushButton::clicked, this, &CMainFrame::OnSnapImage);
    connect(ui->m_pbSaveBtn, &QPushButton::clicked, this, &CMainFrame::OnTrigger);
    connect(this, &CMainFrame::sgShowStatus, this, &CMainFrame::OnShowStatus);
    connect(ui->pushButton_next, &QPushButton::clicked, this, &CMainFrame::OnNextBtnClick);
    connect(ui->gv_input, &rkImgViewer::imgScaled, ui->gv_output, &rkImgViewer::scaleImg);
    connect(ui->gv_input, &rkImgViewer::imgMoved, ui->gv_output, &rkImgViewer::moveImg);
    connect(ui->gv_output, &rkImgViewer::imgScaled, ui->gv_input, &rkImgViewer::scaleImg);
    connect(ui->gv_output, &rkImgViewer::imgMoved, ui->gv_input, &rkImgViewer::moveImg);
    connect(ui->gv_output, &rkImgViewer::pixelSelected, ui->gv_input, &rkImgViewer::selectPixel);
    connect(this, &CMainFrame::sgShowCameraImage, this, &CMainFrame::OnShowCameraImage);
    // The feed signals on the camera's thread; the window's own signal queues the frame over.
    connect(&cameraFeed, &rk::CameraFeed::frameReady, this, &CMainFrame::sgShowCameraImage, Qt::DirectConnection);
    connect(ui->pushButton_stopCapture, &QPushButton::clicked, this, &CMainFrame::stopCapture);
    connect(&cameraFeed, &rk::CameraFeed::runningChanged, ui->pushButton_stopCapture, &QPushButton::setEnabled);
    connect(paramPanel.get(), &rk::ParamPanel::sgShowStatus, this, &CMainFrame::OnShowStatus);
}

bool CMainFrame::BindHost(IDesignerHost* newHost, void* newHostUser)
{
    if (!newHost)
        return false;
    context.host = newHost;
    context.hostUser = newHostUser;

    void* service = nullptr;
    newHost->GetService(RK_SERVICE_SOLUTION_MANAGER, &service);
    solutionManager = static_cast<ISolutionManager*>(service);
    if (!solutionManager)
        return false;

    service = nullptr;
    newHost->GetService(RK_SERVICE_CAMERA_MANAGER, &service);
    cameraManager = static_cast<ICameraManager*>(service);
    if (!cameraManager)
        return false;
    loadLimitsOnce();
    return true;
}

void CMainFrame::OnShowStatus(QString text) { ui->statusBar->showMessage(text); }

void CMainFrame::setReadOnly(bool readOnly)
{
    if (!readOnlyLabel) {
        readOnlyLabel = new QLabel(tr("只读"), this);
        readOnlyLabel->setObjectName(QStringLiteral("label_ReadOnly"));
        ui->statusBar->addPermanentWidget(readOnlyLabel);
    }
    readOnlyLabel->setVisible(readOnly);
    ui->m_pbSaveBtn->setEnabled(!readOnly);
}

bool CMainFrame::OnMainMenuTrigger(QAction* pAction)
{
    if (!pAction || pAction->objectName() != QLatin1String(kSaveActionName))
        return false;
    return saveCalibration(false);
}

void CMainFrame::OnTrigger()
{
    const QObject* origin = sender();
    if (!origin || origin->objectName() != QLatin1String(kSaveButtonName))
        return;
    saveCalibration(true);
}

void CMainFrame::OnShowCameraImage(QImage img)
{
    // The newest pending frame, which may be newer than the one signalled; a frame handed in
    // directly is taken over here.
    bool fromStoppedCamera = false;
    std::optional<rk::OwnedFrame> pending = cameraFeed.take(&fromStoppedCamera);
    if (fromStoppedCamera)
        return; // sent before its camera was stopped: neither stored nor shown
    const rk::OwnedFrame frame = pending ? std::move(*pending) : rk::takeOverFrame(img);
    // A frame that arrives with no current task is shown but stored nowhere.
    InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (info) {
        info->workingImage = frame.mat;
        imageNames.remember(frame.mat, tr("相机图像"));
    }
    showImageInViewer(&frame.image, ui->gv_input);
    if (info)
        recorder->offer(frame.mat);
    livePanel->followInputImage(frame.mat);
    const QScopedValueRollback<bool> cameraRun(runOfCameraFrame, true);
    if (info && livePanel->cameraFrameShown())
        countLiveVerdict();
}

quint64 CMainFrame::droppedCameraFrames() const { return cameraFeed.dropped(); }

bool CMainFrame::OnSnapImage()
{
    if (!context.currentTask || !cameraManager)
        return false;
    const InspectionTaskInfo* info = context.currentTask->GetInfo();
    if (!info)
        return false;
    int error = 0;
    ICamera* camera = cameraManager->GetCamera(info->station, &error);
    if (!camera)
        return false;
    // Every press registers: a camera that sends one frame per registration sends the next.
    cameraFeed.start(camera, info->station);
    return true;
}

void CMainFrame::stopCapture()
{
    cameraFeed.stop();
    OnShowStatus(tr("已停止拍摄"));
}

void CMainFrame::followStation()
{
    // Without a task there is no station to choose: frames are shown and stored nowhere.
    const InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (info)
        cameraFeed.keepStation(info->station);
}
