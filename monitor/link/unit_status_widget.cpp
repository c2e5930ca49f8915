#include "monitor/link/unit_status_widget.h"

#include "monitor/link/lamp_shape_widget.h"
#include "ui_unit_status_widget.h"

namespace kalv::monitor {

UnitStatusWidget::UnitStatusWidget(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::UnitStatusWidget>()) {
    ui_->setupUi(this);
}

UnitStatusWidget::~UnitStatusWidget() = default;

void UnitStatusWidget::apply(const StatusView& view) {
    applyStatusView(this, view);
}

} // namespace kalv::monitor
