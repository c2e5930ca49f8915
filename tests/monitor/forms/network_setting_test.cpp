// The network and SNMP form's logic: pre-fill from what the controller
// reported, the octet and mask fields, the community texts, Default from the
// settings, and the refusals of values that would shift the fixed fields.
#include "monitor/forms/network_setting.h"

#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <variant>
#include <vector>

using namespace kalv::monitor;

namespace {

// readNetworkDefaults asks for each setting by name along with its built-in fallback; the map
// answers with the override or the fallback, so an empty map gives the built-in values.
NetworkDefaults factoryDefaults(const QMap<QString, QString>& overrides = {}) {
    return readNetworkDefaults([&overrides](const QString& name, const QString& fallback) {
        return overrides.value(name, fallback);
    });
}

// Offsets: MAC 0–11, device IP 12–19, gateway 20–27, mask 28–35, first TCP server 36–43 with its
// enable digit at 44, second 45–52 with its digit at 53, four SNMP managers of 10 characters each
// from 54 to 93, apply mask 94–99, community lengths 100–101, then the texts.
constexpr char kFactoryPayload[] = "022730000001"
                                   "C0A80064"
                                   "C0A80001"
                                   "FFFFFF00"
                                   "C0A8000A"
                                   "1"
                                   "C0A8000B"
                                   "0"
                                   "C0A8000A10"
                                   "C0A8000B00"
                                   "C0A8000C00"
                                   "C0A8000D00"
                                   "000000"
                                   "67"
                                   "mosaic"
                                   "lantern";

// Passed to NetworkSetting as its source of defaults, which Default (BitBtn3) reads through.
NetworkDefaults builtInDefaults() {
    return factoryDefaults();
}

// The check boxes of the form's table.
std::vector<std::pair<QString, CheckModel*>> checks(const SettingLogic& f) {
    // Keeps only the check-box entries, in the order controls() lists them, with their names for
    // failure messages.
    std::vector<std::pair<QString, CheckModel*>> boxes;
    for (const ControlEntry& entry : f.controls())
        if (auto* box = std::get_if<CheckModel*>(&entry.model))
            boxes.emplace_back(entry.name, *box);
    return boxes;
}

struct NetworkSettingTest : ::testing::Test {
    MonitorState s;
    // Constructed before SetUp runs; the defaults are applied only by BitBtn3Click there.
    NetworkSetting f{builtInDefaults};
    void SetUp() override { f.BitBtn3Click(s); }
    // Characters 94 to 99 are the apply mask, the six hex digits after the 94-character address
    // part.
    QByteArray masks() { return f.NetworkSettingPayload().payload().mid(94, 6); }
};

} // namespace

// Decimal text becomes two upper-case hex digits (10 gives "0A"); a leading space is tolerated,
// while empty or non-decimal text gives no value.
TEST(OctetToHexTest, DecimalOctetsBecomeTwoUpperCaseHexDigits) {
    EXPECT_EQ(OctetToHex("0"), "00");
    EXPECT_EQ(OctetToHex("10"), "0A");
    EXPECT_EQ(OctetToHex("255"), "FF");
    EXPECT_EQ(OctetToHex(" 7"), "07");
    EXPECT_EQ(OctetToHex(""), std::nullopt);
    EXPECT_EQ(OctetToHex("1a"), std::nullopt);
}

TEST_F(NetworkSettingTest, DefaultThenSettingSendsTheFactoryValuesWithNoMaskBit) {
    // nullopt means no error: the payload was built and queued.
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    EXPECT_EQ(s.SetupPayload, kFactoryPayload);
    // 115 characters: the 100-character fixed part, two length digits, "mosaic" (6) and "lantern"
    // (7).
    EXPECT_EQ(s.SetupPayload.size(), 102 + 6 + 7);
    // A send sets the network request kind, a reply wait of 3 ticks and one pending send.
    EXPECT_EQ(s.RequestKind, KindNetwork);
    EXPECT_EQ(s.ReplyWaitTicks, 3);
    EXPECT_EQ(s.SendPending, 1);
}

TEST_F(NetworkSettingTest, SelectAllLeavesTheMacBoxAndSettingUnticksAll) {
    // Default ticks no apply box, so the mask is all zeros.
    EXPECT_EQ(masks(), "000000");
    f.btnSeletAllClick();
    EXPECT_FALSE(f.cbMAC.checked);
    // Every bit except MAC's is set: the first digit is E, and ticking MAC adds its 1 to make F.
    EXPECT_EQ(masks(), "EFBD6C");
    f.cbMAC.checked = true;
    EXPECT_EQ(masks(), "FFBD6C");
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    // After a successful send, every one of the 18 boxes is unticked.
    for (const auto& [name, box] : checks(f))
        EXPECT_FALSE(box->checked) << name.toStdString();
    EXPECT_EQ(checks(f).size(), 18u);
}

TEST_F(NetworkSettingTest, EachApplyBoxSetsItsOwnBit) {
    // Each box owns one bit within the six digits; for example, cbReadComu alone gives 000004.
    const std::pair<const char*, const char*> cases[] = {
        {"cbMAC", "100000"},     {"cbIP", "200000"},       {"cbGW", "400000"},
        {"cbSM", "800000"},      {"cbTCPIP1", "010000"},   {"cbTCPIP1En", "020000"},
        {"cbTCPIP2", "040000"},  {"cbTCPIP2En", "080000"}, {"cbSNMP1", "001000"},
        {"cbSNMP1En", "002000"}, {"cbSNMP2", "008000"},    {"cbSNMP2En", "000100"},
        {"cbSNMP3", "000400"},   {"cbSNMP3En", "000800"},  {"cbSNMP4", "000020"},
        {"cbSNMP4En", "000040"}, {"cbReadComu", "000004"}, {"cbWriteComu", "000008"}};
    for (const auto& [name, expected] : cases) {
        // Ticks only the named box and unticks the rest, so each mask shows that box's bit alone.
        for (const auto& [boxName, box] : checks(f))
            box->checked = boxName == QLatin1String(name);
        EXPECT_EQ(masks(), expected) << name;
    }
}

TEST_F(NetworkSettingTest, CommunityLengthsLeadTheirTexts) {
    // The lengths come first, one digit each, read then write: "abc" and an empty text give
    // "30abc", and the payload grows to 100 + 2 + 3 = 105.
    f.edtReadComuni.text = "abc";
    f.edtWriteComuni.text.clear();
    const QByteArray p = f.NetworkSettingPayload().payload();
    EXPECT_EQ(p.size(), 105);
    EXPECT_EQ(p.mid(100), "30abc");
    f.edtReadComuni.text = "ninechars";
    f.edtWriteComuni.text = "a b~";
    // Spaces and '~' are accepted: lengths 9 and 4, then both texts back to back.
    EXPECT_EQ(f.NetworkSettingPayload().payload().mid(100), "94ninecharsa b~");
}

TEST_F(NetworkSettingTest, EnableDigitsFollowTheirRadioGroups) {
    f.rgTCPIP[0]->setItemIndex(0);
    f.rgTCPIP[1]->setItemIndex(1);
    f.rgSNMP[3]->setItemIndex(1);
    const QByteArray p = f.NetworkSettingPayload().payload();
    // An item index becomes a digit: the first TCP server's enable at 44, the second's at 53, and
    // the first of manager 4's two trailing digits at 92.
    EXPECT_EQ(p.mid(44, 1), "0");
    EXPECT_EQ(p.mid(53, 1), "1");
    EXPECT_EQ(p.mid(92, 2), "10");
}

TEST_F(NetworkSettingTest, ValuesThatWouldShiftTheFieldsAreRefusedNamingTheField) {
    // Each case changes one field on a fresh form after Default, with cbIP ticked to show that the
    // boxes survive a refusal.
    struct Case {
        const char* what;
        std::function<void(NetworkSetting&)> change;
        const char* named;
    } cases[] = {
        {"MAC part of one digit", [](auto& g) { g.edtMAC[2]->text = "1"; }, "Mac Address: part 3"},
        {"MAC part of three digits", [](auto& g) { g.edtMAC[0]->text = "123"; },
         "Mac Address: part 1"},
        {"MAC part not hex", [](auto& g) { g.edtMAC[5]->text = "G1"; }, "Mac Address: part 6"},
        {"empty MAC part", [](auto& g) { g.edtMAC[1]->text.clear(); }, "Mac Address: part 2"},
        {"octet 256", [](auto& g) { g.edtGW[3]->text = "256"; }, "Gateway: octet 4 (256)"},
        {"negative octet", [](auto& g) { g.edtSVIP4[2][0]->text = "-1"; },
         "SNMP IP3: octet 1 (-1)"},
        {"long community", [](auto& g) { g.edtReadComuni.text = "tenletters"; }, "Read Community"},
        {"control character", [](auto& g) { g.edtWriteComuni.text = QString("zq\x02"); },
         "Write Community"},
        {"not ASCII", [](auto& g) { g.edtWriteComuni.text = QString::fromUtf8("관리"); },
         "Write Community"},
    };
    for (const auto& c : cases) {
        MonitorState t;
        NetworkSetting g{builtInDefaults};
        g.BitBtn3Click(t);
        g.cbIP.checked = true;
        c.change(g);
        // A marker value that proves a refusal leaves the queued payload untouched.
        t.SetupPayload = "before";
        const auto error = g.btnSettingClick(t);
        ASSERT_TRUE(error) << c.what;
        // The message starts with the field's label and position and ends with "nothing was sent."
        EXPECT_TRUE(error->startsWith(QString::fromLatin1(c.named))) << error->toStdString();
        EXPECT_TRUE(error->endsWith("nothing was sent.")) << error->toStdString();
        // Community texts, valid or refused, never appear in a message.
        EXPECT_FALSE(error->contains("mosaic") || error->contains("lantern") ||
                     error->contains("tenletters") || error->contains("zq"))
            << c.what;
        // Nothing is queued, the request kind stays idle and the ticked box stays ticked.
        EXPECT_EQ(t.SetupPayload, "before") << c.what;
        EXPECT_EQ(t.RequestKind, KindIdle) << c.what;
        EXPECT_TRUE(g.cbIP.checked) << c.what;
    }
}

TEST_F(NetworkSettingTest, AnOctetThatIsNoNumberStopsWithTheConversionError) {
    // A non-numeric octet fails the integer conversion rather than the range check.
    f.edtSM[1]->text = "25x";
    EXPECT_EQ(f.btnSettingClick(s), "'25x' is not a valid integer value");
    // The conversion error comes before the refusal of a later MAC part.
    f.edtMAC[0]->text = "1";
    // The conversion error still wins, although MAC part 1 is now a single digit that would be
    // refused on its own.
    EXPECT_EQ(f.btnSettingClick(s), "'25x' is not a valid integer value");
    EXPECT_EQ(s.RequestKind, KindIdle);
}

TEST(NetworkFormCreateTest, OnlyReportedValuesAreFilledSoAnEmptyFormCannotSendZeros) {
    MonitorState s;
    NetworkSetting before{builtInDefaults};
    // With nothing reported, FormCreate leaves every edit empty and every radio group at index 0.
    before.FormCreate(s);
    for (const ControlEntry& entry : before.controls()) {
        if (auto* edit = std::get_if<EditModel*>(&entry.model)) {
            EXPECT_TRUE((*edit)->text.isEmpty()) << entry.name.toStdString();
        } else if (auto* group = std::get_if<RadioModel*>(&entry.model)) {
            EXPECT_EQ((*group)->itemIndex, 0) << entry.name.toStdString();
        }
    }
    before.btnSeletAllClick();
    // Select all with empty edits stops at the first empty text, so no zeros can be sent and the
    // request stays idle.
    EXPECT_EQ(before.btnSettingClick(s), "'' is not a valid integer value");
    EXPECT_EQ(s.RequestKind, KindIdle);

    NetworkConfig& n = s.Network;
    n.MacPairs = {"00", "1a", "2B", "3C", "4D", "5E"};
    n.DeviceIp = {10, 0, std::nullopt, std::nullopt}; // a record that stopped in the address
    n.TcpServer2Enabled = true;
    n.SnmpManagers[3].Address = {1, 2, 3, 4};
    n.SnmpManagers[3].Enabled = true;
    n.ReadCommunity = "public";
    NetworkSetting after{builtInDefaults};
    after.FormCreate(s);
    // MAC pairs are copied as reported, with lower case kept.
    EXPECT_EQ(after.edtMAC[1]->text, "1a");
    EXPECT_EQ(after.edtIP[1]->text, "0");
    // Octets with no value stay empty while the earlier ones are filled.
    EXPECT_EQ(after.edtIP[2]->text, "");
    EXPECT_EQ(after.edtSVIP4[3][3]->text, "4");
    EXPECT_EQ(after.rgTCPIP[1]->itemIndex, 1);
    EXPECT_EQ(after.rgSNMP[3]->itemIndex, 1);
    EXPECT_EQ(after.edtReadComuni.text, "public");
    // A community that was not reported stays empty instead of taking a default.
    EXPECT_EQ(after.edtWriteComuni.text, "");
}

TEST(NetworkFormCreateTest, ControlNamesFollowTheForm) {
    NetworkSetting f{builtInDefaults};
    int edits = 0;
    for (const ControlEntry& entry : f.controls())
        edits += std::holds_alternative<EditModel*>(entry.model) ? 1 : 0;
    // 12 + 6 + 8 + 16 + 2 = 44 edit controls.
    EXPECT_EQ(edits, 4 * 3 + 6 + 4 * 2 + 16 + 2);
    EXPECT_EQ(f.model<EditModel>("edtSVIP432"), f.edtSVIP4[1][2]); // octet 3 of manager 2
    // The octet digit comes before the manager digit in the name, while the array is indexed
    // manager first: "14" is octet 1 of manager 4.
    EXPECT_EQ(f.model<EditModel>("edtSVIP414"), f.edtSVIP4[3][0]);
    // edtSVIP24 maps to [1][3], with its digits in the array's own order.
    EXPECT_EQ(f.model<EditModel>("edtSVIP24"), f.edtSVIP[1][3]);
    EXPECT_EQ(f.model<EditModel>("edtMAC6"), f.edtMAC[5]);
    // Names count from 1 and arrays from 0.
    EXPECT_EQ(f.model<RadioModel>("rgSNMP3"), f.rgSNMP[2]);
}

TEST(NetworkDefaultsTest, SettingsReplaceTheFactoryValues) {
    // Overrides replace only the named settings; the rest keep their built-in values.
    const NetworkDefaults d = factoryDefaults({{"ip", "10.1.2"},
                                               {"mac", "00:11:22:33:44:55"},
                                               {"tcpServer1Enabled", "false"},
                                               {"snmpManager4Enabled", "true"},
                                               {"readCommunity", "pub"}});
    // A three-part IP fills three octets and leaves the fourth empty.
    EXPECT_EQ(d.ip, (OctetTexts{"10", "1", "2", ""}));
    // The MAC text is split on colons into six pairs.
    EXPECT_EQ(d.mac[5], "55");
    EXPECT_FALSE(d.tcpServerEnabled[0]);
    EXPECT_TRUE(d.snmpManagerEnabled[3]);
    EXPECT_EQ(d.readCommunity, "pub");
    EXPECT_EQ(d.writeCommunity, "lantern");
    const NetworkDefaults factory = factoryDefaults();
    EXPECT_EQ(factory.subnetMask, (OctetTexts{"255", "255", "255", "0"}));
    // In the built-in values, the first two SNMP managers share the addresses of the two TCP
    // servers.
    EXPECT_EQ(factory.snmpManagers[0], factory.tcpServers[0]);
    EXPECT_EQ(factory.snmpManagers[1], factory.tcpServers[1]);
    EXPECT_EQ(factory.gateway[3], "1");
    EXPECT_EQ(factory.readCommunity, "mosaic");
}
