#pragma once
// The LVD control form as logic: opens LVD1 or LVD2 by hand ('S' "1" or "2").
#include "monitor/forms/form_controls.h"
#include "monitor/link/monitor_state.h"

namespace kalv::monitor {

class LvdControl {
public:
    LvdControl();
    LvdControl(const LvdControl&) = delete; // the radio handler holds this
    LvdControl& operator=(const LvdControl&) = delete;

    RadioModel rgControl; // "LVD1", "LVD2"
    bool BitBtnOKEnabled = false;

    void rgControlClick();
    void BitBtnOKClick(MonitorState& s);
    void BitBtnCancelClick(MonitorState& s);
    void FormClose(MonitorState& s);
};

} // namespace kalv::monitor
