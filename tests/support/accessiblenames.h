#pragma once
// What a screen reader reads for the entries of a list: their names through Qt's accessibility
// interface.

#include <QAccessible>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

/// The accessible names of the entries of list view `list`, row by row.
inline QStringList AccessibleNames(QWidget* list)
{
    QStringList names;
    // Offscreen no screen reader is active, so a list's interface is not told when its entries are
    // replaced; a fresh one reads them as a reader does after that notice.
    if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(list))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    if (!iface || !iface->tableInterface()) {
        ADD_FAILURE() << "no accessible table for the list";
        return names;
    }
    QAccessibleTableInterface* table = iface->tableInterface();
    for (int row = 0; row < table->rowCount(); ++row) {
        QAccessibleInterface* cell = table->cellAt(row, 0);
        names << (cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)"));
    }
    return names;
}
