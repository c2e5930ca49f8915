/*
 * Tests the link's byte helpers and its colon-record format in both directions. Outgoing data goes
 * through EncodeRecord, which writes ':', two hex digits per payload byte, a checksum byte and CR
 * LF, and through TxRing, which queues whole records for a drainer. Incoming bytes go through
 * LineAssembly, which cuts a stream into candidate lines, ParseRecord, which checks and decodes
 * one line, and RecordDispatch, which routes a record to a handler by its command byte. The local
 * helpers encode to a string, view a string as bytes, drain a ring and feed a stream in chosen
 * chunk sizes.
 */
#include "download/link/byte_helpers.h"
#include "download/link/colon_record.h"
#include "download/link/line_assembly.h"
#include "download/link/record_parser.h"
#include "download/link/tx_ring.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace kalv::download;

namespace {

// The returned count is used as the length, so a record that does not fit the kRecordBufferSize
// buffer gives an empty string.
std::string encode(std::vector<std::uint8_t> payload) {
    char out[kRecordBufferSize];
    const std::size_t n = EncodeRecord(payload.data(), payload.size(), out, sizeof out);
    return std::string(out, n);
}

std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One Drain takes at most kRecordBufferSize bytes, so a fuller ring needs more calls, as the
// two-writer test makes in a loop.
std::string drainAll(TxRing& ring) {
    std::uint8_t batch[kRecordBufferSize];
    const std::size_t n = ring.Drain(batch, sizeof batch);
    return std::string(reinterpret_cast<const char*>(batch), n);
}

// Feeds the stream in chunks of the given sizes (the last size repeats).
std::vector<std::string> assemble(const std::string& stream, std::vector<std::size_t> chunks) {
    LineAssembly assembly;
    std::vector<std::string> lines;
    std::size_t at = 0, k = 0;
    while (at < stream.size()) {
        // Chunk k takes the k-th size, and every later chunk the last size, cut short at the
        // stream's end: sizes {16, 1} give 16 bytes, then one byte at a time.
        const std::size_t size =
            std::min(chunks[std::min(k++, chunks.size() - 1)], stream.size() - at);
        // Lines come through the callback as they complete, possibly several from one chunk or one
        // spread over many.
        assembly.Feed(asBytes(stream).subspan(at, size), [&](std::span<const std::uint8_t> line) {
            lines.emplace_back(reinterpret_cast<const char*>(line.data()), line.size());
        });
        at += size;
    }
    return lines;
}

} // namespace

TEST(ByteHelpers, HexDigitsAndBigEndianFields) {
    // Upper-case letters decode as their code minus 55, so 'A' is 10 and 'G' is 16.
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('b'), 11);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('G'), 'G' - 55); // not checked: decodes by the rule
    EXPECT_EQ(HexToByte("a5"), 0xA5);
    EXPECT_EQ(HexToByte("A5"), 0xA5);
    EXPECT_EQ(HexToU16("12aB"), 0x12AB);
    EXPECT_EQ(HexToU32("DEADbeef"), 0xDEADBEEFu);
    EXPECT_EQ(HexToU16W(u"C0fe"), 0xC0FE);
    EXPECT_EQ(HexToU24W(u"123456"), 0x123456u);
    EXPECT_EQ(HexToU32W(u"0001C000"), 0x1C000u);
    // Only the low nibble is converted: 0xAB gives 'B'.
    EXPECT_EQ(NibbleToHexChar(0xAB), 'B');

    std::uint8_t b[4] = {};
    // Big-endian: the most significant byte is written first.
    WriteU32BE(b, 0x01020304);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[3], 4);
    EXPECT_EQ(ReadU32BE(b), 0x01020304u);
    WriteU24BE(b, 0xFFABCDEF); // only the low 24 bits
    EXPECT_EQ(ReadU24BE(b), 0xABCDEFu);
    // Likewise only the low 16 bits are written.
    WriteU16BE(b, 0x1234FFFF);
    EXPECT_EQ(ReadU16BE(b), 0xFFFF);
}

TEST(ColonRecord, EncodesPayloadChecksumAndLineEnd) {
    // The checksum is the two's complement of the byte sum's low byte: 0x01 + 0x13 = 0x14 gives
    // 0xEC, 0x01 + 0x30 = 0x31 gives 0xCF, and 0x01 + 0x05 + 0xFA = 0x100 has low byte 0, giving
    // 00.
    EXPECT_EQ(encode({0x01, 0x13}), ":0113EC\r\n");
    EXPECT_EQ(encode({0x01, 0x30}), ":0130CF\r\n");
    // Bytes below 0x10 keep their leading zero; a zero sum gives checksum 00.
    EXPECT_EQ(encode({0x01, 0x05, 0xFA}), ":0105FA00\r\n");
    // 0x01 + 0x0E = 0x0F gives 0xF1.
    EXPECT_EQ(encode({0x01, 0x0E}), ":010EF1\r\n");
    // An empty payload sums to 0 and so gives checksum 0.
    EXPECT_EQ(CalcRecordChecksum(nullptr, 0), 0x00);
}

TEST(ColonRecord, DataBlockOfHundredBytesIs221Characters) {
    // 108 bytes give one colon, 216 digits, 2 checksum digits and CR LF: 221 characters.
    std::vector<std::uint8_t> payload(108, 0x5A);
    EXPECT_EQ(RecordLength(payload.size()), 221u);
    const std::string record = encode(payload);
    EXPECT_EQ(record.size(), 221u);
    // One character short of the record, the encoder returns 0.
    char small[220];
    EXPECT_EQ(EncodeRecord(payload.data(), payload.size(), small, sizeof small), 0u);
}

TEST(TxRing, QueuesRecordsAndDrainsThemInOrderAcrossTheEnd) {
    TxRing ring;
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.FreeSpace(), 2047u);
    // Move the indexes close to the end so that the next record wraps.
    const std::vector<std::uint8_t> filler(2040, 'x');
    // Queuing and draining 2040 bytes leaves the ring empty with its indexes 2040 along.
    ASSERT_TRUE(ring.PutTxBytes(filler.data(), filler.size()));
    EXPECT_EQ(drainAll(ring).size(), 2040u);

    const std::uint8_t a[] = {0x01, 0x13};
    const std::uint8_t b[] = {0x01, 0x30};
    // Two 9-character records and one byte queued together come out in order, the wrap unseen by
    // the drainer.
    ASSERT_TRUE(ring.SendRecord(a, 2));
    ASSERT_TRUE(ring.SendRecord(b, 2));
    EXPECT_TRUE(ring.PutTxByte('!'));
    EXPECT_EQ(drainAll(ring), ":0113EC\r\n:0130CF\r\n!");
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(TxRing, RefusesWhatDoesNotFitAndQueuesNothingOfIt) {
    TxRing ring;
    const std::vector<std::uint8_t> filler(2047 - 8, 'x');
    ASSERT_TRUE(ring.PutTxBytes(filler.data(), filler.size()));
    const std::uint8_t rec[] = {0x01, 0x13}; // 9 characters, 8 free
    // A refused record queues none of its characters: the free space is still 8.
    EXPECT_FALSE(ring.SendRecord(rec, 2));
    EXPECT_EQ(ring.FreeSpace(), 8u);
    const std::uint8_t frame[8] = {2, 'P', 'Q', 'M', 'R', 'B', 3, 0};
    // Eight raw bytes fill the ring exactly, after which even one more byte is refused.
    EXPECT_TRUE(ring.PutTxBytes(frame, 8));
    EXPECT_FALSE(ring.PutTxByte(0));
    EXPECT_EQ(drainAll(ring).size(), 2047u);
    // Reset empties the ring without draining it.
    ring.Reset();
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.FreeSpace(), 2047u);
}

TEST(TxRing, RecordsOfTwoWritersNeverInterleaveWhileDrained) {
    TxRing ring;
    constexpr int kRecords = 3000;
    auto writer = [&](std::uint8_t code) {
        // Each writer retries a full ring by yielding, so each queues exactly 3000 records.
        std::vector<std::uint8_t> payload(40, code);
        payload[0] = DEVICE_ADDRESS;
        payload[1] = code;
        for (int i = 0; i < kRecords;)
            if (ring.SendRecord(payload.data(), payload.size()))
                ++i;
            else
                std::this_thread::yield();
    };
    std::string received;
    std::atomic<bool> done{false};
    // The drainer stops only once the writers are done and the ring is empty, so no tail is lost;
    // done is set after both joins.
    std::thread drain([&] {
        while (!done || !ring.IsEmpty())
            received += drainAll(ring);
    });
    std::thread w1(writer, 0x17), w2(writer, 0x19);
    w1.join();
    w2.join();
    done = true;
    drain.join();

    // The expected records put 1 at index 0, so they match only if DEVICE_ADDRESS is 1; each is 1
    // + 80 + 2 + 2 = 85 characters.
    const std::string rec17 = encode([] {
        std::vector<std::uint8_t> p(40, 0x17);
        p[0] = 1;
        return p;
    }());
    const std::string rec19 = encode([] {
        std::vector<std::uint8_t> p(40, 0x19);
        p[0] = 1;
        return p;
    }());
    ASSERT_EQ(received.size(), 2 * kRecords * rec17.size());
    int n17 = 0, n19 = 0;
    // Every 85-character slice must be a whole record of one writer; any interleaving would make
    // some slice match neither.
    for (std::size_t at = 0; at < received.size(); at += rec17.size()) {
        const std::string one = received.substr(at, rec17.size());
        n17 += one == rec17;
        n19 += one == rec19;
        ASSERT_TRUE(one == rec17 || one == rec19) << "at " << at << ": " << one;
    }
    EXPECT_EQ(n17, kRecords);
    EXPECT_EQ(n19, kRecords);
}

TEST(LineAssembly, AnyChunkingOfOneStreamGivesTheSameLines) {
    // The stream holds garbage before the first ':', a second ':' that restarts a line, and a
    // stray LF and CR between records.
    const std::string stream = "garbage\r\n:0113EC\r\n noise :01:0130CF\r\n\n\r:0105FA00\r\n";
    const std::vector<std::string> expected = {":0113EC\r\n", ":0130CF\r\n", ":0105FA00\r\n"};
    const std::vector<std::vector<std::size_t>> chunkings = {
        {1}, {2}, {3}, {7}, {stream.size()}, {16, 1} /* CR | LF split */, {17, 1}, {5, 11, 2}};
    for (const auto& chunks : chunkings)
        EXPECT_EQ(assemble(stream, chunks), expected) << "first chunk " << chunks.front();
}

TEST(LineAssembly, DropsLinesWithForeignCharacters) {
    struct Case {
        const char* stream;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {":01\r13EC\r\n:0130CF\r\n", {":0130CF\r\n"}}, // lone CR inside
        {":01\n13EC\r\n:0130CF\r\n", {":0130CF\r\n"}}, // lone LF inside
        {":01G3EC\r\n:0130CF\r\n", {":0130CF\r\n"}},   // not a hex digit
        {":01 13EC\r\n", {}},                          // blank inside
        {":0113EC\r\r\n", {}},                         // CR twice
        {":0113ec\r\n", {":0113ec\r\n"}},              // lower case is hex
        {":01G:0113EC\r\n", {":0113EC\r\n"}},          // ':' after a drop reopens
        {":0113EC\r\n0130CF\r\n", {":0113EC\r\n"}},    // no ':' no line
    };
    // Fed one byte at a time, so each rule is met at every byte boundary.
    for (const auto& c : cases)
        EXPECT_EQ(assemble(c.stream, {1}), c.lines) << c.stream;
}

TEST(LineAssembly, LineLimitIs2048BytesWithItsLf) {
    // ':' plus 2045 digits plus CR LF is exactly 2048 bytes and is kept; one digit more makes 2049
    // and the line is dropped.
    const std::string exact = ":" + std::string(2045, 'A') + "\r\n";
    ASSERT_EQ(exact.size(), 2048u);
    EXPECT_EQ(assemble(exact, {100}), std::vector<std::string>{exact});

    const std::string tooLong = ":" + std::string(2046, 'A') + "\r\n";
    // The bytes after the dropped line, up to the next ':', are ignored.
    EXPECT_EQ(assemble(tooLong + "0113EC\r\n:0130CF\r\n", {100}),
              std::vector<std::string>{":0130CF\r\n"});
}

TEST(RecordParser, DecodesPayloadAndChecksumOrDrops) {
    std::uint8_t out[kRecordBufferSize];
    auto parse = [&](const std::string& line) { return ParseRecord(asBytes(line), out, 2048); };
    // The count includes the checksum byte: 01 13 EC decode to 3 bytes.
    ASSERT_EQ(parse(":0113EC\r\n"), 3u);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x13);
    EXPECT_EQ(out[2], 0xEC);
    EXPECT_EQ(parse(":0113ec\r\n"), 3u);

    struct Drop {
        const char* line;
        const char* why;
    };
    // ":01FF" decodes to only 2 bytes, fewer than the three required.
    const Drop drops[] = {
        {":0113ED\r\n", "wrong checksum"},
        {":01FF\r\n", "fewer than 3 bytes"},
        {":0113EC5\r\n", "odd number of digits"},
        {"00113EC\r\n", "no leading colon"},
        {":0113EC\n\n", "no CR LF"},
        {":01G3EC\r\n", "not a hex digit"},
        {"", "empty"},
    };
    for (const auto& d : drops)
        EXPECT_EQ(parse(d.line), 0u) << d.why;
    // Three decoded bytes do not fit an output of 2, so the line is refused.
    EXPECT_EQ(ParseRecord(asBytes(":0113EC\r\n"), out, 2), 0u) << "beyond capacity";
}

TEST(RecordParser, DispatchesByCommandCodeWhateverTheAddress) {
    RecordDispatch dispatch;
    std::vector<std::pair<std::uint8_t, std::size_t>> calls;
    // The handler is keyed by the second byte, the command code; the first byte is passed on
    // whatever its value.
    dispatch.setHandler(
        0xA7, [&](const std::uint8_t* data, std::size_t n) { calls.emplace_back(data[0], n); });
    // The count given to the handler includes the checksum: 2 payload bytes give 3, 3 give 4.
    EXPECT_TRUE(dispatch.HandleRecord(asBytes(encode({0x01, 0xA7}))));
    EXPECT_TRUE(dispatch.HandleRecord(asBytes(encode({0x7E, 0xA7, 0x00}))));
    EXPECT_FALSE(dispatch.HandleRecord(asBytes(encode({0x01, 0xA8, 0x00})))); // no handler
    // 0x01 + 0xA7 = 0xA8 needs checksum 0x58, so 57 fails and the handler is not called.
    EXPECT_FALSE(dispatch.HandleRecord(asBytes(std::string(":01A757\r\n")))); // bad checksum
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(std::uint8_t(0x01), std::size_t(3)));
    EXPECT_EQ(calls[1], std::make_pair(std::uint8_t(0x7E), std::size_t(4)));
}
