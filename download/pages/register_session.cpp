#include "download/pages/register_session.h"

#include "download/pages/register_page_inputs.h"

namespace kalv::download {

RegisterMonitorSession::RegisterMonitorSession(QString linkName, RegisterPageInputs inputs,
                                               ShowRows showRows)
    : SettingsSession(0, std::move(linkName)), protocol_(std::move(inputs)),
      showRows_(std::move(showRows)) {
    for (const std::uint8_t code : {MON_CMD_READ_REGS, MON_CMD_WRITE_REG})
        setHandler(code, [this](auto payload, auto) { show(protocol_.Reply(payload)); });
}

void RegisterMonitorSession::show(RegisterEffects fx) {
    if (!fx.request.empty())
        SendRecord(fx.request);
    if (fx.rows && showRows_)
        showRows_(std::move(*fx.rows));
    if (fx.status)
        ShowField(kStatusEdit, *fx.status);
}

} // namespace kalv::download
