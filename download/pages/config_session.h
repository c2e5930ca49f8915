#pragma once
// The configuration page's exchange: the version request 0x20, the question
// when the board's version is not the supported one, then the record read
// 0x22 or the record write 0x23. The record to write is built when it is sent,
// from the controls' values of that moment.
//
// A reply is never read beyond the bytes that arrived: a version reply of
// fewer than 6 payload bytes, a read reply whose length runs past the bytes
// received or whose record is shorter than its own fields, are dropped (the
// session then ends by the idle limit as for silence). The page is cleared
// when the session ends by the idle limit, a lost link or a failed connect.
#include "download/pages/config_record.h"
#include "download/pages/settings_session.h"

#include <functional>

namespace kalv::download {

// The idle passes after which the configuration and alarm-history sessions end.
constexpr int kSettingsIdleLimit = 1000;

// What the session shows on the page.
class ConfigPageEvents {
public:
    virtual ~ConfigPageEvents() = default;
    virtual void showVersion(const QString& text) = 0;
    virtual void applyRecord(const ConfigFields& fields) = 0;
    virtual void clearFields() = 0;
};

class ConfigSession : public SettingsSession {
public:
    // readMode: read the record, else write it. controls gives what the page's
    // controls hold now (called on the worker's thread).
    ConfigSession(bool readMode, ConfigPageEvents& events, std::function<ConfigFields()> controls);

private:
    void OnStart(std::uint32_t now) override;
    void OnIdleTimeout() override { events_.clearFields(); }
    void OnLinkLost() override { events_.clearFields(); }
    void OnOpenFailed(LinkFailure failure) override;

    void OnVersionReply(std::span<const std::uint8_t> payload);
    void OnConfigReadReply(std::span<const std::uint8_t> payload);
    void OnConfigWriteReply();
    void RequestRecord();

    bool m_bReadMode;
    ConfigPageEvents& events_;
    std::function<ConfigFields()> controls_;
};

} // namespace kalv::download
