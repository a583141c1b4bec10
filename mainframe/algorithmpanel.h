// SPDX-License-Identifier: Apache-2.0
// The main window's algorithm table: one row per algorithm of the current task, its context
// menu, and the operations on the selected row (select, edit, add, delete, parameter manager,
// update of related algorithms, parameter files). It reaches the host through the window's
// current task and tells the window through its signals what the window must follow.
#ifndef MAINFRAME_ALGORITHMPANEL_H
#define MAINFRAME_ALGORITHMPANEL_H

#include "mainframe/algorithmrow.h"
#include "mainframe/transienttext.h"
#include "params/dsgalgodlg.h"
#include "params/dsgalgorithmparammgrdlg.h"
#include "params/paramdirection.h"

#include <QMenu>
#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QLabel;
class QTableWidget;

namespace rk {

struct WindowContext;

class AlgorithmPanel : public QObject {
    Q_OBJECT
public:
    // table: the algorithm table of the form; statusLabel: where the outcome of the related
    // update is shown; window: parent of the context menu and of the file dialogs.
    AlgorithmPanel(QTableWidget* table, QLabel* statusLabel, const WindowContext& context, QWidget* window);

    QTableWidget* table() const { return algorithmTable; }
    // The dialogs are made on first use and then kept for every later one, as long as the panel.
    CDsgAlgoDlg& algorithmDialog();
    CDsgAlgorithmParamMgrDlg& paramManager();

    // Selection and edit settings made each time the tree is filled.
    void prepare();
    // No rows.
    void clear();
    // One row per host array index of the task's algorithms; cell (0, 2) becomes current.
    void fill(IInspectionTask* task);
    AlgorithmRow currentRow() const;

    // The context menu at the cursor; false when it was dismissed.
    bool popMenu();
    // Toggles which algorithm of the task is its selected one, moving the mark.
    bool selectAlgorithm();
    bool editAlgorithm();
    bool addAlgorithm();
    bool deleteAlgorithm();
    // Opens the parameter manager, not modally, on the selected algorithm's parameters.
    bool showParamManager(rk::ParamDirection direction);
    // Asks the selected algorithm to update the algorithms it relies on; true if any changed.
    bool updateRelyOn();
    // Writes the selected algorithm's parameters to a file the user chooses, and back.
    bool exportParams(rk::ParamDirection direction);
    bool importParams(rk::ParamDirection direction);

signals:
    // "运行" chosen or a row double-clicked: the window runs the selected algorithm.
    void sgRunRequested();
    // A row was clicked, or an add, edit or delete changed the rows: the parameter table follows.
    void sgAlgorithmRowChanged();
    // The host updated related algorithms of the current task.
    void sgRelyOnUpdated();
    // The host took the parameters of a file.
    void sgParamsImported();
    // A failure the user must read in the window's status bar.
    void sgShowStatus(QString text);
    // The host's records changed: an algorithm added, applied, deleted or selected, related
    // algorithms updated, parameters imported or changed in the parameter manager.
    void sgRecordsChanged();
    // "判定条件..." chosen: the window opens the limits of the selected algorithm.
    void sgLimitsRequested();

private:
    QAction* addMenuAction(const char* objectName);
    void retranslateMenu();
    // The related update from the menu, with its outcome in the status label.
    void updateRelyOnReported();
    // Writes a row: the id (with the mark when markFrom's selected algorithm has it), name, ROI number.
    void setRow(int row, IAlgorithm* algorithm, IInspectionTask* markFrom);
    QTableWidgetItem* selectedItem() const;
    IAlgorithm* algorithmOf(const QTableWidgetItem* item) const;

    QTableWidget* algorithmTable = nullptr;
    const WindowContext& context;
    QWidget* window = nullptr;
    std::optional<CDsgAlgoDlg> algoDlg;
    std::optional<CDsgAlgorithmParamMgrDlg> paramMgrDlg;
    QMenu menu;
    QAction* runAction = nullptr;
    QAction* selectAction = nullptr;
    QAction* editAction = nullptr;
    QAction* inputsAction = nullptr;
    QAction* outputsAction = nullptr;
    QAction* updateRelyAction = nullptr;
    QAction* limitsAction = nullptr;
    TransientText relyStatus;
};

} // namespace rk

#endif // MAINFRAME_ALGORITHMPANEL_H
