// Test-only window access: reaches CMainFrame's members and form through its friend class.
#ifndef RK_MAINFRAMEACCESS_H
#define RK_MAINFRAMEACCESS_H

#include "mainframe/mainframe.h"
#include "ui_mainframe.h"

class CMainFrameTestAccess {
public:
    static Ui::MainFrame* ui(CMainFrame& w) { return w.ui; }
    static ISolution*& currentSolution(CMainFrame& w) { return w.currentSolution; }
    static IInspectionTask*& currentTask(CMainFrame& w) { return w.currentTask; }
    static IAlgorithm*& currentAlgorithm(CMainFrame& w) { return w.currentAlgorithm; }
    static IInspectionTask*& calibTask(CMainFrame& w) { return w.calibTask; }
    static cv::Mat& calibImage(CMainFrame& w) { return w.calibImage; }
    static QStringList& modifiedTasks(CMainFrame& w) { return w.modifiedTasks; }
    static QLabel* statusLabel(CMainFrame& w) { return w.statusLabel; }
    static QLabel* saveStatusLabel(CMainFrame& w) { return w.saveStatusLabel; }
    static ISolutionManager* solutionManager(CMainFrame& w) { return w.solutionManager; }
    static ICameraManager* cameraManager(CMainFrame& w) { return w.cameraManager; }
    static IDesignerHost* host(CMainFrame& w) { return w.host; }
    static CDsgAlgoDlg& algoDlg(CMainFrame& w) { return w.algoDlg; }
    static CDsgParamDlg& paramDlg(CMainFrame& w) { return w.paramDlg; }
    static CDsgAlgorithmParamMgrDlg& paramMgrDlg(CMainFrame& w) { return w.paramMgrDlg; }
    static rk::LatestFrame& pendingFrame(CMainFrame& w) { return w.pendingFrame; }
};

#endif // RK_MAINFRAMEACCESS_H
