// Feeds arbitrary bytes, split at arbitrary points, to the monitor's receive
// machine and reply extraction; every delivered frame must check out.
#include "monitor/link/receive_machine.h"
#include "monitor/link/serial_frame.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv::monitor;
    if (size == 0)
        return 0;
    ReceiveState rx;
    // The first byte only chooses the chunk size, 1 to 64 bytes, so frames arrive split at varied
    // points; that byte is never fed to the machine.
    const std::size_t step = 1 + data[0] % 64;
    for (std::size_t at = 1; at < size; at += step) {
        const QByteArray chunk(reinterpret_cast<const char*>(data + at),
                               qsizetype(std::min(step, size - at)));
        for (const QByteArray& frame : receiveChunk(rx, chunk)) {
            // A delivered frame starts with STX, ends with its checksum byte, and is at most
            // kMaxFrame plus two bytes long.
            if (frame.size() > ReceiveState::kMaxFrame + 2 || frame.front() != STX ||
                RxChecksum(frame) != static_cast<unsigned char>(frame.back()))
                std::abort();
            const auto reply = ExtractReply(frame);
            if (!reply || reply->ReplyData.size() > frame.size())
                std::abort();
        }
        // Between chunks the machine's buffer must stay within the same bound as a delivered
        // frame.
        if (rx.RxBuffer.size() > ReceiveState::kMaxFrame + 2)
            std::abort();
    }
    return 0;
}
