// SPDX-License-Identifier: Apache-2.0
// ROI editor dialog: edits the regions of interest of a ROI parameter on a reference image
// taken from the parameter, an image file or the task's camera.
#ifndef ROI_DSGROIDLG_H
#define ROI_DSGROIDLG_H

#include "imaging/camerafeed.h"
#include <rkdesigner/rkdesigner.h>

#include <QDialog>
#include <QImage>

namespace rk {
class DesignerOptions;
class RoiEditHistory;
} // namespace rk
class RoiScene;
class QLineEdit;
class QUndoStack;
namespace Ui {
class RoiDlg;
}

class CDsgRoiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDsgRoiDlg(QWidget* parent = nullptr);
    ~CDsgRoiDlg() override;

    // Takes the host objects the editor works with; false if any is null.
    bool Init(IDesignerHost* host, IAlgorithm* algorithm, IInspectionTask* task);
    // Edits a ROI value modally; OK returns the bound ROIs (sorted) and the image, a cancelled
    // edit returns its input.
    RK_DETECTOR_ROI_DATA EditRois(const RK_DETECTOR_ROI_DATA& rois);

    // The designer's options (offered shapes); null reads the defaults. Kept, not copied: a
    // later SetOptions shows at the next edit.
    void setOptions(const rk::DesignerOptions* designerOptions);

    RoiScene* scene() const { return editScene; }
    const RK_DETECTOR_ROI_DATA& workingData() const { return editData; }
    QUndoStack* undoStack() const { return commandStack; }
    rk::RoiEditHistory* history() const { return editHistory; }

signals:
    void sgShowCameraImage(QImage img);

public slots:
    bool OnOk();
    bool OnCancel();
    void OnRectangle();
    void OnEllipse();
    void OnCircle();
    void OnShowColorDlg();
    void OnMove();
    void OnSetItem();
    void OnZoomIn();
    void OnZoomOut();
    void OnSelectImage();
    void OnSnapCameraImage();
    void OnShowCameraImage(QImage img);
    void OnShowTenFlag();
    void OnRotatedRect();
    void OnRing();
    void OnPolygon();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CollectRois(RK_DETECTOR_ROI_DATA& rois);
    void showColor(qint32 color);
    void reloadScene();
    // "停止拍摄": the camera stops streaming into the editor; its last frame stays the image.
    void stopCamera();
    void setupUndo();
    // The coordinate fields show the single selected ROI's centre (image pixels) and size.
    void showSelectedGeometry();
    // The buttons of the optional shapes follow the host's options.
    void showOfferedTools();
    // Sizes the colour display to its widest text.
    void fitColourDisplay();
    // "数值无效：<field>" for a coordinate field whose text is not a number; the field keeps it.
    void refuseField(QLineEdit* field);

    Ui::RoiDlg* ui;
    const rk::DesignerOptions* options = nullptr;
    IDesignerHost* host = nullptr;
    ICameraManager* cameraManager = nullptr;
    IInspectionTask* task = nullptr;
    RoiScene* editScene;
    QUndoStack* commandStack;
    rk::RoiEditHistory* editHistory;
    RK_DETECTOR_ROI_DATA editData;
    // The task's camera streaming into the editor; a reload slower than the camera drops older
    // frames. Stopped when an edit ends and on destruction.
    rk::CameraFeed cameraFeed;
};

#endif // ROI_DSGROIDLG_H
