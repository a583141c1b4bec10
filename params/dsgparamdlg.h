// SPDX-License-Identifier: Apache-2.0
// Dialog that creates or edits one parameter of an algorithm.
#ifndef PARAMS_DSGPARAMDLG_H
#define PARAMS_DSGPARAMDLG_H

#include "params/paramdirection.h"
#include "params/paramrange.h"
#include "roi/dsgroidlg.h"
#include <rkdesigner/rkdesigner.h>

#include <QComboBox>
#include <QDialog>

namespace Ui {
class ParamDlg;
}

class CDsgParamDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDsgParamDlg(QWidget* parent = nullptr);
    ~CDsgParamDlg() override;

    // The direction tells whether a new parameter becomes an input or an output of the algorithm.
    bool setHostObjects(IDesignerHost* host, IInspectionTask* task, IAlgorithm* algorithm,
                        rk::ParamDirection direction);
    // Whether setHostObjects takes these objects.
    static bool acceptsHostObjects(IDesignerHost* host, IInspectionTask* task, IAlgorithm* algorithm);
    bool initChoices();
    // The designer's options, handed on to the ROI dialog; null reads the defaults.
    void setOptions(const rk::DesignerOptions* options) { roiDlg.setOptions(options); }
    // Edits the record in place (or creates a new parameter for null), modally.
    ParamInfo* editParam(ParamInfo* param);

public slots:
    bool OnOk();
    bool OnCancel();
    bool OnChangeParamType();
    bool OnChangeAlgo();
    bool OnShowRoiDlg();

private:
    // Shows the value controls of a type; with a record also loads its value into them.
    void showValueControls(int type, const ParamInfo* record);
    // Numeric types get a validator on the value text (C locale); the others none.
    void setValueValidator(int type);
    // Empty while the value text reads as a value of its type within the record's range; else
    // the warning that refuses it.
    QString valueTextRefusal() const;

    Ui::ParamDlg* ui = nullptr;
    QComboBox boolChoice;
    CDsgRoiDlg roiDlg;
    IDesignerHost* host = nullptr;
    IInspectionTask* task = nullptr;
    IAlgorithm* algorithm = nullptr;
    rk::ParamDirection direction = rk::ParamDirection::Input;
    RK_DETECTOR_ROI_DATA roiData;
    int currentType = 0;
    // The range the edited record's attributes declare; none for a new parameter.
    QVariantMap valueAttributes;
};

#endif // PARAMS_DSGPARAMDLG_H
