#pragma once
// The alarm setting form as logic: alarm limits, alarm switches and the shelf
// configuration, pre-filled from the cached device state, into the 29-digit
// alarm setting payload ('N').
#include "monitor/forms/setting_logic.h"

#include <QByteArray>
#include <optional>

namespace kalv::monitor {

// Low-temperature code of a temperature: t for 0 to 20, 20 - t below 0.
int lowTempCode(int celsius);

class AlarmSetting : public SettingLogic {
public:
    AlarmSetting();

    // Limits and their enable boxes.
    ComboModel& cbbOV = combo("cbbOV");
    ComboModel& cbbUV = combo("cbbUV");
    ComboModel& cbbBLV = combo("cbbBLV");
    ComboModel& cbbOV_SD = combo("cbbOV_SD");
    ComboModel& cbbBHT = combo("cbbBHT");
    ComboModel& cbbBLT = combo("cbbBLT");
    ComboModel& cbbBHT2 = combo("cbbBHT2");
    ComboModel& cbbBLT2 = combo("cbbBLT2");
    CheckModel& cbDCOV = check("cbDCOV");
    CheckModel& cbDCLV = check("cbDCLV");
    CheckModel& cbBAT_LV = check("cbBAT_LV");
    CheckModel& cbDCOV_SD = check("cbDCOV_SD");
    CheckModel& cbBHT = check("cbBHT");
    CheckModel& cbBLT = check("cbBLT");
    CheckModel& cbBHT2 = check("cbBHT2");
    CheckModel& cbBLT2 = check("cbBLT2");
    // Alarm ON/OFF.
    RadioModel& rgBR1 = radio("rgBR1", {"ON", "OFF"});
    RadioModel& rgBF1 = radio("rgBF1", {"ON", "OFF"});
    RadioModel& rgBR2 = radio("rgBR2", {"ON", "OFF"});
    RadioModel& rgBF2 = radio("rgBF2", {"ON", "OFF"});
    RadioModel& rgBPB = radio("rgBPB", {"ON", "OFF"});
    // Shelf configuration.
    RadioModel& rgAC1 = radio("rgAC1", {"IN", "OUT"});
    RadioModel& rgAC2 = radio("rgAC2", {"IN", "OUT"});
    RadioModel& rgRM1 = radio("rgRM1", {"IN", "OUT"});
    RadioModel& rgRM2 = radio("rgRM2", {"IN", "OUT"});
    RadioModel& rgRM3 = radio("rgRM3", {"IN", "OUT"});
    RadioModel& rgRM4 = radio("rgRM4", {"IN", "OUT"});

    void FormCreate(const MonitorState& s) override;
    std::optional<QString> btnSettingClick(MonitorState& s) override;
    void BitBtn3Click(const MonitorState&) override { BitBtn3Click(); }
    void BitBtn3Click();
    // The form has no close handler.
    void FormClose(RequestSlot&) override {}
    void rgAC1Click();
    void rgAC2Click();

    // AlarmSettingPayload of the current controls (refused as PayloadWriter says).
    PayloadWriter AlarmSettingPayload() const;
};

} // namespace kalv::monitor
