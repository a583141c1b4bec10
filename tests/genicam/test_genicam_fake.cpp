// SPDX-License-Identifier: Apache-2.0
// The GenICam backend on Aravis's in-process fake camera: discovery, snapshots, streams, the
// fake's pixel formats, settings applied and refused, newest-frame delivery to a slow
// receiver, unregistering, and a station whose device is absent.
#include <arv.h>

#include "fakecamera.h"
#include "host/camerabackend.h"
#include "host/cameras.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace rkhost;
using rktest::FrameLog;
using rktest::Warnings;

namespace {

constexpr int kWaitMs = 10000;
constexpr int kQuietMs = 400;
const char kFakeId[] = "Fake_1";

GenicamSettings fake(const QString& pixelFormat = QString())
{
    GenicamSettings s;
    s.deviceId = kFakeId;
    s.pixelFormat = pixelFormat;
    return s;
}

// Makes the fake camera use its own description with `from` replaced by `to`, until
// arv_set_fake_camera_genicam_filename(nullptr).
bool useEditedFake(const QString& file, const QByteArray& from, const QByteArray& to)
{
    ArvFakeCamera* model = arv_fake_camera_new("model");
    size_t size = 0;
    QByteArray xml(arv_fake_camera_get_genicam_xml(model, &size));
    g_object_unref(model);
    if (!xml.contains(from))
        return false;
    xml.replace(from, to);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size())
        return false;
    out.close();
    arv_set_fake_camera_genicam_filename(QFile::encodeName(file).constData());
    return true;
}

} // namespace

class TestGenicamFake : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Only the in-process fake: no discovery traffic on any network or bus.
        arv_enable_interface("Fake");
        arv_disable_interface("GigEVision");
        arv_disable_interface("USB3Vision");
    }

    void discoveryListsTheFake()
    {
        QString error;
        CameraBackend* backend = cameraBackend("genicam", &error);
        QVERIFY2(backend, qPrintable(error));
        const QList<CameraDevice> devices = backend->devices();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.first().id, QString(kFakeId));
        QCOMPARE(devices.first().vendor, QString("Aravis"));
        QCOMPARE(devices.first().model, QString("Fake"));
        QCOMPARE(devices.first().serial, QString("1"));
        QCOMPARE(devices.first().protocol, QString("Fake"));
    }

    void snapshotGivesOneFramePerRegistration()
    {
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(1, fake(), 0, &warnings));
        ICamera* cam = cams.GetCamera(1, nullptr);
        QVERIFY(cam);
        QVERIFY(!cams.camera(1)->simulated());
        QVERIFY2(cams.camera(1)->description().contains(kFakeId), qPrintable(cams.camera(1)->description()));
        for (int k = 1; k <= 2; ++k) {
            QVERIFY(cam->SetImageCallback(&log, FrameLog::onFrame));
            QTRY_COMPARE_WITH_TIMEOUT(log.frames.load(), k, kWaitMs);
            QTest::qWait(kQuietMs);
            QCOMPARE(log.frames.load(), k);
        }
        QCOMPARE(log.lastFrame().size(), QSize(512, 512));
        QCOMPARE(log.lastFrame().format(), QImage::Format_Grayscale8);
        QCOMPARE(warnings.joined(), QString());
    }

    void eachPixelFormatOfTheFake_data()
    {
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("frameFormat");
        QTest::newRow("Mono8") << "Mono8" << int(QImage::Format_Grayscale8);
        QTest::newRow("Mono16") << "Mono16" << int(QImage::Format_Grayscale16);
        QTest::newRow("RGB8") << "RGB8" << int(QImage::Format_RGB888);
        for (const char* bayer : {"BayerRG8", "BayerGR8", "BayerGB8", "BayerBG8"})
            QTest::newRow(bayer) << bayer << int(QImage::Format_RGB888);
    }
    void eachPixelFormatOfTheFake()
    {
        QFETCH(QString, pixelFormat);
        QFETCH(int, frameFormat);
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(1, fake(pixelFormat), 0, &warnings));
        QVERIFY(cams.GetCamera(1, nullptr)->SetImageCallback(&log, FrameLog::onFrame));
        QTRY_COMPARE_WITH_TIMEOUT(log.frames.load(), 1, kWaitMs);
        QCOMPARE(int(log.lastFrame().format()), frameFormat);
        QCOMPARE(log.lastFrame().size(), QSize(512, 512));
        QCOMPARE(warnings.joined(), QString());
    }

    void settingsAreApplied()
    {
        GenicamSettings s = fake("Mono8");
        s.width = 320;
        s.height = 240;
        s.exposureUs = 2000;
        s.gain = 1;
        s.frameRate = 50;
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(1, s, 0, &warnings));
        QVERIFY(cams.GetCamera(1, nullptr)->SetImageCallback(&log, FrameLog::onFrame));
        QTRY_COMPARE_WITH_TIMEOUT(log.frames.load(), 1, kWaitMs);
        QCOMPARE(log.lastFrame().size(), QSize(320, 240));
        QCOMPARE(warnings.joined(), QString());
    }

    void refusedSettingIsReportedAndTheRestApplied()
    {
        GenicamSettings s = fake("YUV422");
        s.width = 256;
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(3, s, 0, &warnings));
        QVERIFY(cams.GetCamera(3, nullptr)->SetImageCallback(&log, FrameLog::onFrame));
        QVERIFY(!cams.camera(3)->simulated());
        QTRY_COMPARE_WITH_TIMEOUT(log.frames.load(), 1, kWaitMs);
        QCOMPARE(log.lastFrame().width(), 256);
        const QString text = warnings.joined();
        QCOMPARE(warnings.count("refused"), 1);
        // The feature's name, the value and the camera's own answer.
        for (const char* part : {"station 3", kFakeId, "PixelFormat", "YUV422", "not an entry"})
            QVERIFY2(text.contains(part), qPrintable(text));
    }

    // A setting outside the camera's own bounds is refused with them and not set; the camera
    // streams on with the rest.
    void settingOutsideTheBoundsIsRefused_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("value");
        QTest::newRow("width") << "width"
                               << "Width"
                               << "100000";
        QTest::newRow("height") << "height"
                                << "Height"
                                << "100000";
        QTest::newRow("width off the increment") << "width"
                                                 << "Width"
                                                 << "-1";
        QTest::newRow("exposure") << "exposureUs"
                                  << "ExposureTime"
                                  << "1e+12";
        QTest::newRow("gain") << "gain"
                              << "Gain"
                              << "1e+09";
        QTest::newRow("frame rate") << "frameRate"
                                    << "AcquisitionFrameRate"
                                    << "1e+06";
    }
    void settingOutsideTheBoundsIsRefused()
    {
        QFETCH(QString, setting);
        QFETCH(QString, feature);
        QFETCH(QString, value);
        GenicamSettings s = fake("Mono8");
        const double v = value.toDouble();
        if (setting == "width")
            s.width = int(v);
        else if (setting == "height")
            s.height = int(v);
        else if (setting == "exposureUs")
            s.exposureUs = v;
        else if (setting == "gain")
            s.gain = v;
        else
            s.frameRate = v;
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(1, s, 0, &warnings));
        QVERIFY(cams.GetCamera(1, nullptr)->SetImageCallback(&log, FrameLog::onFrame));
        QTRY_COMPARE_WITH_TIMEOUT(log.frames.load(), 1, kWaitMs);
        const QString text = warnings.joined();
        QCOMPARE(warnings.count("refused"), 1);
        for (const QString& part :
             {setting + " = " + value, "(feature " + feature + ")", QStringLiteral("outside the camera's bounds")})
            QVERIFY2(text.contains(part), qPrintable(text));
        QVERIFY(log.lastFrame().width() > 0 && log.lastFrame().width() < 100000);
        QVERIFY(log.lastFrame().height() > 0 && log.lastFrame().height() < 100000);
    }

    void slowReceiverGetsOnlyTheNewestFrame()
    {
        GenicamSettings s = fake("Mono8");
        s.width = 128;
        s.height = 128;
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(1, s, 200, &warnings));
        log.sleepMs = 50; // four frames of the camera per frame taken
        QVERIFY(cams.GetCamera(1, nullptr)->SetImageCallback(&log, FrameLog::onFrame));
        QTRY_VERIFY_WITH_TIMEOUT(log.frames.load() >= 10, kWaitMs);
        QVERIFY(cams.GetCamera(1, nullptr)->SetImageCallback(&log, nullptr));
        const FrameCounts c = cams.camera(1)->counts();
        QCOMPARE(c.delivered, (long long)log.frames.load());
        QVERIFY2(c.dropped > c.delivered,
                 qPrintable(QString("dropped %1 delivered %2").arg(c.dropped).arg(c.delivered)));
        // Buffers went back to the pool at once although the receiver was slow: holding them through
        // its 50 ms would starve the 8-buffer pool and lose frames for every frame taken. (A loaded
        // machine may still lose the odd one while the stream thread waits for a core.)
        QVERIFY2(c.lost < c.delivered, qPrintable(QString("lost %1 delivered %2").arg(c.lost).arg(c.delivered)));
        QCOMPARE(c.incomplete, 0LL);
    }

    void unregisteringStopsTheStream()
    {
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(1, fake(), 100, &warnings));
        ICamera* cam = cams.GetCamera(1, nullptr);
        QVERIFY(cam->SetImageCallback(&log, FrameLog::onFrame));
        QTRY_VERIFY_WITH_TIMEOUT(log.frames.load() >= 5, kWaitMs);
        QVERIFY(cam->SetImageCallback(&log, nullptr));
        const int frames = log.frames.load();
        QTest::qWait(kQuietMs); // let the worker go idle
        const long long dropped = cams.camera(1)->counts().dropped;
        QTest::qWait(kQuietMs);
        QCOMPARE(log.frames.load(), frames);
        // An acquiring camera with nobody taking frames would keep dropping them.
        QCOMPARE(cams.camera(1)->counts().dropped, dropped);
        // Registering again starts it once more.
        QVERIFY(cam->SetImageCallback(&log, FrameLog::onFrame));
        QTRY_VERIFY_WITH_TIMEOUT(log.frames.load() >= frames + 3, kWaitMs);
    }

    void unsupportedPixelFormatRefusesToStart()
    {
        // One more pixel format in the fake's description, one the host cannot show.
        const QByteArray anchor = "<Enumeration Name=\"PixelFormat\" NameSpace=\"Standard\">";
        QTemporaryDir dir;
        QVERIFY(useEditedFake(dir.filePath("fake.xml"), anchor,
                              anchor + QByteArray("<EnumEntry Name=\"YUV422_8\" NameSpace=\"Standard\"><Value>") +
                                  QByteArray::number(ARV_PIXEL_FORMAT_YUV_422_PACKED) + "</Value></EnumEntry>"));
        Warnings warnings;
        CameraManager cams(rktest::genicamOptions(1, fake("YUV422_8"), 0, &warnings));
        cams.GetCamera(1, nullptr);
        arv_set_fake_camera_genicam_filename(nullptr);
        QVERIFY(cams.camera(1)->simulated()); // the station's other camera stands in
        const QString text = warnings.joined();
        QCOMPARE(warnings.count("refused"), 0); // the camera took the format ...
        QVERIFY2(text.contains("pixel format YUV422_8 cannot be shown"), qPrintable(text)); // ... but cannot start
    }

    void hostPacesACameraWithoutFrameRate()
    {
        // The fake without its frame rate feature free-runs at its own rate.
        QTemporaryDir dir;
        QVERIFY(useEditedFake(dir.filePath("fake.xml"), "<Float Name=\"AcquisitionFrameRate\">",
                              "<Float Name=\"HiddenFrameRate\">"));
        GenicamSettings s = fake("Mono8");
        s.width = 64;
        s.height = 64;
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(1, s, 5, &warnings));
        ICamera* cam = cams.GetCamera(1, nullptr);
        arv_set_fake_camera_genicam_filename(nullptr);
        QVERIFY(!cams.camera(1)->simulated());
        QVERIFY(cam->SetImageCallback(&log, FrameLog::onFrame));
        QTRY_VERIFY_WITH_TIMEOUT(log.frames.load() >= 5, kWaitMs);
        QVERIFY(cam->SetImageCallback(&log, nullptr));
        // At 5 frames/s the host leaves most of the camera's 25 frames/s behind.
        const FrameCounts c = cams.camera(1)->counts();
        QVERIFY2(c.dropped > c.delivered,
                 qPrintable(QString("dropped %1 delivered %2").arg(c.dropped).arg(c.delivered)));
        QCOMPARE(warnings.joined(), QString());
    }

    void absentDeviceFallsBackWithAWarning()
    {
        GenicamSettings s;
        s.deviceId = "Fake_404";
        Warnings warnings;
        FrameLog log;
        CameraManager cams(rktest::genicamOptions(2, s, 0, &warnings));
        QVERIFY(cams.GetCamera(2, nullptr)->SetImageCallback(&log, FrameLog::onFrame));
        QVERIFY(cams.camera(2)->simulated());
        QTRY_COMPARE_WITH_TIMEOUT(log.frames.load(), 1, kWaitMs);
        QCOMPARE(log.lastFrame().size(), QSize(64, 48)); // the moving pattern
        const QString text = warnings.joined();
        QVERIFY2(text.contains("station 2") && text.contains("Fake_404"), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestGenicamFake)
#include "test_genicam_fake.moc"
