#include "download/pages/settings_session.h"

#include "download/link/colon_record.h"

#include <utility>

namespace kalv::download {

QString settings_texts::LinkLost(const QString& link) {
    return QStringLiteral("장비와의 연결이 끊어졌습니다. (%1)").arg(link);
}

SettingsSession::SettingsSession(int maxIdlePasses) : maxIdlePasses_(maxIdlePasses) {}

SettingsEffects SettingsSession::take() {
    return std::exchange(fx_, SettingsEffects{});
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

void SettingsSession::Ask(const QString& text,
                          std::function<void(bool yes, std::uint32_t now)> onAnswer) {
    fx_.question = text;
    onAnswer_ = std::move(onAnswer);
}

void SettingsSession::ShowMessage(const QString& text, bool blocking) {
    fx_.messages.push_back({text, blocking});
}

void SettingsSession::EndSession() {
    finished_ = true;
    fx_.finished = true;
}

SettingsEffects SettingsSession::Start(std::uint32_t now) {
    idlePasses_ = 0;
    finished_ = false;
    OnStart(now);
    return take();
}

void SettingsSession::BytesArrived() {
    idlePasses_ = 0;
}

SettingsEffects SettingsSession::Line(std::span<const std::uint8_t> line, std::uint32_t now) {
    idlePasses_ = 0;
    if (finished_)
        return {};
    now_ = now;
    dispatch_.HandleRecord(line);
    return take();
}

SettingsEffects SettingsSession::Idle(std::uint32_t now) {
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

SettingsEffects SettingsSession::AnswerQuestion(bool yes, std::uint32_t now) {
    auto onAnswer = std::exchange(onAnswer_, {});
    if (onAnswer && !finished_)
        onAnswer(yes, now);
    return take();
}

SettingsEffects SettingsSession::Stop() {
    onAnswer_ = {};
    if (!finished_)
        EndSession();
    return take();
}

SettingsEffects SettingsSession::LinkLost(const QString& link) {
    onAnswer_ = {};
    if (finished_)
        return {};
    ShowMessage(settings_texts::LinkLost(link));
    OnLinkLost();
    EndSession();
    return take();
}

SettingsEffects SettingsSession::OpenFailed(LinkFailure failure) {
    switch (failure) {
    case LinkFailure::SerialOpen:
        ShowMessage(settings_texts::kSerialOpenFail);
        break;
    case LinkFailure::SocketOpen:
        ShowMessage(settings_texts::kSocketOpenFail);
        break;
    case LinkFailure::Connect:
        ShowMessage(settings_texts::kConnectFail);
        break;
    }
    OnOpenFailed(failure);
    EndSession();
    return take();
}

} // namespace kalv::download
