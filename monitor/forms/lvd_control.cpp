#include "monitor/forms/lvd_control.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

LvdControl::LvdControl() {
    rgControl.onClick = [this] { rgControlClick(); };
}

void LvdControl::rgControlClick() {
    if (rgControl.itemIndex == 0 || rgControl.itemIndex == 1)
        BitBtnOKEnabled = true;
}

void LvdControl::BitBtnOKClick(MonitorState& s) {
    if (rgControl.itemIndex == 0)
        queueCommand(s, KindLvdOpen, QByteArrayLiteral("1"));
    else if (rgControl.itemIndex == 1)
        queueCommand(s, KindLvdOpen, QByteArrayLiteral("2"));
}

void LvdControl::BitBtnCancelClick(MonitorState& s) {
    returnToIdle(s);
}

} // namespace kalv::monitor
