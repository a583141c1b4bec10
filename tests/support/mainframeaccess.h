// SPDX-License-Identifier: Apache-2.0
// Test-only window access: reaches what CMainFrame itself holds (its form, host services,
// selection and calibration bookkeeping) through its friend class. The tables are reached
// through the window's panels.
#ifndef TESTS_SUPPORT_MAINFRAMEACCESS_H
#define TESTS_SUPPORT_MAINFRAMEACCESS_H

#include "imaging/framerecorder.h"
#include "mainframe/algorithmpanel.h"
#include "mainframe/mainframe.h"
#include "mainframe/parampanel.h"
#include "ui_mainframe.h"

class CMainFrameTestAccess {
public:
    static Ui::MainFrame* ui(CMainFrame& w) { return w.ui; }
    static rk::FrameRecorder* recorder(CMainFrame& w) { return w.recorder.get(); }
    static rk::TuningTools* tuningTools(CMainFrame& w) { return w.tuningTools.get(); }
    static rk::ParamPanel* paramPanelOf(CMainFrame& w) { return w.paramPanel.get(); }
    static ISolution*& currentSolution(CMainFrame& w) { return w.currentSolution; }
    static IInspectionTask*& currentTask(CMainFrame& w) { return w.context.currentTask; }
    static IInspectionTask*& calibTask(CMainFrame& w) { return w.calibTask; }
    static cv::Mat& calibImage(CMainFrame& w) { return w.calibImage; }
    static QStringList& modifiedTasks(CMainFrame& w) { return w.modifiedTasks; }
    static QLabel* statusLabel(CMainFrame& w) { return w.statusLabel; }
    static QLabel* saveStatusLabel(CMainFrame& w) { return w.saveStatusLabel; }
    static ISolutionManager* solutionManager(CMainFrame& w) { return w.solutionManager; }
    static ICameraManager* cameraManager(CMainFrame& w) { return w.cameraManager; }
    static IDesignerHost* host(CMainFrame& w) { return w.context.host; }
    static rk::NewestFrame<rk::OwnedFrame>& pendingCameraFrame(CMainFrame& w) { return w.cameraFeed.pendingFrames(); }
};

#endif // TESTS_SUPPORT_MAINFRAMEACCESS_H
