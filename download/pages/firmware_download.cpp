#include "download/pages/firmware_download.h"

#include "download/link/colon_record.h"
#include "download/link/link_choice.h"
#include "download/link/link_session.h"

#include <algorithm>
#include <atomic>

namespace kalv::download {

namespace {

constexpr std::uint32_t kBootLoaderBaud = 115200;

// The boot-loader protocol as the session sees it.
class FirmwareSession : public SessionProtocol {
public:
    FirmwareSession(const DownloadRequest& r, const DeviceLink& link,
                    const std::atomic<bool>& stopFlag)
        : protocol_(r.mode, link.lan ? LinkKind::Lan : LinkKind::Serial, r.image, r.timing),
          stopFlag_(stopFlag), serial_(!link.lan), pageQueuesStop_(r.pageQueuesStopRecord) {}

    SessionEffects Started(std::uint32_t now) override { return convert(protocol_.Start(now)); }
    SessionEffects Connected(std::uint32_t now) override {
        return convert(protocol_.Connected(now));
    }
    bool WantsRawBytes() const override { return serial_ && !protocol_.inBootPhase(); }
    SessionEffects RawByte(std::uint8_t b, std::uint32_t now) override {
        return convert(protocol_.AppByte(b, now));
    }
    SessionEffects LineReceived(std::span<const std::uint8_t> line, std::uint32_t now) override {
        return convert(protocol_.Line(line, now));
    }
    SessionEffects IdlePass(std::uint32_t now) override { return convert(protocol_.Idle(now)); }
    SessionEffects Stop(std::uint32_t now) override {
        return convert(protocol_.Stop(now, !pageQueuesStop_));
    }
    SessionEffects Answer(bool yes, std::uint32_t now) override {
        // A STOP that came while the question was open goes to the protocol
        // first, so that it wins over a Yes: the answer then sends the stop
        // record, never the image announcement. While the question is open
        // the stop only marks itself and has nothing to send.
        if (stopFlag_)
            protocol_.Stop(now, !pageQueuesStop_);
        return convert(protocol_.AnswerQuestion(yes, now));
    }
    SessionEffects Reopened(std::uint32_t now) override {
        return convert(protocol_.SwitchDone(now));
    }
    SessionEffects LinkLost() override { return convert(protocol_.LinkLost()); }

    DownloadOutcome outcome() const { return protocol_.outcome(); }

private:
    static SessionEffects convert(DownloadEffects fx) {
        const bool reopen = fx.switchToBootPhase;
        SessionEffects out = std::move(fx);
        if (reopen)
            out.reopenAt = kBootLoaderBaud;
        return out;
    }

    DownloadProtocol protocol_;
    const std::atomic<bool>& stopFlag_; // the page's STOP
    bool serial_;
    bool pageQueuesStop_;
};

// The download over the link (serial or TCP), then the worker's end steps.
int RunDownload(const DownloadRequest& request, const DeviceLink& link, PageWorker& worker) {
    FirmwareSession protocol(request, link, worker.stopFlag());
    SessionControl control = worker.control();
    // The serial link opens at 57600 baud, the running application's speed.
    const SessionEnd end = RunLinkSession(link, protocol, control, worker);
    worker.enable(QStringLiteral("btnStop"), false);
    if (end == SessionEnd::NotOpened) {
        worker.busy(BusyIdle); // the page writes it
        return int(DownloadOutcome::NotOpened);
    }
    worker.pause(link.waits.endMs);
    worker.busy(BusyIdle); // the page writes it
    worker.pause(link.waits.lastStepMs);
    return int(protocol.outcome());
}

} // namespace

ImageCopy CopyOfImage(const FirmwareImage& image) {
    ImageCopy copy;
    copy.base = image.dwImageBase;
    const std::size_t size = std::min<std::size_t>(image.dwImageSize, image.ImageBuffer.size());
    copy.bytes.assign(image.ImageBuffer.begin(), image.ImageBuffer.begin() + long(size));
    copy.crc = image.wImageCrc;
    return copy;
}

int RunSerialDownload(const DownloadRequest& request, PageWorker& worker) {
    DeviceLink link = request.link;
    link.lan = false;
    return RunDownload(request, link, worker);
}

int RunLanDownload(const DownloadRequest& request, PageWorker& worker) {
    DeviceLink link = request.link;
    link.lan = true;
    return RunDownload(request, link, worker);
}

int DownloadThreadProc(const DownloadRequest& request, PageWorker& worker) {
    return request.link.lan ? RunLanDownload(request, worker) : RunSerialDownload(request, worker);
}

void SendStopRequest(TxRing& ring) {
    const std::uint8_t payload[] = {DEVICE_ADDRESS, FW_CMD_STOP};
    ring.SendRecord(payload, sizeof payload);
}

} // namespace kalv::download
