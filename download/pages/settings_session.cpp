#include "download/pages/settings_session.h"

#include "download/link/colon_record.h"

#include <utility>

namespace kalv::download {

std::string settings_texts::LinkLost(const std::string& link) {
    return "장비와의 연결이 끊어졌습니다. (" + link + ")";
}

SessionSetup SettingsSessionSetup(const SettingsLink& link) {
    SessionSetup setup;
    setup.lan = link.link.bLanMode;
    setup.comPort = link.link.nComPort;
    setup.baud = 57600;
    setup.deviceIp = link.link.dwDeviceIp;
    setup.lanPort = link.lanPort;
    setup.connectTests = link.connectTests;
    setup.connectStepMs = link.connectStepMs;
    setup.serialOpenFail = settings_texts::kSerialOpenFail;
    setup.socketOpenFail = settings_texts::kSocketOpenFail;
    setup.notConnected = settings_texts::kConnectFail;
    return setup;
}

std::string LinkName(const SettingsLink& link) {
    if (!link.link.bLanMode)
        return "COM" + std::to_string(link.link.nComPort);
    return FormatIpAddress(link.link.dwDeviceIp).toStdString() + ":" + std::to_string(link.lanPort);
}

SettingsSession::SettingsSession(int maxIdlePasses, std::string linkName)
    : linkName_(std::move(linkName)), maxIdlePasses_(maxIdlePasses) {}

SessionEffects SettingsSession::take() {
    return std::exchange(fx_, SessionEffects{});
}

void SettingsSession::setHandler(std::uint8_t code, ReplyStep step) {
    dispatch_.setHandler(code,
                         [this, step = std::move(step)](const std::uint8_t* data, std::size_t n) {
                             // n counts the checksum byte; the handler sees the payload only.
                             step(std::span<const std::uint8_t>(data, n - 1), now_);
                         });
}

void SettingsSession::SendRecord(std::span<const std::uint8_t> payload) {
    std::vector<char> record(RecordLength(payload.size()));
    const std::size_t n =
        EncodeRecord(payload.data(), payload.size(), record.data(), record.size());
    fx_.toSend.insert(fx_.toSend.end(), record.begin(), record.begin() + long(n));
    idlePasses_ = 0;
}

void SettingsSession::Ask(const std::string& text,
                          std::function<void(bool yes, std::uint32_t now)> onAnswer) {
    fx_.question = text;
    onAnswer_ = std::move(onAnswer);
}

void SettingsSession::ShowMessage(const std::string& text, bool error) {
    fx_.messages.push_back({error, text, true});
}

void SettingsSession::ShowField(const std::string& control, const std::string& text) {
    fx_.fields.push_back({control, text});
}

void SettingsSession::EndSession() {
    finished_ = true;
    fx_.finished = true;
}

SessionEffects SettingsSession::Started(std::uint32_t) {
    started_ = true;
    return {};
}

SessionEffects SettingsSession::Connected(std::uint32_t now) {
    connected_ = true;
    idlePasses_ = 0;
    if (!finished_)
        OnStart(now);
    return take();
}

SessionEffects SettingsSession::LineReceived(std::span<const std::uint8_t> line,
                                             std::uint32_t now) {
    // Any line counts as received data, also one that is dropped.
    idlePasses_ = 0;
    if (finished_)
        return {};
    now_ = now;
    dispatch_.HandleRecord(line);
    return take();
}

SessionEffects SettingsSession::IdlePass(std::uint32_t now) {
    if (finished_ || questionOpen())
        return {};
    if (maxIdlePasses_ > 0 && ++idlePasses_ > maxIdlePasses_) {
        OnIdleTimeout();
        EndSession();
        return take();
    }
    OnIdle(now);
    return take();
}

SessionEffects SettingsSession::Answer(bool yes, std::uint32_t now) {
    auto onAnswer = std::exchange(onAnswer_, {});
    if (onAnswer && !finished_)
        onAnswer(yes, now);
    return take();
}

SessionEffects SettingsSession::Stop(std::uint32_t) {
    onAnswer_ = {};
    if (!finished_)
        EndSession();
    return take();
}

SessionEffects SettingsSession::LinkLost() {
    onAnswer_ = {};
    if (finished_)
        return {};
    ShowMessage(settings_texts::LinkLost(linkName_), true);
    OnLinkLost();
    EndSession();
    return take();
}

SessionEffects SettingsSession::ConnectFailed() {
    OnConnectFailed();
    EndSession();
    return take();
}

SessionEnd RunSettingsSession(const SettingsLink& link, SettingsSession& protocol,
                              PageWorker& worker) {
    SessionControl control{worker.ring(), worker.stopFlag(), worker.closingFlag()};
    const SessionEnd end = RunLinkSession(SettingsSessionSetup(link), protocol, control, worker);
    if (end == SessionEnd::NotOpened && protocol.connectFailed()) {
        const SessionEffects fx = protocol.ConnectFailed();
        for (const SessionField& f : fx.fields)
            worker.field(f.name, f.text);
    }
    return end;
}

} // namespace kalv::download
