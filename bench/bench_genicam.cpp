// SPDX-License-Identifier: Apache-2.0
// genicam_fps_1mp: frames per second that reach a receiver of the host from the GigE Vision
// simulator at 1024 x 1024 Mono8 and the camera's fastest rate, against a bare Aravis consumer
// of the same stream (ratio bare / host, interleaved repetitions, median). At 30 frames/s: the
// buffers lost or incomplete, and the share of delivered frames the designer's input viewer
// did not show. Runs in a network namespace with only the loopback interface.
#include <arv.h>

#include "host/camerabackend.h"
#include "support/pairbench.h"
#include "tests/genicam/designersession.h"
#include "tests/genicam/fakecamera.h"
#include "tests/genicam/simulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRepetitions = 5;
constexpr int kWarmUpMs = 500;
constexpr int kMeasureMs = 2000;
constexpr int kViewerMs = 5000;
constexpr int kSide = 1024;
constexpr double kFastest = 1000; // above what the simulator reaches; the camera clamps it
constexpr double kLiveFps = 30;
constexpr int kBuffers = 8;

// The one configuration behind both the full-speed host runs and the 30 frames/s viewer session.
// It asks for the same Mono8 format and 1024 x 1024 size that bareFramesPerSecond sets by hand, so
// both sides of the ratio move 1,048,576 pixel bytes per frame; change the two together.
rkhost::GenicamSettings settings()
{
    rkhost::GenicamSettings s;
    s.deviceId = rktest::kSimulatorId;
    s.pixelFormat = "Mono8";
    s.width = kSide;
    s.height = kSide;
    return s;
}

// The bare consumer: Aravis's stream with a pool of buffers, each buffer counted and pushed back.
double bareFramesPerSecond()
{
    ArvCamera* camera = arv_camera_new(rktest::kSimulatorId, nullptr);
    if (!camera)
        return 0;
    arv_camera_set_pixel_format_from_string(camera, "Mono8", nullptr);
    arv_camera_set_integer(camera, "Width", kSide, nullptr);
    arv_camera_set_integer(camera, "Height", kSide, nullptr);
    arv_camera_set_frame_rate(camera, kFastest, nullptr);
    ArvStream* stream = arv_camera_create_stream(camera, nullptr, nullptr, nullptr);
    // Static because the signal handler below is a lambda without captures, converted to a C
    // function pointer, and can reach no local variable. Atomic because the handler runs on the
    // stream's thread while this one reads the count. Being static it keeps its value between
    // calls, hence the reset.
    static std::atomic<long long> complete{0};
    complete = 0;
    // The payload size follows from the pixel format and the region, so it is asked for only after
    // these are set. Pushing a buffer hands its ownership to the stream.
    for (int i = 0; i < kBuffers; ++i)
        arv_stream_push_buffer(stream, arv_buffer_new_allocate(arv_camera_get_payload(camera, nullptr)));
    g_signal_connect(stream, "new-buffer", G_CALLBACK(+[](ArvStream* s, gpointer) {
                         if (ArvBuffer* b = arv_stream_try_pop_buffer(s)) {
                             if (arv_buffer_get_status(b) == ARV_BUFFER_STATUS_SUCCESS)
                                 ++complete;
                             // Goes back whatever its status: a failed buffer that was kept would
                             // shrink the pool, and after kBuffers of them the stream would have
                             // nothing left to fill.
                             arv_stream_push_buffer(s, b);
                         }
                     }),
                     nullptr);
    // Aravis emits new-buffer only once this is switched on, which happens after the handler is
    // connected and before the first frame can come.
    arv_stream_set_emit_signals(stream, TRUE);
    arv_camera_start_acquisition(camera, nullptr);
    QThread::msleep(kWarmUpMs);
    const long long start = complete;
    QElapsedTimer t;
    t.start();
    QThread::msleep(kMeasureMs);
    // Divides by the time that really passed, since msleep may oversleep: 210 frames in 2100 ms
    // give 100 fps, not 105.
    const double fps = double(complete - start) * 1000.0 / double(t.elapsed());
    arv_camera_stop_acquisition(camera, nullptr);
    arv_stream_set_emit_signals(stream, FALSE);
    // Both references are dropped before returning, so the camera is free for the host's turn,
    // which opens the same device.
    g_object_unref(stream);
    g_object_unref(camera);
    return fps;
}

struct HostRun {
    double fps = 0;
    rkhost::FrameCounts counts;
};

// The host's camera at the fastest rate with a receiver that only counts.
HostRun hostFramesPerSecond(rktest::Warnings* warnings)
{
    // Declared before the manager and so destroyed after it: the camera holds a bare pointer to
    // this log for its callback.
    rktest::FrameLog log;
    rkhost::CameraManager cameras(rktest::genicamOptions(1, settings(), kFastest, warnings));
    HostRun run;
    ICamera* camera = cameras.GetCamera(1, nullptr);
    // A camera that reports itself as simulated is not measured. fps stays 0, which main turns
    // into a ratio of 1e9.
    if (cameras.camera(1)->simulated())
        return run;
    camera->SetImageCallback(
        &log, +[](void* r, const QImage&) { ++static_cast<rktest::FrameLog*>(r)->frames; });
    QThread::msleep(kWarmUpMs);
    const int start = log.frames;
    QElapsedTimer t;
    t.start();
    QThread::msleep(kMeasureMs);
    run.fps = double(log.frames - start) * 1000.0 / double(t.elapsed());
    camera->SetImageCallback(&log, nullptr);
    run.counts = cameras.camera(1)->counts();
    return run;
}

bool waitForSimulator()
{
    QString error;
    rkhost::CameraBackend* backend = rkhost::cameraBackend("genicam", &error);
    if (!backend) {
        fprintf(stderr, "bench_genicam: %s\n", qPrintable(error));
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // The limit is checked between passes over the device list, so a pass that has begun is
    // finished even when it runs beyond 30 s.
    while (waited.elapsed() < 30000) {
        for (const rkhost::CameraDevice& d : backend->devices())
            if (d.id == rktest::kSimulatorId)
                return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Unless the variable is already "1", the process replaces itself with the script, passing its
    // own path and arguments along. This comes before any Qt or camera object exists, as none
    // would survive the exec.
    if (qgetenv("RK_LOOPBACK_ONLY") != "1") {
        std::vector<char*> args{const_cast<char*>("sh"), const_cast<char*>(RK_LOOPBACK_SCRIPT), argv[0]};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        // execvp finds the end of the argument list by this null pointer. It returns only on
        // failure, so what follows it is the error path.
        args.push_back(nullptr);
        execvp("sh", args.data());
        perror("bench_genicam: cannot enter a loopback-only network namespace");
        return 1;
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    rktest::Simulator simulator;
    // Without a simulator the ratio is printed as 1e9, far above the 1.1 beside it, and the exit
    // status is still 0: the failure shows in the printed figure.
    if (!simulator.start(dir.filePath("simulator.log")) || !waitForSimulator()) {
        fprintf(stderr, "bench_genicam: the simulator was not found\n");
        rkbench::printRatio("genicam_fps_1mp", 1e9, 1.1);
        return 0;
    }
    rktest::Warnings warnings;
    std::vector<double> ratios;
    HostRun last;
    double lastBare = 0;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        // Interleaved, the order alternating, so drifts of the machine touch both alike.
        double bare = 0;
        HostRun host;
        if (rep % 2 == 0) {
            bare = bareFramesPerSecond();
            host = hostFramesPerSecond(&warnings);
        } else {
            host = hostFramesPerSecond(&warnings);
            bare = bareFramesPerSecond();
        }
        // Above 1 the host is the slower side: bare 110 fps against host 100 gives 1.1. A host run
        // without frames counts as 1e9 instead of dividing by zero; with five repetitions the
        // median absorbs two of these, but not three.
        ratios.push_back(host.fps > 0 ? bare / host.fps : 1e9);
        last = host;
        lastBare = bare;
    }
    fprintf(stderr,
            "genicam_fps_1mp: bare %.1f fps, host %.1f fps (last repetition; host lost %lld, incomplete %lld)\n",
            lastBare, last.fps, last.counts.lost, last.counts.incomplete);
    rkbench::printRatio("genicam_fps_1mp", rkbench::median(ratios), 1.1);

    rktest::DesignerSession session;
    QString error;
    rkhost::CameraOptions options = rktest::genicamOptions(1, settings(), kLiveFps, &warnings);
    if (!session.open(RKDESIGNER_LIBRARY, dir.path(), options, &error)) {
        fprintf(stderr, "bench_genicam: %s\n", qPrintable(error));
        return 0;
    }
    QElapsedTimer waited;
    waited.start();
    // Leaves the start-up out of the figures by waiting for ten shown frames, or 30 s at most.
    // qWait keeps the event loop turning, without which this thread's viewer could show nothing; a
    // plain sleep would not do here.
    while (session.shown.count < 10 && waited.elapsed() < 30000)
        QTest::qWait(50);
    const rkhost::FrameCounts before = session.camera()->counts();
    const int shownBefore = session.shown.count;
    QTest::qWait(kViewerMs);
    const rkhost::FrameCounts after = session.camera()->counts();
    const int shown = session.shown.count - shownBefore;
    const long long delivered = after.delivered - before.delivered;
    fprintf(stderr, "genicam 30 fps: delivered %lld, shown %d, lost %lld, incomplete %lld, dropped %lld\n", delivered,
            shown, after.lost, after.incomplete, after.dropped - before.dropped);
    // Lost and incomplete are the session's totals since it opened, while delivered, shown and
    // dropped cover only the kViewerMs window.
    rkbench::printRatio("genicam_lost_incomplete_30fps", double(after.lost + after.incomplete), 0);
    // With 150 delivered and 147 shown this is 1 - 0.98 = 0.02. No delivery at all counts as
    // everything unshown, 1.0.
    rkbench::printRatio("genicam_unshown_30fps", delivered > 0 ? 1.0 - double(shown) / double(delivered) : 1.0, 0.05);
    session.close();
    const QStringList w = warnings.lines;
    for (const QString& line : w)
        fprintf(stderr, "bench_genicam: warning: %s\n", qPrintable(line));
    return 0;
}
