// ROI editor dialog: edits the regions of interest of a ROI parameter on a reference image.
#ifndef DSGROIDLG_H
#define DSGROIDLG_H

#include "plugin/rkdesigner.h"

#include <QDialog>

class CDsgRoiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDsgRoiDlg(QWidget* parent = nullptr);
    ~CDsgRoiDlg() override;

    // Takes the host objects the editor works with; false if any is null.
    bool Init(IDesignerHost* host, IAlgorithm* algorithm, IInspectionTask* task);
    // Edits a ROI value modally; a cancelled edit returns its input.
    RK_DETECTOR_ROI_DATA EditRois(const RK_DETECTOR_ROI_DATA& data);
};

#endif // DSGROIDLG_H
