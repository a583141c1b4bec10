// Calibration image promotion, saving, and parameter import/export.
#include "mainframe/mainframe.h"

bool CMainFrame::OnGvInputWidgetPopMenu(const QPoint&) { return false; }
bool CMainFrame::saveCalibration(bool) { return false; }
bool CMainFrame::OnImportParam() { return false; }
bool CMainFrame::OnExportParam() { return false; }
bool CMainFrame::OnImportOutParam() { return false; }
bool CMainFrame::OnExportOutParam() { return false; }
