#pragma once
// Receive state machine: assembles received chunks into complete frames
// whose checksum matches. Every complete frame in a chunk is delivered, in
// order, and a frame may be split over any number of chunks.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace kalv::monitor {

enum RxStates : std::uint8_t { RxIdle = 0, RxInFrame = 1, RxChecksumNext = 2 };

struct ReceiveState {
    QByteArray RxBuffer; // the frame being assembled, from its STX on
    std::uint8_t RxState = RxIdle;

    // Longer than any record of the link; a frame that grows past it is dropped.
    static constexpr qsizetype kMaxFrame = 512;

    // Clears the state as Connect, Disconnect and start-up do (RxBuffer stays).
    void resetReceive();
};

// Runs the machine over one chunk; returns the complete frames (STX to the
// checksum byte) in order. A frame leaves RxBuffer as soon as its checksum
// matches (RxFrameDone) and comes back as an RxFrame ready for dispatch
// (FrameReady), so neither flag nor an RxFrame text is kept between chunks.
std::vector<QByteArray> receiveChunk(ReceiveState& rx, const QByteArray& chunk);

// The reply cut out of a frame: its letter and exactly its data.
struct Reply {
    char ReplyCommand = 0;
    QByteArray ReplyData;
};

// Cuts the reply out of a frame text (from its first STX on); nullopt when the
// text holds no STX or nothing after it.
std::optional<Reply> ExtractReply(const QByteArray& frame);

} // namespace kalv::monitor
