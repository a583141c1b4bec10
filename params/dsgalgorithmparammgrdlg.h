// Dialog that lists the input or output parameters of one algorithm and edits them.
#ifndef DSGALGORITHMPARAMMGRDLG_H
#define DSGALGORITHMPARAMMGRDLG_H

#include "params/dsgparamdlg.h"
#include "plugin/rkdesigner.h"

#include <QDialog>

namespace Ui {
class AlgorithmParamMgrDialog;
}

class CDsgAlgorithmParamMgrDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDsgAlgorithmParamMgrDlg(QWidget* parent = nullptr);
    ~CDsgAlgorithmParamMgrDlg() override;

    // direction 0: input parameters, 1: output parameters; false if a pointer is null.
    bool loadAlgorithm(IDesignerHost* host, IInspectionTask* task, IAlgorithm* algorithm, void* hostUser,
                       int direction);
    bool fillTable();

public slots:
    bool OnAddParam();
    bool OnDeleteParam();
    bool OnEditParam();
    bool OnPopMenu(const QPoint& pos);
    bool OnUpMove();
    bool OnDownMove();

private:
    Ui::AlgorithmParamMgrDialog* ui = nullptr;
    CDsgParamDlg paramDlg;
    IDesignerHost* host = nullptr;
    IInspectionTask* task = nullptr;
    IAlgorithm* algorithm = nullptr;
    void* hostUser = nullptr;
    int direction = 0;
};

#endif // DSGALGORITHMPARAMMGRDLG_H
