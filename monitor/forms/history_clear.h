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
    void BitBtnOKClick(RequestSlot& s);
    void BitBtnICancelClick(RequestSlot& s);

    // HistoryClearPayload ('I'): "1" once "Are you sure?" is chosen, else nothing to send.
    std::optional<QByteArray> HistoryClearPayload() const;
    // FormClose (every way of closing): after the close box the scheduler
    // leaves its pause.
};

} // namespace kalv::monitor
