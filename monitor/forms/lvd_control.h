#pragma once
// The LVD control form as logic: opens LVD1 or LVD2 by hand ('S' "1" or "2").
#include "monitor/forms/setting_logic.h"

namespace kalv::monitor {

class LvdControl : public SettingLogic {
public:
    LvdControl();

    RadioModel& rgControl = radio("rgControl", {"LVD1", "LVD2"});
    bool BitBtnOKEnabled = false;

    void FormCreate(const MonitorState&) override {}
    // The form has no Setting button: OK queues the command.
    std::optional<QString> btnSettingClick(MonitorState&) override { return std::nullopt; }
    void rgControlClick();
    void BitBtnOKClick(MonitorState& s);
    void BitBtnCancelClick(MonitorState& s);
};

} // namespace kalv::monitor
