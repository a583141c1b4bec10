// SPDX-License-Identifier: Apache-2.0
// The window's slots of the algorithm table and the parameter table: each forwards to its panel.
#include "mainframe/mainframe.h"

#include "mainframe/algorithmpanel.h"
#include "mainframe/parampanel.h"

bool CMainFrame::OnParamPopMenu(const QPoint&) { return algorithmPanel->popMenu(); }

bool CMainFrame::OnAddAlgo() { return algorithmPanel->addAlgorithm(); }

bool CMainFrame::OnEditAlgo() { return algorithmPanel->editAlgorithm(); }

bool CMainFrame::OnDeleteAlgo() { return algorithmPanel->deleteAlgorithm(); }

bool CMainFrame::OnSetAlgo() { return algorithmPanel->showParamManager(rk::ParamDirection::Input); }

bool CMainFrame::OnSetOutParam() { return algorithmPanel->showParamManager(rk::ParamDirection::Output); }

bool CMainFrame::OnSelectAlgo() { return algorithmPanel->selectAlgorithm(); }

bool CMainFrame::OnUpdateRelyOnAlgo() { return algorithmPanel->updateRelyOn(); }

bool CMainFrame::OnImportParam() { return algorithmPanel->importParams(rk::ParamDirection::Input); }

bool CMainFrame::OnExportParam() { return algorithmPanel->exportParams(rk::ParamDirection::Input); }

bool CMainFrame::OnImportOutParam() { return algorithmPanel->importParams(rk::ParamDirection::Output); }

bool CMainFrame::OnExportOutParam() { return algorithmPanel->exportParams(rk::ParamDirection::Output); }

bool CMainFrame::OnInitCurrentAlgoParam() { return paramPanel->showParamsOf(algorithmPanel->currentRow()); }

bool CMainFrame::OnParamListPopMenu(const QPoint&) { return paramPanel->popMenu(); }

bool CMainFrame::OnAddParam() { return paramPanel->addParam(); }

bool CMainFrame::OnDeleteParam() { return paramPanel->deleteParam(); }

bool CMainFrame::OnEditParam() { return paramPanel->editParam(); }

// The parameter table's cellChanged and cellClicked reach these slots of the window's interface;
// cell edits and clicks are not taken over.
void CMainFrame::OnCellChanged(int, int) {}

void CMainFrame::OnCellClicked(int, int) {}
