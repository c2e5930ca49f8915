/*
 * Scans received bytes one at a time through idle, in-frame and checksum states, keeping each
 * completed frame whose checksum byte matches. ExtractReply then takes the letter after STX and
 * the bytes up to the last two as data.
 */
#include "monitor/link/receive_machine.h"

#include "monitor/link/serial_frame.h"

namespace kalv::monitor {

void ReceiveState::resetReceive() {
    RxState = RxIdle;
}

std::vector<QByteArray> receiveChunk(ReceiveState& rx, const QByteArray& chunk) {
    std::vector<QByteArray> frames;
    for (char b : chunk) {
        // STX starts a frame only from idle; inside a frame it is kept as data.
        if (b == STX && rx.RxState == RxIdle) {
            rx.RxBuffer = QByteArray(1, STX);
            rx.RxState = RxInFrame;
        } else if (rx.RxState == RxInFrame && b == ETX) {
            rx.RxBuffer += b;
            rx.RxState = RxChecksumNext;
        } else if (rx.RxState == RxChecksumNext) {
            rx.RxBuffer += b;
            // A frame whose checksum does not match is dropped without a trace.
            if (RxChecksum(rx.RxBuffer) == static_cast<unsigned char>(b))
                frames.push_back(rx.RxBuffer);
            // Complete or discarded: the following bytes are scanned from idle.
            rx.RxBuffer.clear();
            rx.RxState = RxIdle;
        } else if (rx.RxState == RxInFrame) {
            rx.RxBuffer += b;
            // An overlong frame is dropped and scanning resumes from idle.
            if (rx.RxBuffer.size() > ReceiveState::kMaxFrame) {
                rx.RxBuffer.clear();
                rx.RxState = RxIdle;
            }
        }
    }
    return frames;
}

std::optional<Reply> ExtractReply(const QByteArray& frame) {
    const qsizetype start = frame.indexOf(STX);
    if (start < 0 || start + 1 >= frame.size())
        return std::nullopt;
    Reply reply;
    reply.ReplyCommand = frame.at(start + 1);
    // A complete frame ends with ETX and the checksum byte: the data lies between.
    const qsizetype dataStart = start + 2;
    const qsizetype dataEnd = frame.size() - 2;
    // For STX 'R' ETX c (size 4), dataStart and dataEnd are both 2, so ReplyData stays empty.
    if (dataEnd > dataStart)
        reply.ReplyData = frame.mid(dataStart, dataEnd - dataStart);
    return reply;
}

} // namespace kalv::monitor
