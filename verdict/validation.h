// SPDX-License-Identifier: Apache-2.0
// Results of running an algorithm over a labelled image set: one row per image, the summary
// against the labels, what changed against the run before, the live counts, and the JSON line
// of a row that headless validation prints and merges.
#ifndef VERDICT_VALIDATION_H
#define VERDICT_VALIDATION_H

#include "verdict/imageset.h"
#include "verdict/limits.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rk {

struct ValidationRow {
    QString file; // relative to its folder
    Label label = Label::None;
    Verdict verdict = Verdict::None;
    QStringList outputNames;
    QStringList values; // one text per output, as the log shows it
    double ms = 0;
    QString failedLimit; // the limit an NG run missed
    QString error;       // why a run is 错误 ("crashed", "timed out", the library's reason)
};

// A labelled image agrees when its verdict is its label; an unlabelled one never disagrees.
bool agreesWithLabel(Label label, Verdict verdict);
bool disagreesWithLabel(Label label, Verdict verdict);

// How a row's verdict changed against the run before.
enum class Flip { None, Better, Worse, Changed };
Flip flipOf(Label label, Verdict before, Verdict now);
// "▲", "▼", "●" or empty.
QString flipMark(Flip flip);

struct ValidationCounts {
    int total = 0;
    int ok = 0;
    int ng = 0;
    int error = 0;
    int disagree = 0;    // labelled rows whose verdict is not their label
    int falseReject = 0; // 误判: labelled OK, judged NG
    int missed = 0;      // 漏检: labelled NG, judged OK
    bool operator==(const ValidationCounts& o) const
    {
        return total == o.total && ok == o.ok && ng == o.ng && error == o.error && disagree == o.disagree &&
               falseReject == o.falseReject && missed == o.missed;
    }
};
ValidationCounts countRows(const QList<ValidationRow>& rows);

struct FlipCounts {
    int changed = 0;
    int better = 0;
    int worse = 0;
};
// Compares two runs of the same set row by row (by file); rows only in one run do not count.
FlipCounts countFlips(const QList<ValidationRow>& before, const QList<ValidationRow>& now);

// "共 N 张：OK a，NG b，错误 c；与标签不符 d（误判 e，漏检 f）"
QString summaryText(const ValidationCounts& counts);
// "与上次相比：x 张改变（变好 y，变坏 z）"
QString flipSummaryText(const FlipCounts& flips);

// The JSON line of a row, and back (null for an object that is no row line).
QJsonObject rowJson(const ValidationRow& row);
std::optional<ValidationRow> rowFromJson(const QJsonObject& object);
// The closing line of a headless run: the counts, and whether every labelled image agreed.
QJsonObject summaryJson(const ValidationCounts& counts);

// Verdicts counted live over camera frames: "OK 1,204  NG 17  合格率 98.6 %". A failed run
// rejects the part, so it counts as NG; runs without a verdict do not count.
class LiveCounts {
public:
    void add(Verdict verdict);
    void reset() { ok = ng = 0; }
    int okCount() const { return ok; }
    int ngCount() const { return ng; }
    QString text() const;

private:
    int ok = 0;
    int ng = 0;
};

} // namespace rk

#endif // VERDICT_VALIDATION_H
