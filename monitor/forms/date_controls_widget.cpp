/*
 * Binds a year spin box, month combo and calendar that are passed in directly; push() uses all
 * three without a null check. The year spin runs spinedtYearChange on a change and spinedtYearExit
 * on leaving, while spins added with spin() only push on a change. An event filter on each spin
 * catches the loss of focus and runs its leave action, then the model's range, then push.
 */
#include "monitor/forms/date_controls_widget.h"

#include "monitor/forms/eng_calendar_widget.h"
#include "monitor/link/integer_text.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace kalv::monitor {

DateControlsBinding::DateControlsBinding(CalendarDate& date, QSpinBox* year, QComboBox* month,
                                         TEngCalendar* calendar,
                                         std::function<void(const QString&)> report)
    : QObject(month), date_(date), month_(month), calendar_(calendar), report_(std::move(report)) {
    // Items go in first, so that setMonthEditable's push can select the model's index.
    month_->addItems(date_.cbMonth.items);
    connect(month_, &QComboBox::activated, this, [this](int index) {
        date_.cbMonth.setItemIndex(index);
        run([this] { return date_.cbMonthChange(); });
    });
    setMonthEditable(date_.cbMonthEditable);
    connect(calendar_, &TEngCalendar::dayClicked, this,
            [this](int day) { date_.EngCalendar1.setDay(day); });
    bindSpin(
        date_.spinedtYear, year, [this] { run([this] { return date_.spinedtYearChange(); }); },
        [this] { date_.spinedtYearExit(); });
}

void DateControlsBinding::setMonthEditable(bool editable) {
    date_.cbMonthEditable = editable;
    const QSignalBlocker block(month_);
    month_->setEditable(editable);
    month_->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* edit = month_->lineEdit();
    if (edit && edit != typedEdit_) {
        typedEdit_ = edit;
        edit->setMaxLength(2);
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
            date_.cbMonth.setText(text);
            run([this] { return date_.cbMonthChange(); });
        });
    }
    push();
}

void DateControlsBinding::spin(SpinModel& model, QSpinBox* widget, std::function<void()> leave) {
    bindSpin(model, widget, {}, std::move(leave));
}

void DateControlsBinding::bindSpin(SpinModel& model, QSpinBox* widget,
                                   std::function<void()> changed, std::function<void()> leave) {
    widget->setRange(model.minValue, model.maxValue);
    widget->installEventFilter(this);
    connect(widget, &QSpinBox::textChanged, this, [this, &model, changed](const QString& text) {
        model.text = text;
        if (changed)
            changed();
        else
            push();
    });
    spins_.push_back({&model, widget, std::move(leave)});
}

bool DateControlsBinding::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (const BoundSpin& s : spins_)
            if (s.widget == watched) {
                // leave is called without a check, so every bound spin needs one, including those
                // added through spin().
                s.leave();
                // A text that applyRange changes is only pushed: push sets the value under a
                // blocker, so no change handler runs.
                s.model->applyRange();
                push();
            }
    }
    // The base returns false, so the spin still gets its focus-out event.
    return QObject::eventFilter(watched, event);
}

void DateControlsBinding::run(const std::function<std::optional<QString>()>& handler) {
    const auto error = handler();
    push();
    if (error && report_)
        report_(*error);
}

void DateControlsBinding::push() {
    for (const BoundSpin& s : spins_) {
        // Only texts that are integers are shown; an empty or partial text stays in the model
        // alone, and the spin keeps its value.
        const auto value = decimalValue(s.model->text);
        if (value && s.widget->text() != s.model->text) {
            // Blocked so that setValue's textChanged neither writes back into the model nor reruns
            // the year handler.
            const QSignalBlocker block(s.widget);
            s.widget->setValue(*value);
        }
    }
    const QSignalBlocker block(month_);
    const ComboModel& month = date_.cbMonth;
    month_->setCurrentIndex(month.hasItem() ? month.itemIndex : -1);
    if (month_->isEditable() && month_->currentText() != month.text)
        month_->setEditText(month.text);
    calendar_->showMonth(date_.EngCalendar1);
}

} // namespace kalv::monitor
