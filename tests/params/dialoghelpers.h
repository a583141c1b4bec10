// SPDX-License-Identifier: Apache-2.0
// Small helpers shared by the dialog suites of this folder.
#ifndef TESTS_PARAMS_DIALOGHELPERS_H
#define TESTS_PARAMS_DIALOGHELPERS_H

#include "support/widgets.h"

#include <QComboBox>
#include <QStringList>

namespace rktest {

inline QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

inline QList<int> itemIds(const QComboBox* box)
{
    QList<int> ids;
    for (int i = 0; box && i < box->count(); ++i)
        ids << box->itemData(i).toInt();
    return ids;
}

} // namespace rktest

#endif // TESTS_PARAMS_DIALOGHELPERS_H
