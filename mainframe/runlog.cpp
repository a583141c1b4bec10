// SPDX-License-Identifier: Apache-2.0
#include "mainframe/runlog.h"

#include "params/paramformat.h"
#include "params/showntext.h"

#include <QCoreApplication>
#include <QPoint>
#include <QPointF>

namespace rk {

namespace {

const char* const kTranslationContext = "CMainFrame";
const QLatin1String kBold("<span style='font-size:10px;font-weight:bold;'>");
const QLatin1String kRed("<span style='font-size:10px;color:#ff0000;'>");
const QLatin1String kEnd("</span>");
const QLatin1String kTimeFormat("yyyy-MM-dd hh:mm:ss");

// Free functions have no tr() of their own, so the context is passed by hand. It must equal the
// one in the QT_TRANSLATE_NOOP marks, or the lookup misses and the source text is shown.
QString localized(const char* text) { return QCoreApplication::translate(kTranslationContext, text); }

// "<bold>label<end><red>value<end>," with both texts escaped and cut to what the log lays out.
QString labelledPart(const QString& label, const QString& value)
{
    return kBold + shownText(label).toHtmlEscaped() + kEnd + kRed + shownText(value).toHtmlEscaped() + kEnd +
           QLatin1Char(',');
}

} // namespace

QString runLogValueText(int type, const QVariant& value)
{
    switch (type) {
    case INT:
        return QString::number(value.toInt());
    case BOOLEAN:
    case STRING:
        return formatParamValue(type, value);
    case DOUBLE:
        // Six significant digits: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
        return QString::number(value.toDouble(), 'g', 6);
    case POINT: {
        const QPoint p = value.toPoint();
        return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    }
    case POINTF: {
        const QPointF p = value.toPointF();
        return QStringLiteral("(%1,%2)").arg(p.x(), 0, 'g', -1).arg(p.y(), 0, 'g', -1);
    }
    default:
        return QString();
    }
}

QString buildRunLogEntry(const QDateTime& time, const QString& algorithmName, const QString& imageName,
                         const QList<RunLogOutput>& outputs)
{
    QString entry = kBold + time.toString(kTimeFormat) + QLatin1Char(' ') + kEnd;
    entry += labelledPart(localized(QT_TRANSLATE_NOOP("CMainFrame", "算法名称:")), algorithmName);
    if (!imageName.isEmpty())
        entry += labelledPart(localized(QT_TRANSLATE_NOOP("CMainFrame", "图片名称:")), imageName);
    for (const RunLogOutput& output : outputs)
        entry += labelledPart(output.name + QLatin1Char(':'), runLogValueText(output.type, output.value));
    // Each labelled part ends in a comma and the algorithm part is always there, so the last
    // character is a comma even when outputs is empty.
    entry.chop(1);
    return entry;
}

QString runFailureEntry(const QString& reason)
{
    QString entry = kRed + localized(QT_TRANSLATE_NOOP("CMainFrame", "加载算法失败,请检查是否配置相应的算法库")) + kEnd;
    if (!reason.trimmed().isEmpty())
        entry +=
            kRed + localized(QT_TRANSLATE_NOOP("CMainFrame", "：%1")).arg(shownText(reason)).toHtmlEscaped() + kEnd;
    return entry;
}

QString verdictLogPart(Verdict verdict, const QString& failedLimit)
{
    if (verdict == Verdict::None)
        return QString();
    QString text = localized(QT_TRANSLATE_NOOP("CMainFrame", "判定:")) + verdictText(verdict);
    if (!failedLimit.isEmpty())
        text += QLatin1Char('(') + failedLimit + QLatin1Char(')');
    return kRed + text.toHtmlEscaped() + kEnd;
}

} // namespace rk
