// SPDX-License-Identifier: Apache-2.0
#include "roi/dsgroidlg.h"
#include "ui_dsgroidlg.h"

#include "imagefiles/imagefiles.h"
#include "imaging/cameraframe.h"
#include "imaging/matconvert.h"
#include "imaging/screenfit.h"
#include "resources/rkresources.h"
#include "roi/designeroptions.h"
#include "roi/drawtools.h"
#include "roi/extraitems.h"
#include "roi/graphicsitems.h"
#include "roi/numberfields.h"
#include "roi/roicolor.h"
#include "roi/roigeometry.h"
#include "roi/roihistory.h"
#include "roi/roiscene.h"
#include "roi/roisettings.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QUndoStack>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <utility>

namespace {

// What a QLineEdit keeps free on each side of its text, and the width of its cursor.
constexpr int kLineEditTextMargin = 2;
constexpr int kLineEditCursorWidth = 1;

// Colour of ROIs when no colour has been chosen: opaque red.
const qint32 kDefaultRoiColor = qint32(qRgb(255, 0, 0));

// A camera frame as the editor's image, copied once: what qImageToMat takes as it maps it, grey
// frames (which it does not take) as ARGB32, as the editor has always shown them.
rk::OwnedFrame takeOverRoiFrame(const QImage& frame)
{
    const bool grey = frame.format() == QImage::Format_Grayscale8 || frame.format() == QImage::Format_Grayscale16;
    return rk::takeOverFrame(grey ? frame.convertToFormat(QImage::Format_ARGB32) : frame);
}

} // namespace

CDsgRoiDlg::CDsgRoiDlg(QWidget* parent) : QDialog(parent), ui(new Ui::RoiDlg), cameraFeed(this, &takeOverRoiFrame)
{
    ui->setupUi(this);
    rkInitResources();
    setWindowIcon(QIcon(QStringLiteral(":/img/resource/app.png")));
    roiColor = kDefaultRoiColor;

    connect(ui->pushButton, &QPushButton::clicked, this, &CDsgRoiDlg::OnOk);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &CDsgRoiDlg::OnCancel);
    connect(ui->pushButton_3, &QPushButton::clicked, this, &CDsgRoiDlg::OnRectangle);
    connect(ui->pushButton_4, &QPushButton::clicked, this, &CDsgRoiDlg::OnEllipse);
    connect(ui->pushButton_7, &QPushButton::clicked, this, &CDsgRoiDlg::OnCircle);
    connect(ui->pushButton_8, &QPushButton::clicked, this, &CDsgRoiDlg::OnShowColorDlg);
    for (QPushButton* arrow : {ui->pushButton_10, ui->pushButton_11, ui->pushButton_12, ui->pushButton_13})
        connect(arrow, &QPushButton::clicked, this, &CDsgRoiDlg::OnMove);
    connect(ui->pushButton_9, &QPushButton::clicked, this, &CDsgRoiDlg::OnSetItem);
    // "-" shrinks, "+" enlarges.
    connect(ui->pushButton_17, &QPushButton::clicked, this, &CDsgRoiDlg::OnZoomIn);
    connect(ui->pushButton_16, &QPushButton::clicked, this, &CDsgRoiDlg::OnZoomOut);
    connect(ui->pushButton_14, &QPushButton::clicked, this, &CDsgRoiDlg::OnSelectImage);
    connect(ui->pushButton_15, &QPushButton::clicked, this, &CDsgRoiDlg::OnSnapCameraImage);
    connect(this, &CDsgRoiDlg::sgShowCameraImage, this, &CDsgRoiDlg::OnShowCameraImage);
    // The feed signals on the camera's thread; the dialog's own signal queues the frame over.
    connect(&cameraFeed, &rk::CameraFeed::frameReady, this, &CDsgRoiDlg::sgShowCameraImage, Qt::DirectConnection);
    connect(ui->pushButton_stopCamera, &QPushButton::clicked, this, &CDsgRoiDlg::stopCamera);
    connect(&cameraFeed, &rk::CameraFeed::runningChanged, ui->pushButton_stopCamera, &QPushButton::setEnabled);
    connect(ui->pushButton_5, &QPushButton::clicked, this, &CDsgRoiDlg::OnShowTenFlag);
    connect(ui->pushButton_rotatedRect, &QPushButton::clicked, this, &CDsgRoiDlg::OnRotatedRect);
    connect(ui->pushButton_ring, &QPushButton::clicked, this, &CDsgRoiDlg::OnRing);
    connect(ui->pushButton_polygon, &QPushButton::clicked, this, &CDsgRoiDlg::OnPolygon);
    ui->pushButton_8->setAutoDefault(false);
    fitColourDisplay();
    for (QLineEdit* field : {ui->lineEdit_4, ui->lineEdit_5, ui->lineEdit_6, ui->lineEdit_7})
        rk::roifields::acceptWholeNumbers(field);
    rk::roifields::acceptRealNumbers(ui->lineEdit_angle);
    rk::roifields::acceptRealNumbers(ui->lineEdit_innerRadius);
    for (QLineEdit* field :
         {ui->lineEdit_4, ui->lineEdit_5, ui->lineEdit_6, ui->lineEdit_7, ui->lineEdit_angle, ui->lineEdit_innerRadius})
        rk::roifields::applyOnEnter(field, [this] { OnSetItem(); });
    ui->pushButton_5->setText(tr("显示定位线"));

    editScene = new RoiScene(this);
    editScene->setView(ui->graphicsView);
    editScene->setReadoutLabel(ui->label_pixel_info);
    setupUndo();
    showOfferedTools();
}

void CDsgRoiDlg::setOptions(const rk::DesignerOptions* designerOptions)
{
    options = designerOptions;
    showOfferedTools();
}

void CDsgRoiDlg::fitColourDisplay()
{
    // The colour display holds its widest text whole, and the tools column widens to hold it
    // beside "颜色" (how wide that is depends on the font).
    QLineEdit* display = ui->lineEdit_3;
    const int frame = display->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, display);
    const QMargins margins = display->textMargins();
    const int width = display->fontMetrics().horizontalAdvance(QStringLiteral("(255,255,255)")) + 2 * frame +
                      2 * kLineEditTextMargin + margins.left() + margins.right() + kLineEditCursorWidth;
    display->setMinimumWidth(width);
    display->setMaximumWidth(width);
    ui->groupBox_2->setMaximumWidth(
        std::max(ui->groupBox_2->maximumWidth(), ui->groupBox_2->minimumSizeHint().width()));
}

void CDsgRoiDlg::showOfferedTools()
{
    const rk::DesignerOptions& offered = rk::optionsOrDefaults(options);
    ui->pushButton_rotatedRect->setVisible(offered.offersShape(rk::RoiShapeType::RotatedRect));
    ui->pushButton_ring->setVisible(offered.offersShape(rk::RoiShapeType::Ring));
    ui->pushButton_polygon->setVisible(offered.offersShape(rk::RoiShapeType::Polygon));
}

void CDsgRoiDlg::setupUndo()
{
    commandStack = new QUndoStack(this);
    editHistory = new rk::RoiEditHistory(editScene, commandStack, this);
    connect(ui->pushButton_undo, &QPushButton::clicked, editHistory, &rk::RoiEditHistory::undo);
    connect(ui->pushButton_redo, &QPushButton::clicked, editHistory, &rk::RoiEditHistory::redo);
    connect(commandStack, &QUndoStack::canUndoChanged, ui->pushButton_undo, &QPushButton::setEnabled);
    connect(commandStack, &QUndoStack::canRedoChanged, ui->pushButton_redo, &QPushButton::setEnabled);
    auto* undoAction = new QAction(this);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcuts(QKeySequence::Undo);
    auto* redoAction = new QAction(this);
    redoAction->setObjectName(QStringLiteral("redoAction"));
    redoAction->setShortcuts(QKeySequence::Redo);
    addAction(undoAction);
    addAction(redoAction);
    connect(undoAction, &QAction::triggered, editHistory, &rk::RoiEditHistory::undo);
    connect(redoAction, &QAction::triggered, editHistory, &rk::RoiEditHistory::redo);

    // The fields follow the selection and every recorded edit (the history is connected first).
    connect(editScene, &QGraphicsScene::selectionChanged, this, &CDsgRoiDlg::showSelectedGeometry);
    connect(editScene, &RoiScene::sgEdited, this, &CDsgRoiDlg::showSelectedGeometry);
    connect(editHistory, &rk::RoiEditHistory::restored, this, &CDsgRoiDlg::showSelectedGeometry);
}

void CDsgRoiDlg::showSelectedGeometry()
{
    const GraphicsItem* roi = rk::singleSelectedRoi(editScene);
    // The angle belongs to a rotated rectangle and is shown only while one is selected.
    const bool rotated = roi && roi->shapeType == rk::RoiShapeType::RotatedRect;
    ui->label_angle->setVisible(rotated);
    ui->lineEdit_angle->setVisible(rotated);
    if (rotated)
        ui->lineEdit_angle->setText(QString::number(roi->rotation(), 'g', 6));
    // Likewise the inner radius of a ring (image pixels).
    const auto* ring =
        roi && roi->shapeType == rk::RoiShapeType::Ring ? static_cast<const rk::GraphicsRingItem*>(roi) : nullptr;
    ui->label_innerRadius->setVisible(ring);
    ui->lineEdit_innerRadius->setVisible(ring);
    if (ring)
        ui->lineEdit_innerRadius->setText(QString::number(ring->innerRadius(), 'g', 6));
    if (!roi)
        return;
    // Whole pixels, as "确认" reads them back.
    const QSizeF size = roi->boundingRect().size();
    ui->lineEdit_4->setText(QString::number(qRound(roi->pos().x() + editScene->halfWidth())));
    ui->lineEdit_5->setText(QString::number(qRound(roi->pos().y() + editScene->halfHeight())));
    ui->lineEdit_6->setText(QString::number(qRound(size.width())));
    ui->lineEdit_7->setText(QString::number(qRound(size.height())));
}

CDsgRoiDlg::~CDsgRoiDlg()
{
    cameraFeed.stop();
    delete editScene;
    delete ui;
}

bool CDsgRoiDlg::Init(IDesignerHost* host_, IAlgorithm* algorithm, IInspectionTask* task_)
{
    if (!host_ || !algorithm || !task_)
        return false;
    host = host_;
    task = task_;
    void* service = nullptr;
    cameraManager =
        host->GetService(RK_SERVICE_CAMERA_MANAGER, &service) ? static_cast<ICameraManager*>(service) : nullptr;
    ui->pushButton_5->setText(tr("显示定位线"));

    QGraphicsView* view = ui->graphicsView;
    rk::markDrawingView(view);
    view->setScene(editScene);
    view->setRenderHint(QPainter::Antialiasing);
    view->setResizeAnchor(QGraphicsView::AnchorUnderMouse);
    view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // The read-out follows the pointer, so the viewport reports moves without a button too.
    view->viewport()->setMouseTracking(true);
    editScene->setPositioningLines(false);
    editScene->update();
    view->viewport()->update();
    return true;
}

RK_DETECTOR_ROI_DATA CDsgRoiDlg::EditRois(const RK_DETECTOR_ROI_DATA& rois)
{
    editData.groups = rois.groups;
    editData.image = rois.image;
    roiColor = rk::roiSettings().value(QLatin1String(rk::kRoiColorKey)).toInt();
    if (roiColor == 0)
        roiColor = kDefaultRoiColor;
    showColor(roiColor);

    rk::centreInScreen(this);
    const int result = exec();
    cameraFeed.stop();
    editScene->setContextMenuDisabled(true);
    if (result != QDialog::Accepted)
        return rois;

    CollectRois(editData);
    rk::roiSettings().setValue(QLatin1String(rk::kRoiColorKey), int(roiColor));
    rk::roiSettings().sync();
    return editData;
}

void CDsgRoiDlg::showEvent(QShowEvent*)
{
    // Placement was done by EditRois; the scene is rebuilt for every showing.
    showOfferedTools();
    editScene->loadRois(editData);
    editScene->setContextMenuDisabled(false);
    ui->lineEdit_4->clear();
    ui->lineEdit_5->clear();
    ui->lineEdit_6->clear();
    ui->lineEdit_7->clear();
}

// Changes the field only; callers set roiColor themselves. fromRgb() ignores the alpha, and the
// background is painted opaque.
void CDsgRoiDlg::showColor(qint32 color)
{
    const QColor c = QColor::fromRgb(QRgb(color));
    ui->lineEdit_3->setText(QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()));
    ui->lineEdit_3->setStyleSheet(
        QStringLiteral("background-color:rgba(%1,%2,%3,255);").arg(c.red()).arg(c.green()).arg(c.blue()));
}

void CDsgRoiDlg::reloadScene()
{
    editScene->loadRois(editData);
    editScene->setContextMenuDisabled(false);
}

void CDsgRoiDlg::stopCamera() { cameraFeed.stop(); }

bool CDsgRoiDlg::OnOk()
{
    if (editScene->allEntriesBound()) {
        accept();
        return true;
    }
    QMessageBox::warning(this, tr("警告"), tr("系统检测到有ROI未进行绑定，请绑定后继续！！！"), QMessageBox::Ok);
    return false;
}

bool CDsgRoiDlg::OnCancel()
{
    reject();
    return true;
}

void CDsgRoiDlg::OnRectangle() { setCurrentDrawKind(DrawKind::Rectangle); }

void CDsgRoiDlg::OnEllipse() { setCurrentDrawKind(DrawKind::Ellipse); }

void CDsgRoiDlg::OnCircle() { setCurrentDrawKind(DrawKind::Circle); }

void CDsgRoiDlg::OnRotatedRect() { setCurrentDrawKind(DrawKind::RotatedRect); }

void CDsgRoiDlg::OnRing() { setCurrentDrawKind(DrawKind::Ring); }

void CDsgRoiDlg::OnPolygon() { setCurrentDrawKind(DrawKind::Polygon); }

void CDsgRoiDlg::CollectRois(RK_DETECTOR_ROI_DATA& rois)
{
    rois.groups.clear();
    const QSize imageSize = rk::isEmptyMat(rois.image) ? QSize() : QSize(rois.image.cols, rois.image.rows);
    for (const RoiShape& shape : editScene->takeBoundRois(imageSize))
        if (shape.type >= 0)
            rois.groups.append(QList<RoiShape>{shape});
    rk::sortRoiGroups(rois.groups);
    rois.groups += editScene->setAsideGroups(); // shapes that never became items go back as they came
}

void CDsgRoiDlg::OnShowColorDlg()
{
    const QColor chosen = QColorDialog::getColor(Qt::black, this, QStringLiteral("select color"));
    if (chosen.rgb() == QColor(Qt::black).rgb())
        return; // black is also what a cancelled dialog gives
    // The choice reaches the settings only if EditRois ends with OK.
    showColor(qint32(chosen.rgb()));
    roiColor = qint32(chosen.rgb());
    editScene->update();
}

void CDsgRoiDlg::OnMove()
{
    const QString name = sender() ? sender()->objectName() : QString();
    MoveDirection direction;
    if (name == QLatin1String("pushButton_10"))
        direction = MoveDirection::MoveLeft;
    else if (name == QLatin1String("pushButton_11"))
        direction = MoveDirection::MoveUp;
    else if (name == QLatin1String("pushButton_12"))
        direction = MoveDirection::MoveRight;
    else if (name == QLatin1String("pushButton_13"))
        direction = MoveDirection::MoveDown;
    else
        return;
    editHistory->checkpoint();
    editScene->moveSelected(direction);
    editHistory->checkpoint(RoiEdit::PadMove);
    showSelectedGeometry();
}

void CDsgRoiDlg::OnSetItem()
{
    int x = 0, y = 0, w = 0, h = 0;
    const std::pair<QLineEdit*, int*> wholeFields[] = {
        {ui->lineEdit_4, &x}, {ui->lineEdit_5, &y}, {ui->lineEdit_6, &w}, {ui->lineEdit_7, &h}};
    for (const auto& [field, value] : wholeFields) {
        if (!rk::roifields::readWhole(field->text(), value)) {
            refuseField(field);
            return;
        }
    }
    // An empty angle or inner radius leaves that value as it is.
    double angle = 0;
    const bool angleGiven = ui->lineEdit_angle->isVisibleTo(this) && !ui->lineEdit_angle->text().trimmed().isEmpty();
    if (angleGiven && !rk::roifields::readReal(ui->lineEdit_angle->text(), &angle)) {
        refuseField(ui->lineEdit_angle);
        return;
    }
    double inner = 0;
    const bool innerGiven =
        ui->lineEdit_innerRadius->isVisibleTo(this) && !ui->lineEdit_innerRadius->text().trimmed().isEmpty();
    if (innerGiven && !rk::roifields::readReal(ui->lineEdit_innerRadius->text(), &inner)) {
        refuseField(ui->lineEdit_innerRadius);
        return;
    }
    editHistory->checkpoint();
    editScene->setSelectedGeometry(QPoint(int(x - editScene->halfWidth()), int(y - editScene->halfHeight())),
                                   QRect(0, 0, w, h));
    // A typed angle takes the form the handle gives, so field, drawing and value read alike.
    if (angleGiven)
        editScene->setSelectedAngle(rk::normalisedAngle(angle));
    GraphicsItem* roi = rk::singleSelectedRoi(editScene);
    if (innerGiven && roi && !roi->locked && roi->shapeType == rk::RoiShapeType::Ring)
        static_cast<rk::GraphicsRingItem*>(roi)->setInnerRadius(inner);
    editHistory->checkpoint(RoiEdit::SetGeometry);
    showSelectedGeometry();
}

void CDsgRoiDlg::refuseField(QLineEdit* field)
{
    QString name;
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == field)
            name = rk::roifields::fieldName(label);
    QMessageBox::warning(this, tr("警告"), tr("数值无效：%1").arg(name), QMessageBox::Ok);
    field->setFocus();
    field->selectAll();
}

void CDsgRoiDlg::OnZoomIn() { editScene->zoomStep(true); }

void CDsgRoiDlg::OnZoomOut() { editScene->zoomStep(false); }

void CDsgRoiDlg::OnSelectImage()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("open file"), QString(), rk::imagefiles::imageFileFilter());
    if (path.isEmpty())
        return;
    editData.image = rk::imagefiles::read(path.toLocal8Bit().constData(), cv::IMREAD_UNCHANGED);
    reloadScene();
}

void CDsgRoiDlg::OnSnapCameraImage()
{
    if (!task || !cameraManager)
        return;
    const InspectionTaskInfo* info = task->GetInfo();
    if (!info)
        return;
    int error = 0;
    ICamera* camera = cameraManager->GetCamera(info->station, &error);
    if (!camera || error != 0)
        return;
    cameraFeed.start(camera, info->station);
}

void CDsgRoiDlg::OnShowCameraImage(QImage img)
{
    // The newest pending frame, which may be newer than the one signalled; a frame handed in
    // directly is taken over here.
    bool fromStoppedCamera = false;
    std::optional<rk::OwnedFrame> pending = cameraFeed.take(&fromStoppedCamera);
    if (fromStoppedCamera)
        return; // sent before the camera was stopped
    editData.image = pending ? pending->mat : takeOverRoiFrame(img).mat;
    reloadScene();
}

void CDsgRoiDlg::OnShowTenFlag()
{
    // The caption is the only record of whether the lines are shown, so this text must stay the
    // same as the one set in the constructor and in Init.
    if (ui->pushButton_5->text() == tr("显示定位线")) {
        editScene->setPositioningLines(true);
        ui->pushButton_5->setText(tr("隐藏定位线"));
    } else {
        editScene->setPositioningLines(false);
        ui->pushButton_5->setText(tr("显示定位线"));
    }
}
