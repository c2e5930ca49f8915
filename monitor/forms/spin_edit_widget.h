#pragma once
// SpinEdit, the spin edit of the clock and test-date forms: an edit with up
// and down buttons that takes what is typed (digits and signs, up to its
// maximum length), also a number outside its range or a sign alone. It never
// corrects its text itself: the form's logic brings a value into range when
// the focus leaves the edit (focusLeft). Up and down (buttons or arrow keys)
// step the value as read from the text, within the range.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kalv::monitor {

class SpinEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int maxLength() const;
    void setMaxLength(int length);

    QString text() const;
    // Shows the text without emitting textChanged.
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }

signals:
    // The text changed by typing or by a step.
    void textChanged(const QString& text);
    // The focus left the edit.
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int delta);

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 99;
};

} // namespace kalv::monitor
