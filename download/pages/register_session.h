#pragma once
// The register-monitoring page's session: a settings session without an idle
// limit whose idle passes carry the polling of RegisterMonitorProtocol
// (time-outs, the requested write, the periodic read). It polls until the
// page stops it; a reply still outstanding then is not awaited. The status
// line goes to the page by its name, the list's rows through showRows
// (called on the worker's thread).
#include "download/pages/register_monitor.h"
#include "download/pages/settings_session.h"

namespace kalv::download {

class RegisterMonitorSession : public SettingsSession {
public:
    using ShowRows = std::function<void(std::vector<RegisterRow> rows)>;

    RegisterMonitorSession(QString linkName, RegisterPageInputs inputs, ShowRows showRows);

    const RegisterMonitorProtocol& protocol() const { return protocol_; }

private:
    void OnStart(std::uint32_t now) override { protocol_.Start(now); }
    void OnIdle(std::uint32_t now) override { show(protocol_.Idle(now)); }
    void show(RegisterEffects fx);

    RegisterMonitorProtocol protocol_;
    ShowRows showRows_;
};

} // namespace kalv::download
