/*
 * Sets the radio group's onClick to rgInitialClick, so choosing the item enables OK. OK queues the
 * command only when the choice gives a payload, and cancel returns the slot to idle.
 */
#include "monitor/forms/history_clear.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

HistoryClear::HistoryClear() {
    rgInitial.onClick = [this] { rgInitialClick(); };
}

void HistoryClear::rgInitialClick() {
    if (rgInitial.itemIndex == 0)
        BitBtnOKEnabled = true;
}

std::optional<QByteArray> HistoryClear::HistoryClearPayload() const {
    return rgInitial.chosenNumber(); // "1" for the one item, "Are you sure?"
}

void HistoryClear::BitBtnOKClick(RequestSlot& s) {
    if (const auto payload = HistoryClearPayload())
        queueCommand(s, KindHistoryClear, *payload);
}

void HistoryClear::BitBtnICancelClick(RequestSlot& s) {
    returnToIdle(s);
}

} // namespace kalv::monitor
