#pragma once
// The exchange of the three device-settings pages (configuration, register
// monitoring, alarm history) as a protocol of the link session: plain logic,
// fed by the session with what the link delivers and the time.
//
//   class MyPage : public SettingsSession {
//       MyPage() : SettingsSession(kSettingsIdleLimit, linkName) {
//           setHandler(0xC0, [this](auto payload, auto now) { ... }); // one per reply code
//       }
//       void OnStart(std::uint32_t now) override { SendRecord(firstRequest); }
//   };
//   RunSettingsSession(TakeDeviceLink({}), protocol, worker);   // on the page worker's thread
//
// The session starts with the page's first request once the link is up.
// Each received line is checked and dispatched by its command code through
// one table; a handler sees the payload without its checksum. An idle pass
// (nothing received, nothing to send) counts towards the idle limit: past it
// (the 1001st idle pass in a row for the configuration and alarm-history
// pages) the session ends. Every received line and every send start the
// count again; while a question is open the count stands still. The passes
// are 1 ms apart when nothing arrives, so that the limit stands for about a
// second. The register page has no limit and polls in its idle hook instead;
// its waits last until its next poll is due. The page's stop flag
// and a lost link end the session at once, the latter with one message naming
// the link. The pages speak 57600 baud 8N1, or TCP to the device's port 2000,
// and test the TCP connection 101 times, 10 ms apart (DeviceLink's defaults).
#include "download/link/device_link.h"
#include "download/link/link_session.h"
#include "download/link/page_worker.h"
#include "download/link/record_parser.h"
#include "download/link/session_protocol.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>

namespace kalv::download {

namespace settings_texts {
inline constexpr const char* kSerialOpenFail = "시리얼 포트를 열지 못하였습니다.";
inline constexpr const char* kSocketOpenFail = "소켓을 열지 못하였습니다.";
inline constexpr const char* kConnectFail = "Corvane에 접속하지 못하였습니다.";
// The link (e.g. "COM3" or "192.168.0.100:2000") went away during a session.
QString LinkLost(const QString& link);
} // namespace settings_texts

// The idle passes after which the configuration and alarm-history sessions end.
constexpr int kSettingsIdleLimit = 1000;

class SettingsSession : public SessionProtocol {
public:
    // maxIdlePasses 0: no idle limit. linkName: as LinkName gives it.
    SettingsSession(int maxIdlePasses, QString linkName);

    SessionEffects Started(std::uint32_t now) override;
    SessionEffects Connected(std::uint32_t now) override;
    SessionEffects LineReceived(std::span<const std::uint8_t> line, std::uint32_t now) override;
    SessionEffects IdlePass(std::uint32_t now) override;
    // 1 ms while idle passes count towards a limit; else the page's OnIdleWaitMs.
    std::uint32_t IdleWaitMs(std::uint32_t now) const override;
    SessionEffects Stop(std::uint32_t now) override;
    SessionEffects Answer(bool yes, std::uint32_t now) override;
    SessionEffects LinkLost() override;
    QString NotOpenedText(LinkFailure failure) const override;
    // The TCP connection was not made in time: the page's hook, then the end.
    SessionEffects NotOpened(LinkFailure failure) override;

    bool finished() const { return finished_; }
    bool questionOpen() const { return static_cast<bool>(onAnswer_); }
    int idlePasses() const { return idlePasses_; }

protected:
    using ReplyStep = std::function<void(std::span<const std::uint8_t> payload, std::uint32_t now)>;

    // The link is up: queue the first request.
    virtual void OnStart(std::uint32_t now) = 0;
    // Every idle pass before the limit that no question holds up.
    virtual void OnIdle(std::uint32_t /*now*/) {}
    // Without an idle limit: how long the wait after an idle pass may last
    // (SessionProtocol::IdleWaitMs).
    virtual std::uint32_t OnIdleWaitMs(std::uint32_t /*now*/) const { return 1; }
    // The idle limit ended the session.
    virtual void OnIdleTimeout() {}
    virtual void OnLinkLost() {}
    virtual void OnConnectFailed() {}

    // The handler of a reply code (a later one replaces it).
    void setHandler(std::uint8_t code, ReplyStep step);
    void SendRecord(std::span<const std::uint8_t> payload);
    void Ask(const QString& text, std::function<void(bool yes, std::uint32_t now)> onAnswer);
    void ShowMessage(const QString& text, bool error = false);
    void ShowField(const QString& control, const QString& text);
    void ShowRows(SessionRows rows);
    void EndSession();

private:
    SessionEffects take();

    RecordDispatch dispatch_;
    SessionEffects fx_;
    std::function<void(bool, std::uint32_t)> onAnswer_;
    QString linkName_;
    int maxIdlePasses_;
    int idlePasses_ = 0;
    bool finished_ = false;
    std::uint32_t now_ = 0; // time of the line being dispatched
};

// Runs one session on the calling (worker) thread over the link that link
// names (RunLanSession or RunSerialSession); reports through the worker.
SessionEnd RunSettingsSession(const DeviceLink& link, SettingsSession& protocol,
                              PageWorker& worker);
// One session over the serial port COM<link.comPort>.
SessionEnd RunSerialSession(const DeviceLink& link, SettingsSession& protocol, PageWorker& worker);
// One session over TCP to link's device address.
SessionEnd RunLanSession(const DeviceLink& link, SettingsSession& protocol, PageWorker& worker);

} // namespace kalv::download
