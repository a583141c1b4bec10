// SPDX-License-Identifier: Apache-2.0
// The video-device camera backend (/dev/video<station> through OpenCV's videoio), a module the
// host loads only when a station's camera is opened and such a device exists: videoio and the
// media libraries behind it then stay out of every process that never opens one.
#include "host/camerabackend.h"
#include "host/paramcodec.h"

#include <QDir>
#include <QFileInfo>

#include <opencv2/videoio.hpp>

namespace {

class DeviceSource : public rkhost::FrameSource {
public:
    DeviceSource(int deviceIndex, std::unique_ptr<cv::VideoCapture> deviceCapture)
        : index(deviceIndex), capture(std::move(deviceCapture))
    {
    }
    QImage next() override
    {
        cv::Mat frame;
        try {
            if (!capture->read(frame))
                return QImage();
        } catch (const cv::Exception&) {
            return QImage();
        }
        return rkhost::matToImageCopy(frame);
    }
    bool simulated() const override { return false; }
    QString description() const override { return QStringLiteral("video device %1").arg(index); }

private:
    int index;
    std::unique_ptr<cv::VideoCapture> capture;
};

class VideoBackend : public rkhost::CameraBackend {
public:
    QList<rkhost::CameraDevice> devices() override
    {
        QList<rkhost::CameraDevice> found;
        for (const QString& name : QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System)) {
            rkhost::CameraDevice device;
            device.id = QStringLiteral("/dev/") + name;
            device.protocol = QStringLiteral("V4L2");
            found.append(device);
        }
        return found;
    }

    std::unique_ptr<rkhost::FrameSource> open(const rkhost::CameraOpenRequest& request, QString* error) override
    {
        auto capture = std::make_unique<cv::VideoCapture>();
        bool opened = false;
        try {
            opened = capture->open(request.station) && capture->isOpened();
        } catch (const cv::Exception&) {
            opened = false;
        }
        if (!opened) {
            if (error)
                *error = QStringLiteral("video device %1 cannot be opened").arg(request.station);
            return nullptr;
        }
        return std::make_unique<DeviceSource>(request.station, std::move(capture));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) rkhost::CameraBackend* RkCameraBackendCreate()
{
    return new VideoBackend;
}
