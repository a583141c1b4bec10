// SPDX-License-Identifier: Apache-2.0
// Limits on an algorithm's outputs and the verdict of a run: OK when it succeeded and every
// limited output is within its limits, NG when one is not, 错误 when it failed.
#ifndef VERDICT_LIMITS_H
#define VERDICT_LIMITS_H

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace rk {

// The host's type codes of the outputs that limits apply to.
constexpr int kIntOutput = 0;
constexpr int kBooleanOutput = 1;
constexpr int kDoubleOutput = 3;

enum class BoolLimit { None, MustBeTrue, MustBeFalse };

// Limits of one output: an inclusive range for INT and DOUBLE outputs, a required value for
// BOOLEAN outputs. An empty limit never decides.
struct OutputLimit {
    std::optional<double> minimum;
    std::optional<double> maximum;
    BoolLimit mustBe = BoolLimit::None;

    bool isEmpty() const { return !minimum && !maximum && mustBe == BoolLimit::None; }
    bool operator==(const OutputLimit& other) const
    {
        return minimum == other.minimum && maximum == other.maximum && mustBe == other.mustBe;
    }
    bool operator!=(const OutputLimit& other) const { return !(*this == other); }
};

// The limits of one algorithm, keyed by output name; empty limits are not kept.
using AlgorithmLimits = QMap<QString, OutputLimit>;

// Drops the empty limits, so that an algorithm whose fields were all cleared has no limits.
AlgorithmLimits withoutEmpty(const AlgorithmLimits& limits);

enum class Verdict { None, Ok, Ng, Error };

// "OK", "NG", "错误", or empty for no verdict.
QString verdictText(Verdict verdict);
// The verdict of a text verdictText gave; None for any other text.
Verdict verdictFromText(const QString& text);

struct JudgedOutput {
    QString name;
    int type = 0;
    QVariant value;
};

struct Judgement {
    Verdict verdict = Verdict::None;
    // The first limit the run missed, as "count=14<15"; empty unless NG.
    QString failedLimit;
};

// The verdict of one run. Without any limit there is no verdict unless the run failed. A
// limited output that the run did not give, or whose value is no number (NaN), misses its limit.
Judgement judgeRun(bool succeeded, const QList<JudgedOutput>& outputs, const AlgorithmLimits& limits);

} // namespace rk

#endif // VERDICT_LIMITS_H
