#pragma once
// The charger setting form as logic: charger values pre-filled from the
// cached device state, into the 54-digit charger setting payload ('O').
#include "monitor/forms/setting_logic.h"

#include <QByteArray>
#include <optional>

namespace kalv::monitor {

class ChargerSetting : public SettingLogic {
public:
    ChargerSetting();

    // Value controls (the last five lie in the hidden group boxes).
    ComboModel& cbFLV = combo("cbFLV");
    ComboModel& cbBoxCH_Mode = combo("cbBoxCH_Mode", {"Float", "Boost"});
    ComboModel& cbBoxBoost_Entry = combo("cbBoxBoost_Entry", {"10%", "20%", "30%"});
    ComboModel& cbCHLimit = combo("cbCHLimit");
    ComboModel& cbLVD_V = combo("cbLVD_V");
    ComboModel& cbLVD_Time = combo("cbLVD_Time");
    ComboModel& cbAF_MD = combo("cbAF_MD", {"OFF", "ON"});
    ComboModel& cbDCH_T = combo("cbDCH_T");
    ComboModel& cbDCH_ARM = combo("cbDCH_ARM");
    ComboModel& cbDCH_ABT = combo("cbDCH_ABT");
    RadioModel& rgCH_Limit = radio("rgCH_Limit", {"OFF", "ON"});
    // Enable boxes, the hidden ones included.
    CheckModel& cbFL = check("cbFL");
    CheckModel& cbCH_Mode = check("cbCH_Mode");
    CheckModel& cbBoost_En = check("cbBoost_En");
    CheckModel& cbCH_Limit = check("cbCH_Limit");
    CheckModel& cbLVD = check("cbLVD");
    CheckModel& cbLVD_T = check("cbLVD_T");
    CheckModel& cbEQ = check("cbEQ");
    CheckModel& cbEQ_A = check("cbEQ_A");
    CheckModel& cbEQ_End_A = check("cbEQ_End_A");
    CheckModel& cbEQT = check("cbEQT");
    CheckModel& cbEQ_Day = check("cbEQ_Day");
    CheckModel& cbAF = check("cbAF");
    CheckModel& cbAFD_T = check("cbAFD_T");
    CheckModel& cbAFD_V = check("cbAFD_V");
    CheckModel& cbDCHT = check("cbDCHT");
    CheckModel& cbDCHARM = check("cbDCHARM");
    CheckModel& cbDCHABT = check("cbDCHABT");
    // Label captions.
    QString& LabTemp = label("LabTemp");
    QString& BL_Label = label("BL_Label");

    void FormCreate(const MonitorState& s) override;
    std::optional<QString> btnSettingClick(MonitorState& s) override;
    void BitBtn3Click(const MonitorState& s) override;
    void rgCH_LimitClick();

    // ChargerSettingPayload of the current controls: an error when a text does
    // not convert or a value has no place in its field (see PayloadWriter).
    PayloadWriter ChargerSettingPayload() const;
};

} // namespace kalv::monitor
