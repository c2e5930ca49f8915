#pragma once
// Ties a form's control states to its widgets: the user's picks, typing,
// ticks and radio clicks go into the states, and push() shows the states
// again after a handler changed them.
#include "monitor/forms/setting_logic.h"

#include <QDebug>
#include <QObject>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kalv::monitor {

class RadioGroupWidget;

// The control of a form that a logic names, of the kind it binds; a missing
// one is reported as a warning and left unbound.
template <typename Widget> Widget* namedChild(QWidget& form, const QString& name) {
    auto* widget = form.findChild<Widget*>(name);
    if (!widget)
        qWarning().noquote() << form.objectName() << "has no control" << name << "of its kind";
    return widget;
}

class ControlBinding : public QObject {
public:
    explicit ControlBinding(QObject* parent) : QObject(parent) {}

    void combo(ComboModel& model, QComboBox* widget);
    void check(CheckModel& model, QCheckBox* widget);
    // Items are taken from the state; a user's click runs its handler.
    void radio(RadioModel& model, RadioGroupWidget* widget, int columns = 2);
    void label(QString& caption, QLabel* widget);
    void edit(EditModel& model, QLineEdit* widget);

    void push();

private:
    std::vector<std::function<void()>> pushers_;
};

} // namespace kalv::monitor
