#pragma once
// The exchange of the three device-settings pages (configuration, register
// monitoring, alarm history) as plain logic, without threads, sleeps or clock
// reads: the link session feeds it what the link delivers and the time, and
// carries out what it returns (records to queue, a Yes/No question, message
// boxes, the end).
//
// A session starts with the page's first request once the link is up. Each
// received line is checked and dispatched by its command code to the page's
// handler; a page adds its handlers to one table. An idle pass (nothing
// received, nothing to send) counts towards the idle limit: past it (the
// 1001st idle pass in a row for the configuration and alarm-history pages) the
// session ends. Received bytes and every send start the count again; while a
// question is open the count stands still. The register page has no limit and
// does its polling in its idle hook instead. A lost link ends the session at
// once with one message naming the link.
#include "download/link/record_parser.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kalv::download {

namespace settings_texts {
inline constexpr const char* kSerialOpenFail = "시리얼 포트를 열지 못하였습니다.";
inline constexpr const char* kSocketOpenFail = "소켓을 열지 못하였습니다.";
inline constexpr const char* kConnectFail = "Corvane에 접속하지 못하였습니다.";
// The link (e.g. "COM3" or "192.168.0.100:2000") went away during a session.
QString LinkLost(const QString& link);
} // namespace settings_texts

// Why a session did not start.
enum class LinkFailure { SerialOpen, SocketOpen, Connect };

// Waits of the settings sessions.
struct SettingsLinkWaits {
    int connectTests = 101; // TCP: tests of the connection, one per connectStepMs
    int connectStepMs = 10;
};

struct PageMessage {
    QString text;
    bool blocking = false; // the worker waits until the box is closed
};

// What one call asks the link session to do, in this order.
struct SettingsEffects {
    std::vector<std::uint8_t> toSend; // whole colon records, to queue in the ring
    std::optional<QString> question;  // Yes/No; answer with AnswerQuestion
    std::vector<PageMessage> messages;
    bool finished = false; // the session ends once the queued bytes are out
};

class SettingsSession {
public:
    // maxIdlePasses 0: no idle limit.
    explicit SettingsSession(int maxIdlePasses);
    virtual ~SettingsSession() = default;
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;

    // The link is up: the first request.
    SettingsEffects Start(std::uint32_t now);
    // Bytes arrived, whether or not they close a line.
    void BytesArrived();
    // One complete line from the line assembly (':' to LF).
    SettingsEffects Line(std::span<const std::uint8_t> line, std::uint32_t now);
    // A pass with nothing received and nothing to send.
    SettingsEffects Idle(std::uint32_t now);
    // The answer to the open question (No also when the page closes).
    SettingsEffects AnswerQuestion(bool yes, std::uint32_t now);
    // The page ends the session (it closes, or READ STOP): nothing more is asked.
    SettingsEffects Stop();
    SettingsEffects LinkLost(const QString& link);
    // The link did not open or connect: its message, and the session is over.
    SettingsEffects OpenFailed(LinkFailure failure);

    bool finished() const { return finished_; }
    bool questionOpen() const { return static_cast<bool>(onAnswer_); }
    int idlePasses() const { return idlePasses_; }

protected:
    using ReplyStep = std::function<void(std::span<const std::uint8_t> payload, std::uint32_t now)>;

    virtual void OnStart(std::uint32_t now) = 0;
    // Every idle pass that the question does not hold up, before the limit.
    virtual void OnIdle(std::uint32_t /*now*/) {}
    // The idle limit ended the session.
    virtual void OnIdleTimeout() {}
    virtual void OnLinkLost() {}
    virtual void OnOpenFailed(LinkFailure /*failure*/) {}

    // The handler of a reply code; it gets the payload (address, code, fields;
    // without the checksum byte).
    void setHandler(std::uint8_t code, ReplyStep step);
    void SendRecord(std::span<const std::uint8_t> payload);
    void Ask(const QString& text, std::function<void(bool yes, std::uint32_t now)> onAnswer);
    void ShowMessage(const QString& text, bool blocking = false);
    void EndSession();

private:
    SettingsEffects take();

    RecordDispatch dispatch_;
    SettingsEffects fx_;
    std::function<void(bool, std::uint32_t)> onAnswer_;
    int maxIdlePasses_;
    int idlePasses_ = 0;
    bool finished_ = false;
    std::uint32_t now_ = 0; // time of the line being dispatched
};

} // namespace kalv::download
