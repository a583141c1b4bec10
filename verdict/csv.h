// SPDX-License-Identifier: Apache-2.0
// CSV as spreadsheets read it: UTF-8, comma-separated, fields quoted when they must be.
#ifndef VERDICT_CSV_H
#define VERDICT_CSV_H

#include "verdict/validation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rk {

// One field: quoted when it holds a comma, a quote or a line break (quotes doubled). A text
// that a spreadsheet would take for a formula (=, +, -, @ first, and no number) gets a leading
// apostrophe, so a file name cannot run as one.
QString csvField(const QString& text);
QByteArray csvDocument(const QList<QStringList>& rows);

// The validation table: header "file,label,verdict,<outputs...>,ms", then one line per row.
QByteArray validationCsv(const QStringList& outputNames, const QList<ValidationRow>& rows);

} // namespace rk

#endif // VERDICT_CSV_H
