#pragma once
// The item texts of a drop-down list, in order; none for no list.
#include <QComboBox>
#include <QStringList>

inline QStringList ItemsOf(const QComboBox* list) {
    QStringList items;
    if (!list) return items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}
