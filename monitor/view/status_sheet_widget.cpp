#include "monitor/view/status_sheet_widget.h"

#include "monitor/view/panel_size.h"
#include "ui_alarm_lamps_widget.h"
#include "ui_ethernet_info_widget.h"
#include "ui_operating_info_widget.h"
#include "ui_rectifier_status_widget.h"
#include "ui_unit_status_widget.h"

#include <QEvent>
#include <QLabel>
#include <utility>
#include <vector>

namespace kalv::monitor {

namespace {
// The controls belong to the widget; the generated class only builds them.
template <typename Ui> void build(QWidget* widget) {
    Ui().setupUi(widget);
}

using PanelTexts = std::vector<std::pair<QString, QStringList>>;

// The controller's date and time, which change with every record: their size
// comes from their widest texts alone and sets the width of their column.
PanelTexts clockPanels(StatusSheet sheet) {
    if (sheet != StatusSheet::RectifierStatus)
        return {};
    return {{QStringLiteral("pnlDate"), {QStringLiteral("0000/00/00 ")}},
            {QStringLiteral("pnlTime"), {QStringLiteral("00:00:00 ")}}};
}

// The measurements, which change with almost every record, with their widest
// texts: they keep the size the layout gives them.
PanelTexts measurementPanels(StatusSheet sheet) {
    const QStringList volts{QStringLiteral("00.0 V ")};
    const QStringList signedAmps{QStringLiteral("+000 A "), QStringLiteral("-000 A ")};
    const QStringList temperature{QStringLiteral("+00.0 C "), QStringLiteral("-00.0 C ")};
    if (sheet == StatusSheet::RectifierStatus)
        return {{QStringLiteral("pnlDC_V"), volts},
                {QStringLiteral("pnlLC_A"), {QStringLiteral("000 A ")}},
                {QStringLiteral("pnlBC_A"), signedAmps},
                {QStringLiteral("pnlBATTTEMP1"), temperature},
                {QStringLiteral("pnlRACKTEMP"), temperature},
                {QStringLiteral("pnlBANK_1L"), volts},
                {QStringLiteral("pnlBANK_1R"), volts},
                {QStringLiteral("pnlBANK_2L"), volts},
                {QStringLiteral("pnlBANK_2R"), volts}};
    PanelTexts panels;
    if (sheet != StatusSheet::UnitStatus)
        return panels;
    for (int unit = 1; unit <= 4; ++unit) {
        const QString n = QString::number(unit);
        panels.push_back({QStringLiteral("pnlVolt") + n, volts});
        panels.push_back({QStringLiteral("pnlAmp") + n, {QStringLiteral("00.0 A ")}});
        panels.push_back({QStringLiteral("pnlTemp") + n,
                          {QStringLiteral("00.0 C "), QStringLiteral("-0.0 C ")}});
        panels.push_back({QStringLiteral("pnlACVolt") + n, {QStringLiteral("000V ")}});
    }
    return panels;
}
} // namespace

StatusSheetWidget::StatusSheetWidget(StatusSheet sheet, QWidget* parent)
    : QWidget(parent), sheet_(sheet) {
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
    fixClockPanels();
}

// The sheet has its final size once it is shown.
void StatusSheetWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!measurementsFixed_)
        fixMeasurementPanels();
}

void StatusSheetWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    fixClockPanels();
    const bool fixed = std::exchange(measurementsFixed_, false);
    if (fixed && isVisible())
        fixMeasurementPanels();
}

void StatusSheetWidget::fixClockPanels() {
    for (const auto& [name, texts] : clockPanels(sheet_))
        fixToWidestText(findChild<QLabel*>(name), texts);
}

// Laid out with their own texts free to change their size, then fixed to it,
// the measurements lay nothing out again when they change.
void StatusSheetWidget::fixMeasurementPanels() {
    const PanelTexts panels = measurementPanels(sheet_);
    measurementsFixed_ = true;
    if (panels.empty())
        return;
    for (const auto& [name, texts] : panels)
        releaseFixedSize(findChild<QLabel*>(name));
    layOutNow(this);
    for (const auto& [name, texts] : panels)
        if (auto* panel = findChild<QLabel*>(name))
            fixToWidestText(panel, texts, panel->size());
}

} // namespace kalv::monitor
