#pragma once
// Battery-test state shared by the status decoder, the reply handler and the
// battery-test forms.
#include <QByteArray>
#include <cstdint>

namespace kalv::monitor {

struct BatteryState {
    QByteArray BattTestSettings = QByteArray(18, '0'); // the last battery-test record
    bool BattAlertShown = false;                       // the alert window was shown
    std::uint8_t BattLoadPending = 0;                  // a battery-test record is awaited
};

} // namespace kalv::monitor
