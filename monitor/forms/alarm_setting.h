#pragma once
// The alarm setting form as logic: alarm limits, alarm switches and the shelf
// configuration, pre-filled from the cached device state, into the 29-digit
// alarm setting payload ('N').
#include "monitor/forms/form_controls.h"
#include "monitor/link/monitor_state.h"

#include <QByteArray>
#include <array>
#include <optional>

namespace kalv::monitor {

// Low-temperature code of a temperature: t for 0 to 20, 20 - t below 0.
int lowTempCode(int celsius);

class AlarmSetting {
public:
    AlarmSetting();
    AlarmSetting(const AlarmSetting&) = delete; // the radio handlers hold this
    AlarmSetting& operator=(const AlarmSetting&) = delete;

    // Limits and their enable boxes.
    ComboModel cbbOV, cbbUV, cbbBLV, cbbOV_SD, cbbBHT, cbbBLT, cbbBHT2, cbbBLT2;
    CheckModel cbDCOV, cbDCLV, cbBAT_LV, cbDCOV_SD, cbBHT, cbBLT, cbBHT2, cbBLT2;
    // Alarm ON/OFF (items "ON", "OFF") and shelf configuration ("IN", "OUT").
    RadioModel rgBR1, rgBF1, rgBR2, rgBF2, rgBPB;
    RadioModel rgAC1, rgAC2, rgRM1, rgRM2, rgRM3, rgRM4;

    void FormCreate(const MonitorState& s);
    // Builds and queues the payload; returns the error to show, if any.
    std::optional<QString> btnSettingClick(MonitorState& s);
    void BitBtn3Click();
    void btnSeletAllClick();
    void btnExitClick(MonitorState& s);
    void rgAC1Click();
    void rgAC2Click();

    // The payload of the current controls (refused as PayloadWriter says).
    PayloadWriter payload() const;

private:
    std::array<CheckModel*, 8> enableBoxes();
};

} // namespace kalv::monitor
