/*
 * Runs one download on the calling thread through a Run that drives DownloadProtocol over a Link,
 * either a serial port or a TCP client. Each protocol call returns DownloadEffects, which apply
 * turns into bytes queued in the page's ring, reporter calls and flag changes. Each pass of the
 * loop handles STOP, then reads and feeds the protocol; with no input it drains the ring to the
 * link; with nothing to send it gives the protocol an idle tick. A serial run starts at 57600 and
 * reopens the port at 115200 when the protocol asks for the boot phase. A LAN run waits for the
 * connection first.
 */
#include "download/dialog/download_runner.h"

#include "download/link/line_assembly.h"
#include "download/link/serial_manager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace kalv::download {

namespace {

constexpr std::uint32_t kApplicationBaud = 57600;
constexpr std::uint32_t kBootLoaderBaud = 115200;
// Capacity of one read and of one drained batch.
constexpr std::size_t kBufferSize = 2048;

// The run's view of its link: read what has arrived, write a batch whole,
// wait a little for input, notice a lost link.
class Link {
public:
    virtual ~Link() = default;
    virtual std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) = 0;
    virtual bool write(const std::uint8_t* bytes, std::uint32_t count) = 0;
    virtual bool lost() = 0;
    virtual void waitReadable(int timeoutMs) = 0;
    virtual void close() = 0;
};

class SerialLink : public Link {
public:
    bool open(int port, std::uint32_t baud) { return serial.Open(port, baud, 0, 8, 0); }
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) override {
        return serial.Read(buffer, capacity);
    }
    bool write(const std::uint8_t* bytes, std::uint32_t count) override {
        return serial.Write(bytes, count) == count;
    }
    bool lost() override { return serial.LinkLost(); }
    void waitReadable(int timeoutMs) override { serial.WaitReadable(timeoutMs); }
    void close() override { serial.Close(); }

    CSerialManager serial;
};

class LanLink : public Link {
public:
    // A receive can bring more than the caller's buffer holds: the rest is
    // handed out by the next reads before anything is received again.
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) override {
        if (pending_ == 0) {
            LAN.PumpMessage(0);
            if (!LAN.ReceiveData(&lan_data))
                return 0;
            pending_ = std::uint32_t(lan_data.nLength);
            offset_ = 0;
        }
        // Example: 100 bytes received with a capacity of 64 give 64 now, and the other 36, from
        // offset 64, on the next read.
        const auto n = std::min(pending_, capacity);
        std::memcpy(buffer, lan_data.byData + offset_, n);
        offset_ += n;
        pending_ -= n;
        return n;
    }
    bool write(const std::uint8_t* bytes, std::uint32_t count) override {
        // The length is capped at the size of send_data.byData before copying, so the copy never
        // runs past it.
        send_data.nLength = int(std::min<std::size_t>(count, sizeof send_data.byData));
        std::memcpy(send_data.byData, bytes, std::size_t(send_data.nLength));
        return LAN.SendData(&send_data);
    }
    // A link that was never connected, or has dropped, counts as lost.
    bool lost() override { return LAN.IsLost() || !LAN.IsConnected(); }
    void waitReadable(int timeoutMs) override { LAN.WaitReadable(timeoutMs); }
    void close() override { LAN.CloseAll(); }

    CLANManager LAN;
    SLanData lan_data;  // the last receive
    SLanData send_data; // the batch of one drain

private:
    std::uint32_t pending_ = 0;
    std::uint32_t offset_ = 0;
};

class Run {
public:
    Run(const DownloadRequest& request, DownloadControl& control, DownloadReporter& reporter)
        : request_(request), control_(control), reporter_(reporter),
          protocol_(request.mode, request.link, request.image, request.timing),
          started_(std::chrono::steady_clock::now()) {}

    DownloadOutcome RunSerialDownload();
    DownloadOutcome RunLanDownload();

private:
    bool apply(const DownloadEffects& fx);
    void handleStop();
    bool loop(Link& link, bool serial);
    bool switchSpeed(SerialLink& link);
    DownloadOutcome normalEnd(Link& link);
    DownloadOutcome failureEnd(const char* text);
    bool pause(int ms);
    std::uint32_t now() const {
        return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - started_)
                                 .count());
    }

    const DownloadRequest& request_;
    DownloadControl& control_;
    DownloadReporter& reporter_;
    DownloadProtocol protocol_;
    std::chrono::steady_clock::time_point started_;
    bool stopHandled_ = false;
};

bool Run::pause(int ms) {
    // Short steps, so that a closing page does not wait for the whole pause.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (control_.closing())
            return false;
        const auto left = end - std::chrono::steady_clock::now();
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(5)));
    }
    // False when closing began during the pause, so callers can cut their work short.
    return !control_.closing();
}

bool Run::apply(const DownloadEffects& fx) {
    // Each unit goes into the ring whole; records are far smaller than the ring.
    if (!fx.toSend.empty())
        control_.ring.PutTxBytes(fx.toSend.data(), fx.toSend.size());
    if (fx.progressRange)
        reporter_.progressRange(*fx.progressRange);
    if (fx.progressPosition)
        reporter_.progressPosition(*fx.progressPosition);
    if (fx.status)
        reporter_.status(*fx.status);
    for (const MessageBox& box : fx.messages)
        reporter_.message(box.error, box.text);
    if (fx.finished)
        control_.sessionEnd = true;
    // A question blocks on the reporter, or is answered No while closing. The boot switch is asked
    // for if either the answer's effects or these effects ask for it.
    if (fx.question) {
        const bool yes = !control_.closing() && reporter_.ask(*fx.question);
        return apply(protocol_.AnswerQuestion(yes, now())) || fx.switchToBootPhase;
    }
    return fx.switchToBootPhase;
}

void Run::handleStop() {
    // STOP is applied at most once per run, and never after the session ended; the protocol queues
    // the stop record only when the page does not.
    if (control_.stopRequested && !stopHandled_ && !control_.sessionEnd) {
        stopHandled_ = true;
        apply(protocol_.Stop(now(), !control_.pageQueuesStopRecord));
    }
}

// False only when the port cannot be reopened at 115200; the serial run then ends as if the port
// had failed to open.
bool Run::switchSpeed(SerialLink& link) {
    link.close();
    if (!pause(request_.waits.beforeReopenMs))
        return true; // closing: the loop ends at once
    if (!link.open(request_.comPort, kBootLoaderBaud))
        return false;
    pause(request_.waits.afterReopenMs);
    // A STOP pressed during the switch goes first: then no info request follows it.
    handleStop();
    apply(protocol_.SwitchDone(now()));
    return true;
}

// Returns false only when a serial speed switch cannot reopen the port; every other exit, a lost
// link included, returns true.
bool Run::loop(Link& link, bool serial) {
    std::array<std::uint8_t, kBufferSize> nTempBuff{};
    LineAssembly lines;
    // Runs on after sessionEnd until the ring is drained, so the last queued bytes still go out.
    while (!(control_.sessionEnd && control_.ring.IsEmpty())) {
        handleStop();
        // Receiving goes before sending.
        const std::uint32_t n = link.read(nTempBuff.data(), nTempBuff.size());
        if (n > 0) {
            for (std::uint32_t i = 0; i < n && !control_.sessionEnd; ++i) {
                // On serial before the boot phase the protocol gets bytes one at a time;
                // afterwards, and on LAN, bytes are assembled into lines first.
                if (serial && !protocol_.inBootPhase()) {
                    // When a byte's effects ask for the boot phase, the port is reopened at 115200
                    // before the next byte of this read is looked at.
                    if (apply(protocol_.AppByte(nTempBuff[i], now())) &&
                        !switchSpeed(static_cast<SerialLink&>(link)))
                        return false;
                } else if (lines.PushByte(nTempBuff[i])) {
                    apply(protocol_.Line(lines.line(), now()));
                }
            }
            continue;
        }
        if (link.lost()) {
            apply(protocol_.LinkLost());
            break; // nothing more can go out
        }
        if (!control_.ring.IsEmpty()) {
            std::array<std::uint8_t, kBufferSize> batch{};
            const std::size_t count = control_.ring.Drain(batch.data(), batch.size());
            // A failed write is reported as a lost link and the loop goes on; the drained bytes
            // are not put back.
            if (!link.write(batch.data(), std::uint32_t(count)))
                apply(protocol_.LinkLost());
            continue;
        }
        // Reached only when nothing was read or sent; the 1 ms wait follows only if the tick
        // queued nothing and did not end the session.
        apply(protocol_.Idle(now()));
        if (control_.ring.IsEmpty() && !control_.sessionEnd)
            link.waitReadable(1);
    }
    return true;
}

// For a link that could not be opened or connected: no end pauses, and NotOpened is returned.
DownloadOutcome Run::failureEnd(const char* text) {
    reporter_.message(true, text);
    reporter_.stopEnabled(false);
    reporter_.idle();
    return DownloadOutcome::NotOpened;
}

// Closes the link, waits endMs before reporting idle and lastStepMs after; the outcome is whatever
// the protocol reached.
DownloadOutcome Run::normalEnd(Link& link) {
    link.close();
    reporter_.stopEnabled(false);
    pause(request_.waits.endMs);
    reporter_.idle();
    pause(request_.waits.lastStepMs);
    return protocol_.outcome();
}

DownloadOutcome Run::RunSerialDownload() {
    SerialLink link;
    if (!link.open(request_.comPort, kApplicationBaud))
        return failureEnd(worker_texts::kSerialOpenFail);
    control_.ring.Reset();
    apply(protocol_.Start(now()));
    if (!loop(link, true)) {
        link.close();
        return failureEnd(worker_texts::kSerialOpenFail);
    }
    return normalEnd(link);
}

DownloadOutcome Run::RunLanDownload() {
    InitSocketThreadState();
    LanLink link;
    if (!link.LAN.OpenClient(request_.deviceIp, std::uint16_t(request_.lanPort)))
        return failureEnd(worker_texts::kSocketOpenFail);
    control_.ring.Reset();
    apply(protocol_.Start(now())); // the frame waits in the ring for the connection
    // With the default waits: tests 1 to 300 each pump for 10 ms, about 3 s, and test 301 fails
    // with kNotConnected; a STOP that ends the session meanwhile ends normally.
    for (int tests = 1; !link.LAN.IsConnected(); ++tests) {
        handleStop();
        if (control_.sessionEnd) {
            control_.ring.Reset(); // nothing reached the device
            return normalEnd(link);
        }
        if (tests >= request_.waits.connectTests) {
            link.close();
            return failureEnd(worker_texts::kNotConnected);
        }
        link.LAN.PumpMessage(request_.waits.connectStepMs);
    }
    apply(protocol_.Connected(now()));
    loop(link, false);
    return normalEnd(link);
}

} // namespace

// Copies at most dwImageSize bytes, fewer when the buffer is shorter, so a size larger than the
// buffer never reads past its end.
ImageCopy CopyOfImage(const FirmwareImage& image) {
    ImageCopy copy;
    copy.base = image.dwImageBase;
    const std::size_t size = std::min<std::size_t>(image.dwImageSize, image.ImageBuffer.size());
    copy.bytes.assign(image.ImageBuffer.begin(), image.ImageBuffer.begin() + long(size));
    copy.crc = image.wImageCrc;
    return copy;
}

DownloadOutcome RunDownload(const DownloadRequest& request, DownloadControl& control,
                            DownloadReporter& reporter) {
    Run run(request, control, reporter);
    return request.link == LinkKind::Lan ? run.RunLanDownload() : run.RunSerialDownload();
}

} // namespace kalv::download
