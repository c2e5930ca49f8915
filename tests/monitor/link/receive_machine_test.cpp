/*
 * Checks the receive path. receiveChunk keeps its place in a ReceiveState across calls and returns
 * each whole frame it finds in a chunk, and ExtractReply splits a frame into its command letter
 * and data. A frame is 0x02, then the letter and data, then 0x03 and a checksum byte: the low byte
 * of the sum of letter and data. 'O' (0x4F) plus '1' (0x31) gives 0x80, so the same frame ending
 * in 0x81 is dropped. The tests cover frames split over chunks, several frames in one chunk,
 * noise, overflow and reset.
 */
#include "monitor/link/receive_machine.h"
#include "monitor/link/serial_frame.h"
#include "tests/support/bytes.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

using kalv::test::bytes;

// Feeds the chunks in order and returns the replies "letter:data" delivered.
std::vector<std::string> deliver(const std::vector<QByteArray>& chunks) {
    ReceiveState rx;
    std::vector<std::string> out;
    for (const auto& chunk : chunks)
        for (const auto& frame : receiveChunk(rx, chunk)) {
            // A frame that ExtractReply cannot split is recorded as "?".
            const auto reply = ExtractReply(frame);
            out.push_back(reply ? std::string(1, reply->ReplyCommand) + ":" +
                                      reply->ReplyData.toStdString()
                                : "?");
        }
    return out;
}

const QByteArray O1 = SerialFrame("O1");
const QByteArray R = SerialFrame("R12345");

} // namespace

TEST(ReceiveMachine, ChunkingsTable) {
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        std::vector<std::string> expected;
    };
    // A 0x02 inside a frame already started is kept as data and does not start a new frame. An
    // empty frame sums to checksum 0 and is delivered, and ExtractReply then reads its 0x03 as the
    // letter, with empty data.
    const Case cases[] = {
        {"whole frame", {O1}, {"O:1"}},
        {"bad checksum discarded", {bytes({0x02, 'O', '1', 0x03, 0x81})}, {}},
        {"split in three", {bytes({0x02, 'O'}), bytes({'1', 0x03}), bytes({0x80})}, {"O:1"}},
        {"byte by byte",
         [] {
             std::vector<QByteArray> v;
             for (char c : O1)
                 v.push_back(QByteArray(1, c));
             return v;
         }(),
         {"O:1"}},
        {"two frames in one chunk", {O1 + R}, {"O:1", "R:12345"}},
        {"second frame split over chunks", {O1 + R.left(3), R.mid(3)}, {"O:1", "R:12345"}},
        {"garbage, bad frame, good frame",
         {QByteArray("xx\x01") + bytes({0x02, 'O', '1', 0x03, 0x00}) + O1},
         {"O:1"}},
        {"stx inside data kept",
         {SerialFrame(bytes({'R', 'a', 0x02, 'b'}))},
         {"R:a\x02"
          "b"}},
        {"noise before a frame ignored", {QByteArray("\x03\x03zz") + O1}, {"O:1"}},
        {"no letter passes the checksum", {bytes({0x02, 0x03, 0x00})}, {"\x03:"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deliver(c.chunks), c.expected) << c.name;
}

TEST(ReceiveMachine, ChecksumBytesThatLookLikeControlCharacters) {
    // 'A' + 0xC1 = 0x102 -> checksum 0x02; 'A' + 0xC2 = 0x103 -> checksum 0x03.
    for (unsigned char data : {0xC1, 0xC2}) {
        const QByteArray frame = SerialFrame(QByteArray("A") + char(data));
        // The checksum byte here is 0x02 or 0x03. It must be read as the checksum, not as a start
        // or end mark, for the next frame to arrive as well.
        ASSERT_TRUE(frame.back() == 0x02 || frame.back() == 0x03);
        EXPECT_EQ(deliver({frame, O1}).size(), 2u);
    }
}

TEST(ReceiveMachine, OverflowReturnsToIdleAndFindsTheNextFrame) {
    // A frame that runs past kMaxFrame is dropped and the receiver goes back to looking for 0x02,
    // so the frame after it still arrives.
    QByteArray runaway = bytes({0x02, 'R'}) + QByteArray(ReceiveState::kMaxFrame + 10, '7');
    EXPECT_EQ(deliver({runaway, O1}), std::vector<std::string>{"O:1"});
    // A frame just under the bound is still delivered whole.
    const QByteArray data(ReceiveState::kMaxFrame - 2, '5');
    const auto out = deliver({SerialFrame("R" + data)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "R:" + data.toStdString());
}

TEST(ReceiveMachine, ReplyDataIsExactlyTheFrameData) {
    const QByteArray data(300, '9');
    const auto reply = ExtractReply(SerialFrame("R" + data));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ReplyCommand, 'R');
    EXPECT_EQ(reply->ReplyData, data);
    EXPECT_FALSE(ExtractReply("no stx here"));
}

TEST(ReceiveMachine, ResetKeepsNothingPending) {
    ReceiveState rx;
    // The chunk stops inside the frame, before its 0x03 and checksum.
    receiveChunk(rx, bytes({0x02, 'O', '1'}));
    EXPECT_EQ(rx.RxState, RxInFrame);
    rx.resetReceive();
    // The stale half frame is dropped at the next STX.
    EXPECT_EQ(receiveChunk(rx, O1).size(), 1u);
}
