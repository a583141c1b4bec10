// Small helpers shared by the dialog suites of this folder.
#ifndef RK_PARAMS_DIALOGHELPERS_H
#define RK_PARAMS_DIALOGHELPERS_H

#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace rktest {

// A child widget of a form by its object name; null when missing or of another type.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Clicks a push button of a form by its object name, if it exists.
inline void clickButton(QWidget* parent, const char* name)
{
    if (QPushButton* button = child<QPushButton>(parent, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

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

#endif // RK_PARAMS_DIALOGHELPERS_H
