// SPDX-License-Identifier: Apache-2.0
// The designer's main window: solution tree, image inputs, result log and calibration data,
// bound to the host's services. Its algorithm and parameter tables are panels that it owns;
// the slots of the tables forward to them.
#ifndef MAINFRAME_MAINFRAME_H
#define MAINFRAME_MAINFRAME_H

#include "imaging/camerafeed.h"
#include "mainframe/imagenames.h"
#include "mainframe/savestate.h"
#include "mainframe/transienttext.h"
#include "mainframe/windowcontext.h"
#include "verdict/limitsfile.h"
#include "verdict/validation.h"
#include <rkdesigner/rkdesigner.h>

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <opencv2/core.hpp>

#include <memory>

namespace rk {
class AlgorithmPanel;
class CDsgLimitsDlg;
class CDsgValidateWnd;
class FrameRecorder;
class LiveLog;
class LivePanel;
class ParamPanel;
class TuningTools;
class VerdictBadge;
} // namespace rk
class QPushButton;
class QAction;
class QLabel;

namespace Ui {
class MainFrame;
}

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Takes the host's solution and camera managers; false if the host or a service is missing.
    bool BindHost(IDesignerHost* host, void* hostUser);
    // Camera frames replaced by a newer one before the window took them.
    quint64 droppedCameraFrames() const;
    // Rebuilds the solution tree and the window state from the host.
    bool FillSolutionTree();
    // Takes the current tree node over into currentSolution and currentTask.
    bool SyncSelection();
    // SyncSelection followed by the refresh of the views for the current task.
    bool RefreshSelection();

    // The options of the designer this window belongs to, handed to its dialogs; not owned,
    // null reads the defaults.
    void setOptions(const rk::DesignerOptions* options) { context.options = options; }
    // Read-only: "只读" in the status bar and "保存" disabled; the host would refuse a save.
    void setReadOnly(bool readOnly);

    // The algorithm table and the parameter table; the slots of both forward to them.
    rk::AlgorithmPanel* algorithms() const { return algorithmPanel.get(); }
    rk::ParamPanel* params() const { return paramPanel.get(); }

    // The limits file used from now on (read at once) instead of limits.json in the current
    // directory; a host names it with SetOptions' "limitsFile".
    void setLimitsFile(const QString& path);
    const rk::LimitsFile& limits() const { return limitsFile; }
    // The limits dialog, made on first use.
    rk::CDsgLimitsDlg& limitsDialog();
    // Opens the limits of the selected algorithm row; false without a task or algorithm.
    bool editLimits();
    // The verdict of the last run (None without limits), and the live counts over camera frames.
    rk::Verdict lastVerdict() const { return lastRunVerdict; }
    const rk::LiveCounts& liveVerdicts() const { return liveCounts; }
    // The validation window ("批量验证"), made and shown on first use; null before.
    rk::CDsgValidateWnd* validationWindow() const { return validateWnd; }
    rk::CDsgValidateWnd* showValidation();

signals:
    void sgShowStatus(QString text);
    void sgShowCameraImage(QImage img);

public slots:
    void OnShowStatus(QString text);
    bool OnTreeItemClick();
    bool OnBatchLoadImage(bool bReLoad = true);
    bool OnCopyFileTitle();
    bool OnSnapImage();
    bool OnParamPopMenu(const QPoint& pos);
    bool OnAddAlgo();
    bool OnEditAlgo();
    bool OnDeleteAlgo();
    bool OnSetAlgo();
    bool OnSetOutParam();
    bool OnRunAlgo();
    bool OnSelectAlgo();
    bool OnListWidgetPopMenu(const QPoint& pos);
    bool OnGvInputWidgetPopMenu(const QPoint& pos);
    bool OnListItemClick();
    bool OnListItemDoubleClick();
    void OnClearResult();
    bool OnMainMenuTrigger(QAction* pAction);
    void OnTrigger();
    bool OnAddParam();
    bool OnDeleteParam();
    bool OnEditParam();
    bool OnInitCurrentAlgoParam();
    bool OnImportParam();
    bool OnExportParam();
    bool OnImportOutParam();
    bool OnExportOutParam();
    bool OnUpdateRelyOnAlgo();
    bool OnParamListPopMenu(const QPoint& pos);
    bool OnSetRunSolution();
    void OnCellChanged(int row, int column);
    void OnCellClicked(int row, int column);
    bool OnNextBtnClick();
    void OnShowCameraImage(QImage img);

protected:
    // Closing while edits are not saved asks whether to save them; a kept close stores the
    // window's state in the settings file.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class CMainFrameTestAccess;

    // Unsaved edits and the window's kept state (mainframe_state.cpp).
    void markChanged();
    void showSaveState();
    // Asks about unsaved edits; true if the window may close (saved, or not to be saved).
    bool confirmClose();
    void storeWindowState();
    void restoreWindowGeometry();
    // Expands the kept nodes and makes the kept node current, where the tree still has them.
    void restoreTreeState();

    void connectSignals();
    // "停止拍摄": the cameras stop streaming into the window; the last frame stays the working image.
    void stopCapture();
    // Only the camera of the current task's station streams into the window.
    void followStation();
    // Writes the held calibration image back and hands modifiedTasks to the host;
    // the reported form shows the outcome beside the save button.
    bool saveCalibration(bool reported);
    // Before a parameter is edited: the dialog must see the held calibration image.
    void writeBackCalibration();
    // A parameter edit marks the calibration task, an update of related algorithms the current task.
    void markCalibTaskModified();
    void markCurrentTaskModified();
    void clearViews();
    // One message naming the chosen files that did not read as images.
    void showUnreadableFiles(const QStringList& names);

    Ui::MainFrame* ui = nullptr;
    // The host, the host's second pointer and the current task, as the panels read them.
    rk::WindowContext context;
    ISolutionManager* solutionManager = nullptr;
    ICameraManager* cameraManager = nullptr;
    ISolution* currentSolution = nullptr;
    QLabel* statusLabel = nullptr;
    cv::Mat calibImage;
    IInspectionTask* calibTask = nullptr;
    QLabel* saveStatusLabel = nullptr;
    QLabel* readOnlyLabel = nullptr; // "只读" while the host's data is read-only
    QStringList modifiedTasks;
    rk::SaveState saveState;
    bool windowStateRestored = false;
    // Names of the images the window put into tasks, for the result log.
    rk::ImageNames imageNames;
    // The cameras that stream into the window and the newest frame not yet taken; its frames
    // reach OnShowCameraImage through sgShowCameraImage. Stopped on destruction.
    rk::CameraFeed cameraFeed{this};
    // The outcome of a save beside the save button, cleared after a while.
    std::unique_ptr<rk::TransientText> saveStatus;
    std::unique_ptr<rk::AlgorithmPanel> algorithmPanel;
    std::unique_ptr<rk::ParamPanel> paramPanel;

    // Live tuning (mainframe_live.cpp): the panel of auto run, run time and frame rate and the
    // histogram window, and the measuring tools over gv_input.
    void setUpLiveTuning();
    std::unique_ptr<rk::LivePanel> livePanel;
    // The result log's writer: entries of runs that camera frames start are laid out in batches.
    std::unique_ptr<rk::LiveLog> runLog;
    // True while a camera frame's auto run goes on.
    bool runOfCameraFrame = false;
    // The line profile and ROI outlines over gv_input (tuningtools.h).
    std::unique_ptr<rk::TuningTools> tuningTools;

    // Recording (mainframe_record.cpp): "录制" keeps the shown camera frames as an image set.
    void setUpRecording();
    // "保存当前图片...": the working image into a PNG file the user names; false if none was written.
    bool saveWorkingImage();
    void setRecording(bool on);
    // A change of task ends a recording.
    void followRecordingTask();
    void showRecordCounts();
    std::unique_ptr<rk::FrameRecorder> recorder;
    QLabel* recordLabel = nullptr;
    IInspectionTask* recordingTask = nullptr; // the task a recording was started on

    // Verdicts (mainframe_verdict.cpp): limits, the badge over gv_output, live counts.
    void setUpVerdicts();
    // Reads limits.json of the current directory on the first binding, unless a file was named.
    void loadLimitsOnce();
    void reportBrokenLimits();
    // Judges a run of algorithm, shows the badge and returns the log part (empty: no verdict).
    QString judgeRun(IAlgorithm* algorithm, bool succeeded, const QList<rk::JudgedOutput>& outputs);
    void countLiveVerdict();
    // The validation window follows the current task and algorithm row.
    void followValidationTarget();
    // A row of the validation window clicked: its image becomes the working image and runs.
    void showValidatedImage(const QString& path);
    // After an accepted edit or a change of limits, when "修改后自动验证" is on.
    void autoValidate();

    rk::LimitsFile limitsFile;
    bool limitsLoaded = false;
    rk::CDsgLimitsDlg* limitsDlg = nullptr; // created on first use, owned as a child window
    rk::VerdictBadge* verdictBadge = nullptr;
    QPushButton* liveCountsButton = nullptr;
    rk::LiveCounts liveCounts;
    rk::Verdict lastRunVerdict = rk::Verdict::None;
    rk::CDsgValidateWnd* validateWnd = nullptr; // created on first use, owned as a child window
    bool validationRunning = false;
};

#endif // MAINFRAME_MAINFRAME_H
