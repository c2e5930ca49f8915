/*
 * Builds the tab-sheet widget of alarm lamps from its designer form when it is constructed.
 */
#include "monitor/link/alarm_lamps_widget.h"

#include "ui_alarm_lamps_widget.h"

namespace kalv::monitor {

AlarmLampsWidget::AlarmLampsWidget(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::AlarmLampsWidget>()) {
    ui_->setupUi(this);
}

AlarmLampsWidget::~AlarmLampsWidget() = default;

} // namespace kalv::monitor
