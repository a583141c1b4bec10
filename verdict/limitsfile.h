// SPDX-License-Identifier: Apache-2.0
// The designer's limits of every task and algorithm, as the JSON file limits.json:
//   {"tasks": {"<task name>": {"<algorithm id>": {"<output>": {"min": 1, "max": 9, "mustBe": true}}}}}
#ifndef VERDICT_LIMITSFILE_H
#define VERDICT_LIMITSFILE_H

#include "verdict/limits.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace rk {

class LimitsBook {
public:
    // The limits of one algorithm of a task; empty when none are set.
    AlgorithmLimits limits(const QString& task, int algorithmId) const;
    // Replaces them; empty limits remove the algorithm (and a task left without any).
    void setLimits(const QString& task, int algorithmId, const AlgorithmLimits& limits);
    bool isEmpty() const { return tasks.isEmpty(); }

    QByteArray toJson() const;
    // Null with a reason for bytes that are no limits file. Unknown members are ignored.
    static std::optional<LimitsBook> fromJson(const QByteArray& bytes, QString* error);

    bool operator==(const LimitsBook& other) const { return tasks == other.tasks; }

private:
    QMap<QString, QMap<int, AlgorithmLimits>> tasks;
};

// The limits file of one designer: read once, written whole (QSaveFile) after every change. A
// missing file is an empty book; a broken one is reported once, treated as empty and left as it
// is until the next change replaces it.
class LimitsFile {
public:
    explicit LimitsFile(const QString& path = QString());

    QString path() const { return filePath; }
    // Reads the file again (the book becomes empty when it is missing or broken); false if broken.
    bool load();
    // Why the file last read was broken; empty when it was not. brokenReported() tells whether
    // the reason was already shown; markReported() records that it was.
    QString error() const { return loadError; }
    bool brokenReported() const { return reported; }
    void markReported() { reported = true; }

    const LimitsBook& book() const { return limitsBook; }
    AlgorithmLimits limits(const QString& task, int algorithmId) const { return limitsBook.limits(task, algorithmId); }
    // Changes one algorithm's limits and writes the file; false (with the reason) when the file
    // could not be written. The change is kept in memory either way.
    bool setLimits(const QString& task, int algorithmId, const AlgorithmLimits& limits, QString* error = nullptr);

private:
    QString filePath;
    LimitsBook limitsBook;
    QString loadError;
    bool reported = false;
};

} // namespace rk

#endif // VERDICT_LIMITSFILE_H
