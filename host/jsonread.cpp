// SPDX-License-Identifier: Apache-2.0
#include "host/jsonread.h"

#include <cmath>

namespace rkhost {

namespace {

constexpr double kIntMax = 2147483647.0;

} // namespace

bool isJsonInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return std::floor(d) == d && std::fabs(d) <= kIntMax;
}

bool JsonReader::knownMembers(const QJsonObject& o, const QStringList& known, const QString& path)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key()))
            return fail(path + "." + it.key(), QStringLiteral("unknown member (known: %1)").arg(known.join(", ")));
    return true;
}

bool JsonReader::requireInt(const QJsonObject& o, const char* key, const QString& path, int* out, bool optional,
                            int fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() && optional) {
        *out = fallback;
        return true;
    }
    if (!isJsonInt(v))
        return fail(path + "." + key, "must be an integer");
    *out = v.toInt();
    return true;
}

bool JsonReader::requireString(const QJsonObject& o, const char* key, const QString& path, QString* out, bool optional)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() && optional) {
        out->clear();
        return true;
    }
    if (!v.isString())
        return fail(path + "." + key, "must be a string");
    *out = v.toString();
    return true;
}

bool JsonReader::array(const QJsonObject& o, const char* key, const QString& path, QJsonArray* out, bool optional)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() && optional) {
        *out = QJsonArray();
        return true;
    }
    if (!v.isArray())
        return fail(path + "." + key, "must be an array");
    *out = v.toArray();
    return true;
}

} // namespace rkhost
