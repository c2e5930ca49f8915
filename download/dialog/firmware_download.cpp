/*
 * Runs one firmware download. FirmwareSession adapts DownloadProtocol to the SessionProtocol that
 * RunLinkSession drives, and RunFirmwareDownload wraps that session with the worker's end steps.
 * Each session event is handed to the protocol, and its DownloadEffects are converted, adding a
 * reopen at the boot-loader baud when the protocol enters its boot phase. The link settings come
 * from the request through setupFor. DownloadThreadProcWith turns the page's DownloadStart into
 * such a request.
 */
#include "download/dialog/firmware_download.h"

#include "download/link/colon_record.h"
#include "download/link/link_session.h"

#include <algorithm>

namespace kalv::download {

namespace {

constexpr std::uint32_t kApplicationBaud = 57600;
constexpr std::uint32_t kBootLoaderBaud = 115200;

// The boot-loader protocol as the session sees it.
class FirmwareSession : public SessionProtocol {
public:
    explicit FirmwareSession(const DownloadRequest& r)
        : protocol_(r.mode, r.link, r.image, r.timing), serial_(r.link == LinkKind::Serial),
          pageQueuesStop_(r.pageQueuesStopRecord) {}

    SessionEffects Started(std::uint32_t now) override { return convert(protocol_.Start(now)); }
    SessionEffects Connected(std::uint32_t now) override {
        return convert(protocol_.Connected(now));
    }
    // Raw bytes are wanted only on a serial link before the boot phase; in every other case input
    // arrives as lines.
    bool WantsRawBytes() const override { return serial_ && !protocol_.inBootPhase(); }
    SessionEffects RawByte(std::uint8_t b, std::uint32_t now) override {
        return convert(protocol_.AppByte(b, now));
    }
    SessionEffects LineReceived(std::span<const std::uint8_t> line, std::uint32_t now) override {
        return convert(protocol_.Line(line, now));
    }
    SessionEffects IdlePass(std::uint32_t now) override { return convert(protocol_.Idle(now)); }
    SessionEffects Stop(std::uint32_t now) override {
        // When the page queues the stop record itself, the protocol is told not to send one, so
        // the record goes out once.
        return convert(protocol_.Stop(now, !pageQueuesStop_));
    }
    SessionEffects Answer(bool yes, std::uint32_t now) override {
        return convert(protocol_.AnswerQuestion(yes, now));
    }
    SessionEffects Reopened(std::uint32_t now) override {
        return convert(protocol_.SwitchDone(now));
    }
    SessionEffects LinkLost() override { return convert(protocol_.LinkLost()); }

    DownloadOutcome outcome() const { return protocol_.outcome(); }

private:
    // Effects flagged switchToBootPhase leave with reopenAt set to 115200. The flag is read before
    // fx is moved from.
    static SessionEffects convert(DownloadEffects fx) {
        const bool reopen = fx.switchToBootPhase;
        SessionEffects out = std::move(fx);
        if (reopen)
            out.reopenAt = kBootLoaderBaud;
        return out;
    }

    DownloadProtocol protocol_;
    bool serial_;
    bool pageQueuesStop_;
};

SessionSetup setupFor(const DownloadRequest& r) {
    SessionSetup s;
    s.lan = r.link == LinkKind::Lan;
    s.comPort = r.comPort;
    // The link opens at 57600; the later switch to 115200 comes only through convert().
    s.baud = kApplicationBaud;
    s.deviceIp = r.deviceIp;
    s.lanPort = r.lanPort;
    s.connectTests = r.waits.connectTests;
    s.connectStepMs = r.waits.connectStepMs;
    s.beforeReopenMs = r.waits.beforeReopenMs;
    s.afterReopenMs = r.waits.afterReopenMs;
    return s;
}

void becomeIdle(PageWorker& worker) {
    // The global busy state is written on the worker's thread before busy() reports it.
    g_nBusyState = BusyIdle;
    worker.busy(BusyIdle);
}

} // namespace

ImageCopy CopyOfImage(const FirmwareImage& image) {
    ImageCopy copy;
    copy.base = image.dwImageBase;
    // No more is copied than the buffer holds. For example, a dwImageSize of 1000 with an 800-byte
    // buffer copies 800 bytes.
    const std::size_t size = std::min<std::size_t>(image.dwImageSize, image.ImageBuffer.size());
    copy.bytes.assign(image.ImageBuffer.begin(), image.ImageBuffer.begin() + long(size));
    copy.crc = image.wImageCrc;
    return copy;
}

DownloadOutcome RunFirmwareDownload(const DownloadRequest& request, PageWorker& worker) {
    FirmwareSession protocol(request);
    SessionControl control{worker.ring(), worker.stopFlag(), worker.closingFlag()};
    // This blocks until the link session ends. Meanwhile the page steers it through the worker's
    // ring, stop flag and closing flag.
    const SessionEnd end = RunLinkSession(setupFor(request), protocol, control, worker);
    worker.enable("btnStop", false);
    // A link that never opened skips both end waits and goes idle at once.
    if (end == SessionEnd::NotOpened) {
        becomeIdle(worker);
        return DownloadOutcome::NotOpened;
    }
    // After any opened session the order is: wait endMs (1500 by default), go idle, wait
    // lastStepMs (500), and only then report the protocol's outcome.
    worker.pause(request.waits.endMs);
    becomeIdle(worker);
    worker.pause(request.waits.lastStepMs);
    return protocol.outcome();
}

PageWorker::Job FirmwareDownloadJob(DownloadRequest request) {
    return [request = std::move(request)](PageWorker& worker) {
        return int(RunFirmwareDownload(request, worker));
    };
}

DownloadThreadProc DownloadThreadProcWith(DownloadProcOptions options) {
    // The job hands back the outcome as an int.
    return [options](const DownloadStart& start, PageWorker& worker) {
        DownloadRequest request;
        request.link = start.link.bLanMode ? LinkKind::Lan : LinkKind::Serial;
        request.comPort = start.link.nComPort;
        request.deviceIp = start.link.dwDeviceIp;
        request.lanPort = options.lanPort;
        // The mode is the one START chose, whatever the busy state is now.
        request.mode = start.nBusyState == BusyBootRequest ? DownloadMode::BootRequest
                                                           : DownloadMode::Application;
        // Without a loaded image the request keeps a default-constructed ImageCopy.
        if (start.image)
            request.image = CopyOfImage(*start.image);
        request.timing = options.timing;
        request.waits = options.waits;
        request.pageQueuesStopRecord = true; // STOP queues it (SendStopRequest)
        return int(RunFirmwareDownload(request, worker));
    };
}

DownloadThreadProc DefaultDownloadThreadProc() {
    return DownloadThreadProcWith({});
}

void SendStopRequest(TxRing& ring) {
    constexpr std::uint8_t kStopCommand = 0x19;
    const std::uint8_t payload[] = {DEVICE_ADDRESS, kStopCommand};
    ring.SendRecord(payload, sizeof payload);
}

} // namespace kalv::download
