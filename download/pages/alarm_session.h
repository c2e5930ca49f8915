#pragma once
// The alarm-history page's session: a settings session with the idle limit
// (it ends on the 1001st idle pass in a row) carrying AlarmHistoryProtocol's
// read or clear exchange. The count and scanning texts go to the page by
// name, the boxes as the session's messages, the list's size and rows through
// showList (called on the worker's thread).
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

class AlarmHistorySession : public SettingsSession {
public:
    using ShowList = std::function<void(AlarmListChange change)>;

    AlarmHistorySession(AlarmMode mode, QString linkName, ShowList showList);

    const AlarmHistoryProtocol& protocol() const { return protocol_; }

private:
    void OnStart(std::uint32_t) override { show(protocol_.Start()); }
    void show(AlarmEffects fx);

    AlarmHistoryProtocol protocol_;
    ShowList showList_;
};

} // namespace kalv::download
