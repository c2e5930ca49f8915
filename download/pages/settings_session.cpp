/*
 * Base of the settings pages' sessions: sends, messages, fields, rows and questions collect in one
 * pending SessionEffects, and each entry point returns it and clears it through take(). Replies
 * reach the page's handlers through the dispatch table. Idle passes count towards an optional
 * limit, and every received line and every send reset that count. Once the session has finished,
 * received lines, idle passes and link loss produce nothing. The Run functions choose serial or
 * TCP from link.lan.
 */
#include "download/pages/settings_session.h"

#include "download/link/colon_record.h"

#include <utility>

namespace kalv::download {

QString settings_texts::LinkLost(const QString& link) {
    return QStringLiteral("장비와의 연결이 끊어졌습니다. (%1)").arg(link);
}

SettingsSession::SettingsSession(int maxIdlePasses, QString linkName)
    : linkName_(std::move(linkName)), maxIdlePasses_(maxIdlePasses) {}

// Hands out the effects gathered so far and leaves an empty set, so no effect is returned twice.
SessionEffects SettingsSession::take() {
    return std::exchange(fx_, SessionEffects{});
}

void SettingsSession::setHandler(std::uint8_t code, ReplyStep step) {
    // The handler's now is now_, which LineReceived sets before it dispatches.
    dispatch_.setHandler(code,
                         [this, step = std::move(step)](const std::uint8_t* data, std::size_t n) {
                             // n counts the checksum byte; the handler sees the payload only.
                             step(std::span<const std::uint8_t>(data, n - 1), now_);
                         });
}

void SettingsSession::SendRecord(std::span<const std::uint8_t> payload) {
    // The buffer is sized by RecordLength, and only the n characters that EncodeRecord reports are
    // appended.
    std::vector<char> record(RecordLength(payload.size()));
    const std::size_t n =
        EncodeRecord(payload.data(), payload.size(), record.data(), record.size());
    fx_.toSend.insert(fx_.toSend.end(), record.begin(), record.begin() + long(n));
    // Sending resets the idle count, so a page that sends on every pass never reaches the limit.
    idlePasses_ = 0;
}

void SettingsSession::Ask(const QString& text,
                          std::function<void(bool yes, std::uint32_t now)> onAnswer) {
    fx_.question = text;
    onAnswer_ = std::move(onAnswer);
}

void SettingsSession::ShowMessage(const QString& text, bool error) {
    fx_.messages.push_back({error, text, true});
}

void SettingsSession::ShowField(const QString& control, const QString& text) {
    fx_.fields.push_back({control, text});
}

void SettingsSession::ShowRows(SessionRows rows) {
    fx_.rows.push_back(std::move(rows));
}

void SettingsSession::EndSession() {
    finished_ = true;
    fx_.finished = true;
}

SessionEffects SettingsSession::Started(std::uint32_t) {
    return {};
}

SessionEffects SettingsSession::Connected(std::uint32_t now) {
    idlePasses_ = 0;
    // OnStart is skipped if the session has already ended, so no first request is queued.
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
    // While a question waits for Answer, idle passes are neither counted nor handed to OnIdle.
    if (finished_ || questionOpen())
        return {};
    // With a limit of 1000, the 1001st idle pass in a row runs OnIdleTimeout and ends the session;
    // a limit of 0 never counts.
    if (maxIdlePasses_ > 0 && ++idlePasses_ > maxIdlePasses_) {
        OnIdleTimeout();
        EndSession();
        return take();
    }
    OnIdle(now);
    return take();
}

std::uint32_t SettingsSession::IdleWaitMs(std::uint32_t now) const {
    // With a limit, passes must be 1 ms apart for the count to measure time; without one, the page
    // chooses the wait.
    return maxIdlePasses_ > 0 ? 1 : OnIdleWaitMs(now);
}

SessionEffects SettingsSession::Answer(bool yes, std::uint32_t now) {
    // The callback is cleared before it runs, so a repeated Answer does nothing, and an Ask made
    // inside the callback installs a fresh question.
    auto onAnswer = std::exchange(onAnswer_, {});
    if (onAnswer && !finished_)
        onAnswer(yes, now);
    return take();
}

SessionEffects SettingsSession::Stop(std::uint32_t) {
    // Dropping the callback closes any open question, so a later Answer runs nothing.
    onAnswer_ = {};
    if (!finished_)
        EndSession();
    return take();
}

SessionEffects SettingsSession::LinkLost() {
    onAnswer_ = {};
    if (finished_)
        return {};
    // The error message naming the link comes first, then the page's hook, then the end.
    ShowMessage(settings_texts::LinkLost(linkName_), true);
    OnLinkLost();
    EndSession();
    return take();
}

QString SettingsSession::NotOpenedText(LinkFailure failure) const {
    switch (failure) {
    case LinkFailure::SerialPort:
        return QString::fromUtf8(settings_texts::kSerialOpenFail);
    case LinkFailure::Socket:
        return QString::fromUtf8(settings_texts::kSocketOpenFail);
    case LinkFailure::Connection:
        // Connection falls out of the switch to the connect-failure text, as does any value
        // outside the three cases.
        break;
    }
    return QString::fromUtf8(settings_texts::kConnectFail);
}

SessionEffects SettingsSession::NotOpened(LinkFailure failure) {
    // Only a failed TCP connection runs the page's hook and ends the session.
    if (failure != LinkFailure::Connection)
        return {}; // the page stays as it was
    OnConnectFailed();
    EndSession();
    return take();
}

namespace {

SessionEnd runSession(const DeviceLink& link, SettingsSession& protocol, PageWorker& worker) {
    // The worker's control is held in a local for the link session's call.
    SessionControl control = worker.control();
    return RunLinkSession(link, protocol, control, worker);
}

} // namespace

SessionEnd RunSerialSession(const DeviceLink& link, SettingsSession& protocol, PageWorker& worker) {
    // lan is set to match the function chosen, so calling RunSerialSession directly uses serial
    // even for a LAN link.
    DeviceLink serial = link;
    serial.lan = false;
    return runSession(serial, protocol, worker);
}

SessionEnd RunLanSession(const DeviceLink& link, SettingsSession& protocol, PageWorker& worker) {
    DeviceLink lan = link;
    lan.lan = true;
    return runSession(lan, protocol, worker);
}

SessionEnd RunSettingsSession(const DeviceLink& link, SettingsSession& protocol,
                              PageWorker& worker) {
    return link.lan ? RunLanSession(link, protocol, worker)
                    : RunSerialSession(link, protocol, worker);
}

} // namespace kalv::download
