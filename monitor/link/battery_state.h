#pragma once
// Battery-test state shared by the status decoder, the reply handler and the
// battery-test forms.
#include <QByteArray>
#include <cstdint>

namespace kalv::monitor {

// The data of the controller's 'L' reply: the 18-character battery-test record.
using BatteryTestRecord = QByteArray;

struct BatteryState {
    // The last battery-test record received; 18 zeros until one arrives.
    BatteryTestRecord BattTestSettings = BatteryTestRecord(18, '0');
    bool BattAlertShown = false;      // the alert window was shown
    std::uint8_t BattLoadPending = 0; // a battery-test record is awaited
};

} // namespace kalv::monitor
