/*
 * Binds a CalendarDate's controls by the names in its table: the constructor chooses bindSpin,
 * bindMonth or bindCalendar by the kind of model an entry holds, and skips names the form lacks.
 * Each user change writes into a model, then either runs a handler through run() or only pushes.
 * The month, calendar and year pointers stay null when their control is absent, and every use
 * checks them.
 */
#include "monitor/forms/date_controls_binding.h"

#include "monitor/forms/control_binding.h"
#include "monitor/forms/eng_calendar_widget.h"
#include "monitor/forms/spin_edit_widget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace kalv::monitor {

DateControlsBinding::DateControlsBinding(CalendarDate& date, QWidget& form,
                                         std::function<void(const QString&)> report)
    : QObject(&form), date_(date), report_(std::move(report)) {
    for (const DateControlEntry& entry : date_.controls()) {
        if (auto* spin = std::get_if<SpinModel*>(&entry.model)) {
            if (auto* w = namedChild<SpinEdit>(form, entry.name))
                bindSpin(**spin, w);
        } else if (std::holds_alternative<ComboModel*>(entry.model)) {
            if (auto* w = namedChild<QComboBox>(form, entry.name))
                bindMonth(w);
        } else if (auto* w = namedChild<TEngCalendar>(form, entry.name)) {
            bindCalendar(w);
        }
    }
    // Without a month combo, the editable flag keeps the value the logic gave it.
    if (month_)
        setMonthEditable(date_.cbMonthEditable);
}

void DateControlsBinding::bindMonth(QComboBox* month) {
    month_ = month;
    month_->addItems(date_.cbMonth.items);
    connect(month_, &QComboBox::activated, this, [this](int index) {
        date_.cbMonth.setItemIndex(index);
        run([this] { return date_.cbMonthChange(); });
    });
}

void DateControlsBinding::bindCalendar(TEngCalendar* calendar) {
    calendar_ = calendar;
    connect(calendar_, &TEngCalendar::dayClicked, this,
            [this](int day) { date_.EngCalendar1.setDay(day); });
}

void DateControlsBinding::setMonthEditable(bool editable) {
    date_.cbMonthEditable = editable;
    if (!month_)
        return;
    // Blocked so that the change of mode sends no pick or text into the handlers.
    const QSignalBlocker block(month_);
    month_->setEditable(editable);
    month_->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* edit = month_->lineEdit();
    // Each line edit is connected once, so a repeated call with the same edit adds no second
    // handler.
    if (edit && edit != typedEdit_) {
        typedEdit_ = edit;
        edit->setMaxLength(2);
        // textEdited fires only for typing, not for push()'s setEditText, so showing the state
        // never reruns cbMonthChange.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
            date_.cbMonth.setText(text);
            run([this] { return date_.cbMonthChange(); });
        });
    }
    push();
}

void DateControlsBinding::bindSpin(SpinModel& model, SpinEdit* widget) {
    if (&model == &date_.spinedtYear)
        year_ = widget;
    widget->setRange(model.minValue, model.maxValue);
    connect(widget, &SpinEdit::textChanged, this, [this, &model](const QString& text) {
        model.text = text;
        spinChanged(model);
    });
    connect(widget, &SpinEdit::focusLeft, this, [this, &model] { spinLeft(model); });
    spins_.push_back({&model, widget});
}

// The change handler of a spin edit: the year runs the calendar
// synchronisation; the other spin edits only show their state again.
void DateControlsBinding::spinChanged(SpinModel& model) {
    if (&model == &date_.spinedtYear)
        run([this] { return date_.spinedtYearChange(); });
    else
        push();
}

// The focus left a spin edit: its exit handler runs, then its range applies.
// A text that either of them changed runs the change handler, as a typed
// change does, so that the calendar follows a year brought into range.
void DateControlsBinding::spinLeft(SpinModel& model) {
    // This is the text before either handler runs, compared below; when the text is left
    // unchanged, the method only pushes.
    const QString typed = model.text;
    if (model.onExit)
        model.onExit();
    model.applyRange();
    if (model.text != typed)
        spinChanged(model);
    else
        push();
}

// The handler's error is reported only after push, so the widgets already show the state the
// handler left.
void DateControlsBinding::run(const std::function<std::optional<QString>()>& handler) {
    const auto error = handler();
    push();
    if (error && report_)
        report_(*error);
}

void DateControlsBinding::push() {
    for (const BoundSpin& s : spins_) {
        // Only a differing text is set, so a spin whose text already matches is left untouched.
        if (s.widget->text() != s.model->text)
            s.widget->setText(s.model->text);
    }
    if (month_) {
        const QSignalBlocker block(month_);
        const ComboModel& month = date_.cbMonth;
        // -1 shows no item when the model holds none.
        month_->setCurrentIndex(month.hasItem() ? month.itemIndex : -1);
        if (month_->isEditable() && month_->currentText() != month.text)
            month_->setEditText(month.text);
    }
    if (calendar_)
        calendar_->showMonth(date_.EngCalendar1);
}

} // namespace kalv::monitor
