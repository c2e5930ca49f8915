#pragma once
// Cell texts of the pages' result lists.
#include "download/link/session_protocol.h"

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

// Sets the cells of the rows from rows.firstRow on; rows past the list's end
// are left out.
inline void SetCells(QTableWidget& list, const SessionRows& rows) {
    for (std::size_t i = 0; i < rows.cells.size(); ++i) {
        const int row = rows.firstRow + int(i);
        if (row < 0 || row >= list.rowCount())
            continue;
        for (int column = 0; column < rows.cells[i].size(); ++column)
            SetCell(list, row, column, rows.cells[i][column]);
    }
}

// Widens a column so that the text fits without being cut.
inline void FitColumnTo(QTableWidget& list, int column, const QString& text) {
    const int needed = list.fontMetrics().horizontalAdvance(text) + 12;
    if (list.columnWidth(column) < needed)
        list.setColumnWidth(column, needed);
}

} // namespace kalv::download
