// The designer's main window: solution tree, algorithm and parameter tables, image inputs,
// result log and calibration data, bound to the host's services.
#ifndef MAINFRAME_H
#define MAINFRAME_H

#include "mainframe/latestframe.h"
#include "mainframe/livestatus.h"
#include "params/dsgalgodlg.h"
#include "params/dsgalgorithmparammgrdlg.h"
#include "params/dsgparamdlg.h"
#include "plugin/rkdesigner.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPair>
#include <QPoint>
#include <QSet>
#include <QStringList>

#include <opencv2/core.hpp>

class CDsgHistogramWnd;
class QAction;
class QLabel;
class QTableWidgetItem;
class QCloseEvent;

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
    // Rebuilds the solution tree and the window state from the host.
    bool FillSolutionTree();
    // Takes the current tree node over into currentSolution and currentTask.
    bool SyncSelection();
    // SyncSelection followed by the refresh of the views for the current task.
    bool RefreshSelection();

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
    void closeEvent(QCloseEvent* event) override;

private:
    friend class CMainFrameTestAccess;

    // Camera frame callback: copies the frame and queues it to the window's thread.
    static void cameraFrameCallback(void* receiver, const QImage& frame);
    void connectSignals();
    // Registers the frame callback with a camera (replacing an earlier registration).
    void registerCamera(ICamera* camera);
    void unregisterCameras();
    // Writes the held calibration image back and hands modifiedTasks to the host;
    // the reported form shows the outcome beside the save button.
    bool saveCalibration(bool reported);
    // Fills row `row` of the algorithm table from an algorithm (id, mark, name, ROI number).
    void fillAlgorithmRow(int row, IAlgorithm* algorithm, bool markSelected);
    void clearViews();

    // Column-0 item of the selected algorithm row (it carries the algorithm id), or null.
    QTableWidgetItem* selectedAlgorithmItem() const;
    // The current task's algorithm whose id an algorithm row item carries, or null.
    IAlgorithm* algorithmOfItem(const QTableWidgetItem* item) const;
    // The current algorithm row: no item when the table has no current row or the row has no
    // item (nothing to do); an item without algorithm when the task does not know its id.
    struct AlgorithmRow {
        QTableWidgetItem* item = nullptr;
        IAlgorithm* algorithm = nullptr;
    };
    AlgorithmRow currentAlgorithmRow() const;
    // Empties the parameter table and applies its selection and edit settings.
    void resetParamTable();
    // Writes a parameter row; the parameter id goes into column 0's item data.
    void setParamRow(int row, const QString& firstColumn, const ParamInfo& record);
    // Opens the parameter manager on the selected algorithm (0 inputs, 1 outputs).
    bool showParamManager(int direction);
    // Shows a text in a label and clears it after ms, unless a newer text replaced it.
    void showTransientText(QLabel* label, quint64& serial, const QString& text, int ms, bool repaintOnClear);
    // Export and import of the selected algorithm's input (false) or output (true) parameters.
    bool exportParams(bool outputs);
    bool importParams(bool outputs);

    Ui::MainFrame* ui = nullptr;
    void* hostUser = nullptr;
    CDsgAlgoDlg algoDlg;
    CDsgParamDlg paramDlg;
    CDsgAlgorithmParamMgrDlg paramMgrDlg;
    IDesignerHost* host = nullptr;
    ISolutionManager* solutionManager = nullptr;
    ICameraManager* cameraManager = nullptr;
    ISolution* currentSolution = nullptr;
    IInspectionTask* currentTask = nullptr;
    IAlgorithm* currentAlgorithm = nullptr;
    QLabel* statusLabel = nullptr;
    cv::Mat calibImage;
    IInspectionTask* calibTask = nullptr;
    QLabel* saveStatusLabel = nullptr;
    QStringList modifiedTasks;
    // Cameras this window registered its frame callback with; unregistered on destruction.
    QSet<ICamera*> registeredCameras;
    // Serial numbers of the transient texts, so an older timer never clears a newer text.
    quint64 statusTextSerial = 0;
    quint64 saveStatusSerial = 0;

    // Live tuning (mainframe_live.cpp): auto run, run time and frame rate, histogram window.
    void setUpLiveTuning();
    void setAutoRun(bool on);
    // Runs the selected algorithm row's algorithm through OnRunAlgo when auto run is on, not
    // held back, and there are a task, an algorithm row and a working image; true if it ran.
    bool autoRun();
    void onAlgorithmSelectionChanged();
    // Shows an image in gv_input and in the histogram window, if that is open.
    bool showInputImage(const cv::Mat& image);
    void followInputImage(const cv::Mat& image);
    void followInputImage(const QImage& image);
    void showHistogram();
    // Counts a camera frame that was run live and refreshes the frame-rate text when due.
    void countLiveFrame();
    void showRunTime(qint64 nanoseconds);

    CDsgHistogramWnd* histogramWnd = nullptr; // created on first use, owned as a child window
    QLabel* runTimeLabel = nullptr;
    QLabel* frameRateLabel = nullptr;
    rk::LatestFrame pendingFrame;
    rk::FrameRateMeter frameRate;
    QElapsedTimer liveClock;
    bool autoRunHeld = false; // set while an operation runs by itself (">") or the tree refreshes
    bool runInProgress = false;
    // The algorithm row (row, algorithm id) seen last, so only a change of row triggers a run.
    QPair<int, int> seenAlgorithmRow{-1, -1};
};

#endif // MAINFRAME_H
