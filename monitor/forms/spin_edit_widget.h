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
// buttons, and the buttons disabled where a step would change nothing.
#include <QAbstractSpinBox>

namespace kalv::monitor {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(int value READ value WRITE setValue)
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
    // Shows the text without emitting textChanged.
    void setText(const QString& text);

    void stepBy(int steps) override;
    void clear() override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The text changed by typing, by a step or by emptying it.
    void textChanged(const QString& text);
    // The focus left the edit.
    void focusLeft();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The value brought into the range.
    int bounded(qint64 value) const;
    void showChanged(const QString& text);

    int minimum_ = 0;
    int maximum_ = 99;
};

} // namespace kalv::monitor
