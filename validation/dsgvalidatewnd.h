// SPDX-License-Identifier: Apache-2.0
// The window "批量验证": runs an algorithm of a task over a labelled image set, one image per
// turn of the event loop on the GUI thread (the host is not thread-safe) while the next images
// are decoded ahead, and shows one row per image with its verdict, the summary against the
// labels and what changed against the run before. The task is left exactly as it was.
#ifndef VALIDATION_DSGVALIDATEWND_H
#define VALIDATION_DSGVALIDATEWND_H

#include "validation/imageprefetch.h"
#include "verdict/imageset.h"
#include "verdict/limitsfile.h"
#include "verdict/validation.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <opencv2/core.hpp>

#include <functional>

class IAlgorithm;
class IInspectionTask;

namespace Ui {
class ValidateWnd;
}

namespace rk {

class CDsgValidateWnd : public QWidget {
    Q_OBJECT
public:
    explicit CDsgValidateWnd(QWidget* parent = nullptr);
    ~CDsgValidateWnd() override;

    // The task and the algorithm validated; the window follows the designer's selection. A
    // change of task reads the task's remembered folders; a run in progress stops first.
    void setTarget(IInspectionTask* task, IAlgorithm* algorithm);
    // The limits that judge each run (not owned; null: no verdicts but 错误).
    void setLimits(const rk::LimitsFile* limits) { limitsFile = limits; }
    // Where "使用图片列表" takes the task's image list from.
    void setImageListSource(std::function<QStringList()> source) { imageList = std::move(source); }

    bool isRunning() const { return timer.isActive(); }
    // "修改后自动验证" is on.
    bool autoValidate() const;
    const QList<rk::SetImage>& images() const { return setImages; }
    const QList<rk::ValidationRow>& results() const { return rows; }
    // The largest number of decoded images that waited at once during the last run.
    int mostImagesHeld() const { return heldMost; }

public slots:
    // Adds every image below folder (recursively) and remembers the folder for the task.
    bool addImageFolder(QString folder);
    // Takes the images of the task's image list (labelled by their folders).
    bool useImageList();
    // Starts a run over the set; false when one runs already or there is nothing to run.
    bool runAll();
    // Ends the run after the image that is running now.
    void stop();
    bool exportCsv(QString file);
    QString summary();

signals:
    void sgRunningChanged(bool running);
    void sgRunFinished();
    // A row was clicked: the designer shows that image and runs it.
    void sgShowImage(QString path);

private:
    void connectSignals();
    void clearSet();
    void chooseFolder();
    void chooseCsvFile();
    void rememberFolders();
    void runNext();
    void finishRun();
    rk::ValidationRow runOne(const rk::SetImage& image, const cv::Mat& grey);
    void showProgress();
    void addTableRow(const rk::ValidationRow& row, const QString& mark, const QString& path);
    void resetTable();
    void showHeaders();
    void applyFilter();
    void showSummary();
    void showFolders();

    Ui::ValidateWnd* ui = nullptr;
    IInspectionTask* task = nullptr;
    IAlgorithm* algorithm = nullptr;
    const rk::LimitsFile* limitsFile = nullptr;
    std::function<QStringList()> imageList;
    QStringList folders;
    QList<rk::SetImage> setImages;
    QList<rk::ValidationRow> rows;     // of the last (or running) run
    QList<rk::ValidationRow> previous; // of the run before it, for the flips
    QStringList outputNames;
    bool hasPrevious = false;

    // The run in progress.
    QTimer timer;
    ImagePrefetch prefetch;
    int next = 0;
    bool stopRequested = false;
    QElapsedTimer clock;
    int heldMost = 0;
    // What the run replaces in the task's record, put back when it ends.
    cv::Mat savedWorking;
    cv::Mat savedRun;
    QString savedImageName;
};

} // namespace rk

#endif // VALIDATION_DSGVALIDATEWND_H
