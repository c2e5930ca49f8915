#pragma once
// TEngCalendar (unit ECalendar): the month calendar grid of the clock and
// test-date forms. Its header row always shows the English day letters
// "SMTWTFS" (Sunday first), whatever the language of the desktop; the chosen
// day is highlighted and a click on a day chooses it.
#include "monitor/forms/calendar_grid.h"

#include <QTableWidget>

namespace kalv::monitor {

class TEngCalendar : public QTableWidget {
    Q_OBJECT
public:
    explicit TEngCalendar(QWidget* parent = nullptr);

    // Shows the model's month with its day chosen.
    void showMonth(const CalendarModel& model);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user chose a day of the shown month.
    void dayClicked(int day);

private:
    void DrawCell(int column, int row);
    void onCellClicked(int row, int column);

    CalendarModel model_;
};

} // namespace kalv::monitor
