// The table with a fixed first column: the fixed column follows the table's
// rows and first column, and scrolling to a cell never leaves it under the
// fixed column.
#include "monitor/forms/frozen_column_widget.h"
#include "tests/support/wait.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kalv::test {
namespace {

struct FrozenColumn : ::testing::Test {
    void SetUp() override {
        for (int row = 0; row < 50; ++row)
            for (int column = 0; column < 20; ++column)
                model.setItem(row, column,
                              new QStandardItem(QStringLiteral("%1.%2").arg(row).arg(column)));
        table.setModel(&model);
        table.resize(400, 300);
        table.show();
        ASSERT_TRUE(waitFor([&] { return table.horizontalScrollBar()->maximum() > 0; }));
    }
    QTableView& fixed() { return table.frozenView(); }

    QStandardItemModel model{0, 20};
    monitor::FrozenColumnTable table;
};

TEST_F(FrozenColumn, FollowsRowsAndTheFirstColumn) {
    table.setRowHidden(3, true);
    table.setRowHeight(4, 41);
    table.setColumnWidth(0, 77);
    EXPECT_TRUE(fixed().isRowHidden(3));
    EXPECT_EQ(fixed().rowHeight(4), 41);
    EXPECT_EQ(fixed().geometry().width(), 77);
    table.setRowHidden(3, false);
    EXPECT_FALSE(fixed().isRowHidden(3));
    EXPECT_EQ(fixed().rowHeight(3), table.rowHeight(3));
    // Rows added later get the table's heights.
    table.verticalHeader()->setDefaultSectionSize(23);
    model.appendRow(new QStandardItem(QStringLiteral("50.0")));
    EXPECT_EQ(fixed().rowHeight(50), 23);
    // The table stays at the bottom while the fixed column catches up with it.
    table.scrollToBottom();
    EXPECT_TRUE(
        waitFor([&] { return fixed().rowViewportPosition(50) == table.rowViewportPosition(50); }));
    EXPECT_EQ(table.verticalScrollBar()->value(), table.verticalScrollBar()->maximum());
}

TEST_F(FrozenColumn, ScrollingToACellKeepsItClearOfTheFixedColumn) {
    QScrollBar* sideways = table.horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    // A cell of the first column is in view however far the table is scrolled.
    table.scrollTo(model.index(40, 0));
    EXPECT_EQ(sideways->value(), sideways->maximum());
    EXPECT_EQ(fixed().rowAt(fixed().viewport()->height() / 2),
              table.rowAt(table.viewport()->height() / 2));
    // A cell that lies under the fixed column comes out right of it.
    table.scrollTo(model.index(40, 1));
    EXPECT_EQ(table.columnViewportPosition(1), table.columnWidth(0));
    // A wheel turned over the fixed column scrolls the table.
    const int top = table.verticalScrollBar()->value();
    const QPointF at(5, 40);
    QWheelEvent wheel(at, fixed().viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(fixed().viewport(), &wheel);
    EXPECT_GT(table.verticalScrollBar()->value(), top);
    EXPECT_EQ(fixed().verticalScrollBar()->value(), table.verticalScrollBar()->value());
}

} // namespace
} // namespace kalv::test
