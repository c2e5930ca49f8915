/*
 * Builds the Unit Status controls from their designer form and keeps that form object for as long
 * as the widget exists.
 */
#include "monitor/link/unit_status_widget.h"

#include "ui_unit_status_widget.h"

namespace kalv::monitor {

UnitStatusWidget::UnitStatusWidget(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::UnitStatusWidget>()) {
    ui_->setupUi(this);
}

// Defined here, where Ui::UnitStatusWidget is complete, so the unique_ptr can delete it.
UnitStatusWidget::~UnitStatusWidget() = default;

} // namespace kalv::monitor
