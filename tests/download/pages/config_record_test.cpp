// The environment configuration record: built from the page's controls,
// read back into them, and the description in code page 949.
#include "download/pages/config_controls.h"
#include "download/pages/config_record.h"
#include "download/pages/description_text.h"

#include "download/link/colon_record.h"
#include "tests/download/pages/config_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kalv::download;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sizes the buffer with RecordLength, then trims it to the count EncodeRecord reports having
// written.
std::string recordLine(const Bytes& payload) {
    std::string line(RecordLength(payload.size()), '\0');
    line.resize(EncodeRecord(payload.data(), payload.size(), line.data(), line.size()));
    return line;
}

Bytes bytesOf(const QByteArray& a) {
    return Bytes(a.begin(), a.end());
}

// The record that the given description bytes start (everything else zero).
Bytes recordWithDescription(const Bytes& description) {
    // The first byte holds the description length, cut to 8 bits by the cast, so descriptions
    // passed here stay under 256 bytes.
    Bytes record{std::uint8_t(description.size())};
    record.reserve(description.size() + kConfigFixedBytes);
    record.insert(record.end(), description.begin(), description.end());
    // The fixed fields follow as zeros, so the record is the description plus kConfigFixedBytes
    // bytes, the length byte included.
    record.resize(record.size() + kConfigFixedBytes - 1, 0);
    return record;
}

TEST(ConfigRecord, EmptyControlsGiveThe55ByteRecordAndItsWriteLine) {
    const Bytes record = BuildConfigRecord({});
    // Empty fields give 55 zero bytes: no description bytes and every fixed field zero.
    EXPECT_EQ(record, Bytes(55, 0));
    const std::string line = recordLine(ConfigWritePayload(record));
    // The line is ':' then the payload in hex: 01 23, the length 0x0037 = 55, 110 zero digits for
    // the record, and the checksum A5, which is 0x100 minus 0x01+0x23+0x00+0x37 = 0x5B.
    EXPECT_EQ(line, ":01230037" + std::string(110, '0') + "A5\r\n");
    // 123 = 1 colon + 8 header digits + 110 record digits + 2 checksum digits + CR LF.
    EXPECT_EQ(line.size(), 123u);
}

TEST(ConfigRecord, EveryFieldLandsAtItsOffsetBigEndian) {
    ConfigFields f;
    f.description = "AB";
    f.dhcp = true;
    // The six MAC texts cover plain hex, a 0x prefix, a value over 8 bits, junk and empty; the
    // expected bytes show 0x1FF as 0xFF and both junk and empty as 0.
    f.mac = {"00", "1A", "0x1A", "1FF", "zz", ""};
    f.ipAddress = 0xC0A80064;
    f.subnetMask = 0xFFFFFF00;
    f.gateway = 0xC0A80001;
    f.notifyServer = 0x0A000001;
    f.period = "70000";
    f.smsServer = 0x0A000002;
    f.managers[0] = {0x0A000003, true, false, false};
    f.managers[1] = {0x0A000004, false, true, false};
    f.managers[4] = {0x0A000007, true, true, true};
    const Bytes r = BuildConfigRecord(f);
    // 57 = the 55 fixed bytes plus the two description bytes.
    ASSERT_EQ(r.size(), 57u);
    // The layout is: length, text, DHCP flag, 6 MAC bytes, then address, mask, gateway and notify
    // server as 4 big-endian bytes each, 2 period bytes, the SMS server, and 5 managers of 4
    // address bytes plus a rights byte (GET 1, SET 2, TRAP 4).
    const Bytes expected{2,    'A',  'B',  1,    0x00, 0x1A, 0x1A, 0xFF, 0x00, 0x00, // MAC
                         0xC0, 0xA8, 0x00, 0x64, 0xFF, 0xFF, 0xFF, 0x00,             //
                         0xC0, 0xA8, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x01,             //
                         0x11, 0x70,             // 70000 & 0xFFFF = 4464
                         0x0A, 0x00, 0x00, 0x02, //
                         0x0A, 0x00, 0x00, 0x03, 1,    0x0A, 0x00, 0x00, 0x04, 2, //
                         0,    0,    0,    0,    0,    0,    0,    0,    0,    0, //
                         0x0A, 0x00, 0x00, 0x07, 7};
    EXPECT_EQ(r, expected);
}

TEST(ConfigRecord, NumbersAreReadByTheSharedParserAndCutToTheirFields) {
    struct Case {
        const char* mac;
        std::uint8_t byte;
    };
    // A leading blank is skipped, and a text that does not start with a hex digit gives 0.
    for (const Case c : {Case{"1A", 0x1A}, Case{"0x1A", 0x1A}, Case{" 1a", 0x1A}, Case{"1FF", 0xFF},
                         Case{"", 0}, Case{"xyz", 0}, Case{"G1", 0}}) {
        ConfigFields f;
        f.mac[0] = c.mac;
        EXPECT_EQ(BuildConfigRecord(f)[2], c.byte) << c.mac;
    }
    struct Period {
        const char* text;
        std::uint16_t value;
    };
    // "30s" keeps its leading digits (30), 70000 keeps its low 16 bits, and a text past the
    // parser's range gives 0xFFFF instead of its low bits.
    for (const Period p : {Period{"70000", 4464}, Period{"", 0}, Period{"65535", 65535},
                           Period{"30s", 30}, Period{"99999999999", 0xFFFF}}) {
        ConfigFields f;
        f.period = p.text;
        const Bytes r = BuildConfigRecord(f);
        // With an empty description the period sits at bytes 24 and 25, high byte first.
        EXPECT_EQ(r[24] << 8 | r[25], p.value) << p.text;
    }
}

TEST(ConfigRecord, ReadingShowsEveryFieldAndOnlyTheRightsBits) {
    ConfigFields f = kalv::test::SampleConfig();
    // GET and TRAP without SET, so the rights byte is 1 | 4 = 5.
    f.managers[2] = {0x0A000005, true, false, true};
    Bytes record = BuildConfigRecord(f);
    const auto back = ParseConfigRecord(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, f);

    // Rights byte 0xFF: only GET, SET and TRAP count, and a rewrite sends 7.
    record[record.size() - 1] = 0xFF;
    const auto all = ParseConfigRecord(record);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->managers[4].get && all->managers[4].set && all->managers[4].trap);
    // Only the GET, SET and TRAP bits come back from 0xFF, so the rewrite sends 1 | 2 | 4 = 7.
    EXPECT_EQ(BuildConfigRecord(*all).back(), 7);
}

TEST(ConfigRecord, DhcpTickedStillWritesTheAddresses) {
    ConfigFields f;
    f.dhcp = true;
    f.ipAddress = 0x01020304;
    const Bytes r = BuildConfigRecord(f);
    // With an empty description byte 1 is the DHCP flag.
    EXPECT_EQ(r[1], 1);
    // Bytes 8 to 11 are the device address, written even with DHCP on.
    EXPECT_EQ(Bytes(r.begin() + 8, r.begin() + 12), (Bytes{1, 2, 3, 4}));
}

TEST(ConfigRecord, ALongDescriptionIsReadWholeAndWrittenBackCutTo40Bytes) {
    // 200 bytes still fits the record's one-byte length.
    const Bytes description(200, 'x');
    const auto f = ParseConfigRecord(recordWithDescription(description));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->description, QString(200, 'x'));
    const Bytes rewritten = BuildConfigRecord(*f);
    // The rewrite keeps 40 description bytes, so the record is 40 + 55 = 95 bytes.
    EXPECT_EQ(rewritten[0], 40);
    EXPECT_EQ(rewritten.size(), 95u);
}

TEST(ConfigRecord, ARecordShorterThanItsFieldsIsRefused) {
    EXPECT_FALSE(ParseConfigRecord({}));
    // 54 bytes are one short of the 55 that an empty description needs.
    EXPECT_FALSE(ParseConfigRecord(Bytes(54, 0)));
    Bytes withText = recordWithDescription(Bytes(10, 'a'));
    EXPECT_TRUE(ParseConfigRecord(withText));
    // The length byte still announces 10 description bytes, so removing one trailing byte leaves
    // the fixed fields short.
    withText.pop_back();
    EXPECT_FALSE(ParseConfigRecord(withText));
}

TEST(DescriptionText, KoreanGoesToCodePage949AndBack) {
    const QString text = QStringLiteral("장비 설명 A1");
    const QByteArray encoded = EncodeDescription(text);
    // Each Korean character takes two bytes and the blank, 'A' and '1' one byte each: 4 × 2 + 4 =
    // 12 bytes.
    EXPECT_EQ(encoded.toHex(' ').toStdString(), "c0 e5 ba f1 20 bc b3 b8 ed 20 41 31");
    EXPECT_EQ(DecodeDescription(bytesOf(encoded)), text);
    // A character of the extended set (beyond the older national table).
    EXPECT_EQ(DecodeDescription(Bytes{0x81, 0x41}), QStringLiteral("갂"));
}

TEST(DescriptionText, ACutNeverSplitsADoubleByteCharacter) {
    // 39 ASCII bytes and a Korean character: the character does not fit.
    const QString text = QString(39, 'a') + QStringLiteral("한");
    // 39 + 2 = 41 bytes would pass the 40-byte cut, so the whole character is dropped and 39
    // remain.
    EXPECT_EQ(EncodeDescription(text).size(), 39);
    // 38 + 2 = 40 bytes fit exactly.
    EXPECT_EQ(EncodeDescription(QString(38, 'a') + QStringLiteral("한")).size(), 40);
    // 25 two-byte characters are 50 bytes; only 20 characters, 40 bytes, are kept.
    EXPECT_EQ(EncodeDescription(QString(25, QChar(u'한'))).size(), 40);
    EXPECT_EQ(EncodeDescription(QString(50, 'a')).size(), 40);
    // A character the code page lacks is written as '?'.
    EXPECT_EQ(EncodeDescription(QStringLiteral("☃")), QByteArray("?"));
}

TEST(DescriptionText, BytesThatAreNotCodePage949SurviveARoundTrip) {
    const std::vector<Bytes> cases = {
        {0xFF, 0x41, 0x80},            // no character starts with these
        {'a', 0xC7, 0xD1, 0xC7},       // half a character at the end
        {0xC7},                        // only half a character
        {0x80, 0x80, 0xC9, 0x00, 'z'}, // lead byte before a zero
        {0xA1, 0xA1, 0xFE, 0xFE, 0x81, 0x41},
    };
    // Decoding must keep bytes that form no character in a form that encodes back to the same
    // bytes.
    for (const Bytes& raw : cases) {
        const QString text = DecodeDescription(raw);
        // Called with 255 so that the round trip is not cut at the 40 bytes the one-argument call
        // keeps.
        EXPECT_EQ(bytesOf(EncodeDescription(text, 255)), raw) << text.toStdString();
        // Through the whole record too.
        const auto f = ParseConfigRecord(recordWithDescription(raw));
        ASSERT_TRUE(f);
        // These descriptions are at most 6 bytes, so the whole record comes back byte for byte.
        EXPECT_EQ(BuildConfigRecord(*f), recordWithDescription(raw));
    }
}

TEST(ConfigVersion, TextAndQuestion) {
    // Each of the four bytes is shown in decimal after a 'v', 255 included.
    EXPECT_EQ(FormatVersion({{1, 2, 0, 255}}), "v1.2.0.255");
    EXPECT_EQ(VersionQuestion({{1, 2, 0, 0}}),
              QStringLiteral("연결된 보드의 펌웨어 버전은 v1.2.0.0 입니다.\n"
                             "KALV_2730C_Download가 지원하는 버전은 v1.0.0.0입니다.\n"
                             "계속하시겠습니까?"));
}

} // namespace

namespace {

TEST(ConfigControls, TextsOfTheControlsReadBackAsTheSameValues) {
    ConfigFields f;
    f.description = QStringLiteral("장비 A");
    f.dhcp = true;
    f.mac = {"00", "1A", "2B", "3C", "4D", "5E"};
    f.ipAddress = 0xC0A80064;
    f.gateway = 0xC0A80001;
    f.period = "60";
    f.managers[3] = {0x0A000001, false, true, true};
    const ControlTexts texts = ConfigControlTexts(f);
    // The map keeps one entry per name, so equal sizes prove no name appears twice.
    std::map<QString, QString> page(texts.begin(), texts.end());
    EXPECT_EQ(page.size(), texts.size()); // every name once
    EXPECT_EQ(page["ipAddress"], "192.168.0.100");
    EXPECT_EQ(page["chkDhcp"], "1");
    // Control names number the managers from 1, so managers[3] is shown on the controls with
    // suffix 4.
    EXPECT_EQ(page["chkSet4"], "1");
    EXPECT_EQ(page["chkGet4"], "0");
    // Reading the texts back through the same names must give the original fields, the Korean
    // description included.
    EXPECT_EQ(ConfigFromControls([&](const QString& name) { return page[name]; }), f);
}

TEST(ConfigControls, ClearedPageShowsNoValuesAndZeroAddresses) {
    const ControlTexts texts = ClearedControlTexts();
    std::map<QString, QString> page(texts.begin(), texts.end());
    EXPECT_EQ(page.at("editVersion"), "");
    EXPECT_EQ(page.at("editMac6"), "");
    EXPECT_EQ(page.at("editSendPeriod"), "");
    EXPECT_EQ(page.at("ipManager5"), "0.0.0.0");
    EXPECT_EQ(page.at("chkTrap5"), "0");
    // The cleared texts hold one name more than the record's control list.
    EXPECT_EQ(texts.size(), ConfigControlNames().size() + 1);
}

} // namespace
