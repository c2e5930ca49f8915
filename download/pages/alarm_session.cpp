/*
 * Adapts AlarmHistoryProtocol to a SettingsSession. Handlers for the three reply codes pass each
 * payload to the protocol's Reply, and show turns each AlarmEffects into field texts, list rows, a
 * queued record, a box and the session's end. AlarmThreadProc builds one session for a mode and
 * runs it on the worker.
 */
#include "download/pages/alarm_session.h"

#include "download/link/link_choice.h"

namespace kalv::download {

SessionRows AlarmListRows(const AlarmListChange& change) {
    SessionRows list;
    list.rowCount = change.rowCount;
    if (change.row) {
        list.firstRow = change.row->row;
        // The cells are the list's columns 0 to 2: index, date and alarms.
        list.cells.push_back({change.row->index, change.row->date, change.row->alarm});
    }
    return list;
}

AlarmHistorySession::AlarmHistorySession(AlarmMode mode, QString linkName)
    : SettingsSession(kSettingsIdleLimit, std::move(linkName)), protocol_(mode) {
    // All three codes share one handler; the second argument is ignored.
    for (const std::uint8_t code : {ALM_RSP_COUNT, ALM_RSP_RECORD, ALM_RSP_CLEAR})
        setHandler(code, [this](auto payload, auto) { show(protocol_.Reply(payload)); });
}

void AlarmHistorySession::show(AlarmEffects fx) {
    if (fx.countText)
        ShowField(kCountStatic, *fx.countText);
    if (fx.rowCount || fx.row)
        ShowRows(AlarmListRows({fx.rowCount, fx.row}));
    if (fx.scanningText)
        ShowField(kScanningStatic, *fx.scanningText);
    if (!fx.request.empty())
        SendRecord(fx.request);
    if (fx.message)
        ShowMessage(*fx.message);
    // The end comes last, after the next request is queued and any box is shown.
    if (fx.finished)
        EndSession();
}

int AlarmThreadProc(const DeviceLink& link, AlarmMode mode, PageWorker& worker) {
    AlarmHistorySession session(mode, LinkName(link));
    return int(RunSettingsSession(link, session, worker));
}

} // namespace kalv::download
