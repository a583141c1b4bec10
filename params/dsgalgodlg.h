// SPDX-License-Identifier: Apache-2.0
// Dialog that adds an algorithm to an inspection task or edits an algorithm's descriptor.
#ifndef PARAMS_DSGALGODLG_H
#define PARAMS_DSGALGODLG_H

#include <rkdesigner/rkdesigner.h>

#include <QDialog>

namespace Ui {
class AlgoDlg;
}

class CDsgAlgoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDsgAlgoDlg(QWidget* parent = nullptr);
    ~CDsgAlgoDlg() override;

    // Stores the host context and the task that new algorithms go to; false if either is null.
    bool setHostObjects(IDesignerHost* host, IInspectionTask* task);
    // Edits the given algorithm (or adds one for null), modally; returns it, the new one, or null.
    IAlgorithm* editAlgorithm(IAlgorithm* algorithm);
    // Whether the last editAlgorithm handed the form to the host (set or created an algorithm).
    bool lastEditApplied() const { return applied; }

public slots:
    bool OnOk();
    bool OnCancel();
    bool OnSelectAlgo();

private:
    Ui::AlgoDlg* ui = nullptr;
    IDesignerHost* host = nullptr;
    IInspectionTask* targetTask = nullptr;
    bool libraryChosen = false;
    bool applied = false;
};

#endif // PARAMS_DSGALGODLG_H
