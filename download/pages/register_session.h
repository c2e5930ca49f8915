#pragma once
// The register-monitoring page's session: a settings session without an idle
// limit whose idle passes carry the polling of RegisterMonitorProtocol
// (time-outs, the requested write, the periodic read); between them it waits
// until the next is due, woken by a reply, the page's stop or its write. It
// polls until the page stops it; a reply still outstanding then is not
// awaited. The status line goes to the page by its name, every read reply's
// rows to its list.
#include "download/pages/register_monitor.h"
#include "download/pages/register_page_inputs.h"
#include "download/pages/settings_session.h"

namespace kalv::download {

// The list's rows for a read reply's rows: every row rewritten (address,
// hex and decimal value), the list brought to their count.
SessionRows RegisterListRows(const std::vector<RegisterRow>& rows);

class RegisterMonitorSession : public SettingsSession {
public:
    RegisterMonitorSession(QString linkName, RegisterPageInputs inputs);

    const RegisterMonitorProtocol& protocol() const { return protocol_; }

private:
    void OnStart(std::uint32_t now) override { protocol_.Start(now); }
    void OnIdle(std::uint32_t now) override { show(protocol_.Idle(now)); }
    std::uint32_t OnIdleWaitMs(std::uint32_t now) const override {
        return protocol_.MsUntilDue(now);
    }
    void show(RegisterEffects fx);

    RegisterMonitorProtocol protocol_;
};

// The polling of the register page on the worker's thread until the page
// stops it: the edits come through the worker's inputs, the requested write
// from writes. Returns its SessionEnd.
int MonitorThreadProc(const DeviceLink& link, RegisterWriteSlot& writes, PageWorker& worker);

} // namespace kalv::download
