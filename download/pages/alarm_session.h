#pragma once
// The alarm-history page's session: a settings session with the idle limit
// (it ends on the 1001st idle pass in a row) carrying AlarmHistoryProtocol's
// read or clear exchange. The count and scanning texts go to the page by
// name, the boxes as the session's messages, the list's size and rows to its
// list.
#include "download/pages/alarm_history.h"
#include "download/pages/settings_session.h"

namespace kalv::download {

// Names of the page's two statics, as the session shows them.
inline constexpr const char* kCountStatic = "lblCount";
inline constexpr const char* kScanningStatic = "lblScanning";

// What a reply changes in the list: its new size, or one row.
struct AlarmListChange {
    std::optional<std::size_t> rowCount;
    std::optional<AlarmRow> row;
};

// The list's rows for a change: its size, and the cells of one row (index,
// date, alarms).
SessionRows AlarmListRows(const AlarmListChange& change);

class AlarmHistorySession : public SettingsSession {
public:
    AlarmHistorySession(AlarmMode mode, QString linkName);

    const AlarmHistoryProtocol& protocol() const { return protocol_; }

private:
    void OnStart(std::uint32_t) override { show(protocol_.Start()); }
    void show(AlarmEffects fx);

    AlarmHistoryProtocol protocol_;
};

// One read or clear session of the alarm-history page on the worker's
// thread; returns its SessionEnd.
int AlarmThreadProc(const DeviceLink& link, AlarmMode mode, PageWorker& worker);

} // namespace kalv::download
