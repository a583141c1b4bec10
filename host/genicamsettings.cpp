// SPDX-License-Identifier: Apache-2.0
#include "host/genicamsettings.h"

#include <cmath>

namespace rkhost {

namespace {

const char kDevice[] = "genicam";
const char kPixelFormat[] = "pixelFormat";
const char kExposure[] = "exposureUs";
const char kGain[] = "gain";
const char kFrameRate[] = "frameRate";
const char kWidth[] = "width";
const char kHeight[] = "height";

// An absent key succeeds and leaves out unset, while an explicit null is refused. 0 is accepted;
// -1 and a number written as a string are not.
bool readNumber(const QJsonObject& o, const char* key, std::optional<double>* out, QString* badKey, QString* what)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < 0) {
        *badKey = QLatin1String(key);
        *what = QStringLiteral("must be a number >= 0");
        return false;
    }
    *out = v.toDouble();
    return true;
}

bool readSize(const QJsonObject& o, const char* key, std::optional<int>* out, QString* badKey, QString* what)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    const double d = v.toDouble();
    if (!v.isDouble() || std::floor(d) != d || d < 1 || d > 1e6) {
        *badKey = QLatin1String(key);
        *what = QStringLiteral("must be a positive integer");
        return false;
    }
    *out = int(d);
    return true;
}

} // namespace

QJsonObject GenicamSettings::toJson() const
{
    QJsonObject o{{kDevice, deviceId}};
    // Left out when empty, since fromJson refuses an empty string.
    if (!pixelFormat.isEmpty())
        o[kPixelFormat] = pixelFormat;
    if (exposureUs)
        o[kExposure] = *exposureUs;
    if (gain)
        o[kGain] = *gain;
    if (frameRate)
        o[kFrameRate] = *frameRate;
    if (width)
        o[kWidth] = *width;
    if (height)
        o[kHeight] = *height;
    return o;
}

bool GenicamSettings::fromJson(const QJsonObject& entry, GenicamSettings* out, QString* key, QString* what)
{
    // Filled locally and copied at the end, so a failure leaves the caller's settings untouched.
    GenicamSettings s;
    const QJsonValue device = entry.value(QLatin1String(kDevice));
    if (!device.isString() || device.toString().isEmpty()) {
        *key = QLatin1String(kDevice);
        *what = QStringLiteral("must be a non-empty device id");
        return false;
    }
    s.deviceId = device.toString();
    const QJsonValue format = entry.value(QLatin1String(kPixelFormat));
    if (!format.isUndefined()) {
        if (!format.isString() || format.toString().isEmpty()) {
            *key = QLatin1String(kPixelFormat);
            *what = QStringLiteral("must be a non-empty string");
            return false;
        }
        s.pixelFormat = format.toString();
    }
    // The chain stops at the first failure, so key and what describe that member and are not
    // overwritten by a later one.
    if (!readNumber(entry, kExposure, &s.exposureUs, key, what) || !readNumber(entry, kGain, &s.gain, key, what) ||
        !readNumber(entry, kFrameRate, &s.frameRate, key, what) || !readSize(entry, kWidth, &s.width, key, what) ||
        !readSize(entry, kHeight, &s.height, key, what))
        return false;
    *out = s;
    return true;
}

// Must be extended together with toJson and fromJson when a member is added.
QStringList GenicamSettings::jsonMembers()
{
    return {kDevice, kPixelFormat, kExposure, kGain, kFrameRate, kWidth, kHeight};
}

} // namespace rkhost
