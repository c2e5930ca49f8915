/*
 * Runs one configuration session. OnStart asks for the firmware version, and the reply is shown on
 * the page. If the version is not the supported one, the user is asked before the session goes on;
 * then the record is read or written according to the mode. Replies are sent by response code to
 * the handlers registered in the constructor. A complete read reply fills the page's controls by
 * name and ends the session, and any write reply ends it too.
 */
#include "download/pages/config_session.h"

#include "download/link/byte_helpers.h"
#include "download/link/link_choice.h"

#include <algorithm>

namespace kalv::download {

ConfigSession::ConfigSession(bool readMode, QString linkName, ControlLookup controls)
    : SettingsSession(kSettingsIdleLimit, std::move(linkName)), m_bReadMode(readMode),
      controls_(std::move(controls)) {
    // One handler per response byte; the content of a write reply is never looked at.
    setHandler(CFG_RSP_VERSION, [this](auto payload, auto) { OnVersionReply(payload); });
    setHandler(CFG_RSP_READ, [this](auto payload, auto) { OnConfigReadReply(payload); });
    setHandler(CFG_RSP_WRITE, [this](auto, auto) { OnConfigWriteReply(); });
}

void ConfigSession::OnStart(std::uint32_t) {
    RequestVersion();
}

void ConfigSession::RequestVersion() {
    SendRecord(VersionRequestPayload());
}

void ConfigSession::RequestConfigRead() {
    SendRecord(ConfigReadPayload());
}

void ConfigSession::RequestConfigWrite() {
    const std::vector<std::uint8_t> record = BuildConfigRecord(ConfigFromControls(controls_));
    SendRecord(ConfigWritePayload(record));
}

void ConfigSession::OnVersionReply(std::span<const std::uint8_t> payload) {
    if (payload.size() < 6)
        return;
    FirmwareVersion version;
    // The four version bytes sit at payload offsets 2 to 5, after two leading bytes.
    std::copy(payload.begin() + 2, payload.begin() + 6, version.parts.begin());
    ShowField(kVersionControl, FormatVersion(version));
    if (version == kSupportedVersion) {
        RequestRecord();
        return;
    }
    // Only a yes goes on to the read or the write; after a no, nothing more is sent.
    Ask(VersionQuestion(version), [this](bool yes, std::uint32_t) {
        if (yes)
            RequestRecord();
    });
}

void ConfigSession::RequestRecord() {
    if (m_bReadMode)
        RequestConfigRead();
    else
        RequestConfigWrite();
}

void ConfigSession::OnConfigReadReply(std::span<const std::uint8_t> payload) {
    if (payload.size() < 4)
        return;
    // Bytes 2 and 3 hold the record length, big-endian. The record starts at offset 4 and must lie
    // entirely inside the payload; the check subtracts only after size >= 4 has been confirmed.
    const std::size_t length = ReadU16BE(payload.data() + 2);
    if (length > payload.size() - 4)
        return;
    const auto fields = ParseConfigRecord(payload.subspan(4, length));
    if (!fields)
        return;
    ApplyConfigRecord(*fields);
    EndSession();
}

void ConfigSession::OnConfigWriteReply() {
    EndSession();
}

void ConfigSession::ApplyConfigRecord(const ConfigFields& fields) {
    for (const auto& [control, text] : ConfigControlTexts(fields))
        ShowField(control, text);
}

void ConfigSession::ClearFields() {
    for (const auto& [control, text] : ClearedControlTexts())
        ShowField(control, text);
}

// The lookup returns the values the page handed to the worker, and it is called on the worker's
// thread.
int ConfigThreadProc(const DeviceLink& link, bool readMode, PageWorker& worker) {
    ConfigSession session(readMode, LinkName(link),
                          [&worker](const QString& name) { return worker.input(name); });
    return int(RunSettingsSession(link, session, worker));
}

} // namespace kalv::download
