/*
 * Holds the history grid's texts as a table model of kDefaultRows by kHistoryColumns, whose row 0
 * holds the headers that the view shows in its horizontal header. Writes go through setCell and
 * clearRows. Both ignore cells outside the grid, and setCell signals only texts that change,
 * including a header signal when row 0 is touched.
 */
#include "monitor/forms/history_grid.h"

#include "monitor/link/history_record.h"

#include <algorithm>

namespace kalv::monitor {

HistoryGrid::HistoryGrid(QObject* parent)
    : QAbstractTableModel(parent), cells_(kDefaultRows, std::vector<QString>(kHistoryColumns)) {}

const std::vector<QString>& HistoryGrid::headers() {
    // Built once on first call; every caller gets the same vector.
    static const std::vector<QString> names = [] {
        std::vector<QString> v;
        for (const char* h :
             {"Ord",    "DATE",   "TIME",   "DC(V)",       "LC(A)", "BC(A)", "BT(C)", "BL1(V)",
              "BR1(V)", "BL2(V)", "BR2(V)", "AF",          "OV",    "UV",    "BE",    "BR1",
              "BF1",    "BR2",    "BF2",    "U1/U2/U3/U4", "DN",    "BP",    "RP",    "R1",
              "L1",     "R2",     "L2",     "CMU",         "DCH",   "Cfg",   "AFU",   "AFL",
              "B1HT",   "B1LT",   "B2HT",   "B2LT"})
            v.push_back(QString::fromLatin1(h));
        return v;
    }();
    return names;
}

int HistoryGrid::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invalid root index has rows or columns.
    return parent.isValid() ? 0 : int(cells_.size());
}

int HistoryGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kHistoryColumns;
}

QVariant HistoryGrid::data(const QModelIndex& index, int role) const {
    // Only the display role carries text; every other role gives an empty variant.
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.row(), index.column());
}

QVariant HistoryGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Horizontal headers read row 0, so writing into row 0 changes what the header shows; vertical
    // headers are the row numbers.
    if (orientation == Qt::Horizontal)
        return cell(0, section);
    return section;
}

QString HistoryGrid::cell(int row, int column) const {
    if (row < 0 || row >= int(cells_.size()) || column < 0 || column >= kHistoryColumns)
        return {};
    return cells_[row][column];
}

void HistoryGrid::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= int(cells_.size()) || column < 0 || column >= kHistoryColumns)
        return;
    // An unchanged text emits nothing, so rewriting the headers at each activation causes no
    // redraw or widening.
    if (cells_[row][column] == text)
        return;
    cells_[row][column] = text;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
    // Row 0 is shown as the header, so a change there must also update the header.
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void HistoryGrid::writeHeaders() {
    for (int c = 0; c < kHistoryColumns; ++c)
        setCell(0, c, headers()[c]);
}

void HistoryGrid::clearRows(int first, int last) {
    first = std::max(first, 0);
    // For example, clearRows(1, 500) on 201 rows clears rows 1 to 200, while clearRows(5, 2) does
    // nothing.
    last = std::min(last, int(cells_.size()) - 1);
    if (first > last)
        return;
    for (int r = first; r <= last; ++r)
        std::fill(cells_[r].begin(), cells_[r].end(), QString());
    // One signal covers the whole cleared block, including cells that were already empty.
    emit dataChanged(index(first, 0), index(last, kHistoryColumns - 1), {Qt::DisplayRole});
    if (first == 0)
        emit headerDataChanged(Qt::Horizontal, 0, kHistoryColumns - 1);
}

} // namespace kalv::monitor
