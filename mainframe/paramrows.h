// SPDX-License-Identifier: Apache-2.0
// Rows of the main window's parameter table: record order and the texts of a row.
#ifndef MAINFRAME_PARAMROWS_H
#define MAINFRAME_PARAMROWS_H

#include <rkdesigner/rkparaminfo.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace rk {

// Non-null records ordered by id, ascending; of records with equal ids the later one stays.
std::vector<ParamInfo*> orderParamsById(const std::vector<ParamInfo*>& records);

// Texts of a row: the first column as given, then name, type name and value text.
QStringList paramRowTexts(const QString& firstColumn, const ParamInfo& record);

} // namespace rk

#endif // MAINFRAME_PARAMROWS_H
