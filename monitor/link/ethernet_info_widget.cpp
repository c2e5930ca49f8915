/*
 * Builds the Ethernet information tab-sheet widget from its designer form when it is constructed.
 */
#include "monitor/link/ethernet_info_widget.h"

#include "ui_ethernet_info_widget.h"

namespace kalv::monitor {

EthernetInfoWidget::EthernetInfoWidget(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::EthernetInfoWidget>()) {
    ui_->setupUi(this);
}

EthernetInfoWidget::~EthernetInfoWidget() = default;

} // namespace kalv::monitor
