// SPDX-License-Identifier: Apache-2.0
// Validation on an image set:
//   validate_100_5mp        the validation window's run over 100 5 MP PNG files (blobcount) vs a
//                           bare loop that decodes each file and calls the library's C ABI
//   validate_jobs_speedup   designer-host validate over 200 images of a 20 ms library with
//                           --jobs J vs --jobs 1, as time(J) / time(1); target 1 / (0.7 min(J, 8)).
//                           J is the number of cores, or RK_BENCH_JOBS when set.
//   validate_2000_rss_mb    peak resident growth of the window's run over 2,000 5 MP files, MB;
//                           target 8 decoded images + 50 MB
#include "imagefiles/imagefiles.h"
#include "support/app.h"
#include "support/barelibrary.h"
#include "support/frames.h"
#include "support/testhost.h"
#include "validation/dsgvalidatewnd.h"
#include "verdict/limitsfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kWindowTarget = 1.2;
constexpr int kWindowImages = 100;
constexpr int kJobsImages = 200;
constexpr int kSoakImages = 2000;
constexpr double kSoakSlackMb = 50;
constexpr double kJobsEfficiency = 0.7;
constexpr int kMaxJobsCounted = 8;
constexpr int kWaitMs = 600000;

using rkbench::BareLibrary;

cv::Mat board(int seed)
{
    const rkbench::FrameSize size = rkbench::kFrame5mp;
    cv::Mat m(size.height, size.width, CV_8UC1, cv::Scalar(40));
    for (int i = 0; i < 12; ++i)
        cv::circle(m, cv::Point(200 + 180 * i, 300 + 120 * ((i + seed) % 12)), 60, cv::Scalar(220), cv::FILLED);
    return m;
}

// count files below folder/OK and folder/NG, written once; copies are links to a few files.
void writeSet(const QString& folder, int count, int distinct)
{
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/%2/%3.png").arg(folder, i % 2 ? "OK" : "NG").arg(i, 5, 10, QChar('0'));
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString original = QStringLiteral("%1/originals/%2.png").arg(folder).arg(i % distinct);
        if (!QFile::exists(original)) {
            QDir().mkpath(QFileInfo(original).absolutePath());
            cv::imwrite(original.toStdString(), board(i % distinct));
        }
        QFile::link(original, path);
    }
}

QStringList imagePaths(const QString& folder)
{
    QStringList paths;
    for (const rk::SetImage& image : rk::imagesUnder(folder))
        paths << image.path;
    return paths;
}

// A test host task whose algorithm calls the library on the run image, as the reference host does.
struct WindowRun {
    rktest::TestTask task{1, 1, QStringLiteral("bench")};
    rktest::TestAlgorithm* algorithm = nullptr;
    rk::LimitsFile limits;
    rk::CDsgValidateWnd window;

    // Without a library the algorithm only reads the first pixel (memory, not time, is measured).
    WindowRun(std::shared_ptr<BareLibrary> library, const QString& folder, const QString& limitsPath)
        : limits(limitsPath)
    {
        algorithm = task.addAlgorithm(1, QStringLiteral("library"));
        algorithm->addOutput(1, QStringLiteral("count"), INT, 0);
        algorithm->onRun = [this, library](rktest::TestAlgorithm* a) {
            const cv::Mat& image = task.info.runImage;
            a->outputs[0]->value = library ? int(library->call(image)) : int(!image.empty() && image.data[0]);
        };
        rk::OutputLimit limit;
        limit.minimum = 1;
        limits.setLimits(QStringLiteral("bench"), 1, {{QStringLiteral("count"), limit}});
        window.setLimits(&limits);
        window.setTarget(&task, algorithm);
        window.addImageFolder(folder);
    }
    void run()
    {
        QSignalSpy finished(&window, &rk::CDsgValidateWnd::sgRunFinished);
        if (!window.runAll() || !finished.wait(kWaitMs))
            std::fprintf(stderr, "bench_validate: the window's run did not finish\n");
    }
};

bool runHost(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RKHOST_ALGORITHM_PATH", QCoreApplication::applicationDirPath() + "/../lib/benchlibs");
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QCoreApplication::applicationDirPath() + "/designer-host", QStringList{"validate"} + args);
    return p.waitForFinished(kWaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() <= 1;
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

} // namespace

int main(int argc, char** argv)
{
    return rkbench::runWithApplication(argc, argv, [&]() -> std::shared_ptr<void> {
        auto dir = std::make_shared<QTemporaryDir>();
        auto library = std::make_shared<BareLibrary>();
        if (!library->load(QCoreApplication::applicationDirPath() + "/../lib/algorithms/libblobcount.so")) {
            std::fprintf(stderr, "bench_validate: blobcount not loaded\n");
            return dir;
        }
        writeSet(dir->filePath("window"), kWindowImages, 10);
        writeSet(dir->filePath("soak"), kSoakImages, 10);
        writeSet(dir->filePath("jobs"), kJobsImages, 10);

        auto window = std::make_shared<WindowRun>(library, dir->filePath("window"), dir->filePath("limits.json"));
        const QStringList paths = imagePaths(dir->filePath("window"));
        rkbench::registerPair("validate_100_5mp", kWindowTarget, {[window] { window->run(); }, {}},
                              {[library, paths] {
                                   for (const QString& path : paths)
                                       library->call(rk::imagefiles::read(path.toStdString(), cv::IMREAD_GRAYSCALE));
                               },
                               {}},
                              rkbench::PairOptions{5, 1});

        // Headless: a workspace of one task whose algorithm is the 20 ms library.
        const QString ws = dir->filePath("ws");
        QDir().mkpath(ws);
        writeText(ws + "/workspace.json",
                  R"({"format": "rkdesigner-workspace", "version": 1, "cameras": [], "runSolution": 1,
 "solutions": [{"id": 1, "name": "s", "tasks": [{"id": 1, "name": "busy", "station": 1, "imageFolder": "",
   "imageName": "", "selectedAlgorithm": 1, "algorithms": [{"id": 1, "name": "busy", "libraryPath": "busylevel.dll",
   "roiNumber": 0, "description": "", "inputs": [], "outputs": []}]}]}]})");
        const QByteArray env = qgetenv("RK_BENCH_JOBS");
        const int jobs = env.isEmpty() ? QThread::idealThreadCount() : std::max(1, env.toInt());
        const double target = 1.0 / (kJobsEfficiency * std::min(jobs, kMaxJobsCounted));
        const QStringList args{"--workspace", ws, "--task", "busy", "--images", dir->filePath("jobs")};
        std::printf("validate_jobs_speedup: --jobs %d\n", jobs);
        rkbench::registerPair("validate_jobs_speedup", target,
                              {[args, jobs] {
                                   runHost(args + QStringList{"--jobs", QString::number(jobs)});
                               },
                               {}},
                              {[args] {
                                   runHost(args + QStringList{"--jobs", "1"});
                               },
                               {}},
                              rkbench::PairOptions{5, 1});

        auto soak = std::make_shared<WindowRun>(nullptr, dir->filePath("soak"), dir->filePath("soak-limits.json"));
        const double imageMb = double(rkbench::kFrame5mp.width) * rkbench::kFrame5mp.height / (1024.0 * 1024.0);
        rkbench::registerReading("validate_2000_rss_mb", rk::ImagePrefetch::kAhead * imageMb + kSoakSlackMb, [soak] {
            const long before = rkbench::residentKb();
            rkbench::resetPeakResident();
            soak->run();
            return double(rkbench::peakResidentKb() - before) / 1024.0;
        });
        return std::make_shared<
            std::tuple<std::shared_ptr<QTemporaryDir>, std::shared_ptr<WindowRun>, std::shared_ptr<WindowRun>>>(
            dir, window, soak);
    });
}
