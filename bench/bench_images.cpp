// SPDX-License-Identifier: Apache-2.0
// Grey images of 5 MP to 1 gigapixel, information lines for the curve in docs/performance.md:
// opening a BMP file from the image list (read and shown in the window's input viewer, repaint)
// against a bare decode + Grayscale8 wrap + pixmap item; the peak memory of each per pixel; one
// wheel notch and one drag step of the image, each with its repaint. Each size's file is written
// once into a temporary folder and removed, with every image of it, before the next size; a size
// that the machine's free memory cannot hold is skipped with the reason printed.

#include "mainframe/mainframe.h"
#include "support/app.h"
#include "support/frames.h"
#include "support/mainframeaccess.h"
#include "support/testhost.h"
#include "support/viewer_events.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Access = CMainFrameTestAccess;
namespace events = rktest::viewerevents;

struct CurveSize {
    const char* label;
    int width;
    int height;
    double pixels() const { return double(width) * height; }
};

// The largest is wider than 32,767 px, where 16-bit coordinates would give out.
constexpr CurveSize kSizes[] = {{"5mp", rkbench::kFrame5mp.width, rkbench::kFrame5mp.height},
                                {"20mp", rkbench::kFrame20mp.width, rkbench::kFrame20mp.height},
                                {"100mp", 12500, 8000},
                                {"250mp", 20000, 12500},
                                {"1gp", 40000, 25000}};

// What a size may take at its peak: the bare side's matrix and 32-bit pixmap (5 bytes a pixel),
// the file in the page cache, and room for everything else on the machine.
constexpr double kNeededBytesPerPixel = 6;
constexpr double kHeadroomBytes = 1024.0 * 1024 * 1024;
// Images from this size on are opened once per repetition, not three times.
constexpr double kLargePixels = 50e6;
constexpr int kStepIterations = 10;
constexpr int kWheelNotch = 120;
constexpr double kZoomIn = 1.1; // the viewer's step per notch, in and out
constexpr double kZoomOut = 0.9;
constexpr int kDragStep = 10; // viewport pixels per drag step
// A view showing noise has a spread of grey levels; an empty one is one colour.
constexpr double kMinShownSpread = 10;
constexpr int kSmallSide = 16; // the image shown in between, so that the window lets go of a large one

long memAvailableKb()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.rfind("MemAvailable:", 0) == 0) {
            std::istringstream value(line.substr(13));
            long kb = -1;
            value >> kb;
            return kb;
        }
    }
    return -1;
}

bool showsImage(QGraphicsView* view)
{
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat grey(shot.height(), shot.width(), CV_8UC1, const_cast<uchar*>(shot.constBits()),
                       size_t(shot.bytesPerLine()));
    cv::Scalar mean;
    cv::Scalar spread;
    cv::meanStdDev(grey, mean, spread);
    return spread[0] > kMinShownSpread;
}

// The window with one task and the current size's file in its image list, and a bare view of the
// input viewer's size. One size is held at a time.
struct Rig {
    QTemporaryDir dir;
    rktest::TestHost host;
    rktest::TestTask* task = nullptr;
    CMainFrame window;
    rkImgViewer* viewer = nullptr;
    QGraphicsScene bareScene;
    QGraphicsView bareView{&bareScene};
    QGraphicsPixmapItem* bareItem = nullptr;
    cv::Mat bareMat;
    std::string loaded;
    QString file;
    QString smallFile;
    QListWidgetItem* bigItem = nullptr;
    QListWidgetItem* smallItem = nullptr;
    double pixels = 0;
    bool dragging = false;
    int oursStep = 0;
    int bareStep = 0;

    Rig()
    {
        task = host.solutionManager.addSolution(1, "S")->addTask(1, 1, "T");
        window.BindHost(&host, nullptr);
        Access::currentTask(window) = task;
        rkbench::showExposed(&window);
        viewer = Access::ui(window)->gv_input;
        bareView.resize(viewer->size());
        bareView.setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        rkbench::showExposed(&bareView);
        bareItem = bareScene.addPixmap(QPixmap());
        smallFile = dir.filePath("small.bmp");
        cv::imwrite(smallFile.toLocal8Bit().toStdString(), cv::Mat(kSmallSide, kSmallSide, CV_8UC1, cv::Scalar(0)));
    }

    static QListWidgetItem* listItem(QListWidget* list, const QString& path)
    {
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), list);
        item->setData(Qt::UserRole, path);
        return item;
    }

    // The window shows a small image twice, so that it lets go of the large one (it keeps the
    // names of images still in use, and the viewer's grey levels kept it in use the first time),
    // then shows none.
    void clearOurs()
    {
        endDrag();
        if (bigItem && smallItem) {
            QListWidget* list = Access::ui(window)->listWidget;
            list->setCurrentItem(smallItem);
            window.OnListItemClick();
            window.OnListItemClick();
            list->setCurrentItem(bigItem);
        }
        task->info.workingImage = cv::Mat();
        viewer->clearImage();
        QCoreApplication::processEvents();
    }

    void clearBare()
    {
        bareItem->setPixmap(QPixmap());
        bareItem->setPos(0, 0);
        bareMat = cv::Mat();
    }

    // Writes the size's file (and removes the one before) unless it is the one held.
    void hold(const CurveSize& size)
    {
        if (loaded == size.label)
            return;
        clearOurs();
        clearBare();
        bigItem = smallItem = nullptr;
        if (!file.isEmpty())
            QFile::remove(file);
        file = dir.filePath(QString("curve-%1.bmp").arg(size.label));
        {
            cv::Mat image(size.height, size.width, CV_8UC1);
            cv::randu(image, cv::Scalar(0), cv::Scalar(256));
            if (!cv::imwrite(file.toLocal8Bit().toStdString(), image))
                std::fprintf(stderr, "bench_images: could not write %s\n", qPrintable(file));
        }
        QListWidget* list = Access::ui(window)->listWidget;
        list->clear();
        smallItem = listItem(list, smallFile);
        bigItem = listItem(list, file);
        list->setCurrentItem(bigItem);
        loaded = size.label;
        pixels = size.pixels();
        oursStep = bareStep = 0;

        openOurs();
        openBare();
        if (!showsImage(viewer))
            std::fprintf(stderr, "bench_images: the viewer shows nothing at %s\n", size.label);
        if (!showsImage(&bareView))
            std::fprintf(stderr, "bench_images: the bare view shows nothing at %s\n", size.label);
    }

    void openOurs()
    {
        window.OnListItemClick();
        viewer->viewport()->repaint();
    }

    void openBare()
    {
        bareMat = cv::imread(file.toLocal8Bit().toStdString(), cv::IMREAD_GRAYSCALE);
        const QImage wrapped(bareMat.data, bareMat.cols, bareMat.rows, int(bareMat.step[0]), QImage::Format_Grayscale8);
        bareItem->setPixmap(QPixmap::fromImage(wrapped));
        bareItem->setOffset(-bareMat.cols * 0.5, -bareMat.rows * 0.5);
        bareView.fitInView(bareItem, Qt::KeepAspectRatio);
        bareView.viewport()->repaint();
    }

    // Peak resident growth of one opening, in bytes per pixel of the image.
    double peakPerPixel(bool ours)
    {
        clearOurs();
        clearBare();
        rkbench::resetPeakResident();
        const long before = rkbench::residentKb();
        ours ? openOurs() : openBare();
        return double(rkbench::peakResidentKb() - before) * 1024.0 / pixels;
    }

    // Both sides show the image, as an opening left them.
    void showBoth()
    {
        if (!viewer->pixmapItem)
            openOurs();
        if (bareMat.empty())
            openBare();
    }

    void zoomOurs()
    {
        events::wheel(viewer, oursStep++ % 2 == 0 ? kWheelNotch : -kWheelNotch);
        viewer->viewport()->repaint();
    }

    void zoomBare()
    {
        const double factor = bareStep++ % 2 == 0 ? kZoomIn : kZoomOut;
        bareView.scale(factor, factor);
        bareView.viewport()->repaint();
    }

    // The image is pressed once and then dragged to and fro by kDragStep viewport pixels.
    void startDrag()
    {
        if (dragging || !viewer->pixmapItem)
            return;
        events::mousePress(viewer, viewer->viewport()->rect().center());
        dragging = true;
    }

    void endDrag()
    {
        if (!dragging)
            return;
        events::mouseRelease(viewer, viewer->viewport()->rect().center());
        dragging = false;
    }

    void panOurs()
    {
        const QPoint centre = viewer->viewport()->rect().center();
        const int dx = oursStep++ % 2 == 0 ? kDragStep : 0;
        events::mouseMove(viewer, centre + QPoint(dx, 0), Qt::LeftButton);
        viewer->viewport()->repaint();
    }

    void panBare()
    {
        const double step = kDragStep / bareView.transform().m11();
        bareItem->moveBy(bareStep++ % 2 == 0 ? step : -step, 0);
        bareView.viewport()->repaint();
    }
};

void registerSize(Rig* rig, const CurveSize& size)
{
    const std::string label = size.label;
    rkbench::PairOptions open;
    if (size.pixels() >= kLargePixels) {
        open.repetitions = 5;
        open.iterations = 1;
    }
    rkbench::registerPair("image_open_" + label, rkbench::kNoTarget,
                          {[rig] { rig->openOurs(); },
                           [rig, size] {
                               rig->hold(size);
                               rig->clearOurs();
                           }},
                          {[rig] { rig->openBare(); },
                           [rig, size] {
                               rig->hold(size);
                               rig->clearBare();
                           }},
                          open);
    rkbench::registerReading("image_peak_bytes_per_px_" + label, rkbench::kNoTarget, [rig, size] {
        rig->hold(size);
        return rig->peakPerPixel(true);
    });
    rkbench::registerReading("image_bare_peak_bytes_per_px_" + label, rkbench::kNoTarget, [rig, size] {
        rig->hold(size);
        return rig->peakPerPixel(false);
    });

    rkbench::PairOptions steps;
    steps.iterations = kStepIterations;
    auto showBoth = [rig, size] {
        rig->hold(size);
        rig->showBoth();
    };
    rkbench::registerPair("image_zoom_" + label, rkbench::kNoTarget, {[rig] { rig->zoomOurs(); }, showBoth},
                          {[rig] { rig->zoomBare(); }, showBoth}, steps);
    rkbench::registerPair("image_pan_" + label, rkbench::kNoTarget,
                          {[rig] { rig->panOurs(); },
                           [rig, showBoth] {
                               showBoth();
                               rig->startDrag();
                           }},
                          {[rig] { rig->panBare(); }, showBoth}, steps);
}

// The designer reports every drag step on the debug output; thousands of them would bury the report.
void dropDebugMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

std::shared_ptr<void> registerCurve()
{
    qInstallMessageHandler(dropDebugMessages);
    auto owned = std::make_shared<Rig>();
    const double availableBytes = double(memAvailableKb()) * 1024.0;
    for (const CurveSize& size : kSizes) {
        const double needed = size.pixels() * kNeededBytesPerPixel + kHeadroomBytes;
        if (availableBytes < needed) {
            std::printf(
                "bench_images: %s skipped: it needs about %.1f GB free, the machine has %.1f GB (MemAvailable)\n",
                size.label, needed / 1e9, availableBytes / 1e9);
            continue;
        }
        registerSize(owned.get(), size);
    }
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerCurve); }
