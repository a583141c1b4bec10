// SPDX-License-Identifier: Apache-2.0
// Settings of a station's GenICam camera as workspace.json holds them: the device id and the
// optional features to apply when the camera opens.
#ifndef HOST_GENICAMSETTINGS_H
#define HOST_GENICAMSETTINGS_H

#include "host/rkhostglobal.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace rkhost {

struct GenicamSettings {
    QString deviceId;
    QString pixelFormat; // empty: keep the camera's
    std::optional<double> exposureUs;
    std::optional<double> gain;
    std::optional<double> frameRate;
    std::optional<int> width;
    std::optional<int> height;

    // The members above as written in a camera entry (without "station").
    QJsonObject toJson() const;
    // Reads the GenICam members of a camera entry that has "genicam". On a wrong member
    // returns false with its key and what is wrong with it.
    static bool fromJson(const QJsonObject& entry, GenicamSettings* out, QString* key, QString* what);
    // The names of the members fromJson reads.
    static QStringList jsonMembers();
};

} // namespace rkhost

#endif // HOST_GENICAMSETTINGS_H
