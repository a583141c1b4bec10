// SPDX-License-Identifier: Apache-2.0
#include "verdict/limits.h"

#include <QCoreApplication>

#include <cmath>

namespace rk {

namespace {

const char* const kContext = "Verdict";
constexpr int kNumberPrecision = 6;

QString number(double value) { return QString::number(value, 'g', kNumberPrecision); }

// The failed part of a numeric limit, or empty when the value is within it.
QString missedRange(const QString& name, double value, const OutputLimit& limit)
{
    if (std::isnan(value))
        return name + QStringLiteral("=nan");
    if (limit.minimum && value < *limit.minimum)
        return QStringLiteral("%1=%2<%3").arg(name, number(value), number(*limit.minimum));
    if (limit.maximum && value > *limit.maximum)
        return QStringLiteral("%1=%2>%3").arg(name, number(value), number(*limit.maximum));
    return QString();
}

QString missedBool(const QString& name, bool value, BoolLimit mustBe)
{
    if (mustBe == BoolLimit::None || value == (mustBe == BoolLimit::MustBeTrue))
        return QString();
    const QString required = mustBe == BoolLimit::MustBeTrue
                                 ? QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("Verdict", "须为真"))
                                 : QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("Verdict", "须为假"));
    return QStringLiteral("%1=%2(%3)").arg(name, value ? QStringLiteral("true") : QStringLiteral("false"), required);
}

QString missedLimit(const JudgedOutput& output, const OutputLimit& limit)
{
    switch (output.type) {
    case kIntOutput:
    case kDoubleOutput: {
        if (!limit.minimum && !limit.maximum)
            return QString();
        bool isNumber = false;
        const double value = output.value.toDouble(&isNumber);
        return missedRange(output.name, isNumber ? value : std::nan(""), limit);
    }
    case kBooleanOutput:
        return missedBool(output.name, output.value.toBool(), limit.mustBe);
    default:
        return QString();
    }
}

} // namespace

AlgorithmLimits withoutEmpty(const AlgorithmLimits& limits)
{
    AlgorithmLimits kept;
    for (auto it = limits.cbegin(); it != limits.cend(); ++it)
        if (!it.value().isEmpty())
            kept.insert(it.key(), it.value());
    return kept;
}

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Ok:
        return QStringLiteral("OK");
    case Verdict::Ng:
        return QStringLiteral("NG");
    case Verdict::Error:
        return QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("Verdict", "错误"));
    case Verdict::None:
        break;
    }
    return QString();
}

Verdict verdictFromText(const QString& text)
{
    for (Verdict v : {Verdict::Ok, Verdict::Ng, Verdict::Error})
        if (text == verdictText(v))
            return v;
    // Files written in another language name the error in Chinese or English.
    if (text == QStringLiteral("错误") || text == QStringLiteral("Error"))
        return Verdict::Error;
    return Verdict::None;
}

Judgement judgeRun(bool succeeded, const QList<JudgedOutput>& outputs, const AlgorithmLimits& limits)
{
    if (!succeeded)
        return {Verdict::Error, QString()};
    const AlgorithmLimits kept = withoutEmpty(limits);
    if (kept.isEmpty())
        return {};
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const JudgedOutput* found = nullptr;
        for (const JudgedOutput& output : outputs)
            if (output.name == it.key()) {
                found = &output;
                break;
            }
        if (!found)
            return {Verdict::Ng, it.key() + QStringLiteral("=?")};
        const QString missed = missedLimit(*found, it.value());
        if (!missed.isEmpty())
            return {Verdict::Ng, missed};
    }
    return {Verdict::Ok, QString()};
}

} // namespace rk
