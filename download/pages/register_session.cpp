/*
 * Connects RegisterMonitorProtocol to the settings session. Replies to both register codes go to
 * the protocol, and the effects it returns are sent or shown. MonitorThreadProc builds the
 * protocol's inputs over the worker's edits and the page's write slot, then runs the session on
 * the calling thread.
 */
#include "download/pages/register_session.h"

#include "download/link/link_choice.h"

namespace kalv::download {

SessionRows RegisterListRows(const std::vector<RegisterRow>& rows) {
    SessionRows list;
    list.rowCount = rows.size();
    for (const RegisterRow& r : rows)
        list.cells.push_back({r.address, r.hex, r.dec});
    return list;
}

RegisterMonitorSession::RegisterMonitorSession(QString linkName, RegisterPageInputs inputs)
    : SettingsSession(0, std::move(linkName)), protocol_(std::move(inputs)) {
    // Both codes share one handler, because the protocol tells the reply kind from the code inside
    // the payload.
    for (const std::uint8_t code : {MON_CMD_READ_REGS, MON_CMD_WRITE_REG})
        setHandler(code, [this](auto payload, auto) { show(protocol_.Reply(payload)); });
}

void RegisterMonitorSession::show(RegisterEffects fx) {
    // Each effect acts only when present: an empty request sends nothing.
    if (!fx.request.empty())
        SendRecord(fx.request);
    if (fx.rows)
        ShowRows(RegisterListRows(*fx.rows));
    if (fx.status)
        ShowField(kStatusEdit, *fx.status);
}

int MonitorThreadProc(const DeviceLink& link, RegisterWriteSlot& writes, PageWorker& worker) {
    RegisterPageInputs inputs{
        [&worker] {
            return EditsFrom([&worker](const QString& name) { return worker.input(name); });
        },
        [&writes] { return writes.takeWrite(); }};
    RegisterMonitorSession session(LinkName(link), std::move(inputs));
    // The SessionEnd is returned as an int for the worker's thread procedure.
    return int(RunSettingsSession(link, session, worker));
}

} // namespace kalv::download
