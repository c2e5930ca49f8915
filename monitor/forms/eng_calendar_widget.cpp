/*
 * Draws a month as a 7-by-7 table: row 0 holds the header letters and rows 1 to 6 the weeks. Each
 * cell's text and day come from the CalendarModel kept in model_. showMonth copies a model in and
 * redraws every cell. A click on a cell with a day sets that day in the copy, redraws the grid and
 * emits dayClicked.
 */
#include "monitor/forms/eng_calendar_widget.h"

#include <QHeaderView>

namespace kalv::monitor {

namespace {
constexpr int kColumns = 7;
constexpr int kRows = 7; // the header row and six weeks
constexpr int kCellWidth = 34;
constexpr int kCellHeight = 24;
} // namespace

TEngCalendar::TEngCalendar(QWidget* parent) : QTableWidget(kRows, kColumns, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(kCellWidth);
    verticalHeader()->setDefaultSectionSize(kCellHeight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every cell gets its item here, once, because DrawCell writes into item(row, column) and
    // never creates one.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            setItem(row, column, item);
        }
    connect(this, &QTableWidget::cellClicked, this, &TEngCalendar::onCellClicked);
    showMonth(model_);
}

QSize TEngCalendar::sizeHint() const {
    // The frame counts on both sides: with a frame width of 1 the hint is 7*34+2 = 240 by 7*24+2 =
    // 170.
    const int frame = 2 * frameWidth();
    return {kColumns * kCellWidth + frame, kRows * kCellHeight + frame};
}

void TEngCalendar::showMonth(const CalendarModel& model) {
    model_ = model;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            DrawCell(column, row);
}

void TEngCalendar::DrawCell(int column, int row) {
    QTableWidgetItem* cell = item(row, column);
    cell->setText(model_.cellText(column, row));
    // Header cells are never highlighted; a week cell is highlighted when its day equals the
    // model's day.
    const bool chosen = row > 0 && model_.dayAt(column, row) == model_.day();
    QFont font = this->font();
    font.setBold(row == 0);
    cell->setFont(font);
    cell->setBackground(chosen ? palette().highlight() : palette().base());
    cell->setForeground(chosen ? palette().highlightedText() : palette().text());
}

void TEngCalendar::onCellClicked(int row, int column) {
    const int day = model_.dayAt(column, row);
    // A cell whose day is 0 is ignored: the model, the drawing and the signal all stay untouched.
    if (day == 0)
        return;
    model_.setDay(day);
    showMonth(model_);
    emit dayClicked(day);
}

} // namespace kalv::monitor
