// SPDX-License-Identifier: Apache-2.0
#include "host/camerabackend.h"

#include <QtTest>

class TestCameraBackend : public QObject {
    Q_OBJECT
private slots:
    void videoModuleLoadsOnRequest()
    {
        QString error;
        rkhost::CameraBackend* video = rkhost::cameraBackend(QStringLiteral("video"), &error);
        QVERIFY2(video, qPrintable(error));
        QCOMPARE(rkhost::cameraBackend(QStringLiteral("video"), nullptr), video); // loaded once

        // Passes without checking a device on a machine that has none, so the test needs no
        // webcam.
        for (const rkhost::CameraDevice& device : video->devices())
            QVERIFY(device.id.startsWith(QLatin1String("/dev/video")));
        // A station without a device: no source, and a reason.
        rkhost::CameraOpenRequest request;
        request.station = 9999;
        QVERIFY(!video->open(request, &error));
        QVERIFY(error.contains(QLatin1String("9999")));
    }

    void missingModuleIsReported()
    {
        QString error;
        QVERIFY(!rkhost::cameraBackend(QStringLiteral("nosuchbackend"), &error));
        // The message must name the library file that belongs to the requested backend.
        QVERIFY(error.contains(QLatin1String("librkcamera_nosuchbackend.so")));
    }
};

QTEST_GUILESS_MAIN(TestCameraBackend)
#include "test_camerabackend.moc"
