#pragma once
// FrozenColumnTable: a table view whose first column stays in view while the
// other columns scroll sideways. A second view over the same model and
// selection lies over the first column; it follows the table's vertical
// scroll, row heights, hidden rows, first column width and header font.
#include <QTableView>
#include <vector>

namespace kalv::monitor {

class FrozenColumnTable : public QTableView {
    Q_OBJECT
public:
    explicit FrozenColumnTable(QWidget* parent = nullptr);
    ~FrozenColumnTable() override;

    void setModel(QAbstractItemModel* model) override;
    // The view that shows the fixed first column.
    QTableView& frozenView() { return *frozen_; }

    // Scrolls sideways only as far as keeps the cell clear of the fixed column.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followModel();
    void followRow(int row, int newHeight);
    void copyRows();
    void followScroll();
    void showOnlyFirstColumn();
    void placeFrozenView();

    QTableView* frozen_ = nullptr;
    bool followingScroll_ = false;
    std::vector<QMetaObject::Connection> modelLinks_;
};

} // namespace kalv::monitor
