// SPDX-License-Identifier: Apache-2.0
#include "imaging/dsghistogramwnd.h"

#include "imaging/cameraframe.h"
#include "imaging/histogramplot.h"
#include "imaging/histogramtext.h"
#include "imaging/thresholdmask.h"
#include "ui_dsghistogramwnd.h"

#include <rkdesigner/rkparaminfo.h>

#include <cmath>

namespace rk {

namespace {
// Items of the side choice: which pixels one threshold picks.
constexpr int kSideAbove = 0;
constexpr int kSideBelow = 1;
} // namespace

CDsgHistogramWnd::CDsgHistogramWnd(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::HistogramWnd)
{
    qRegisterMetaType<cv::Mat>();
    qRegisterMetaType<QList<QPair<int, double>>>();
    ui->setupUi(this);
    ui->comboBox_side->addItem(tr("高于阈值"), kSideAbove);
    ui->comboBox_side->addItem(tr("低于等于阈值"), kSideBelow);
    connect(ui->plot, &HistogramPlot::binHovered, this, &CDsgHistogramWnd::showReadout);
    connect(ui->plot, &HistogramPlot::thresholdDragged, this, &CDsgHistogramWnd::lineDragged);
    connect(ui->checkBox_roiOnly, &QCheckBox::toggled, this, &CDsgHistogramWnd::recompute);
    connect(ui->checkBox_logScale, &QCheckBox::toggled, ui->plot, &HistogramPlot::setLogScale);
    connect(ui->checkBox_range, &QCheckBox::toggled, this, &CDsgHistogramWnd::choicesChanged);
    connect(ui->comboBox_threshold, QOverload<int>::of(&QComboBox::activated), this, &CDsgHistogramWnd::choicesChanged);
    connect(ui->comboBox_thresholdHigh, QOverload<int>::of(&QComboBox::activated), this,
            &CDsgHistogramWnd::choicesChanged);
    connect(ui->comboBox_side, QOverload<int>::of(&QComboBox::activated), this, &CDsgHistogramWnd::emitOverlay);
    connect(ui->pushButton_apply, &QPushButton::clicked, this, &CDsgHistogramWnd::apply);
    setRoiShapes({});
    setThresholdChoices({});
    showHistogram(rk::Histogram());
}

CDsgHistogramWnd::~CDsgHistogramWnd() { delete ui; }

void CDsgHistogramWnd::setImage(const cv::Mat& shown)
{
    if (shown.size() != image.size())
        roiMask = cv::Mat();
    image = shown;
    recompute();
    if (overlayShown)
        emitOverlay();
}

void CDsgHistogramWnd::setImage(const QImage& shown) { setImage(cameraFrameToMat(shown).clone()); }

void CDsgHistogramWnd::setRoiShapes(const QList<RoiShape>& shapes)
{
    roiShapes = shapes;
    roiMask = cv::Mat();
    ui->checkBox_roiOnly->setEnabled(!shapes.isEmpty());
    if (shapes.isEmpty())
        ui->checkBox_roiOnly->setChecked(false);
    recompute();
}

void CDsgHistogramWnd::setThresholdChoices(const QList<rk::ThresholdChoice>& list)
{
    const int low = choiceIndex(ui->comboBox_threshold);
    const int high = choiceIndex(ui->comboBox_thresholdHigh);
    const int lowId = low >= 0 ? choices[low].id : -1;
    const int highId = high >= 0 ? choices[high].id : -1;
    choices = list;
    for (QComboBox* box : {ui->comboBox_threshold, ui->comboBox_thresholdHigh}) {
        box->clear();
        box->addItem(tr("无"), -1);
        for (int i = 0; i < choices.size(); ++i)
            box->addItem(choices[i].name, i);
    }
    // The same parameters stay chosen while the algorithm keeps them.
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].id == lowId)
            ui->comboBox_threshold->setCurrentIndex(i + 1);
        if (choices[i].id == highId)
            ui->comboBox_thresholdHigh->setCurrentIndex(i + 1);
    }
    choicesChanged();
}

int CDsgHistogramWnd::choiceIndex(const QComboBox* box) const
{
    const int index = box->currentData().isValid() ? box->currentData().toInt() : -1;
    return index >= 0 && index < choices.size() ? index : -1;
}

bool CDsgHistogramWnd::thresholdRule(rk::ThresholdRule* rule) const
{
    if (lineValues.isEmpty())
        return false;
    rule->range = lineValues.size() == 2;
    rule->low = rule->range ? std::min(lineValues[0], lineValues[1]) : lineValues[0];
    rule->high = rule->range ? std::max(lineValues[0], lineValues[1]) : lineValues[0];
    rule->above = ui->comboBox_side->currentData().toInt() == kSideAbove;
    return true;
}

void CDsgHistogramWnd::choicesChanged()
{
    const bool range = ui->checkBox_range->isChecked();
    ui->comboBox_thresholdHigh->setVisible(range);
    ui->comboBox_side->setVisible(!range);
    const int low = choiceIndex(ui->comboBox_threshold);
    const int high = choiceIndex(ui->comboBox_thresholdHigh);
    lineValues.clear();
    if (low >= 0 && (!range || high >= 0)) {
        lineValues << choices[low].value;
        if (range)
            lineValues << choices[high].value;
    }
    ui->plot->setThresholds(lineValues);
    ui->pushButton_apply->setEnabled(!lineValues.isEmpty());
    if (lineValues.isEmpty() && overlayShown) {
        overlayShown = false;
        emit overlayChanged(cv::Mat());
    } else if (overlayShown) {
        emitOverlay();
    }
}

void CDsgHistogramWnd::lineDragged(int index, double value)
{
    if (index < 0 || index >= lineValues.size())
        return;
    const int choice = choiceIndex(index == 0 ? ui->comboBox_threshold : ui->comboBox_thresholdHigh);
    lineValues[index] = choice >= 0 && choices[choice].integer ? std::round(value) : value;
    ui->plot->setThresholds(lineValues);
    overlayShown = true;
    emitOverlay();
}

cv::Mat CDsgHistogramWnd::roiMaskForImage()
{
    if (roiMask.empty() && !roiShapes.isEmpty() && !image.empty())
        roiMask = rk::roiShapesMask(roiShapes, image.size());
    return roiMask;
}

void CDsgHistogramWnd::emitOverlay()
{
    rk::ThresholdRule rule;
    if (!thresholdRule(&rule) || image.empty()) {
        emit overlayChanged(cv::Mat());
        return;
    }
    overlayShown = true;
    const cv::Mat within = ui->checkBox_roiOnly->isChecked() ? roiMaskForImage() : cv::Mat();
    emit overlayChanged(rk::thresholdMask(image, rule, within));
}

void CDsgHistogramWnd::apply()
{
    QList<QPair<int, double>> values;
    const QComboBox* boxes[] = {ui->comboBox_threshold, ui->comboBox_thresholdHigh};
    for (int i = 0; i < lineValues.size(); ++i) {
        const int choice = choiceIndex(boxes[i]);
        if (choice < 0)
            continue;
        choices[choice].value = lineValues[i];
        values << qMakePair(choices[choice].id, lineValues[i]);
    }
    if (!values.isEmpty())
        emit applyRequested(values);
}

void CDsgHistogramWnd::recompute()
{
    const cv::Mat mask = ui->checkBox_roiOnly->isChecked() ? roiMaskForImage() : cv::Mat();
    showHistogram(rk::computeHistogram(image, mask));
}

void CDsgHistogramWnd::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (overlayShown) {
        overlayShown = false;
        emit overlayChanged(cv::Mat());
    }
}

void CDsgHistogramWnd::showHistogram(const rk::Histogram& histogram)
{
    ui->plot->setHistogram(histogram);
    ui->label_statistics->setText(rk::histogramStatisticsText(histogram));
    // Needed because the hovered bin can stay the same while its counts change; it must follow
    // setHistogram, whose data it reads.
    showReadout(ui->plot->hoveredBin());
}

const rk::Histogram& CDsgHistogramWnd::histogram() const { return ui->plot->histogram(); }

HistogramPlot* CDsgHistogramWnd::plot() const { return ui->plot; }

QLabel* CDsgHistogramWnd::statisticsLabel() const { return ui->label_statistics; }

QLabel* CDsgHistogramWnd::readoutLabel() const { return ui->label_readout; }

QCheckBox* CDsgHistogramWnd::roiOnlyBox() const { return ui->checkBox_roiOnly; }

QCheckBox* CDsgHistogramWnd::logScaleBox() const { return ui->checkBox_logScale; }

QCheckBox* CDsgHistogramWnd::rangeBox() const { return ui->checkBox_range; }

QComboBox* CDsgHistogramWnd::thresholdBox() const { return ui->comboBox_threshold; }

QComboBox* CDsgHistogramWnd::thresholdHighBox() const { return ui->comboBox_thresholdHigh; }

QComboBox* CDsgHistogramWnd::sideBox() const { return ui->comboBox_side; }

QPushButton* CDsgHistogramWnd::applyButton() const { return ui->pushButton_apply; }

void CDsgHistogramWnd::showReadout(int bin) { ui->label_readout->setText(rk::histogramReadoutText(histogram(), bin)); }

} // namespace rk
