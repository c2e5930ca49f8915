#pragma once
// SpinEdit, the spin edit of the clock and test-date forms: a spin box that
// takes what is typed (digits and signs, up to its maximum length), also a
// number outside its range or a sign alone. It never corrects its text
// itself: the form's logic brings a value into range when the focus leaves
// the edit (focusLeft). A step (arrow keys, the keypad's arrows, Page Up and
// Page Down for ten, the mouse wheel, its up and down buttons) moves the
// value as read from the text, within the range.
//
// It stands in for QSpinBox, whose correcting of the text it leaves out, and
// keeps what QSpinBox gave through QAbstractSpinBox: one spin button to
// assistive technology with the text and a value (the properties value,
// minimum and maximum), the steps above with Ctrl for ten, auto-repeating
// buttons, and the buttons disabled where a step would change nothing. Text
// that assistive technology sets goes through the check typing does.
#include <QAbstractSpinBox>

namespace kalv::monitor {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QVariant value READ accessibleValue WRITE setAccessibleValue)
    Q_PROPERTY(int minimum READ minimum)
    Q_PROPERTY(int maximum READ maximum)
    Q_PROPERTY(int stepSize READ stepSize CONSTANT)
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int stepSize() const { return 1; }
    int maxLength() const;
    void setMaxLength(int length);

    // The text read as a whole number, or the minimum when it is no number.
    int value() const;
    // Shows the value within the range, as a step does.
    void setValue(int value);
    // The value as assistive technology reads and sets it. A number set is
    // brought into the range before it is made whole; what is no number (a
    // NaN, a text that reads as none) changes nothing.
    QVariant accessibleValue() const { return value(); }
    void setAccessibleValue(const QVariant& value);
    // Shows the text without emitting textChanged.
    void setText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The text changed by typing, a step, emptying it or assistive
    // technology; setText changes it silently.
    void textChanged(const QString& text);
    // The focus left the edit.
    void focusLeft();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The value brought into the range.
    int bounded(qint64 value) const;
    void editTextChanged(const QString& text);
    void showChanged();

    int minimum_ = 0;
    int maximum_ = 99;
    QString shown_;      // the text last taken, put back when a refused one is set
    bool quiet_ = false; // in setText: the change is not emitted
};

} // namespace kalv::monitor
