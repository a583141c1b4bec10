// Image inputs, running algorithms and the result log.
#include "mainframe/mainframe.h"

bool CMainFrame::OnBatchLoadImage(bool) { return false; }
bool CMainFrame::OnCopyFileTitle() { return false; }
bool CMainFrame::OnRunAlgo() { return false; }
bool CMainFrame::OnListWidgetPopMenu(const QPoint&) { return false; }
bool CMainFrame::OnListItemClick() { return false; }
bool CMainFrame::OnListItemDoubleClick() { return false; }
void CMainFrame::OnClearResult() {}
bool CMainFrame::OnNextBtnClick() { return false; }
