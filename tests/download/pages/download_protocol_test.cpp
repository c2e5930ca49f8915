/*
 * Tests the download protocol on its own, with no port or socket. Each call takes a time in
 * milliseconds and returns DownloadEffects: the bytes to send, status and progress, messages, an
 * optional question and whether the run has finished. Replies are fed in as colon records built by
 * the simulator's codec, and what the protocol sends is decoded with the same codec. In serial
 * application mode a framed request goes to the running application first, and an answer of 'P'
 * '1' switches the link to the boot phase. After that come the info request, the device's firmware
 * info, the announcement, ready, blocks with their acknowledgements, END and the result.
 */
#include "download/pages/download_protocol.h"

#include "tools/sim/colon_codec.h"

#include <gtest/gtest.h>

using namespace kalv::download;
using kalv::sim::Bytes;

namespace {

// Turns a payload into the simulator's colon text record and returns its characters as bytes,
// which is the form Line() reads from the link.
std::vector<std::uint8_t> line(const Bytes& payload) {
    const std::string r = kalv::sim::encodeColonRecord(payload);
    return {r.begin(), r.end()};
}

// Builds an application frame of STX, the letter, the data, ETX and a check byte. The check byte
// is the low byte of the sum of the letter and data only, without STX or ETX. Example: 'P' (0x50)
// + '1' (0x31) = 0x81.
std::vector<std::uint8_t> frame(char letter, const std::string& data) {
    std::vector<std::uint8_t> out{0x02, std::uint8_t(letter)};
    unsigned sum = std::uint8_t(letter);
    for (unsigned char c : data) {
        out.push_back(c);
        sum += c;
    }
    out.push_back(0x03);
    // The cast keeps only the low 8 bits, so a sum above 0xFF wraps around; the checksum-0x02 case
    // depends on this.
    out.push_back(std::uint8_t(sum));
    return out;
}

// The records in what the protocol asked to send, decoded by the simulator's codec.
std::vector<Bytes> records(const DownloadEffects& fx) {
    // A new parser is made on each call, so each toSend must hold whole records; a record split
    // across two effects would not be rebuilt.
    kalv::sim::ColonLineParser parser;
    return parser.feed(std::string(fx.toSend.begin(), fx.toSend.end()));
}

// Byte i is i*7 mod 256. Because 7 is odd, all 256 bytes of image(256) differ, so a block taken
// from the wrong offset fails the byte comparison.
ImageCopy image(std::size_t size, std::uint16_t crc = 0x1234) {
    ImageCopy img;
    for (std::size_t i = 0; i < size; ++i)
        img.bytes.push_back(std::uint8_t(i * 7));
    img.crc = crc;
    return img;
}

// Marker 0x01, a code, then a 32-bit length and a 16-bit CRC, each most significant byte first.
// The device's info reply (0xA3), the protocol's announcement (0x16) and the device's request
// (0x12) all use this layout here.
Bytes firmwareInfo(std::uint8_t code, std::uint32_t length, std::uint16_t crc) {
    return {0x01,
            code,
            std::uint8_t(length >> 24),
            std::uint8_t(length >> 16),
            std::uint8_t(length >> 8),
            std::uint8_t(length),
            std::uint8_t(crc >> 8),
            std::uint8_t(crc)};
}

const Bytes kReady{0x01, 0xA6};
const Bytes kAck{0x01, 0xA7};
const Bytes kStopped{0x01, 0xA9};

// A protocol brought to the point where the first block has been queued.
struct Transfer : ::testing::Test {
    // TEST_F builds the fixture with no arguments, so every Transfer test runs over the serial
    // link with a 256-byte image whose CRC is 0x1234.
    explicit Transfer(LinkKind link = LinkKind::Serial)
        : protocol(DownloadMode::Application, link, image(256)) {}
    void SetUp() override {
        protocol.Start(now);
        // Serial application mode starts outside the boot phase. The 'P' '1' frame asks for the
        // switch, and SwitchDone reports that the link is ready for the boot phase.
        if (protocol.inBootPhase() == false) {
            DownloadEffects fx;
            for (std::uint8_t b : frame('P', "1"))
                fx = protocol.AppByte(b, now);
            ASSERT_TRUE(fx.switchToBootPhase);
            protocol.SwitchDone(now);
        }
        // Length 0 and CRC 0xFFFF differ from the image's 256 and 0x1234, so the announcement goes
        // out with no same-firmware question and ready can follow.
        protocol.Line(line(firmwareInfo(0xA3, 0, 0xFFFF)), now);
        const auto fx = protocol.Line(line(kReady), now);
        // Every Transfer test starts with the block at 0x4000 queued and waiting for its
        // acknowledgement.
        ASSERT_EQ(records(fx).size(), 1u);
    }
    DownloadEffects reply(const Bytes& payload) { return protocol.Line(line(payload), now); }

    // The time stays at 1000; the Idle calls below measure their silence from it.
    std::uint32_t now = 1000;
    DownloadProtocol protocol;
};

} // namespace

TEST(DownloadProtocol, SerialHappyPathSendsBlocksWithAddressesAndProgress) {
    DownloadProtocol p(DownloadMode::Application, LinkKind::Serial, image(256));
    auto fx = p.Start(0);
    // The start frame follows frame()'s check rule: 'P'+'Q'+'M'+'R'+'B' = 0x182, whose low byte is
    // 0x82.
    EXPECT_EQ(fx.toSend, (std::vector<std::uint8_t>{0x02, 'P', 'Q', 'M', 'R', 'B', 0x03, 0x82}));
    // Status frames streamed by the application change nothing.
    for (std::uint8_t b : frame('R', "0543005430012"))
        EXPECT_FALSE(p.AppByte(b, 0).switchToBootPhase);
    for (std::uint8_t b : frame('P', "1"))
        fx = p.AppByte(b, 0);
    EXPECT_TRUE(fx.switchToBootPhase);
    EXPECT_TRUE(fx.toSend.empty()) << "nothing before the port is open at 115200";
    fx = p.SwitchDone(0);
    // This is the info request {0x01, 0x13}. Its check byte 0xEC makes 0x01+0x13+0xEC wrap to
    // 0x100, and the END and stop records below follow the same rule.
    EXPECT_EQ(std::string(fx.toSend.begin(), fx.toSend.end()), ":0113EC\r\n");

    fx = p.Line(line(firmwareInfo(0xA3, 0x1000, 0xBEEF)), 0);
    // The announcement carries the image's own length 256 and CRC 0x1234, not the 0x1000 and
    // 0xBEEF the device reported.
    ASSERT_EQ(records(fx), (std::vector<Bytes>{firmwareInfo(0x16, 256, 0x1234)}));

    fx = p.Line(line(kReady), 0);
    EXPECT_EQ(fx.progressRange, 256);
    struct Block {
        std::uint32_t address;
        int size;
        const char* status;
    };
    // Blocks hold at most 100 bytes, and each address is 0x4000 plus its offset. So 256 bytes go
    // out as 100, 100 and 56 bytes at 0x4000, 0x4064 (+100) and 0x40C8 (+200).
    const Block blocks[] = {{0x4000, 100, "Firmware downloading... [ Size : 100 / 256 Byte ]"},
                            {0x4064, 100, "Firmware downloading... [ Size : 200 / 256 Byte ]"},
                            {0x40C8, 56, "Firmware downloading... [ Size : 256 / 256 Byte ]"}};
    const auto img = image(256);
    for (const Block& b : blocks) {
        const auto sent = records(fx);
        ASSERT_EQ(sent.size(), 1u) << b.address;
        const Bytes& r = sent[0];
        // Marker, code, four address bytes and two size bytes come before the data, so a record is
        // 8 + size bytes long.
        ASSERT_EQ(r.size(), std::size_t(8 + b.size));
        EXPECT_EQ(r[1], 0x17);
        EXPECT_EQ(std::uint32_t(r[2] << 24 | r[3] << 16 | r[4] << 8 | r[5]), b.address);
        EXPECT_EQ(r[6] << 8 | r[7], b.size);
        EXPECT_TRUE(std::equal(r.begin() + 8, r.end(), img.bytes.begin() + (b.address - 0x4000)));
        EXPECT_EQ(fx.status, b.status);
        // Progress counts a block when it is queued, not when it is acknowledged; after the first
        // block it is already 100.
        EXPECT_EQ(fx.progressPosition, int(b.address - 0x4000) + b.size);
        fx = p.Line(line(kAck), 0);
    }
    EXPECT_EQ(std::string(fx.toSend.begin(), fx.toSend.end()), ":0118E7\r\n");
    // Result byte 0 is success; the EndResults cases below show what nonzero bytes give.
    fx = p.Line(line({0x01, 0xA8, 0x00}), 0);
    EXPECT_TRUE(fx.finished);
    ASSERT_EQ(fx.messages.size(), 1u);
    EXPECT_EQ(fx.messages[0].text, "COMPLETE UPDATE.");
    EXPECT_EQ(p.outcome(), DownloadOutcome::Completed);
}

TEST(DownloadProtocol, ApplicationAnswers) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool switches;
        bool accessFail;
    };
    std::vector<std::uint8_t> badChecksum = frame('P', "1");
    // Flipping the lowest bit gives a wrong check byte on an otherwise good 'P' '1' frame.
    badChecksum.back() ^= 0x01;
    // 'P' + '1' + 0x81 = 0x102: a checksum byte of 0x02 is still the checksum.
    const Case cases[] = {
        {"P 1", frame('P', "1"), true, false},
        {"P 0", frame('P', "0"), false, true},
        {"P without data", frame('P', ""), false, true},
        {"P 1 bad checksum", badChecksum, false, true},
        {"other letter", frame('K', "1"), false, false},
        {"checksum 0x02", frame('P', std::string("1") + char(0x81)), true, false},
        {"noise then P 1",
         [] {
             // A stray 'x', a lone ETX and an unfinished STX 'R' '1' come first. The frame that
             // follows still switches, so a new STX starts a new frame and drops the unfinished
             // one.
             std::vector<std::uint8_t> v{'x', 0x03, 0x02, 'R', '1'};
             const auto f = frame('P', "1");
             v.insert(v.end(), f.begin(), f.end());
             return v;
         }(),
         true, false},
    };
    // Each case gets a new protocol. A 'P' with '0', with no data or with a bad check reports
    // "Device access Fail" without switching; another letter is ignored without a message.
    for (const Case& c : cases) {
        DownloadProtocol p(DownloadMode::Application, LinkKind::Serial, image(8));
        p.Start(0);
        bool switched = false, failed = false;
        for (std::uint8_t b : c.bytes) {
            const auto fx = p.AppByte(b, 0);
            switched = switched || fx.switchToBootPhase;
            for (const auto& m : fx.messages) {
                // The messages do not block, so the worker keeps reading and a later good answer
                // can still switch the link.
                failed = failed || m.text == "Device access Fail";
                EXPECT_FALSE(m.blocksWorker) << c.name << ": the worker goes on waiting";
            }
        }
        EXPECT_EQ(switched, c.switches) << c.name;
        EXPECT_EQ(failed, c.accessFail) << c.name;
    }
}

TEST(DownloadProtocol, SameFirmwareAsksAndNoSendsNoImage) {
    for (bool yes : {false, true}) {
        DownloadProtocol p(DownloadMode::Application, LinkKind::Lan, image(16, 0xABCD));
        p.Start(0);
        // Over LAN, Connected sends the info request at once, with no application frame exchange
        // and no speed switch.
        EXPECT_EQ(records(p.Connected(0)), (std::vector<Bytes>{{0x01, 0x13}}));
        // The device's length 16 and CRC 0xABCD equal the image's, so the protocol asks before
        // sending anything.
        auto fx = p.Line(line(firmwareInfo(0xA3, 16, 0xABCD)), 0);
        ASSERT_TRUE(fx.question);
        EXPECT_EQ(*fx.question, "Existing firmware and Now is Same!!.\nDo you want to download?");
        EXPECT_TRUE(fx.toSend.empty());
        EXPECT_TRUE(p.Idle(100000).toSend.empty()) << "no time-out while the user decides";
        fx = p.AnswerQuestion(yes, 100000);
        if (yes) {
            EXPECT_EQ(records(fx), (std::vector<Bytes>{firmwareInfo(0x16, 16, 0xABCD)}));
            EXPECT_FALSE(fx.finished);
        } else {
            // No ends the run as Declined, without a message and without announcing the image.
            EXPECT_TRUE(fx.toSend.empty());
            EXPECT_TRUE(fx.finished);
            EXPECT_TRUE(fx.messages.empty());
            EXPECT_EQ(p.outcome(), DownloadOutcome::Declined);
        }
    }
}

TEST_F(Transfer, OnlyAnExpectedWellFormedReplyAdvances) {
    // Corrupt, unexpected and short records are no acknowledgement.
    std::vector<std::uint8_t> corrupt = line(kAck);
    // Character 5 is the first digit of the check byte, after ':' and the four payload digits, so
    // changing it makes the record fail its check.
    corrupt[5] = '0';
    EXPECT_TRUE(protocol.Line(corrupt, now).toSend.empty());
    // While a block acknowledgement is awaited, a second ready, an info reply, a result and a
    // stopped record are each ignored.
    EXPECT_TRUE(reply(kReady).toSend.empty());
    EXPECT_TRUE(reply(firmwareInfo(0xA3, 0, 0)).toSend.empty());
    EXPECT_TRUE(reply({0x01, 0xA8, 0x00}).toSend.empty());
    EXPECT_TRUE(reply(kStopped).toSend.empty());
    // One block per acknowledgement, one END.
    EXPECT_EQ(records(reply(kAck)).size(), 1u);
    EXPECT_EQ(records(reply(kAck)).size(), 1u);
    EXPECT_EQ(records(reply(kAck)), (std::vector<Bytes>{{0x01, 0x18}}));
    EXPECT_TRUE(reply(kAck).toSend.empty()) << "a duplicate acknowledgement sends no second END";
    // A 0xA8 record with no result byte neither finishes the run nor queues anything.
    EXPECT_TRUE(reply({0x01, 0xA8}).toSend.empty());
    EXPECT_FALSE(reply({0x01, 0xA8}).finished) << "a result record without its result byte";
}

TEST_F(Transfer, SilenceResendsTheLastBlockThenGivesUp) {
    // The acknowledgement at time 1000 queues block two and starts the resend timer again from
    // 1000.
    const auto first = reply(kAck).toSend; // block 2 queued at `now`
    // After exactly 3000 ms nothing is resent; the silence has to be longer than the period.
    EXPECT_TRUE(protocol.Idle(now + 3000).toSend.empty());
    for (int i = 1; i <= 5; ++i) {
        // The calls fall 3001 ms apart, and each resend restarts the timer. Five resends of the
        // same bytes are allowed.
        const auto fx = protocol.Idle(now + 3001u * std::uint32_t(i));
        EXPECT_EQ(fx.toSend, first) << i;
        EXPECT_FALSE(fx.finished);
    }
    // The sixth period of silence ends the run with an error and the NoResponse outcome.
    const auto fx = protocol.Idle(now + 3001u * 6);
    EXPECT_TRUE(fx.finished);
    ASSERT_EQ(fx.messages.size(), 1u);
    EXPECT_TRUE(fx.messages[0].error);
    EXPECT_EQ(protocol.outcome(), DownloadOutcome::NoResponse);
}

TEST_F(Transfer, StopSendsOnlyTheStopRecord) {
    auto fx = protocol.Stop(now);
    // Stop queues the stop record {0x01, 0x19} at once, in the same check format.
    EXPECT_EQ(std::string(fx.toSend.begin(), fx.toSend.end()), ":0119E6\r\n");
    EXPECT_TRUE(reply(kAck).toSend.empty()) << "no further block after STOP";
    // A second Stop queues nothing more, but the Idle below still resends the first stop record.
    EXPECT_TRUE(protocol.Stop(now).toSend.empty());
    EXPECT_EQ(protocol.Idle(now + 3001).toSend, fx.toSend) << "the stop record is resent";
    fx = reply(kStopped);
    EXPECT_TRUE(fx.finished);
    // The stopped reply sets progress back to 0.
    EXPECT_EQ(fx.progressPosition, 0);
    ASSERT_EQ(fx.messages.size(), 1u);
    EXPECT_EQ(fx.messages[0].text, "STOP UPDATE!");
}

TEST_F(Transfer, EndResults) {
    struct Case {
        std::uint8_t result;
        DownloadOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {1, DownloadOutcome::NameMismatch,
         "Fail to update.. Because the device name of the firmware is different from the device "
         "name of the target."},
        {7, DownloadOutcome::DeviceFailed, "Fail to update.. The device reported result code 7."},
    };
    for (const Case& c : cases) {
        // A 4-byte image fits in one block, so the first acknowledgement queues END straight away.
        DownloadProtocol p(DownloadMode::Application, LinkKind::Lan, image(4));
        p.Start(0);
        p.Connected(0);
        p.Line(line(firmwareInfo(0xA3, 0, 0)), 0);
        p.Line(line(kReady), 0);
        EXPECT_EQ(records(p.Line(line(kAck), 0)), (std::vector<Bytes>{{0x01, 0x18}}));
        // Result 1 is the name mismatch; any other nonzero code gives the general failure text
        // with the code in it, here 7.
        const auto fx = p.Line(line({0x01, 0xA8, c.result}), 0);
        EXPECT_TRUE(fx.finished);
        ASSERT_EQ(fx.messages.size(), 1u);
        EXPECT_EQ(fx.messages[0].text, c.text);
        EXPECT_EQ(p.outcome(), c.outcome);
    }
}

TEST(DownloadProtocol, LanResendsOnlyTheInfoRequestButEveryWaitIsBounded) {
    DownloadProtocol p(DownloadMode::Application, LinkKind::Lan, image(256));
    auto fx = p.Start(0);
    EXPECT_EQ(fx.toSend.size(), 8u) << "the frame, no answer awaited";
    const auto info = p.Connected(0).toSend;
    // Over LAN the unanswered info request is resent after 3001 ms.
    EXPECT_EQ(p.Idle(3001).toSend, info);
    p.Line(line(firmwareInfo(0xA3, 0, 0)), 3001);
    EXPECT_TRUE(p.Idle(6002).toSend.empty()) << "the announcement is not resent over TCP";
    // The Idle calls run to 21007. Counting the one at 6002, six silent periods follow the
    // announcement, and the sixth ends the run with nothing resent.
    for (int i = 2; i <= 6; ++i)
        fx = p.Idle(3001u * std::uint32_t(i + 1));
    EXPECT_TRUE(fx.finished);
    EXPECT_EQ(p.outcome(), DownloadOutcome::NoResponse);
}

TEST(DownloadProtocol, SilentApplicationEndsAfterBoundedFrameResends) {
    DownloadProtocol p(DownloadMode::Application, LinkKind::Serial, image(8),
                       DownloadTiming{100, 2});
    const auto frameBytes = p.Start(0).toSend;
    EXPECT_EQ(p.Idle(101).toSend, frameBytes);
    EXPECT_EQ(p.Idle(202).toSend, frameBytes);
    EXPECT_TRUE(p.Idle(303).finished);
}

TEST(DownloadProtocol, StopBeforeTheBootLoaderRunsEndsAtOnce) {
    DownloadProtocol p(DownloadMode::Application, LinkKind::Serial, image(8));
    p.Start(0);
    // Before the boot phase there is nothing to send to the boot-loader, so Stop ends the run as
    // Stopped with no bytes.
    const auto fx = p.Stop(10);
    EXPECT_TRUE(fx.toSend.empty());
    EXPECT_TRUE(fx.finished);
    EXPECT_EQ(p.outcome(), DownloadOutcome::Stopped);
}

TEST(DownloadProtocol, DeviceRequestOnlyInBootRequestModeAndNotAfterStop) {
    const Bytes request = firmwareInfo(0x12, 0, 0);
    {
        DownloadProtocol p(DownloadMode::BootRequest, LinkKind::Lan, image(8, 0x5555));
        EXPECT_TRUE(p.Start(0).toSend.empty()) << "no frame in boot-loader-request mode";
        p.Connected(0);
        // In boot-request mode the device's 0x12 record is answered with {0x01, 0xA2, 0x01} and
        // then the announcement. When its length and CRC equal the image's, the protocol asks
        // first, and No answers {0x01, 0xA2, 0x00}.
        EXPECT_EQ(records(p.Line(line(request), 0)),
                  (std::vector<Bytes>{{0x01, 0xA2, 0x01}, firmwareInfo(0x16, 8, 0x5555)}));
    }
    {
        DownloadProtocol p(DownloadMode::BootRequest, LinkKind::Lan, image(8, 0x5555));
        p.Start(0);
        p.Connected(0);
        const auto fx = p.Line(line(firmwareInfo(0x12, 8, 0x5555)), 0);
        ASSERT_TRUE(fx.question);
        EXPECT_EQ(records(p.AnswerQuestion(false, 0)), (std::vector<Bytes>{{0x01, 0xA2, 0x00}}));
    }
    {
        DownloadProtocol p(DownloadMode::Application, LinkKind::Lan, image(8));
        p.Start(0);
        p.Connected(0);
        EXPECT_TRUE(p.Line(line(request), 0).toSend.empty()) << "ignored in application mode";
    }
    {
        DownloadProtocol p(DownloadMode::BootRequest, LinkKind::Lan, image(8));
        p.Start(0);
        p.Connected(0);
        p.Stop(0);
        EXPECT_TRUE(p.Line(line(request), 0).toSend.empty()) << "nothing starts after STOP";
    }
}

TEST(DownloadProtocol, ShortFirmwareInfoIsDropped) {
    DownloadProtocol p(DownloadMode::Application, LinkKind::Lan, image(8));
    p.Start(0);
    p.Connected(0);
    // Only two of the four length bytes arrive, so the record is dropped; the full record that
    // follows is still answered.
    EXPECT_TRUE(p.Line(line({0x01, 0xA3, 0x00, 0x00}), 0).toSend.empty());
    EXPECT_EQ(records(p.Line(line(firmwareInfo(0xA3, 0, 0)), 0)).size(), 1u);
}

TEST(DownloadProtocol, LinkLossEndsWithAMessageOnce) {
    DownloadProtocol p(DownloadMode::Application, LinkKind::Lan, image(8));
    p.Start(0);
    p.Connected(0);
    auto fx = p.LinkLost();
    EXPECT_TRUE(fx.finished);
    ASSERT_EQ(fx.messages.size(), 1u);
    EXPECT_TRUE(fx.messages[0].error);
    // A second LinkLost adds no message.
    EXPECT_TRUE(p.LinkLost().messages.empty());
    EXPECT_EQ(p.outcome(), DownloadOutcome::LinkLost);
}

TEST_F(Transfer, StopRecordQueuedByThePageIsNotQueuedTwiceButIsResent) {
    // With false, Stop returns no bytes, but the protocol acts as if the stop record were sent.
    // Acknowledgements queue nothing more, and silence resends the stop record.
    const auto fx = protocol.Stop(now, false);
    EXPECT_TRUE(fx.toSend.empty());
    EXPECT_TRUE(reply(kAck).toSend.empty());
    const auto resent = protocol.Idle(now + 3001).toSend;
    EXPECT_EQ(std::string(resent.begin(), resent.end()), ":0119E6\r\n");
    EXPECT_TRUE(reply(kStopped).finished);
}

TEST_F(Transfer, ResultOfAnEndAlreadySentCountsAfterStop) {
    reply(kAck);
    reply(kAck);
    // END is already out before Stop, so the result that follows still counts as Completed, and a
    // later stopped reply adds no message.
    EXPECT_EQ(records(reply(kAck)), (std::vector<Bytes>{{0x01, 0x18}}));
    protocol.Stop(now);
    const auto fx = reply({0x01, 0xA8, 0x00});
    EXPECT_TRUE(fx.finished);
    EXPECT_EQ(protocol.outcome(), DownloadOutcome::Completed);
    EXPECT_TRUE(reply(kStopped).messages.empty());
}
