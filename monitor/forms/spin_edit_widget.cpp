#include "monitor/forms/spin_edit_widget.h"

#include "monitor/forms/spin_model.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyleOptionSpinBox>
#include <algorithm>

namespace kalv::monitor {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::editTextChanged);
}

void SpinEdit::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    updateGeometry();
    update();
}

int SpinEdit::maxLength() const {
    return lineEdit()->maxLength();
}

void SpinEdit::setMaxLength(int length) {
    lineEdit()->setMaxLength(length);
}

int SpinEdit::value() const {
    return spinValue(text(), minimum_);
}

void SpinEdit::setValue(int value) {
    lineEdit()->setText(QString::number(bounded(value)));
}

void SpinEdit::setAccessibleValue(const QVariant& value) {
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (const auto inRange = spinValueInRange(number, minimum_, maximum_); isNumber && inRange)
        setValue(*inRange);
}

void SpinEdit::setText(const QString& text) {
    const QScopedValueRollback quiet(quiet_, true);
    lineEdit()->setText(text);
}

int SpinEdit::bounded(qint64 value) const {
    return int(std::clamp<qint64>(value, minimum_, maximum_));
}

// The value as the text reads, `steps` on, within the range. A step of none
// (a sideways scroll, a turn of the wheel short of a notch) is no step.
void SpinEdit::stepBy(int steps) {
    if (steps == 0)
        return;
    setValue(bounded(qint64(value()) + steps));
    selectAll();
}

// A step is offered where it would change the text.
QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (QString::number(bounded(qint64(value()) + 1)) != text())
        enabled |= StepUpEnabled;
    if (QString::number(bounded(qint64(value()) - 1)) != text())
        enabled |= StepDownEnabled;
    return enabled;
}

// Digits and signs in any order: a text that is no number is the handler's
// to refuse, as typed.
QValidator::State SpinEdit::validate(QString& input, int&) const {
    return spinTextMayBeTyped(input) ? QValidator::Acceptable : QValidator::Invalid;
}

// What is typed stays as typed.
void SpinEdit::fixup(QString&) const {}

// Every change of the inner edit's text: typing, a step, emptying it, an
// undo, and text set through assistive technology, which the inner edit takes
// unchecked. A text that could not be typed is put back as it was.
void SpinEdit::editTextChanged(const QString& text) {
    if (!quiet_ && !spinTextMayBeTyped(text)) {
        setText(shown_);
        return;
    }
    shown_ = text;
    if (!quiet_)
        emit textChanged(text);
    showChanged();
}

// Wide enough for the range's longest number.
QSize SpinEdit::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics(fontMetrics());
    const int widest = std::max(metrics.horizontalAdvance(QString::number(minimum_)),
                                metrics.horizontalAdvance(QString::number(maximum_)));
    const QSize text(widest + metrics.horizontalAdvance(u' ') + 2, lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

// The arrows follow the text, and so does assistive technology.
void SpinEdit::showChanged() {
    update();
    QAccessibleValueChangeEvent changed(this, value());
    QAccessible::updateAccessibility(&changed);
}

// The focus leaves the edit for another control; a menu or another window
// taking it for a while is no leaving.
void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        emit focusLeft();
}

} // namespace kalv::monitor
