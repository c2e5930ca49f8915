#include "monitor/view/status_sheet_widget.h"

#include "ui_alarm_lamps_widget.h"
#include "ui_ethernet_info_widget.h"
#include "ui_operating_info_widget.h"
#include "ui_rectifier_status_widget.h"
#include "ui_unit_status_widget.h"

#include <QEvent>
#include <QLabel>

namespace kalv::monitor {

namespace {
// The controls belong to the widget; the generated class only builds them.
template <typename Ui> void build(QWidget* widget) {
    Ui().setupUi(widget);
}

// Fixes a panel to the size that its widest text of the form `pattern` needs
// (every '0' stands for any digit), and never below its minimum size. A widget
// of fixed size does not ask its layout to run again when its text changes,
// so a panel that changes with every record costs only its own repaint.
void fixToWidestText(QLabel* panel, const QString& pattern) {
    if (!panel)
        return;
    // The minimum size the form gives the panel, kept for a later font change.
    const char* const kFormMinimum = "formMinimumSize";
    if (!panel->property(kFormMinimum).isValid())
        panel->setProperty(kFormMinimum, panel->minimumSize());
    const QString shown = panel->text();
    QSize size = panel->property(kFormMinimum).toSize();
    for (char digit = '0'; digit <= '9'; ++digit) {
        panel->setText(QString(pattern).replace(u'0', QChar::fromLatin1(digit)));
        size = size.expandedTo(panel->sizeHint());
    }
    panel->setText(shown);
    panel->setFixedSize(size);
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

void StatusSheetWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        fixClockPanels();
    QWidget::changeEvent(event);
}

// The controller's date and time change with every record it streams.
void StatusSheetWidget::fixClockPanels() {
    if (sheet_ != StatusSheet::RectifierStatus)
        return;
    fixToWidestText(findChild<QLabel*>(QStringLiteral("pnlDate")), QStringLiteral("0000/00/00 "));
    fixToWidestText(findChild<QLabel*>(QStringLiteral("pnlTime")), QStringLiteral("00:00:00 "));
}

} // namespace kalv::monitor
