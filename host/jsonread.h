// SPDX-License-Identifier: Apache-2.0
// Strict reading of the host's JSON (workspace.json, parameter files): integers, the members an
// object may have, and errors that carry the JSON path where they happened.
#ifndef HOST_JSONREAD_H
#define HOST_JSONREAD_H

#include "host/rkhostglobal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace rkhost {

// A number without fraction within the range of a 32-bit int.
RKHOST_EXPORT bool isJsonInt(const QJsonValue& value);

// Puts text into error (when given) and returns false: how host functions report a reason.
inline bool failWith(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// What went wrong while reading, and where: a JSON path ("$.solutions[0].id" from the top of
// a file, ".groups[1][0]" below the value a reader was handed; empty for the value itself).
struct JsonError {
    QString path;
    QString what;

    // Records the failure and returns false.
    bool fail(const QString& at, const QString& text)
    {
        path = at;
        what = text;
        return false;
    }
    // The path below a member: a failure of a part read on its own gets the part's path in front.
    bool below(const QString& prefix)
    {
        path = prefix + path;
        return false;
    }
};

// Reads members of objects at a JSON path; each check records the first failure in error.
class RKHOST_EXPORT JsonReader {
public:
    JsonError error;

    bool fail(const QString& path, const QString& what) { return error.fail(path, what); }
    // Refuses an object with a member that is not one of known: "<path>.<member>", "unknown
    // member (known: a, b)", so that a typo does not silently drop a setting.
    bool knownMembers(const QJsonObject& o, const QStringList& known, const QString& path);
    // An integer member; when optional and absent, fallback.
    bool requireInt(const QJsonObject& o, const char* key, const QString& path, int* out, bool optional = false,
                    int fallback = 0);
    // A string member; when optional and absent, empty.
    bool requireString(const QJsonObject& o, const char* key, const QString& path, QString* out, bool optional = false);
    // An array member; when optional and absent, empty.
    bool array(const QJsonObject& o, const char* key, const QString& path, QJsonArray* out, bool optional = false);
};

} // namespace rkhost

#endif // HOST_JSONREAD_H
