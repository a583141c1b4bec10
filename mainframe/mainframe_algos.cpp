// Algorithm table and parameter table: menus and the operations behind them.
#include "mainframe/mainframe.h"

bool CMainFrame::OnParamPopMenu(const QPoint&) { return false; }
bool CMainFrame::OnAddAlgo() { return false; }
bool CMainFrame::OnEditAlgo() { return false; }
bool CMainFrame::OnDeleteAlgo() { return false; }
bool CMainFrame::OnSetAlgo() { return false; }
bool CMainFrame::OnSetOutParam() { return false; }
bool CMainFrame::OnSelectAlgo() { return false; }
bool CMainFrame::OnAddParam() { return false; }
bool CMainFrame::OnDeleteParam() { return false; }
bool CMainFrame::OnEditParam() { return false; }
bool CMainFrame::OnInitCurrentAlgoParam() { return false; }
bool CMainFrame::OnUpdateRelyOnAlgo() { return false; }
bool CMainFrame::OnParamListPopMenu(const QPoint&) { return false; }
void CMainFrame::OnCellChanged(int, int) {}
void CMainFrame::OnCellClicked(int, int) {}
