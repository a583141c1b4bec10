// SPDX-License-Identifier: Apache-2.0
// The main window's parameter table: the input parameters of the algorithm chosen in the
// algorithm table, its context menu, and editing, adding and deleting one parameter in the
// parameter dialog. It reaches the host through the window's current task and the algorithm it
// shows, and tells the window through its signals what the window must follow.
#ifndef MAINFRAME_PARAMPANEL_H
#define MAINFRAME_PARAMPANEL_H

#include "mainframe/algorithmrow.h"
#include "params/dsgparamdlg.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <QVariant>

#include <optional>

class QAction;
class QTableWidget;
struct ParamInfo;

namespace rk {

class ParamValueDelegate;
struct WindowContext;

class ParamPanel : public QObject {
    Q_OBJECT
public:
    // table: the parameter table of the form. The window owns the panel.
    ParamPanel(QTableWidget* table, const WindowContext& context);

    QTableWidget* table() const { return paramTable; }
    // The parameter dialog, made on first use and then kept for every later one; when made it is
    // told the host objects of the last fill, as a dialog made with the panel would have been.
    CDsgParamDlg& paramDialog();
    // The algorithm whose parameters the table shows; set only by showParamsOf.
    IAlgorithm* currentAlgorithm() const { return algorithm; }

    // Selection settings made each time the tree is filled.
    void prepare();
    // No rows.
    void clear();
    // Shows the input parameters of the row's algorithm in ascending id, numbered from 1.
    bool showParamsOf(const AlgorithmRow& row);

    // The context menu at the cursor; false when it was dismissed.
    bool popMenu();
    // Edits the current row's parameter in the dialog; the row shows an accepted edit at once.
    bool editParam();
    // Adds an input parameter through the dialog and appends its row (showing its id).
    bool addParam();
    // Deletes the current row's parameter from the algorithm and the table.
    bool deleteParam();
    // Writes new numbers into INT or DOUBLE input records of the shown algorithm (by id), with the
    // effects of an accepted edit: the rows show them, auto run and the changed-since-save state
    // follow. Nothing is written when one record is missing, locked, of another type or cannot
    // take its number (an INT outside the int range, a number that is not finite).
    bool writeNumbers(const QList<QPair<int, double>>& values);
    // Opens the in-cell editor of a row's value when its record is edited in place (an unlocked
    // INT, DOUBLE, BOOLEAN or STRING); false for other cells and records, which stay as they are.
    bool editValueInPlace(int row, int column);
    // While on (auto run on), each step of a cell's spin box is written at once, with the effects
    // of an accepted edit; steps that come faster than the writes make one write, not a queue.
    void setStepsWritten(bool on);

signals:
    // The dialog is about to open on a parameter: it must see the calibration image.
    void sgParamEditStarting();
    // The dialog changed a parameter or added one.
    void sgParamEditAccepted();
    // The edit dialog has closed, accepted or not.
    void sgParamEditFinished();
    // A parameter was added, edited (accepted) or deleted.
    void sgRecordsChanged();
    // Values were written from a cell or a tuning tool: a parameter edit, as the dialog's.
    void sgValuesWritten();
    // A text for the status bar: why a value entered in a cell was refused.
    void sgShowStatus(QString text);

private:
    // Empties the table and applies its selection and edit settings.
    void reset();
    // Writes a row; the parameter id goes into column 0's item data.
    void setRow(int row, const QString& firstColumn, const ParamInfo& record);
    // The record a row shows (by the id in its column 0), or null.
    ParamInfo* recordOfRow(int row) const;
    // Writes values into records with the effects of an accepted edit: the rows show them, then
    // the signals that drive auto run and the changed-since-save state.
    void writeRecordValues(const QList<QPair<ParamInfo*, QVariant>>& writes);
    // Writes a value entered or stepped in a row's cell; true when it was written or the record
    // already held it, false when the record takes no such value.
    bool writeCellValue(int row, const QVariant& value);
    void onCellEntered(int row, const QVariant& value);
    void onCellStepped(int row, const QVariant& value);
    void onCellCancelled();
    void writePendingStep();
    // Forgets the open editor's written steps and a step not yet written.
    void endCellSteps();

    QTableWidget* paramTable = nullptr;
    const WindowContext& context;
    // The host objects the dialog was last told (or is told once it is made).
    struct DialogObjects {
        IDesignerHost* host = nullptr;
        IInspectionTask* task = nullptr;
        IAlgorithm* algorithm = nullptr;
    };
    // Tells the dialog, or keeps for it, the objects of a fill; false for what it refuses.
    bool setDialogObjects(const DialogObjects& objects);

    DialogObjects dialogObjects;
    std::optional<CDsgParamDlg> paramDlg;
    IAlgorithm* algorithm = nullptr;
    QMenu menu;
    QAction* editAction = nullptr;

    rk::ParamValueDelegate* valueDelegate = nullptr;
    bool stepsWritten = false;
    // A step of the open cell editor waiting for its write (the newest only), and the value its
    // record held before the editor's first written step, which Escape puts back.
    struct CellStep {
        IAlgorithm* algorithm = nullptr;
        int row = -1;
        QVariant value;
    };
    std::optional<CellStep> pendingStep;
    std::optional<CellStep> stepOrigin;
    QTimer stepTimer;
};

} // namespace rk

#endif // MAINFRAME_PARAMPANEL_H
