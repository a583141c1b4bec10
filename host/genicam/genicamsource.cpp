#include "host/genicam/genicamsource.h"

#include "host/genicam/pixelconvert.h"

namespace rkhost::genicam {

namespace {

constexpr int kBufferCount = 8;      // buffers in the stream's pool
constexpr int kFrameWaitMs = 200;    // longest wait of next() for a frame
constexpr int kReconnectEveryMs = 1000;

QString takeMessage(GError* error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    return text;
}

} // namespace

std::recursive_mutex& aravisMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

GenicamSource::GenicamSource(const CameraOpenRequest& request) : m_request(request) {}

GenicamSource::~GenicamSource() { release(); }

QString GenicamSource::description() const { return m_description; }

void GenicamSource::refuse(bool report, const char* key, const QString& value, const char* feature, GError* error)
{
    const QString answer = takeMessage(error);
    if (report && m_request.warn)
        m_request.warn(QStringLiteral("station %1: GenICam camera %2 refused %3 = %4 (feature %5): %6")
                           .arg(m_request.station)
                           .arg(m_request.settings.deviceId, QLatin1String(key), value, QLatin1String(feature), answer));
}

void GenicamSource::applySettings(bool report)
{
    const GenicamSettings& s = m_request.settings;
    GError* error = nullptr;
    if (!s.pixelFormat.isEmpty()) {
        arv_camera_set_pixel_format_from_string(m_camera, s.pixelFormat.toUtf8().constData(), &error);
        if (error)
            refuse(report, "pixelFormat", s.pixelFormat, "PixelFormat", error);
        error = nullptr;
    }
    const std::pair<const char*, std::optional<int>> sizes[] = {{"Width", s.width}, {"Height", s.height}};
    for (const auto& size : sizes) {
        if (!size.second)
            continue;
        arv_camera_set_integer(m_camera, size.first, *size.second, &error);
        if (error)
            refuse(report, size.first[0] == 'W' ? "width" : "height", QString::number(*size.second), size.first, error);
        error = nullptr;
    }
    if (s.exposureUs) {
        arv_camera_set_exposure_time(m_camera, *s.exposureUs, &error);
        if (error)
            refuse(report, "exposureUs", QString::number(*s.exposureUs), "ExposureTime", error);
        error = nullptr;
    }
    if (s.gain) {
        arv_camera_set_gain(m_camera, *s.gain, &error);
        if (error)
            refuse(report, "gain", QString::number(*s.gain), "Gain", error);
        error = nullptr;
    }
    // A stream rate asked of the host takes the place of the workspace's frame rate.
    const double rate = m_request.framesPerSecond > 0 ? m_request.framesPerSecond : s.frameRate.value_or(0);
    m_paced = false;
    if (rate > 0) {
        if (arv_camera_is_frame_rate_available(m_camera, nullptr)) {
            arv_camera_set_frame_rate(m_camera, rate, &error);
            if (error)
                refuse(report, "frameRate", QString::number(rate), "AcquisitionFrameRate", error);
            else
                m_paced = m_request.framesPerSecond > 0;
            error = nullptr;
        } else if (m_request.framesPerSecond <= 0) {
            refuse(report, "frameRate", QString::number(rate), "AcquisitionFrameRate",
                   g_error_new_literal(ARV_DEVICE_ERROR, 0, "the camera has no frame rate feature"));
        }
    }
}

bool GenicamSource::connect(QString* error, bool reportRefusals)
{
    std::lock_guard<std::recursive_mutex> lock(aravisMutex());
    GError* err = nullptr;
    m_camera = arv_camera_new(m_request.settings.deviceId.toUtf8().constData(), &err);
    if (!m_camera) {
        *error = QStringLiteral("device %1 not found: %2").arg(m_request.settings.deviceId, takeMessage(err));
        return false;
    }
    applySettings(reportRefusals);
    const ArvPixelFormat format = arv_camera_get_pixel_format(m_camera, nullptr);
    if (!isSupportedPixelFormat(format)) {
        const char* name = arv_camera_get_pixel_format_as_string(m_camera, nullptr);
        *error = QStringLiteral("pixel format %1 cannot be shown (Mono8/10/12/16, RGB8, BGR8 and Bayer 8-bit can)")
                     .arg(name ? QString::fromUtf8(name) : QStringLiteral("0x%1").arg(format, 8, 16, QLatin1Char('0')));
        release();
        return false;
    }
    const guint payload = arv_camera_get_payload(m_camera, &err);
    ArvStream* stream = err ? nullptr : arv_camera_create_stream(m_camera, nullptr, nullptr, &err);
    if (!stream) {
        *error = QStringLiteral("no stream from %1: %2").arg(m_request.settings.deviceId, takeMessage(err));
        release();
        return false;
    }
    for (int i = 0; i < kBufferCount; ++i)
        arv_stream_push_buffer(stream, arv_buffer_new_allocate(payload));
    g_signal_connect(stream, "new-buffer", G_CALLBACK(&GenicamSource::onNewBuffer), this);
    arv_stream_set_emit_signals(stream, TRUE);
    g_signal_connect(arv_camera_get_device(m_camera), "control-lost", G_CALLBACK(&GenicamSource::onControlLost), this);
    const char* vendor = arv_camera_get_vendor_name(m_camera, nullptr);
    const char* model = arv_camera_get_model_name(m_camera, nullptr);
    m_description = QStringLiteral("GenICam camera %1 (%2 %3)")
                        .arg(m_request.settings.deviceId, QString::fromUtf8(vendor ? vendor : ""),
                             QString::fromUtf8(model ? model : ""));
    m_startRefused = false;
    std::lock_guard<std::mutex> state(m_mutex);
    m_stream = stream;
    m_lost = false;
    return true;
}

void GenicamSource::release()
{
    ArvStream* stream = nullptr;
    {
        std::lock_guard<std::mutex> state(m_mutex);
        if (m_stream) {
            guint64 completed = 0, failures = 0, underruns = 0;
            arv_stream_get_statistics(m_stream, &completed, &failures, &underruns);
            m_lostBefore += static_cast<long long>(underruns);
        }
        std::swap(stream, m_stream);
        m_hasNewest = false;
        m_newest = QImage();
    }
    if (m_camera) {
        g_signal_handlers_disconnect_by_data(arv_camera_get_device(m_camera), this);
        if (m_acquiring)
            arv_camera_stop_acquisition(m_camera, nullptr);
    }
    m_acquiring = false;
    if (stream) {
        arv_stream_set_emit_signals(stream, FALSE);
        g_object_unref(stream); // ends the stream thread
    }
    if (m_camera) {
        g_object_unref(m_camera);
        m_camera = nullptr;
    }
}

void GenicamSource::onNewBuffer(ArvStream* stream, gpointer self)
{
    // On Aravis's stream thread: copy the pixels into a frame of our own and give the buffer back.
    auto* source = static_cast<GenicamSource*>(self);
    ArvBuffer* buffer = arv_stream_try_pop_buffer(stream);
    if (!buffer)
        return;
    bool wanted;
    {
        std::lock_guard<std::mutex> state(source->m_mutex);
        wanted = source->m_wanted && !source->m_lost;
    }
    if (!wanted) { // frames still in flight after the acquisition stopped
        arv_stream_push_buffer(stream, buffer);
        return;
    }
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
    arv_stream_push_buffer(stream, buffer);
    std::lock_guard<std::mutex> state(source->m_mutex);
    if (frame.isNull()) {
        ++source->m_incomplete;
        return;
    }
    if (source->m_lost || !source->m_wanted)
        return;
    if (source->m_hasNewest)
        ++source->m_dropped;
    source->m_newest = std::move(frame);
    source->m_hasNewest = true;
    source->m_frameReady.notify_all();
}

void GenicamSource::onControlLost(ArvDevice*, gpointer self)
{
    // On Aravis's heartbeat thread: nothing taken before this moment is delivered after it.
    auto* source = static_cast<GenicamSource*>(self);
    {
        std::lock_guard<std::mutex> state(source->m_mutex);
        if (source->m_lost)
            return;
        source->m_lost = true;
        source->m_hasNewest = false;
        source->m_newest = QImage();
    }
    source->m_frameReady.notify_all();
    if (source->m_request.warn)
        source->m_request.warn(QStringLiteral("station %1: GenICam camera %2 disconnected")
                                   .arg(source->m_request.station)
                                   .arg(source->m_request.settings.deviceId));
}

bool GenicamSource::reconnect()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextRetry)
        return false;
    m_nextRetry = now + std::chrono::milliseconds(kReconnectEveryMs);
    release();
    {
        std::lock_guard<std::recursive_mutex> lock(aravisMutex());
        arv_update_device_list();
        bool present = false;
        const QByteArray id = m_request.settings.deviceId.toUtf8();
        for (unsigned i = 0; i < arv_get_n_devices() && !present; ++i)
            present = qstrcmp(arv_get_device_id(i), id.constData()) == 0;
        if (!present)
            return false;
    }
    QString error;
    if (!connect(&error, false)) {
        if (m_request.warn)
            m_request.warn(QStringLiteral("station %1: GenICam camera %2 not reopened: %3")
                               .arg(m_request.station)
                               .arg(m_request.settings.deviceId, error));
        return false;
    }
    if (m_request.warn)
        m_request.warn(QStringLiteral("station %1: GenICam camera %2 reopened")
                           .arg(m_request.station)
                           .arg(m_request.settings.deviceId));
    return true;
}

void GenicamSource::setWanted(bool wanted)
{
    std::lock_guard<std::mutex> state(m_mutex);
    m_wanted = wanted;
    m_hasNewest = false;
    m_newest = QImage();
}

QImage GenicamSource::next()
{
    bool lost;
    {
        std::lock_guard<std::mutex> state(m_mutex);
        lost = m_lost || !m_stream;
    }
    if (lost && !reconnect())
        return QImage();
    if (!m_acquiring) {
        setWanted(true); // a snapshot is taken after it was asked for
        GError* error = nullptr;
        arv_camera_start_acquisition(m_camera, &error);
        if (error) {
            // Said once per connection; next() keeps asking.
            refuse(!m_startRefused, "acquisition", QStringLiteral("start"), "AcquisitionStart", error);
            m_startRefused = true;
            return QImage();
        }
        m_acquiring = true;
    }
    std::unique_lock<std::mutex> state(m_mutex);
    m_frameReady.wait_for(state, std::chrono::milliseconds(kFrameWaitMs), [this] { return m_hasNewest || m_lost; });
    if (!m_hasNewest || m_lost)
        return QImage();
    m_hasNewest = false;
    return std::move(m_newest); // the frame leaves the slot: nobody else holds its pixels
}

void GenicamSource::idle()
{
    if (m_acquiring && m_camera)
        arv_camera_stop_acquisition(m_camera, nullptr);
    m_acquiring = false;
    setWanted(false);
}

FrameCounts GenicamSource::counts() const
{
    std::lock_guard<std::mutex> state(m_mutex);
    FrameCounts c;
    c.dropped = m_dropped;
    c.incomplete = m_incomplete;
    c.lost = m_lostBefore;
    if (m_stream) {
        guint64 completed = 0, failures = 0, underruns = 0;
        arv_stream_get_statistics(m_stream, &completed, &failures, &underruns);
        c.lost += static_cast<long long>(underruns);
    }
    return c;
}

} // namespace rkhost::genicam
