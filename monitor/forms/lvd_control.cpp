/*
 * Enables OK once an LVD is chosen and queues the open command with the chosen number. Cancel
 * returns the scheduler to idle.
 */
#include "monitor/forms/lvd_control.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

LvdControl::LvdControl() {
    rgControl.onClick = [this] { rgControlClick(); };
}

void LvdControl::rgControlClick() {
    // OK is only ever enabled here, never disabled again.
    if (rgControl.itemIndex == 0 || rgControl.itemIndex == 1)
        BitBtnOKEnabled = true;
}

std::optional<QByteArray> LvdControl::LvdControlPayload() const {
    return rgControl.chosenNumber(); // "1" for LVD1, "2" for LVD2
}

void LvdControl::BitBtnOKClick(RequestSlot& s) {
    // With no item chosen, nothing is queued.
    if (const auto payload = LvdControlPayload())
        queueCommand(s, KindLvdOpen, *payload);
}

void LvdControl::BitBtnCancelClick(RequestSlot& s) {
    returnToIdle(s);
}

} // namespace kalv::monitor
