// SPDX-License-Identifier: Apache-2.0
// The HTML of the result log: one entry per run of an algorithm, built from its outputs.
#ifndef MAINFRAME_RUNLOG_H
#define MAINFRAME_RUNLOG_H

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "verdict/limits.h"

namespace rk {

// The log keeps the newest entries only, so hours of live runs neither exhaust memory nor slow
// the window; each entry is one paragraph of the log's document.
constexpr int kRunLogCapacity = 1000;

// One output parameter of a run, as the log shows it.
struct RunLogOutput {
    QString name;
    int type = 0;
    QVariant value;
};

// Value text of an output in the log. IMAGE outputs give an empty text (the image goes to
// the output viewer instead), as do types the log does not show.
QString runLogValueText(int type, const QVariant& value);

// The entry of a successful run: time, algorithm name, image name (left out when empty), then
// one "name:value" part per output. Names and values are HTML-escaped, so host texts cannot
// change the markup. The comma that ends the last part is dropped.
QString buildRunLogEntry(const QDateTime& time, const QString& algorithmName, const QString& imageName,
                         const QList<RunLogOutput>& outputs);

// The red entry of a run the algorithm reported as failed. A reason from the host (blank: none)
// follows as one more red part, "：<reason>", escaped and cut as the entry's values are.
QString runFailureEntry(const QString& reason = QString());

// The red part that follows a run's entry when its algorithm has limits: "判定:OK", or with
// the missed limit "判定:NG(count=14<15)"; empty without a verdict. Escaped as the entry is.
QString verdictLogPart(Verdict verdict, const QString& failedLimit);

} // namespace rk

#endif // MAINFRAME_RUNLOG_H
