// Any byte stream from the device through the download protocol: nothing it
// sends may be malformed, no data block may leave the image, and the machine
// never asks to send more than one record per reply.
#include "download/link/line_assembly.h"
#include "download/link/record_parser.h"
#include "download/pages/download_protocol.h"

#include <cstdlib>

using namespace kalv::download;

namespace {

void check(const DownloadEffects& fx, const ImageCopy& image) {
    LineAssembly lines;
    int records = 0;
    lines.Feed(fx.toSend, [&](std::span<const std::uint8_t> line) {
        std::uint8_t data[kRecordBufferSize];
        const std::size_t n = ParseRecord(line, data, sizeof data);
        if (n == 0)
            std::abort();
        ++records;
        if (data[1] == 0x17) {
            const std::uint32_t address =
                std::uint32_t(data[2]) << 24 | data[3] << 16 | data[4] << 8 | data[5];
            const std::uint32_t count = std::uint32_t(data[6] << 8 | data[7]);
            if (count == 0 || count > 100 || address < image.base ||
                address - image.base + count > image.bytes.size() || n - 1 != 8 + count)
                std::abort();
        }
    });
    if (records > 2) // the answer to a device request and the announcement at most
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const auto mode = (data[0] & 1) ? DownloadMode::BootRequest : DownloadMode::Application;
    const auto link = (data[0] & 2) ? LinkKind::Lan : LinkKind::Serial;
    ImageCopy image;
    image.bytes.assign(std::size_t(data[0] >> 2) * 13, 0x5A);
    DownloadProtocol protocol(mode, link, image, DownloadTiming{10, 2});
    std::uint32_t now = 0;
    check(protocol.Start(now), image);
    check(protocol.Connected(now), image);
    LineAssembly lines;
    for (std::size_t i = 1; i < size; ++i) {
        now += 3;
        const std::uint8_t b = data[i];
        if (link == LinkKind::Serial && !protocol.inBootPhase()) {
            const auto fx = protocol.AppByte(b, now);
            check(fx, image);
            if (fx.switchToBootPhase)
                check(protocol.SwitchDone(now), image);
        } else if (lines.PushByte(b)) {
            const auto fx = protocol.Line(lines.line(), now);
            check(fx, image);
            if (fx.question)
                check(protocol.AnswerQuestion(b & 1, now), image);
        }
        if (b == 0xFE)
            check(protocol.Idle(now), image);
        if (b == 0xFD)
            check(protocol.Stop(now), image);
    }
    return 0;
}
