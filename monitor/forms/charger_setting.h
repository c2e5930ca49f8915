#pragma once
// The charger setting form as logic: charger values pre-filled from the
// cached device state, into the 54-digit charger setting payload ('O').
#include "monitor/forms/form_controls.h"
#include "monitor/link/monitor_state.h"

#include <QByteArray>
#include <array>
#include <optional>

namespace kalv::monitor {

class ChargerSetting {
public:
    ChargerSetting();
    ChargerSetting(const ChargerSetting&) = delete; // the radio handler holds this
    ChargerSetting& operator=(const ChargerSetting&) = delete;

    // Value controls (the last five lie in the hidden group boxes).
    ComboModel cbFLV, cbBoxCH_Mode, cbBoxBoost_Entry, cbCHLimit, cbLVD_V, cbLVD_Time;
    ComboModel cbAF_MD, cbDCH_T, cbDCH_ARM, cbDCH_ABT;
    RadioModel rgCH_Limit; // "OFF", "ON"
    // Enable boxes, the hidden ones included.
    CheckModel cbFL, cbCH_Mode, cbBoost_En, cbCH_Limit, cbLVD, cbLVD_T;
    CheckModel cbEQ, cbEQ_A, cbEQ_End_A, cbEQT, cbEQ_Day, cbAF, cbAFD_T, cbAFD_V;
    CheckModel cbDCHT, cbDCHARM, cbDCHABT;
    QString LabTemp, BL_Label; // label captions

    void FormCreate(const MonitorState& s);
    // Builds and queues the payload; returns the error to show, if any.
    std::optional<QString> btnSettingClick(MonitorState& s);
    void BitBtn3Click(const MonitorState& s);
    void btnSeletAllClick();
    void btnExitClick(MonitorState& s);
    void FormClose(MonitorState& s);
    void rgCH_LimitClick();

    // The payload of the current controls: an error when a text does not
    // convert or a value has no place in its field (see PayloadWriter).
    PayloadWriter payload() const;

private:
    std::array<CheckModel*, 17> enableBoxes();
};

} // namespace kalv::monitor
