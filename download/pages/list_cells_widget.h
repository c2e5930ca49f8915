#pragma once
// Cell texts of the pages' result lists.
#include <QString>
#include <QTableWidget>

namespace kalv::download {

// Sets a cell's text, making its item when the row has none yet.
inline void SetCell(QTableWidget& list, int row, int column, const QString& text) {
    if (QTableWidgetItem* item = list.item(row, column))
        item->setText(text);
    else
        list.setItem(row, column, new QTableWidgetItem(text));
}

// Widens a column so that the text fits without being cut.
inline void FitColumnTo(QTableWidget& list, int column, const QString& text) {
    const int needed = list.fontMetrics().horizontalAdvance(text) + 12;
    if (list.columnWidth(column) < needed)
        list.setColumnWidth(column, needed);
}

} // namespace kalv::download
