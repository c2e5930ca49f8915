#pragma once
// The configuration page's exchange: the version request 0x20, the question
// when the board's version is not the supported one, then the record read
// 0x22 or the record write 0x23. The record to write is built when it is sent,
// from the controls' values of that moment.
//
// A reply is never read beyond the bytes that arrived: a version reply of
// fewer than 6 payload bytes, a read reply whose length runs past the bytes
// received or whose record is shorter than its own fields, are dropped (the
// session then ends by the idle limit as for silence). What the session shows
// goes to the page's controls by name (config_controls.h); the page is
// cleared when the session ends by the idle limit, a lost link or a failed
// connect.
#include "download/pages/config_controls.h"
#include "download/pages/config_record.h"
#include "download/pages/settings_session.h"

namespace kalv::download {

class ConfigSession : public SettingsSession {
public:
    // readMode: read the record, else write it. controls gives a control's
    // text as the page holds it now (called on the worker's thread).
    ConfigSession(bool readMode, QString linkName, ControlLookup controls);

private:
    void OnStart(std::uint32_t now) override;
    void OnIdleTimeout() override { ClearFields(); }
    void OnLinkLost() override { ClearFields(); }
    void OnConnectFailed() override { ClearFields(); }

    void OnVersionReply(std::span<const std::uint8_t> payload);
    void OnConfigReadReply(std::span<const std::uint8_t> payload);
    void OnConfigWriteReply();
    // The read or the write request, by the session's mode.
    void RequestRecord();
    void RequestVersion();
    void RequestConfigRead();
    // Builds the record from the controls' values of this moment.
    void RequestConfigWrite();
    void ApplyConfigRecord(const ConfigFields& fields);
    void ClearFields();

    bool m_bReadMode;
    ControlLookup controls_;
};

// One read (readMode) or write session of the configuration page on the
// worker's thread; returns its SessionEnd.
int ConfigThreadProc(const DeviceLink& link, bool readMode, PageWorker& worker);

} // namespace kalv::download
