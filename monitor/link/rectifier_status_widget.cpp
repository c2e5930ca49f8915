/*
 * Builds the tab sheet's controls from its generated form, which ui_ owns for the widget's
 * lifetime.
 */
#include "monitor/link/rectifier_status_widget.h"

#include "ui_rectifier_status_widget.h"

namespace kalv::monitor {

RectifierStatusWidget::RectifierStatusWidget(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::RectifierStatusWidget>()) {
    ui_->setupUi(this);
}

RectifierStatusWidget::~RectifierStatusWidget() = default;

} // namespace kalv::monitor
