#pragma once
// The history-clear form as logic: OK is enabled once "Are you sure?" is
// chosen and queues the history-clear command ('I' "1").
#include "monitor/forms/setting_logic.h"

namespace kalv::monitor {

class HistoryClear : public SettingLogic {
public:
    HistoryClear();

    RadioModel& rgInitial = radio("rgInitial", {"Are you sure?"});
    bool BitBtnOKEnabled = false;

    void FormCreate(const MonitorState&) override {}
    // The form has no Setting button: OK queues the command.
    std::optional<QString> btnSettingClick(MonitorState&) override { return std::nullopt; }
    void rgInitialClick();
    void BitBtnOKClick(MonitorState& s);
    void BitBtnICancelClick(MonitorState& s);
    // FormClose (every way of closing): after the close box the scheduler
    // leaves its pause.
};

} // namespace kalv::monitor
