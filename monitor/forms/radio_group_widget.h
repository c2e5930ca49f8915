#pragma once
// A radio group: a captioned box of radio buttons with an item index that may
// be -1 (no item chosen). Code that sets the index emits nothing; a click by
// the user emits itemClicked. The button of item i is named "<group>_<i>".
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace kalv::monitor {

class RadioGroupWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroupWidget(QWidget* parent = nullptr);

    void setItems(const QStringList& items, int columns);
    QStringList items() const { return items_; }
    int itemIndex() const;
    void setItemIndex(int index);

signals:
    void itemClicked(int index);

private:
    QButtonGroup* group_;
    QStringList items_;
};

} // namespace kalv::monitor
