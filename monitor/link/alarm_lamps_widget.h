#pragma once
// The alarm lamps, shelf configuration texts and unit lamps that the alarm
// bits record colours; the main form places it on a tab sheet.
#include <QWidget>
#include <memory>

namespace Ui {
class AlarmLampsWidget;
}

namespace kalv::monitor {

class AlarmLampsWidget : public QWidget {
    Q_OBJECT
public:
    explicit AlarmLampsWidget(QWidget* parent = nullptr);
    ~AlarmLampsWidget() override;

private:
    std::unique_ptr<Ui::AlarmLampsWidget> ui_;
};

} // namespace kalv::monitor
