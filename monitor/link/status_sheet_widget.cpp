/*
 * Builds one of five fixed status panels inside a widget, picking the designer form by the sheet
 * value passed in.
 */
#include "monitor/link/status_sheet_widget.h"

#include "ui_alarm_lamps_widget.h"
#include "ui_ethernet_info_widget.h"
#include "ui_operating_info_widget.h"
#include "ui_rectifier_status_widget.h"
#include "ui_unit_status_widget.h"

namespace kalv::monitor {

namespace {
// The controls belong to the widget; the generated class only builds them.
template <typename Ui> void build(QWidget* widget) {
    // The generated object is a temporary: once setupUi has parented the controls to widget, it is
    // destroyed, and the controls are reachable only as children of widget.
    Ui().setupUi(widget);
}
} // namespace

StatusSheetWidget::StatusSheetWidget(StatusSheet sheet, QWidget* parent) : QWidget(parent) {
    // A sheet value outside the five cases builds nothing and leaves an empty widget.
    switch (sheet) {
    case StatusSheet::RectifierStatus:
        build<Ui::RectifierStatusWidget>(this);
        break;
    case StatusSheet::OperatingInfo:
        build<Ui::OperatingInfoWidget>(this);
        break;
    case StatusSheet::EthernetInfo:
        build<Ui::EthernetInfoWidget>(this);
        break;
    case StatusSheet::AlarmLamps:
        build<Ui::AlarmLampsWidget>(this);
        break;
    case StatusSheet::UnitStatus:
        build<Ui::UnitStatusWidget>(this);
        break;
    }
}

} // namespace kalv::monitor
