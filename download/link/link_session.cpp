#include "download/link/link_session.h"

#include "download/link/line_assembly.h"
#include "download/link/link_back_ends.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <thread>

namespace kalv::download {

namespace {

constexpr std::size_t kBufferSize = 2048;

class Session {
public:
    Session(const DeviceLink& link, SessionProtocol& protocol, SessionControl& control,
            SessionReporter& reporter)
        : link_(link), protocol_(protocol), control_(control), reporter_(reporter),
          started_(std::chrono::steady_clock::now()) {}

    SessionEnd runSerial();
    SessionEnd runLan();
    bool runOpen(SessionLink& link);

private:
    // The millisecond clock of the session (timeGetTime): the protocols' times
    // are its unsigned 32-bit differences.
    std::uint32_t now() const {
        return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - started_)
                                 .count());
    }
    bool ending() const { return finished_ || control_.closing; }
    std::optional<std::uint32_t> apply(const SessionEffects& fx);
    void handleStop();
    bool receive(SessionLink& link, std::span<const std::uint8_t> bytes);
    bool loop(SessionLink& link);
    void waitIdle(SessionLink& link);
    int idleWaitMs() const;
    bool reopen(std::uint32_t baud);
    SessionEnd notOpened(LinkFailure failure, const QString& below = {});
    SessionEnd serialNotOpened(const SerialSessionLink& link);

    const DeviceLink link_;
    SessionProtocol& protocol_;
    SessionControl& control_;
    SessionReporter& reporter_;
    std::chrono::steady_clock::time_point started_;
    SerialSessionLink* serial_ = nullptr;
    LineAssembly lines_;
    bool finished_ = false;
    bool stopHandled_ = false;
};

std::optional<std::uint32_t> Session::apply(const SessionEffects& fx) {
    // Each unit goes into the ring whole; records are far smaller than the ring.
    if (!fx.toSend.empty())
        control_.ring.PutTxBytes(fx.toSend.data(), fx.toSend.size());
    if (fx.progressRange)
        reporter_.progressRange(*fx.progressRange);
    if (fx.progressPosition)
        reporter_.progressPosition(*fx.progressPosition);
    if (fx.status)
        reporter_.status(*fx.status);
    for (const SessionRows& r : fx.rows)
        reporter_.rows(r);
    for (const SessionField& f : fx.fields)
        reporter_.field(f.name, f.text);
    for (const SessionMessage& m : fx.messages)
        reporter_.message(m);
    if (fx.finished)
        finished_ = true;
    if (fx.question) {
        const bool yes = !control_.closing && reporter_.ask(*fx.question);
        const auto after = apply(protocol_.Answer(yes, now()));
        return fx.reopenAt ? fx.reopenAt : after;
    }
    return fx.reopenAt;
}

void Session::handleStop() {
    if (control_.stop && !stopHandled_ && !finished_) {
        stopHandled_ = true;
        apply(protocol_.Stop(now()));
    }
}

bool Session::reopen(std::uint32_t baud) {
    serial_->close();
    if (!PauseUnlessClosing(control_.closing, link_.waits.beforeReopenMs))
        return true; // closing: the loop ends at once
    if (!serial_->open(link_.comPort, baud))
        return false;
    PauseUnlessClosing(control_.closing, link_.waits.afterReopenMs);
    // A stop during the change goes first: then nothing else follows it.
    handleStop();
    apply(protocol_.Reopened(now()));
    return true;
}

bool Session::receive(SessionLink& link, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size() && !finished_; ++i) {
        if (protocol_.WantsRawBytes()) {
            const auto baud = apply(protocol_.RawByte(bytes[i], now()));
            if (baud && &link == serial_ && !reopen(*baud))
                return false;
        } else if (lines_.PushByte(bytes[i])) {
            apply(protocol_.LineReceived(lines_.line(), now()));
        }
    }
    return true;
}

bool Session::loop(SessionLink& link) {
    std::array<std::uint8_t, kBufferSize> nTempBuff{};
    // After a failed write the passes go on until what the device sent before
    // the failure has been read, a bounded number of reads so that a device
    // that keeps sending cannot hold the loss back; then the link counts as
    // lost, unless what was read ended the session.
    bool writeFailed = false;
    std::size_t readsLeft = kReadsAfterAFailedWrite;
    while (writeFailed ? !finished_ : !(ending() && control_.ring.IsEmpty())) {
        handleStop();
        // Receiving goes before sending, and before a lost link is reported.
        const std::uint32_t n = link.read(nTempBuff.data(), nTempBuff.size());
        if (n > 0) {
            if (!receive(link, {nTempBuff.data(), n}))
                return false;
            if (!writeFailed)
                continue;
            if (finished_)
                break; // what was read ended the session: no loss
            if (readsLeft > 1) {
                --readsLeft;
                continue;
            }
        }
        if (writeFailed || link.lost()) {
            apply(protocol_.LinkLost());
            break; // nothing more can go out
        }
        if (!control_.ring.IsEmpty()) {
            std::array<std::uint8_t, kBufferSize> batch{};
            const std::size_t count = control_.ring.Drain(batch.data(), batch.size());
            writeFailed = !link.write(batch.data(), std::uint32_t(count));
            continue;
        }
        apply(protocol_.IdlePass(now()));
        if (control_.ring.IsEmpty() && !ending())
            waitIdle(link);
    }
    return true;
}

void Session::waitIdle(SessionLink& link) {
    const WakeSignal* wake = control_.wake;
    if (!wake || wake->fd() < 0) {
        link.waitReadable(1, -1); // nothing would end a longer wait when the page acts
        return;
    }
    link.waitReadable(idleWaitMs(), wake->fd());
}

// The protocol's idle wait counts from the start of the millisecond that the
// session clock shows, as its times do: the wait ends on the millisecond it
// names, whatever part of this one has gone. A wait of 1 lasts 1 ms.
int Session::idleWaitMs() const {
    using namespace std::chrono;
    const auto elapsed = steady_clock::now() - started_;
    const auto shown = duration_cast<milliseconds>(elapsed);
    const std::uint32_t wait =
        std::max<std::uint32_t>(protocol_.IdleWaitMs(std::uint32_t(shown.count())), 1);
    const auto left = ceil<milliseconds>(shown + milliseconds(wait) - elapsed).count();
    return int(std::clamp<std::int64_t>(left, 1, std::numeric_limits<int>::max()));
}

// The protocol's box; what the link has to add goes on a line below it.
SessionEnd Session::notOpened(LinkFailure failure, const QString& below) {
    QString text = protocol_.NotOpenedText(failure);
    if (!below.isEmpty())
        text += QLatin1Char('\n') + below;
    reporter_.message({true, text, true});
    apply(protocol_.NotOpened(failure));
    return SessionEnd::NotOpened;
}

// Of the port's reasons only a lock file that a program that ended left goes
// below the page's text: the user has to remove that file, which only the
// port can name. Every other failure shows the page's text alone.
SessionEnd Session::serialNotOpened(const SerialSessionLink& link) {
    return notOpened(LinkFailure::SerialPort,
                     link.serial.LockLeftBehind() ? link.serial.LastError() : QString());
}

// A link that carries data once it is open: false when the serial port did
// not open again after a speed change.
bool Session::runOpen(SessionLink& link) {
    control_.ring.Reset();
    apply(protocol_.Started(now()));
    handleStop();
    apply(protocol_.Connected(now()));
    const bool ok = loop(link);
    link.close();
    return ok;
}

SessionEnd Session::runSerial() {
    SerialSessionLink link;
    serial_ = &link;
    if (!link.open(link_.comPort, link_.baud))
        return serialNotOpened(link);
    return runOpen(link) ? SessionEnd::Ended : serialNotOpened(link);
}

SessionEnd Session::runLan() {
    InitSocketThreadState();
    LanSessionLink link;
    if (!link.LAN.OpenClient(link_.deviceIp, link_.lanPort))
        return notOpened(LinkFailure::Socket);
    control_.ring.Reset();
    apply(protocol_.Started(now())); // queued bytes wait in the ring for the connection
    for (int tests = 1; !link.LAN.IsConnected(); ++tests) {
        handleStop();
        if (ending()) {
            control_.ring.Reset(); // nothing reached the device
            link.close();
            return SessionEnd::Ended;
        }
        if (tests >= link_.waits.connectTests) {
            link.close();
            return notOpened(LinkFailure::Connection);
        }
        link.LAN.PumpMessage(link_.waits.connectStepMs);
    }
    apply(protocol_.Connected(now()));
    loop(link);
    link.close();
    return SessionEnd::Ended;
}

} // namespace

bool PauseUnlessClosing(const std::atomic<bool>& closing, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (closing)
            return false;
        const auto left = end - std::chrono::steady_clock::now();
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(5)));
    }
    return !closing;
}

SessionEnd RunLinkSession(const DeviceLink& link, SessionProtocol& protocol,
                          SessionControl& control, SessionReporter& reporter) {
    Session session(link, protocol, control, reporter);
    return link.lan ? session.runLan() : session.runSerial();
}

void RunLinkSessionOver(SessionLink& link, SessionProtocol& protocol, SessionControl& control,
                        SessionReporter& reporter) {
    Session session(DeviceLink{}, protocol, control, reporter);
    session.runOpen(link);
}

} // namespace kalv::download
