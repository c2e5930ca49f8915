/*
 * Installs an event filter on a dialog that turns Escape and Enter, when they reach the dialog
 * itself, into clicks on buttons found by their "kind" property. The filter is a child of the
 * dialog, so it is deleted with it. It consumes these keys even when no button can be pressed.
 */
#include "monitor/view/form_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace kalv::monitor {

namespace {

// The first match in findChildren order wins when two buttons share a kind; nullptr when none has
// it.
QAbstractButton* buttonOfKind(const QDialog& form, const char* kind) {
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (button->property("kind").toString() == QLatin1String(kind))
            return button;
    return nullptr;
}

bool pressable(const QAbstractButton* button) {
    return button && button->isVisible() && button->isEnabled();
}

bool isEnter(const QKeyEvent& key) {
    // Return counts only without modifiers; keypad Enter also counts with the keypad modifier that
    // it carries.
    if (key.key() == Qt::Key_Return)
        return key.modifiers() == Qt::NoModifier;
    return key.key() == Qt::Key_Enter &&
           (key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier);
}

bool isEscape(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
}

// A key that reaches the form (its focused control left it unhandled) ends
// here, so that the dialog's own Escape (close) and Enter (some default
// button) never run.
class FormKeys : public QObject {
public:
    explicit FormKeys(QDialog& form) : QObject(&form), form_(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A key that a focused control left unhandled is passed on to the form, so it is seen here
        // with the form as its target.
        if (watched != &form_ || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (isEscape(key)) {
            press(buttonOfKind(form_, "Cancel"));
            // True even when no Cancel button could be pressed, so the dialog's own Escape never
            // closes it.
            return true;
        }
        if (isEnter(key)) {
            press(focusedButton() ? focusedButton() : buttonOfKind(form_, "OK"));
            return true;
        }
        return false;
    }

private:
    QAbstractButton* focusedButton() const {
        QWidget* focused = form_.focusWidget();
        // A focused check box or radio button is not taken, so Enter on it falls through to the OK
        // button.
        if (qobject_cast<QPushButton*>(focused) || qobject_cast<QToolButton*>(focused))
            return static_cast<QAbstractButton*>(focused);
        return nullptr;
    }
    static void press(QAbstractButton* button) {
        if (pressable(button))
            button->click();
    }

    QDialog& form_;
};

} // namespace

void setFormKeys(QDialog& form) {
    if (auto* ok = qobject_cast<QPushButton*>(buttonOfKind(form, "OK")))
        ok->setDefault(true);
    form.installEventFilter(new FormKeys(form));
}

} // namespace kalv::monitor
