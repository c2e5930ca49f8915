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
    void BitBtnOKClick(RequestSlot& s);
    void BitBtnCancelClick(RequestSlot& s);

    // LvdControlPayload ('S'): "1" opens LVD1, "2" LVD2; nothing to send while
    // no item is chosen.
    std::optional<QByteArray> LvdControlPayload() const;
};

} // namespace kalv::monitor
