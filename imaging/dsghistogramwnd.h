// SPDX-License-Identifier: Apache-2.0
// Modeless window with the grey-level histogram of an image, its statistics and a read-out of
// the bin under the mouse (count and share of pixels at or below that grey value). For tuning it
// counts only a ROI's pixels on request ("仅 ROI"), shows counts logarithmically ("对数"), and
// draws the value of a threshold parameter (or a low/high pair, "范围") as lines that the user
// drags: the pixels the threshold picks are announced as a mask for an overlay on the input
// image, and "应用" hands the dragged values back for the parameters.
#ifndef IMAGING_DSGHISTOGRAMWND_H
#define IMAGING_DSGHISTOGRAMWND_H

#include "imaging/histogram.h"

#include <QList>
#include <QPair>
#include <QWidget>

namespace Ui {
class HistogramWnd;
}

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
struct RoiShape;

namespace rk {

class HistogramPlot;
struct ThresholdRule;

// A parameter the threshold lines can stand for: an INT or DOUBLE input of the algorithm.
struct ThresholdChoice {
    int id = -1;
    QString name;
    bool integer = true;
    double value = 0;
};

class CDsgHistogramWnd : public QWidget {
    Q_OBJECT
public:
    // A separate top-level window that its parent owns and that stays above it.
    explicit CDsgHistogramWnd(QWidget* parent = nullptr);
    ~CDsgHistogramWnd() override;

    // Computes and shows the histogram of an image (shared, read only; kept for the ROI and
    // threshold overlay until the next image).
    void setImage(const cv::Mat& image);
    void setImage(const QImage& image);
    const rk::Histogram& histogram() const;

    // The shapes of the algorithm's first ROI input ("仅 ROI" is offered only with some).
    void setRoiShapes(const QList<RoiShape>& shapes);
    // The parameters a threshold line may stand for; the choice is kept by id where it can be.
    void setThresholdChoices(const QList<rk::ThresholdChoice>& choices);
    // The rule the lines give now (range, or one value and a side); false without a choice.
    bool thresholdRule(rk::ThresholdRule* rule) const;

    HistogramPlot* plot() const;
    QLabel* statisticsLabel() const;
    QLabel* readoutLabel() const;
    QCheckBox* roiOnlyBox() const;
    QCheckBox* logScaleBox() const;
    QCheckBox* rangeBox() const;
    QComboBox* thresholdBox() const;
    QComboBox* thresholdHighBox() const;
    QComboBox* sideBox() const;
    QPushButton* applyButton() const;

signals:
    // The pixels the dragged threshold picks (an 8-bit mask of the image's size), or an empty
    // matrix when there is nothing to show (no choice, no image, window closed).
    void overlayChanged(const cv::Mat& mask);
    // "应用": the parameters and their new values (whole numbers for INT parameters).
    void applyRequested(const QList<QPair<int, double>>& values);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showHistogram(const rk::Histogram& histogram);
    void showReadout(int bin);
    void recompute();
    void choicesChanged();
    void lineDragged(int index, double value);
    void emitOverlay();
    void apply();
    cv::Mat roiMaskForImage();
    int choiceIndex(const QComboBox* box) const;

    Ui::HistogramWnd* ui = nullptr;
    cv::Mat image;
    QList<RoiShape> roiShapes;
    cv::Mat roiMask; // of roiShapes at the image's size, made when first needed
    QList<rk::ThresholdChoice> choices;
    QVector<double> lineValues; // the lines' grey values: one, or low and high
    bool overlayShown = false;
};

} // namespace rk

#endif // IMAGING_DSGHISTOGRAMWND_H
