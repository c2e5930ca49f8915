/*
 * A group box whose radio buttons come from setItems. They are laid out in a grid and registered
 * in a QButtonGroup under their item index, so the checked id is the item index. The group's
 * idClicked is forwarded as itemClicked; setItemIndex only checks buttons and clicks none.
 */
#include "monitor/forms/radio_group_widget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace kalv::monitor {

RadioGroupWidget::RadioGroupWidget(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
    new QGridLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroupWidget::itemClicked);
}

// Identical items keep the buttons and the current choice. Otherwise the old buttons are deleted
// and the new ones placed row by row: 5 items in 2 columns go to rows 0, 0, 1, 1, 2. A columns
// value below 1 counts as 1.
void RadioGroupWidget::setItems(const QStringList& items, int columns) {
    if (items == items_)
        return;
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    items_ = items;
    auto* grid = static_cast<QGridLayout*>(layout());
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        button->setObjectName(objectName() + QLatin1Char('_') + QString::number(i));
        group_->addButton(button, i);
        grid->addWidget(button, i / qMax(columns, 1), i % qMax(columns, 1));
    }
}

int RadioGroupWidget::itemIndex() const {
    return group_->checkedId();
}

// An index with no button clears every choice. Exclusivity is lifted meanwhile because an
// exclusive group will not uncheck its checked button.
void RadioGroupWidget::setItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(false);
    group_->setExclusive(true);
}

} // namespace kalv::monitor
