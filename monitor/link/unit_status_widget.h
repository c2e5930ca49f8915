#pragma once
// The "Unit Status" box: panels and lamps of the four rectifier units that
// the unit status record fills; the main form places it on a tab sheet.
#include <QWidget>
#include <memory>

namespace Ui {
class UnitStatusWidget;
}

namespace kalv::monitor {

class UnitStatusWidget : public QWidget {
    Q_OBJECT
public:
    explicit UnitStatusWidget(QWidget* parent = nullptr);
    ~UnitStatusWidget() override;

private:
    std::unique_ptr<Ui::UnitStatusWidget> ui_;
};

} // namespace kalv::monitor
