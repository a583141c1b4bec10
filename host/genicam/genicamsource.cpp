// SPDX-License-Identifier: Apache-2.0
#include "host/genicam/genicamsource.h"

#include "host/genicam/pixelconvert.h"

#include <algorithm>

#include <arpa/inet.h>

namespace rkhost::genicam {

namespace {

constexpr int kBufferCount = 8;   // buffers in the stream's pool
constexpr int kFrameWaitMs = 200; // longest wait of next() for a frame
// Shortest time between the starts of two reconnect attempts.
constexpr int kReconnectEveryMs = 1000;

// Takes ownership of the error and frees it; null gives a general text.
QString takeMessage(GError* error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    return text;
}

// A GigE Vision camera named by its IPv4 address is opened with a discovery sent to that address
// alone; it never appears under that name in the broadcast discovery's list.
bool namedByAddress(const QByteArray& id)
{
    in_addr address{};
    return inet_pton(AF_INET, id.constData(), &address) == 1;
}

} // namespace

// The local static is created once, on first use, even when several threads arrive together.
std::recursive_mutex& aravisMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

GenicamSource::GenicamSource(const CameraOpenRequest& openRequest) : request(openRequest) {}

GenicamSource::~GenicamSource() { release(); }

QString GenicamSource::description() const { return descriptionText; }

// Consumes the error even when nothing is reported, so callers must not free or use it afterwards.
// A null error is allowed.
void GenicamSource::refuse(bool report, const char* key, const QString& value, const char* feature, GError* error)
{
    const QString answer = takeMessage(error);
    // The second arg call fills all its places in one pass, so a percent sign in the device id or
    // the camera's answer is not taken for a placeholder.
    if (report && request.warn)
        request.warn(QStringLiteral("station %1: GenICam camera %2 refused %3 = %4 (feature %5): %6")
                         .arg(request.station)
                         .arg(request.settings.deviceId, QLatin1String(key), value, QLatin1String(feature), answer));
}

namespace {

// A refusal of a value outside the bounds the camera gives for its feature (and, for integers,
// off its increment); null when the value fits or the camera gives no bounds.
GError* outsideBounds(double value, double min, double max, GError* query)
{
    if (query) {
        g_error_free(query);
        return nullptr;
    }
    if (value >= min && value <= max)
        return nullptr;
    return g_error_new(ARV_DEVICE_ERROR, 0, "outside the camera's bounds %g to %g", min, max);
}

GError* outsideIntegerBounds(ArvCamera* camera, const char* feature, gint64 value)
{
    gint64 min = 0, max = 0;
    GError* query = nullptr;
    arv_camera_get_integer_bounds(camera, feature, &min, &max, &query);
    if (query) {
        g_error_free(query);
        return nullptr;
    }
    const gint64 step = arv_camera_get_integer_increment(camera, feature, &query);
    if (query) {
        g_error_free(query);
        query = nullptr;
    }
    const bool onStep = step <= 1 || (value - min) % step == 0;
    if (value >= min && value <= max && onStep)
        return nullptr;
    return g_error_new(ARV_DEVICE_ERROR, 0,
                       "outside the camera's bounds %" G_GINT64_FORMAT " to %" G_GINT64_FORMAT
                       " in steps of %" G_GINT64_FORMAT,
                       min, max, std::max<gint64>(step, 1));
}

} // namespace

void GenicamSource::applySettings(bool report)
{
    const GenicamSettings& s = request.settings;
    GError* error = nullptr;
    if (!s.pixelFormat.isEmpty()) {
        arv_camera_set_pixel_format_from_string(camera, s.pixelFormat.toUtf8().constData(), &error);
        if (error)
            refuse(report, "pixelFormat", s.pixelFormat, "PixelFormat", error);
        error = nullptr;
    }
    const std::pair<const char*, std::optional<int>> sizes[] = {{"Width", s.width}, {"Height", s.height}};
    for (const auto& size : sizes) {
        if (!size.second)
            continue;
        // A value the camera would take silently and then stream nothing (or far too much) is
        // refused against the bounds the camera itself gives.
        error = outsideIntegerBounds(camera, size.first, *size.second);
        if (!error)
            arv_camera_set_integer(camera, size.first, *size.second, &error);
        if (error)
            refuse(report, size.first[0] == 'W' ? "width" : "height", QString::number(*size.second), size.first, error);
        error = nullptr;
    }
    if (s.exposureUs) {
        double min = 0, max = 0;
        GError* query = nullptr;
        arv_camera_get_exposure_time_bounds(camera, &min, &max, &query);
        error = outsideBounds(*s.exposureUs, min, max, query);
        if (!error)
            arv_camera_set_exposure_time(camera, *s.exposureUs, &error);
        if (error)
            refuse(report, "exposureUs", QString::number(*s.exposureUs), "ExposureTime", error);
        error = nullptr;
    }
    if (s.gain) {
        double min = 0, max = 0;
        GError* query = nullptr;
        arv_camera_get_gain_bounds(camera, &min, &max, &query);
        error = outsideBounds(*s.gain, min, max, query);
        if (!error)
            arv_camera_set_gain(camera, *s.gain, &error);
        if (error)
            refuse(report, "gain", QString::number(*s.gain), "Gain", error);
        error = nullptr;
    }
    // A stream rate asked of the host takes the place of the workspace's frame rate.
    const double rate = request.framesPerSecond > 0 ? request.framesPerSecond : s.frameRate.value_or(0);
    paced = false;
    if (rate > 0) {
        if (arv_camera_is_frame_rate_available(camera, nullptr)) {
            double min = 0, max = 0;
            GError* query = nullptr;
            arv_camera_get_frame_rate_bounds(camera, &min, &max, &query);
            error = outsideBounds(rate, min, max, query);
            if (!error)
                arv_camera_set_frame_rate(camera, rate, &error);
            if (error)
                refuse(report, "frameRate", QString::number(rate), "AcquisitionFrameRate", error);
            else
                paced = request.framesPerSecond > 0;
            error = nullptr;
        } else if (request.framesPerSecond <= 0) {
            refuse(report, "frameRate", QString::number(rate), "AcquisitionFrameRate",
                   g_error_new_literal(ARV_DEVICE_ERROR, 0, "the camera has no frame rate feature"));
        }
    }
}

bool GenicamSource::connect(QString* error, bool reportRefusals, bool* found)
{
    std::lock_guard<std::recursive_mutex> lock(aravisMutex());
    GError* err = nullptr;
    camera = arv_camera_new(request.settings.deviceId.toUtf8().constData(), &err);
    if (found)
        *found = camera != nullptr;
    if (!camera) {
        *error = QStringLiteral("device %1 not found: %2").arg(request.settings.deviceId, takeMessage(err));
        return false;
    }
    applySettings(reportRefusals);
    const ArvPixelFormat format = arv_camera_get_pixel_format(camera, nullptr);
    if (!isSupportedPixelFormat(format)) {
        const char* name = arv_camera_get_pixel_format_as_string(camera, nullptr);
        *error = QStringLiteral("pixel format %1 cannot be shown (Mono8/10/12/16, RGB8, BGR8 and Bayer 8-bit can)")
                     .arg(name ? QString::fromUtf8(name) : QStringLiteral("0x%1").arg(format, 8, 16, QLatin1Char('0')));
        release();
        return false;
    }
    const guint payload = arv_camera_get_payload(camera, &err);
    ArvStream* stream = err ? nullptr : arv_camera_create_stream(camera, nullptr, nullptr, &err);
    if (!stream) {
        *error = QStringLiteral("no stream from %1: %2").arg(request.settings.deviceId, takeMessage(err));
        release();
        return false;
    }
    for (int i = 0; i < kBufferCount; ++i)
        arv_stream_push_buffer(stream, arv_buffer_new_allocate(payload));
    g_signal_connect(stream, "new-buffer", G_CALLBACK(&GenicamSource::onNewBuffer), this);
    arv_stream_set_emit_signals(stream, TRUE);
    g_signal_connect(arv_camera_get_device(camera), "control-lost", G_CALLBACK(&GenicamSource::onControlLost), this);
    const char* vendor = arv_camera_get_vendor_name(camera, nullptr);
    const char* model = arv_camera_get_model_name(camera, nullptr);
    descriptionText = QStringLiteral("GenICam camera %1 (%2 %3)")
                          .arg(request.settings.deviceId, QString::fromUtf8(vendor ? vendor : ""),
                               QString::fromUtf8(model ? model : ""));
    startRefused = false;
    std::lock_guard<std::mutex> state(mutex);
    liveStream = stream;
    streamLost = false;
    return true;
}

// Copes with a half-opened camera and with repeated calls: each pointer is tested and then
// cleared. This lets connect's failure paths, reconnect and the destructor share it.
void GenicamSource::release()
{
    ArvStream* stream = nullptr;
    {
        std::lock_guard<std::mutex> state(mutex);
        if (liveStream) {
            guint64 completed = 0, failures = 0, underruns = 0;
            arv_stream_get_statistics(liveStream, &completed, &failures, &underruns);
            // The statistics go away with the stream, so its underruns are saved first. If one
            // stream lost 3 buffers and its successor 2, counts() reports 5.
            lostBefore += static_cast<long long>(underruns);
        }
        // Once the pointer is cleared under the mutex, counts() can no longer reach the stream.
        // The stream itself is released after the lock ends: its thread may be waiting for this
        // mutex in onNewBuffer, and ending that thread while holding it would deadlock.
        std::swap(stream, liveStream);
        hasNewest = false;
        newest = QImage();
    }
    if (camera) {
        g_signal_handlers_disconnect_by_data(arv_camera_get_device(camera), this);
        if (acquiring)
            arv_camera_stop_acquisition(camera, nullptr);
    }
    acquiring = false;
    if (stream) {
        // Switched off before the reference is dropped, so that new buffers stop calling into this
        // object.
        arv_stream_set_emit_signals(stream, FALSE);
        g_object_unref(stream); // ends the stream thread
    }
    if (camera) {
        g_object_unref(camera);
        camera = nullptr;
    }
}

// Each buffer popped here must be pushed back on every path. Otherwise the pool of kBufferCount
// buffers would run dry and the camera's frames would be lost as underruns.
void GenicamSource::onNewBuffer(ArvStream* stream, gpointer self)
{
    // On Aravis's stream thread: copy the pixels into a frame of our own and give the buffer back.
    auto* source = static_cast<GenicamSource*>(self);
    ArvBuffer* buffer = arv_stream_try_pop_buffer(stream);
    if (!buffer)
        return;
    bool wanted;
    {
        std::lock_guard<std::mutex> state(source->mutex);
        // Only the flags are read under the mutex. The slower conversion runs without it and does
        // not hold up next() or counts().
        wanted = source->frameWanted && !source->streamLost;
    }
    if (!wanted) { // frames still in flight after the acquisition stopped
        arv_stream_push_buffer(stream, buffer);
        return;
    }
    // Stays null when the buffer is damaged or cannot be converted; both cases are counted as
    // incomplete below.
    QImage frame;
    if (arv_buffer_get_status(buffer) == ARV_BUFFER_STATUS_SUCCESS) {
        size_t size = 0;
        const void* data = arv_buffer_get_image_data(buffer, &size);
        gint paddingX = 0, paddingY = 0;
        arv_buffer_get_image_padding(buffer, &paddingX, &paddingY);
        QString error;
        frame = convertFrame(arv_buffer_get_image_pixel_format(buffer), data, size, arv_buffer_get_image_width(buffer),
                             arv_buffer_get_image_height(buffer), paddingX, &error);
    }
    // Pushed back only after the conversion, because data points into the buffer and Aravis may
    // refill it from here on.
    arv_stream_push_buffer(stream, buffer);
    std::lock_guard<std::mutex> state(source->mutex);
    if (frame.isNull()) {
        ++source->incomplete;
        return;
    }
    // Checked again, because the camera may have been lost or idled during the conversion.
    if (source->streamLost || !source->frameWanted)
        return;
    // An uncollected frame is replaced by the newer one. If three frames arrive between two calls
    // of next(), two count as dropped and the third is delivered.
    if (source->hasNewest)
        ++source->dropped;
    source->newest = std::move(frame);
    source->hasNewest = true;
    source->frameReady.notify_all();
}

void GenicamSource::onControlLost(ArvDevice*, gpointer self)
{
    // On Aravis's heartbeat thread: nothing taken before this moment is delivered after it.
    auto* source = static_cast<GenicamSource*>(self);
    {
        std::lock_guard<std::mutex> state(source->mutex);
        // A repeated signal ends here, so a loss is warned about once per connection.
        if (source->streamLost)
            return;
        source->streamLost = true;
        source->hasNewest = false;
        source->newest = QImage();
    }
    // Wakes next() at once instead of letting it wait out kFrameWaitMs. The warning follows
    // outside the mutex, so the callback does not run with it held.
    source->frameReady.notify_all();
    if (source->request.warn)
        source->request.warn(QStringLiteral("station %1: GenICam camera %2 disconnected")
                                 .arg(source->request.station)
                                 .arg(source->request.settings.deviceId));
}

bool GenicamSource::reconnect()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRetry)
        return false;
    nextRetry = now + std::chrono::milliseconds(kReconnectEveryMs);
    release();
    const QByteArray id = request.settings.deviceId.toUtf8();
    const bool byAddress = namedByAddress(id);
    {
        std::lock_guard<std::recursive_mutex> lock(aravisMutex());
        bool present = byAddress;
        if (!present)
            arv_update_device_list();
        for (unsigned i = 0; i < arv_get_n_devices() && !present; ++i)
            present = qstrcmp(arv_get_device_id(i), id.constData()) == 0;
        if (!present)
            return false;
    }
    QString error;
    bool found = false;
    if (!connect(&error, false, &found)) {
        // An address that does not answer yet is a camera still absent, as for a listed one.
        if (request.warn && (found || !byAddress))
            request.warn(QStringLiteral("station %1: GenICam camera %2 not reopened: %3")
                             .arg(request.station)
                             .arg(request.settings.deviceId, error));
        return false;
    }
    if (request.warn)
        request.warn(QStringLiteral("station %1: GenICam camera %2 reopened")
                         .arg(request.station)
                         .arg(request.settings.deviceId));
    return true;
}

// Clearing the slot together with the flag keeps a frame from before the change from being
// delivered after it.
void GenicamSource::setWanted(bool wanted)
{
    std::lock_guard<std::mutex> state(mutex);
    frameWanted = wanted;
    hasNewest = false;
    newest = QImage();
}

// Returns a null image when the camera is away, refuses to start or sends no frame in time; the
// caller may simply call again.
QImage GenicamSource::next()
{
    bool lost;
    {
        std::lock_guard<std::mutex> state(mutex);
        lost = streamLost || !liveStream;
    }
    if (lost && !reconnect())
        return QImage();
    if (!acquiring) {
        // Must precede the start: onNewBuffer throws frames away while they are not wanted, and
        // the first could arrive before the start call returns.
        setWanted(true); // a snapshot is taken after it was asked for
        GError* error = nullptr;
        arv_camera_start_acquisition(camera, &error);
        if (error) {
            // Said once per connection; next() keeps asking.
            refuse(!startRefused, "acquisition", QStringLiteral("start"), "AcquisitionStart", error);
            startRefused = true;
            return QImage();
        }
        acquiring = true;
    }
    std::unique_lock<std::mutex> state(mutex);
    // The condition is tested again on each wake-up, so a spurious one does not end the wait
    // early. A loss ends it without a frame.
    frameReady.wait_for(state, std::chrono::milliseconds(kFrameWaitMs), [this] { return hasNewest || streamLost; });
    if (!hasNewest || streamLost)
        return QImage();
    hasNewest = false;
    return std::move(newest); // the frame leaves the slot: nobody else holds its pixels
}

// Stops the acquisition but keeps the camera and stream open, so the following next() only has to
// start it again. Frames still in flight go back to the pool unconverted.
void GenicamSource::idle()
{
    if (acquiring && camera)
        arv_camera_stop_acquisition(camera, nullptr);
    acquiring = false;
    setWanted(false);
}

// The totals run on across reconnects: lostBefore covers the closed streams and the live one adds
// its own underruns.
FrameCounts GenicamSource::counts() const
{
    std::lock_guard<std::mutex> state(mutex);
    FrameCounts c;
    c.dropped = dropped;
    c.incomplete = incomplete;
    c.lost = lostBefore;
    if (liveStream) {
        guint64 completed = 0, failures = 0, underruns = 0;
        arv_stream_get_statistics(liveStream, &completed, &failures, &underruns);
        c.lost += static_cast<long long>(underruns);
    }
    return c;
}

} // namespace rkhost::genicam
