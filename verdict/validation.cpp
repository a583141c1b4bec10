// SPDX-License-Identifier: Apache-2.0
#include "verdict/validation.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QLocale>

namespace rk {

namespace {

const char* const kContext = "Verdict";
constexpr double kPercent = 100.0;

QString tr(const char* text) { return QCoreApplication::translate(kContext, text); }

} // namespace

bool agreesWithLabel(Label label, Verdict verdict)
{
    return (label == Label::Ok && verdict == Verdict::Ok) || (label == Label::Ng && verdict == Verdict::Ng);
}

bool disagreesWithLabel(Label label, Verdict verdict)
{
    return label != Label::None && !agreesWithLabel(label, verdict);
}

Flip flipOf(Label label, Verdict before, Verdict now)
{
    if (before == now)
        return Flip::None;
    if (label == Label::None)
        return Flip::Changed;
    const bool agreedBefore = agreesWithLabel(label, before);
    const bool agreesNow = agreesWithLabel(label, now);
    if (agreesNow && !agreedBefore)
        return Flip::Better;
    if (agreedBefore && !agreesNow)
        return Flip::Worse;
    return Flip::Changed;
}

QString flipMark(Flip flip)
{
    switch (flip) {
    case Flip::Better:
        return QStringLiteral("▲");
    case Flip::Worse:
        return QStringLiteral("▼");
    case Flip::Changed:
        return QStringLiteral("●");
    case Flip::None:
        break;
    }
    return QString();
}

ValidationCounts countRows(const QList<ValidationRow>& rows)
{
    ValidationCounts c;
    for (const ValidationRow& row : rows) {
        ++c.total;
        c.ok += row.verdict == Verdict::Ok;
        c.ng += row.verdict == Verdict::Ng;
        c.error += row.verdict == Verdict::Error;
        c.disagree += disagreesWithLabel(row.label, row.verdict);
        c.falseReject += row.label == Label::Ok && row.verdict == Verdict::Ng;
        c.missed += row.label == Label::Ng && row.verdict == Verdict::Ok;
    }
    return c;
}

FlipCounts countFlips(const QList<ValidationRow>& before, const QList<ValidationRow>& now)
{
    QHash<QString, Verdict> earlier;
    for (const ValidationRow& row : before)
        earlier.insert(row.file, row.verdict);
    FlipCounts f;
    for (const ValidationRow& row : now) {
        const auto it = earlier.constFind(row.file);
        if (it == earlier.cend())
            continue;
        const Flip flip = flipOf(row.label, *it, row.verdict);
        f.changed += flip != Flip::None;
        f.better += flip == Flip::Better;
        f.worse += flip == Flip::Worse;
    }
    return f;
}

QString summaryText(const ValidationCounts& c)
{
    return tr(QT_TRANSLATE_NOOP("Verdict", "共 %1 张：OK %2，NG %3，错误 %4；与标签不符 %5（误判 %6，漏检 %7）"))
        .arg(c.total)
        .arg(c.ok)
        .arg(c.ng)
        .arg(c.error)
        .arg(c.disagree)
        .arg(c.falseReject)
        .arg(c.missed);
}

QString flipSummaryText(const FlipCounts& f)
{
    return tr(QT_TRANSLATE_NOOP("Verdict", "与上次相比：%1 张改变（变好 %2，变坏 %3）"))
        .arg(f.changed)
        .arg(f.better)
        .arg(f.worse);
}

QJsonObject rowJson(const ValidationRow& row)
{
    QJsonObject outputs;
    for (int i = 0; i < row.outputNames.size(); ++i)
        outputs[row.outputNames[i]] = row.values.value(i);
    QJsonObject o{{"file", row.file},
                  {"label", labelText(row.label)},
                  {"verdict", row.verdict == Verdict::Error ? QStringLiteral("error") : verdictText(row.verdict)},
                  {"outputs", outputs},
                  {"names", QJsonArray::fromStringList(row.outputNames)},
                  {"ms", row.ms}};
    if (!row.failedLimit.isEmpty())
        o["failed"] = row.failedLimit;
    if (!row.error.isEmpty())
        o["error"] = row.error;
    return o;
}

std::optional<ValidationRow> rowFromJson(const QJsonObject& o)
{
    if (!o.value("file").isString() || !o.value("verdict").isString() || !o.value("outputs").isObject())
        return std::nullopt;
    ValidationRow row;
    row.file = o.value("file").toString();
    row.label = labelFromText(o.value("label").toString());
    const QString verdict = o.value("verdict").toString();
    row.verdict = verdict == QLatin1String("error") ? Verdict::Error : verdictFromText(verdict);
    const QJsonObject outputs = o.value("outputs").toObject();
    for (const QJsonValue& name : o.value("names").toArray()) {
        row.outputNames.append(name.toString());
        row.values.append(outputs.value(name.toString()).toString());
    }
    row.ms = o.value("ms").toDouble();
    row.failedLimit = o.value("failed").toString();
    row.error = o.value("error").toString();
    return row;
}

QJsonObject summaryJson(const ValidationCounts& c)
{
    return QJsonObject{{"summary", true},
                       {"total", c.total},
                       {"ok", c.ok},
                       {"ng", c.ng},
                       {"error", c.error},
                       {"disagree", c.disagree},
                       {"falseReject", c.falseReject},
                       {"missed", c.missed},
                       {"agrees", c.disagree == 0}};
}

void LiveCounts::add(Verdict verdict)
{
    if (verdict == Verdict::Ok)
        ++ok;
    else if (verdict == Verdict::Ng || verdict == Verdict::Error)
        ++ng;
}

QString LiveCounts::text() const
{
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    const int judged = ok + ng;
    const QString rate = judged ? QString::number(kPercent * ok / judged, 'f', 1) : QStringLiteral("-");
    return tr(QT_TRANSLATE_NOOP("Verdict", "OK %1  NG %2  合格率 %3 %"))
        .arg(grouped.toString(ok), grouped.toString(ng), rate);
}

} // namespace rk
