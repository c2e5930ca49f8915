// Decoding of the rectifier status record's head: a golden record into every
// panel and cached value, single-field variants, the rules that read the
// previous record, and records that stop at a field that does not convert.
#include "monitor/link/rectifier_status.h"
#include "tools/sim/rectifier_record.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;
using kalv::sim::RectifierRecord;

namespace {

// Written out by hand, apart from the simulator's builder.
QByteArray goldenHead(const QByteArray& communities) {
    // The argument is the community block: two length digits, then the read and write strings. So
    // "67publicprivate" gives the 6-character "public" and the 7-character "private".
    return QByteArray("540012+005+253+000+241135135134136") // measurements
           + "54056054505011103000502" + "0100"             // charger settings
           + "5804604406004201018049130460440"              // alarm settings
           + "2014070321140815" + "20261216101112"          // versions, clock
           + "0050C2123456" + "C0A80164C0A80101FFFFFF00" + "C0A8010A1" + "0a0000010" +
           "C0A8011411" + "C0A8011510" + "0000000000" + "0000000000" + communities;
}

// Everything after the communities, 67 bytes. The late-field test shows the decoder reaches this
// part only after the whole head has converted.
const QByteArray kGoldenTail = "4505"
                               "12161030"
                               "4022"
                               "20260601"
                               "1110"
                               "1"
                               "000000"
                               "00000"
                               "00000"
                               "400000"
                               "010"
                               "00100"
                               "12161000";

QByteArray dataOf(const RectifierRecord& r) {
    return QByteArray::fromStdString(r.data());
}

// Keeps the state the decoder wrote next to the view it returned, since the tests check both.
struct Decoded {
    MonitorState state;
    RecordView view;
};

// Takes the starting state by value. A shared start, as in CachedValuesOfTheVariants, is therefore
// copied afresh for each decode and never changed by it.
Decoded decode(const QByteArray& data, MonitorState state = {}) {
    Decoded d{state, {}};
    // The decoder fills d.state in place and returns the view of texts, checks and flags.
    d.view = decodeRectifierStatus(data, d.state);
    return d;
}

} // namespace

TEST(RectifierStatus, GoldenRecordFillsEveryPanel) {
    const QByteArray data = goldenHead("67publicprivate") + kGoldenTail;
    // 285 counts every byte except the two community strings, and 13 is their length ("public"
    // plus "private"). That is 218 head bytes before them and 67 tail bytes after.
    ASSERT_EQ(data.size(), 285 + 13);
    const auto d = decode(data);
    EXPECT_FALSE(d.view.error);
    const std::pair<const char*, const char*> texts[] = {
        {"pnlDC_V", "54.0 V "},
        {"pnlLC_A", "012 A "},
        {"pnlBC_A", "+005 A "},
        {"pnlBATTTEMP1", "+25.3  C "},
        {"pnlRACKTEMP", "+24.1  C "},
        {"pnlBANK_1L", "13.5 V "},
        {"pnlBANK_1R", "13.5 V "},
        {"pnlBANK_2L", "13.4 V "},
        {"pnlBANK_2R", "13.6 V "},
        {"pnlDC_Set", "54.5 V "},
        {"pnlCh_limit", "50 A "},
        {"pnlCh_Mode", "Float Mode "},
        {"LabelTempComp", "Temp Mode ON"},
        {"pnlDCO_V", "58.0 V "},
        {"pnlDCL_V", "46.0 V "},
        {"pnlBLV", "44.0 V "},
        {"pnlOV_SD", "60.0 V "},
        {"pnlLVD_V", "42.0 V "},
        {"pnlLVD_T", "10 Sec "},
        {"pnlBattType", "M12V90FT "},
        {"pnlProgramVersion", "V2.0 (14/07/03) "},
        {"pnlProgramName", "QMR_V20_140703_100.hex "},
        {"pnlAlarmVersion", "V2.1 (14/08/15) "},
        {"pnlAlarmName", "QMR-ALARM_V21(140815).hex "},
        {"pnlDate", "2026/12/16 "},
        {"pnlTime", "10:11:12 "},
        {"pnlMAC1", "00"},
        {"pnlMAC3", "C2"},
        {"pnlMAC6", "56"},
        {"pnlIP1", "192"},
        {"pnlIP4", "100"},
        {"pnlGW4", "1"},
        {"pnlSM1", "255"},
        {"pnlSM4", "0"},
        {"pnlSVIP14", "10"},
        {"pnlSVIP21", "10"},
        {"pnlSVIP24", "1"},
        {"pnlSVIP441", "20"},
        {"pnlSVIP442", "21"},
        {"pnlSVIP413", "0"},
        {"pnlSVIP444", "0"},
        {"pnlReadComuni", "public"},
        {"pnlWriteComuni", "private"},
        {"pnlCh_Time", "12/16  10:00  "},
    };
    // Each control's text must match exactly, trailing space included; the control name is printed
    // on failure.
    for (const auto& [control, text] : texts)
        EXPECT_EQ(d.view.text(control), QString::fromLatin1(text)) << control;
    const std::pair<const char*, bool> checks[] = {
        {"cbTcpip_En1", true}, {"cbTcpip_En2", false}, {"cbSNMP_En1", true},  {"cbTrap_En1", true},
        {"cbSNMP_En2", true},  {"cbTrap_En2", false},  {"cbSNMP_En3", false}, {"cbTrap_En4", false},
    };
    for (const auto& [box, on] : checks)
        EXPECT_EQ(d.view.checks.at(box), on) << box;
    // With a fresh state and no initial charge running, timer2 stays off and Lab_Init_charge is
    // set hidden.
    EXPECT_EQ(d.view.timer2Enabled, false);
    EXPECT_EQ(d.view.visible.at("Lab_Init_charge"), false);

    const MonitorState& s = d.state;
    // Voltages are cached as tenths, for example DcHighVolt 580 behind pnlDCO_V "58.0 V ". Each
    // cached integer is paired with the value it must hold, so one loop checks them all.
    const std::pair<int, int> cached[] = {
        {s.FloatVolt, 540},      {s.EqualizeVolt, 560},   {s.OperatingVolt, 545},
        {s.ChargeLimitAmp, 50},  {s.ChargeMode, 1},       {s.BattTestOn, 1},
        {s.TempCompOn, 1},       {s.EqChargeAmp, 30},     {s.EqEndAmp, 5},
        {s.InitChargeState, 2},  {s.BattAmp, 5},          {s.DcHighVolt, 580},
        {s.DcLowVolt, 460},      {s.BattLowVolt, 440},    {s.OvShutdownVolt, 600},
        {s.LvdOpenVolt, 420},    {s.LvdDelaySec, 10},     {s.AfDropVolt, 180},
        {s.BattTypeIndex, 0},    {s.AcFailMode, 1},       {s.DischTimeMin, 30},
        {s.DischAlarmVolt, 460}, {s.DischAbortVolt, 440}, {s.InitChargeActive, 0},
    };
    // The pairs carry no member names, so the index identifies a failing entry.
    for (std::size_t i = 0; i < std::size(cached); ++i)
        EXPECT_EQ(cached[i].first, cached[i].second) << "cached value " << i;
    EXPECT_EQ(s.BattCurrentSign, "+");
    const NetworkConfig& n = s.Network;
    // MacPairs[1] is the second two-character pair of the address text "0050C2123456".
    EXPECT_EQ(n.MacPairs[1], "50");
    EXPECT_EQ(n.DeviceIp, (Ipv4Octets{192, 168, 1, 100}));
    EXPECT_EQ(n.Gateway, (Ipv4Octets{192, 168, 1, 1}));
    EXPECT_EQ(n.SubnetMask, (Ipv4Octets{255, 255, 255, 0}));
    EXPECT_EQ(n.TcpServer1, (Ipv4Octets{192, 168, 1, 10}));
    EXPECT_TRUE(n.TcpServer1Enabled);
    EXPECT_EQ(n.TcpServer2, (Ipv4Octets{10, 0, 0, 1}));
    EXPECT_FALSE(n.TcpServer2Enabled);
    EXPECT_EQ(n.SnmpManagers[0].Address, (Ipv4Octets{192, 168, 1, 20}));
    EXPECT_TRUE(n.SnmpManagers[0].Enabled && n.SnmpManagers[0].TrapEnabled);
    EXPECT_TRUE(n.SnmpManagers[1].Enabled && !n.SnmpManagers[1].TrapEnabled);
    EXPECT_FALSE(n.SnmpManagers[3].Enabled);
    EXPECT_EQ(n.ReadCommunity, "public");
    EXPECT_EQ(n.WriteCommunity, "private");
}

TEST(RectifierStatus, TheSimulatorBuildsTheGoldenRecord) {
    RectifierRecord r;
    // Only server2 is changed from the simulator's defaults, so this equality shows that every
    // other default matches the hand-written record. server2 is given in lower-case hex, as in
    // goldenHead.
    r.server2 = "0a000001";
    EXPECT_EQ(dataOf(r), goldenHead("67publicprivate") + kGoldenTail);
}

// Varies the community lengths, up to 9 + 9 = 18 characters, and checks that the tail is still
// found right after them through pnlCh_Time and Batt1HighTemp.
TEST(RectifierStatus, CommunityLengthsPlaceTheTail) {
    struct Case {
        const char *read, *write;
    };
    // Lengths 0, 13 and 14 (above 13 the original window lost the tail's end).
    for (const Case& c : {Case{"", "private"}, Case{"public", "private"},
                          Case{"public", "private1"}, Case{"123456789", "987654321"}}) {
        RectifierRecord r;
        r.readCommunity = c.read;
        r.writeCommunity = c.write;
        // A charge start unlike the default makes a misplaced tail show up in pnlCh_Time.
        r.chargeStart = "01020304";
        const auto d = decode(dataOf(r));
        EXPECT_EQ(d.view.text("pnlReadComuni"), c.read);
        EXPECT_EQ(d.view.text("pnlWriteComuni"), c.write);
        EXPECT_EQ(d.view.text("pnlCh_Time"), "01/02  03:04  ") << c.read << c.write;
        EXPECT_EQ(d.state.Batt1HighTemp, 45);
    }
}

// Each case changes one field through the simulator's setter and checks one panel. For example,
// chargeLimit "000" shows " OFF ", while "007" drops its zeros to "7 A ". Modes 0 and 7 both fall
// back to the Float Mode text.
TEST(RectifierStatus, SingleFieldVariants) {
    struct Case {
        const char* field;
        const char* value;
        const char* control;
        const char* text;
    };
    const Case cases[] = {
        {"chargeLimit", "000", "pnlCh_limit", " OFF "},
        {"chargeLimit", "007", "pnlCh_limit", "7 A "},
        {"chargeMode", "2", "pnlCh_Mode", "Boost Mode "},
        {"chargeMode", "3", "pnlCh_Mode", "MANUAL FL "},
        {"chargeMode", "4", "pnlCh_Mode", "MANUAL EQ "},
        {"chargeMode", "5", "pnlCh_Mode", "Temp Mode "},
        {"chargeMode", "6", "pnlCh_Mode", "Discharge Mode "},
        {"chargeMode", "7", "pnlCh_Mode", "Float Mode "},
        {"chargeMode", "0", "pnlCh_Mode", "Float Mode "},
        {"battType", "50", "pnlBattType", "M12V155FT "},
        {"battType", "01", "pnlBattType", "None"},
        {"ip", "0a0B0c0D", "pnlIP2", "11"},
        {"ip", "0A0B0C0D", "pnlIP1", "10"},
        {"batt1Temp", "000", "pnlBATTTEMP1", "+0 C "},
        {"batt1Temp", "005", "pnlBATTTEMP1", "+0.5  C "},
        {"rackTempSign", "-", "pnlRACKTEMP", "-24.1  C "},
        {"rackTemp", "000", "pnlRACKTEMP", "+0 C "},
        {"battSign", "-", "pnlBC_A", "-005 A "},
        {"dcVolt", "005", "pnlDC_V", "0.5 V "},
        {"lvdDelay", "05", "pnlLVD_T", "5 Sec "},
        {"tempCompOn", "0", "LabelTempComp", "Temp Mode : OFF(No External Batteries)"},
        {"readCommunity", "", "pnlReadComuni", ""},
    };
    for (const auto& c : cases) {
        RectifierRecord r;
        // set returns false for an unknown field name; without this check such a case would
        // silently test the default record.
        ASSERT_TRUE(r.set(c.field, c.value)) << c.field;
        const auto d = decode(dataOf(r));
        EXPECT_FALSE(d.view.error) << c.field;
        EXPECT_EQ(d.view.text(c.control), QString::fromLatin1(c.text)) << c.field << "=" << c.value;
    }
}

// The cached value can differ from the shown text. Mode 7 is cached as 7 although it shows as
// Float Mode, and a battery type with no name, such as "01", keeps the index already held.
TEST(RectifierStatus, CachedValuesOfTheVariants) {
    MonitorState start;
    // Starting at 1 lets the "01" case tell a kept index from a reset one, since "49" gives 0.
    start.BattTypeIndex = 1;
    struct Case {
        const char* field;
        const char* value;
        // A member pointer into DeviceCache, applied to the decoded MonitorState with .*.
        int DeviceCache::*member;
        int expected;
    };
    const Case cases[] = {
        {"chargeLimit", "000", &DeviceCache::ChargeLimitAmp, 0},
        {"chargeMode", "7", &DeviceCache::ChargeMode, 7},
        {"battType", "49", &DeviceCache::BattTypeIndex, 0},
        {"battType", "50", &DeviceCache::BattTypeIndex, 1},
        {"battType", "01", &DeviceCache::BattTypeIndex, 1}, // unchanged
        {"tempCompOn", "3", &DeviceCache::TempCompOn, 3},
    };
    for (const auto& c : cases) {
        RectifierRecord r;
        // The setter's result is not checked here; the same field names pass the ASSERT in
        // SingleFieldVariants.
        r.set(c.field, c.value);
        EXPECT_EQ(decode(dataOf(r), start).state.*c.member, c.expected)
            << c.field << "=" << c.value;
    }
}

// Any nonzero enable digit checks its box, "2" and "9" as well as "1", and "0" clears it. The
// assertions read the three-part snmp entry as address, enable digit and trap digit.
TEST(RectifierStatus, EnableDigitsCheckTheirBoxWhenNotZero) {
    RectifierRecord r;
    r.server1Enabled = "2";
    r.server2Enabled = "0";
    r.snmp[2] = {"FFFFFFFF", "9", "0"};
    const auto d = decode(dataOf(r));
    EXPECT_TRUE(d.view.checks.at("cbTcpip_En1"));
    EXPECT_FALSE(d.view.checks.at("cbTcpip_En2"));
    EXPECT_TRUE(d.view.checks.at("cbSNMP_En3"));
    EXPECT_FALSE(d.view.checks.at("cbTrap_En3"));
    EXPECT_EQ(d.view.text("pnlSVIP433"), "255");
    EXPECT_EQ(d.state.Network.SnmpManagers[2].Address, (Ipv4Octets{255, 255, 255, 255}));
}

TEST(RectifierStatus, GreyBatteryOneLampBlanksItsTemperature) {
    RectifierRecord r;
    r.batt1TempSign = "-";
    r.batt1Temp = "000";
    MonitorState s;
    EXPECT_EQ(decodeRectifierStatus(dataOf(r), s).text("pnlBATTTEMP1"), "-0 C ");
    // The grey lamp flag is read from the state, not from the record. The same record shows "-0 C
    // " until the flag is set, and then a single space.
    s.Batt1TempLampGrey = true;
    EXPECT_EQ(decodeRectifierStatus(dataOf(r), s).text("pnlBATTTEMP1"), " ");
}

// An initial charge seen in one record changes only the next one. That record shows "Initial
// Charge" in place of its own mode and keeps the previous ChargeMode. It also turns timer2 off,
// hides the label, and clears the blink count and the active flag.
TEST(RectifierStatus, InitialChargeShowsInTheModeFromTheNextRecordOn) {
    MonitorState s;
    RectifierRecord r;
    r.chargeMode = "2";
    r.initChargeRunning = "1";
    // First record: the mode shows as sent, InitChargeActive is set, timer2 starts, and
    // Lab_Init_charge is not touched.
    auto v = decodeRectifierStatus(dataOf(r), s);
    EXPECT_EQ(v.text("pnlCh_Mode"), "Boost Mode ");
    EXPECT_EQ(v.timer2Enabled, true);
    EXPECT_EQ(s.InitChargeActive, 1);
    EXPECT_FALSE(v.visible.count("Lab_Init_charge"));

    r.chargeMode = "4";
    r.initChargeRunning = "0";
    s.InitChargeBlinkTicks = 7;
    v = decodeRectifierStatus(dataOf(r), s);
    EXPECT_EQ(v.text("pnlCh_Mode"), "Initial Charge");
    EXPECT_EQ(s.ChargeMode, 2); // kept from the first record
    EXPECT_EQ(v.timer2Enabled, false);
    EXPECT_EQ(v.visible.at("Lab_Init_charge"), false);
    EXPECT_EQ(s.InitChargeBlinkTicks, 0);
    EXPECT_EQ(s.InitChargeActive, 0);

    // Third record: with the flag cleared, the mode is decoded normally again.
    v = decodeRectifierStatus(dataOf(r), s);
    EXPECT_EQ(v.text("pnlCh_Mode"), "MANUAL EQ ");
    EXPECT_EQ(s.ChargeMode, 4);
}

// The label follows the string count cached from the previous record's tail, not this record's.
// After a tail with 0 strings the next record reads OFF, and after 2 it reads ON.
TEST(RectifierStatus, TemperatureCompensationReadsTheStringCountOfThePreviousTail) {
    MonitorState s;
    RectifierRecord r;
    r.extStrings = "0";
    EXPECT_EQ(decodeRectifierStatus(dataOf(r), s).text("LabelTempComp"), "Temp Mode ON");
    EXPECT_EQ(s.ExtBattCount, 0);
    r.extStrings = "2";
    EXPECT_EQ(decodeRectifierStatus(dataOf(r), s).text("LabelTempComp"),
              "Temp Mode : OFF(No External Batteries)");
    EXPECT_EQ(decodeRectifierStatus(dataOf(r), s).text("LabelTempComp"), "Temp Mode ON");
    EXPECT_EQ(s.TempCompOn, 1);
}

TEST(RectifierStatus, ABadFirstFieldAppliesNothing) {
    RectifierRecord r;
    // "5x0" does not convert. Because it is the first field, nothing at all is applied, and the
    // error quotes the text so the bad field can be found.
    r.dcVolt = "5x0";
    MonitorState s;
    s.FloatVolt = 123;
    const auto v = decodeRectifierStatus(dataOf(r), s);
    ASSERT_TRUE(v.error);
    EXPECT_TRUE(v.error->contains("5x0"));
    EXPECT_TRUE(v.texts.empty() && v.checks.empty() && v.colours.empty());
    EXPECT_FALSE(v.timer2Enabled || v.timer3Enabled || v.alert);
    EXPECT_EQ(s.FloatVolt, 123);
    EXPECT_TRUE(s.BattCurrentSign.isEmpty());
}

// Fields are applied as they convert. "1 " fails at the LVD delay, so the LVD voltage and earlier
// values are kept. The delay, the fields after it and the tail are not applied, so AfDropVolt and
// Batt1HighTemp keep their old values.
TEST(RectifierStatus, ABadLateFieldKeepsTheFieldsBeforeItAndSkipsTheTail) {
    MonitorState s;
    s.AfDropVolt = 77;
    s.Batt1HighTemp = 9;
    RectifierRecord r;
    r.lvdDelay = "1 ";
    const auto v = decodeRectifierStatus(dataOf(r), s);
    ASSERT_TRUE(v.error);
    EXPECT_EQ(v.text("pnlLVD_V"), "42.0 V ");
    EXPECT_EQ(s.LvdOpenVolt, 420);
    EXPECT_EQ(s.FloatVolt, 540);
    EXPECT_FALSE(v.texts.count("pnlLVD_T"));
    EXPECT_FALSE(v.texts.count("pnlDate"));
    EXPECT_FALSE(v.texts.count("pnlBHT"));
    EXPECT_EQ(s.AfDropVolt, 77);
    EXPECT_EQ(s.Batt1HighTemp, 9);

    // The next record decodes as if nothing had happened.
    const auto next = decodeRectifierStatus(dataOf(RectifierRecord{}), s);
    // No flag left by the failed record blocks the next one.
    EXPECT_FALSE(next.error);
    EXPECT_EQ(next.text("pnlLVD_T"), "10 Sec ");
    EXPECT_EQ(s.Batt1HighTemp, 45);
}

// Address octets are applied one hex pair at a time, so "zz" in the third pair leaves the first
// two shown.
TEST(RectifierStatus, ABadHexPairStopsInsideItsAddress) {
    RectifierRecord r;
    r.gateway = "C0A8zz01";
    MonitorState s;
    const auto v = decodeRectifierStatus(dataOf(r), s);
    ASSERT_TRUE(v.error);
    EXPECT_EQ(v.text("pnlGW2"), "168");
    EXPECT_FALSE(v.texts.count("pnlGW3"));
}

// Text fields take whatever bytes remain, so the cut clock still shows "10:11: " and the MAC panel
// shows empty. The first numeric field with no digits, the IP, ends decoding with an error.
TEST(RectifierStatus, AShortRecordShowsItsTextsAndStopsAtTheFirstEmptyNumber) {
    const QByteArray head = dataOf(RectifierRecord{}).left(120); // ends inside the clock
    const auto d = decode(head);
    ASSERT_TRUE(d.view.error);
    EXPECT_EQ(d.view.text("pnlDate"), "2026/12/16 ");
    EXPECT_EQ(d.view.text("pnlTime"), "10:11: ");
    EXPECT_EQ(d.view.text("pnlMAC1"), "");
    EXPECT_FALSE(d.view.texts.count("pnlIP1"));
    EXPECT_TRUE(decode(QByteArray()).view.error);
}

TEST(RectifierStatus, ALengthDigitPastTheEndTakesWhatIsLeft) {
    // The read length 9 runs past the data, so the read community takes the three bytes that are
    // left and the write community gets none. The missing tail is reported by name, with LabBOD
    // set and LabHealth not.
    QByteArray data = goldenHead("9") + "2abc";
    const auto d = decode(data);
    ASSERT_TRUE(d.view.error); // the battery tail is missing
    EXPECT_TRUE(d.view.error->startsWith("battery tail"));
    EXPECT_EQ(d.view.text("pnlReadComuni"), "abc");
    EXPECT_EQ(d.view.text("pnlWriteComuni"), "");
    EXPECT_EQ(d.view.text("LabBOD"), "Battery on Charge");
    EXPECT_FALSE(d.view.texts.count("LabHealth"));
}

// Every prefix, and every one-byte change to one of five unexpected bytes, must return without an
// exception. Only containment is checked, not the results.
TEST(RectifierStatus, AnyTruncationOrDamageIsContained) {
    const QByteArray good = dataOf(RectifierRecord{});
    for (qsizetype n = 0; n <= good.size(); ++n) {
        MonitorState s;
        EXPECT_NO_THROW(decodeRectifierStatus(good.left(n), s)) << n;
    }
    // Every position replaced by bytes the fields do not expect.
    for (qsizetype i = 0; i < good.size(); ++i) {
        for (const char c : {'\0', '\x03', 'z', '-', '\xff'}) {
            QByteArray damaged = good;
            damaged[i] = c;
            MonitorState s;
            EXPECT_NO_THROW(decodeRectifierStatus(damaged, s)) << i;
        }
    }
}
