// SPDX-License-Identifier: Apache-2.0
// Dialog that lists the input or output parameters of one algorithm and edits them.
#ifndef PARAMS_DSGALGORITHMPARAMMGRDLG_H
#define PARAMS_DSGALGORITHMPARAMMGRDLG_H

#include "params/dsgparamdlg.h"
#include "params/paramdirection.h"
#include <rkdesigner/rkdesigner.h>

#include <QDialog>

#include <vector>

namespace Ui {
class AlgorithmParamMgrDialog;
}

class CDsgAlgorithmParamMgrDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDsgAlgorithmParamMgrDlg(QWidget* parent = nullptr);
    ~CDsgAlgorithmParamMgrDlg() override;

    // Lists the algorithm's input or output parameters; false if a pointer is null.
    bool loadAlgorithm(IDesignerHost* host, IInspectionTask* task, IAlgorithm* algorithm, void* hostUser,
                       rk::ParamDirection direction);
    bool fillTable();
    // The designer's options, handed on to the parameter dialog; null reads the defaults.
    void setOptions(const rk::DesignerOptions* options) { paramDlg.setOptions(options); }
    // The dialog that edits one parameter of the list.
    CDsgParamDlg& paramDialog() { return paramDlg; }

public slots:
    bool OnAddParam();
    bool OnDeleteParam();
    bool OnEditParam();
    bool OnPopMenu(const QPoint& pos);
    bool OnUpMove();
    bool OnDownMove();

signals:
    // The host's parameters changed: one was added, deleted, edited (accepted) or moved.
    void sgParamsChanged();

private:
    // Records of the current direction, as the host enumerates them (null entries kept).
    std::vector<ParamInfo*> enumParams() const;
    // Record of the current direction with that id or name; null when the algorithm has none.
    ParamInfo* paramById(int id) const;
    ParamInfo* paramByName(const QString& name) const;
    // Parameter id carried by a row's column-0 item.
    int rowParamId(int row, bool* ok) const;
    // Writes all five cells of a row from a record (column 0: row number, id as item data).
    void writeRow(int row, const ParamInfo* param);
    void renumberRows();
    // Swaps the current row with the one step rows away, in the table and in the host.
    bool moveRow(int step);

    Ui::AlgorithmParamMgrDialog* ui = nullptr;
    CDsgParamDlg paramDlg;
    IDesignerHost* host = nullptr;
    IInspectionTask* task = nullptr;
    IAlgorithm* algorithm = nullptr;
    void* hostUser = nullptr;
    rk::ParamDirection direction = rk::ParamDirection::Input;
};

#endif // PARAMS_DSGALGORITHMPARAMMGRDLG_H
