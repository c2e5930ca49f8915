#pragma once
// One block of panels and lamps on a tab sheet of the main form, built from
// its .ui file; the status decoders write its controls by their names.
#include <QWidget>

namespace kalv::monitor {

enum class StatusSheet : int {
    RectifierStatus, // measurements and battery state
    OperatingInfo,   // operating settings and firmware versions
    EthernetInfo,    // network configuration
    AlarmLamps,      // alarm lamps, shelf configuration and unit lamps
    UnitStatus,      // the "Unit Status" box of the four rectifier units
};

class StatusSheetWidget : public QWidget {
    Q_OBJECT
public:
    StatusSheetWidget(StatusSheet sheet, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fixClockPanels();
    void fixMeasurementPanels();

    StatusSheet sheet_;
    bool measurementsFixed_ = false;
};

} // namespace kalv::monitor
