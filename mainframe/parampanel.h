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

#include <optional>

class QAction;
class QTableWidget;
struct ParamInfo;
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

signals:
    // The dialog is about to open on a parameter: it must see the calibration image.
    void sgParamEditStarting();
    // The dialog changed a parameter or added one.
    void sgParamEditAccepted();
    // The edit dialog has closed, accepted or not.
    void sgParamEditFinished();
    // A parameter was added, edited (accepted) or deleted.
    void sgRecordsChanged();

private:
    // Empties the table and applies its selection and edit settings.
    void reset();
    // Writes a row; the parameter id goes into column 0's item data.
    void setRow(int row, const QString& firstColumn, const ParamInfo& record);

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
};

#endif // MAINFRAME_PARAMPANEL_H
