/*
 * Builds the tab sheet's panels from its designer form; the widget owns the generated Ui object.
 */
#include "monitor/link/operating_info_widget.h"

#include "ui_operating_info_widget.h"

namespace kalv::monitor {

OperatingInfoWidget::OperatingInfoWidget(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::OperatingInfoWidget>()) {
    ui_->setupUi(this);
}

OperatingInfoWidget::~OperatingInfoWidget() = default;

} // namespace kalv::monitor
