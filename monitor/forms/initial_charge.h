#pragma once
// The initial-charge form as logic: at most one of the four charge choices,
// the compensation flag that goes with the float choice, and the two-digit
// initial-charge payload ('C').
#include "monitor/forms/form_controls.h"
#include "monitor/link/monitor_state.h"

#include <QByteArray>
#include <array>

namespace kalv::monitor {

class InitialCharge {
public:
    InitialCharge();
    InitialCharge(const InitialCharge&) = delete; // the click handlers hold this
    InitialCharge& operator=(const InitialCharge&) = delete;

    // The four choices; a handler acts only when its own box is ticked.
    CheckModel cbFloat, cb12h, cb24h, cb72h;
    CheckModel cbComp;      // hidden: the compensation flag
    ComboModel cbTemp_Comp; // hidden: "OFF", "ON"

    void FormCreate(const MonitorState& s);
    void cbFloatClick();
    void cb12hClick();
    void cb24hClick();
    void cb72hClick();
    void cbCompClick();
    void BitBtn3Click();
    void btnSettingClick(MonitorState& s);
    void btnExitClick(MonitorState& s);
    void FormClose(MonitorState& s);

    // Mode mask digit then flags digit.
    QByteArray payload() const;

private:
    // Unticks the other choices and the compensation flag.
    void chooseEqualize(CheckModel& own);
    std::array<CheckModel*, 5> boxes();
};

} // namespace kalv::monitor
