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

void HistoryClear::BitBtnOKClick(MonitorState& s) {
    if (rgInitial.itemIndex == 0)
        queueCommand(s, KindHistoryClear, QByteArrayLiteral("1"));
}

void HistoryClear::BitBtnICancelClick(MonitorState& s) {
    returnToIdle(s);
}

} // namespace kalv::monitor
