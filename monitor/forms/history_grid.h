#pragma once
// The texts of the history form's grid StringGrid1: row 0 the headers, row n
// history record n. The form's grid shows this model; the download writes
// into it and the workbook export reads it.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace kalv::monitor {

class HistoryGrid : public QAbstractTableModel {
public:
    static constexpr int kDefaultRows = 201;

    explicit HistoryGrid(QObject* parent = nullptr);

    // The 36 headers of row 0, columns 0 to 35.
    static const std::vector<QString>& headers();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The horizontal header shows row 0, so that the headers stay in view.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString cell(int row, int column) const;
    // A cell outside the grid is not written.
    void setCell(int row, int column, const QString& text);
    // Writes the headers into row 0.
    void writeHeaders();
    // Empties every cell of rows first to last (clamped to the grid).
    void clearRows(int first, int last);

private:
    std::vector<std::vector<QString>> cells_;
};

} // namespace kalv::monitor
