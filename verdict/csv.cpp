// SPDX-License-Identifier: Apache-2.0
#include "verdict/csv.h"

namespace rk {

QString csvField(const QString& text)
{
    QString field = text;
    static const QString formulaStart = QStringLiteral("=+-@\t\r");
    bool isNumber = false;
    field.toDouble(&isNumber);
    if (!field.isEmpty() && formulaStart.contains(field.at(0)) && !isNumber)
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')) ||
        field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QByteArray csvDocument(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& f : row)
            fields.append(csvField(f));
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray validationCsv(const QStringList& outputNames, const QList<ValidationRow>& rows)
{
    QList<QStringList> lines;
    lines.append(QStringList{QStringLiteral("file"), QStringLiteral("label"), QStringLiteral("verdict")} + outputNames +
                 QStringList{QStringLiteral("ms")});
    for (const ValidationRow& row : rows) {
        QStringList line{row.file, labelText(row.label), verdictText(row.verdict)};
        // Values by output name, so rows of algorithms whose outputs differ keep their columns.
        for (const QString& name : outputNames) {
            const int at = row.outputNames.indexOf(name);
            line.append(at >= 0 ? row.values.value(at) : QString());
        }
        line.append(QString::number(row.ms, 'f', 1));
        lines.append(line);
    }
    return csvDocument(lines);
}

} // namespace rk
