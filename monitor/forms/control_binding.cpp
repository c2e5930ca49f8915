#include "monitor/forms/control_binding.h"

#include "monitor/forms/radio_group_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace kalv::monitor {

void ControlBinding::combo(ComboModel& model, QComboBox* widget) {
    widget->setEditable(true);
    widget->setInsertPolicy(QComboBox::NoInsert);
    connect(widget, &QComboBox::activated, this,
            [&model](int index) { model.setItemIndex(index); });
    // Every change of the shown text, the list's completion of a typed text
    // included, so that what is sent is what the combo shows.
    connect(widget, &QComboBox::editTextChanged, this,
            [&model](const QString& text) { model.setText(text); });
    pushers_.push_back([&model, widget] {
        const QSignalBlocker block(widget);
        QStringList shown;
        for (int i = 0; i < widget->count(); ++i)
            shown << widget->itemText(i);
        if (shown != model.items) {
            widget->clear();
            widget->addItems(model.items);
        }
        widget->setCurrentIndex(model.hasItem() ? model.itemIndex : -1);
        if (!model.hasItem())
            widget->setEditText(model.text);
    });
}

void ControlBinding::check(CheckModel& model, QCheckBox* widget) {
    // A click runs the box's handler, which may change other boxes.
    connect(widget, &QCheckBox::toggled, this, [this, &model](bool on) {
        model.setChecked(on);
        if (model.onClick)
            push();
    });
    pushers_.push_back([&model, widget] {
        const QSignalBlocker block(widget);
        widget->setChecked(model.checked);
    });
}

void ControlBinding::radio(RadioModel& model, RadioGroupWidget* widget, int columns) {
    widget->setItems(model.items, columns);
    connect(widget, &RadioGroupWidget::itemClicked, this, [this, &model](int index) {
        model.setItemIndex(index);
        push();
    });
    pushers_.push_back([&model, widget] {
        widget->setItemIndex(model.itemIndex);
        widget->setEnabled(model.enabled);
    });
}

void ControlBinding::label(QString& caption, QLabel* widget) {
    pushers_.push_back([&caption, widget] { widget->setText(caption); });
}

void ControlBinding::edit(EditModel& model, QLineEdit* widget) {
    connect(widget, &QLineEdit::textChanged, this,
            [&model](const QString& text) { model.text = text; });
    pushers_.push_back([&model, widget] {
        // Setting the same text again would move the cursor of a user typing.
        if (widget->text() == model.text)
            return;
        const QSignalBlocker block(widget);
        widget->setText(model.text);
    });
}

void ControlBinding::push() {
    for (const auto& p : pushers_)
        p();
}

} // namespace kalv::monitor
