// SPDX-License-Identifier: Apache-2.0
// Edits not saved yet (the save button shows them, closing asks about them) and the window's
// state kept in the settings file: geometry, pane sizes, the selected node, the expanded nodes.
#include "mainframe/mainframe.h"

#include "imaging/screenfit.h"
#include "mainframe/treestate.h"
#include "roi/roisettings.h"
#include "ui_mainframe.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace {

const QLatin1String kGeometryKey("MainFrame/geometry");
const QLatin1String kTreePaneKey("MainFrame/splitter_3");
const QLatin1String kImagesPaneKey("MainFrame/splitter_2");
const QLatin1String kViewersPaneKey("MainFrame/splitter");
const QLatin1String kCurrentNodeKey("MainFrame/currentNode");
const QLatin1String kExpandedNodesKey("MainFrame/expandedNodes");

} // namespace

void CMainFrame::markChanged()
{
    saveState.changed = true;
    showSaveState();
}

void CMainFrame::showSaveState()
{
    const rk::SaveButtonLook look = rk::saveButtonLook(saveState);
    ui->m_pbSaveBtn->setText(look.text);
    ui->m_pbSaveBtn->setToolTip(look.toolTip);
}

bool CMainFrame::confirmClose()
{
    QMessageBox box(QMessageBox::Question, windowTitle(), tr("有未保存的修改，是否保存？"), QMessageBox::NoButton,
                    this);
    QPushButton* save = box.addButton(tr("保存"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(tr("不保存"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(tr("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return saveCalibration(true); // a save that fails keeps the window open
    return box.clickedButton() == discard;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (saveState.changed && !confirmClose()) {
        event->ignore();
        return;
    }
    storeWindowState();
    QMainWindow::closeEvent(event);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    // The settings are read at the first showing: by then the host has chosen its folder.
    if (!windowStateRestored) {
        windowStateRestored = true;
        restoreWindowGeometry();
    }
    // Kept or not, the window opens within its screen (the form's size may not fit there).
    rk::fitIntoScreen(this);
    QMainWindow::showEvent(event);
}

void CMainFrame::storeWindowState()
{
    QSettings& settings = rk::roiSettings();
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kTreePaneKey, ui->splitter_3->saveState());
    settings.setValue(kImagesPaneKey, ui->splitter_2->saveState());
    settings.setValue(kViewersPaneKey, ui->splitter->saveState());
    settings.setValue(kCurrentNodeKey, rk::treeNodeKey(ui->treeWidget->currentItem()));
    settings.setValue(kExpandedNodesKey, rk::expandedTreeNodes(ui->treeWidget));
    settings.sync();
}

void CMainFrame::restoreWindowGeometry()
{
    QSettings& settings = rk::roiSettings();
    if (settings.contains(kGeometryKey))
        restoreGeometry(settings.value(kGeometryKey).toByteArray());
    ui->splitter_3->restoreState(settings.value(kTreePaneKey).toByteArray());
    ui->splitter_2->restoreState(settings.value(kImagesPaneKey).toByteArray());
    ui->splitter->restoreState(settings.value(kViewersPaneKey).toByteArray());
}

void CMainFrame::restoreTreeState()
{
    QSettings& settings = rk::roiSettings();
    rk::expandTreeNodes(ui->treeWidget, settings.value(kExpandedNodesKey).toStringList());
    if (QTreeWidgetItem* node = rk::findTreeNode(ui->treeWidget, settings.value(kCurrentNodeKey).toString())) {
        for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        ui->treeWidget->setCurrentItem(node);
    }
}
