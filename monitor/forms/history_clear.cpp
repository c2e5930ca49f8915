#include "monitor/forms/history_clear.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

HistoryClear::HistoryClear() {
    rgInitial.items = QStringList{QStringLiteral("Are you sure?")};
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

void HistoryClear::FormClose(MonitorState& s) {
    returnToIdleIfPaused(s);
}

} // namespace kalv::monitor
