#pragma once
// The initial-charge form as logic: at most one of the four charge choices,
// the compensation flag that goes with the float choice, and the two-digit
// initial-charge payload ('C').
#include "monitor/forms/setting_logic.h"

#include <QByteArray>

namespace kalv::monitor {

class InitialCharge : public SettingLogic {
public:
    InitialCharge();

    // The four choices; a handler acts only when its own box is ticked.
    CheckModel& cbFloat = check("cbFloat");
    CheckModel& cb12h = check("cb12h");
    CheckModel& cb24h = check("cb24h");
    CheckModel& cb72h = check("cb72h");
    CheckModel& cbComp = check("cbComp");                          // hidden: the compensation flag
    ComboModel& cbTemp_Comp = combo("cbTemp_Comp", {"OFF", "ON"}); // hidden

    void FormCreate(const MonitorState& s) override;
    void cbFloatClick();
    void cb12hClick();
    void cb24hClick();
    void cb72hClick();
    void cbCompClick();
    void BitBtn3Click(const MonitorState& s) override;
    std::optional<QString> btnSettingClick(MonitorState& s) override;

    // InitialChargePayload: the mode mask digit, then the flags digit.
    QByteArray InitialChargePayload() const;

private:
    // Unticks the other choices and the compensation flag.
    void chooseEqualize(CheckModel& own);
};

} // namespace kalv::monitor
