// The battery tail of the rectifier status record and the battery-test alert.
#include "monitor/link/battery_tail.h"
#include "monitor/link/field_convert.h"
#include "monitor/link/rectifier_status.h"
#include "tests/support/gcc_restrict.h"
#include "tools/sim/rectifier_record.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;
using kalv::sim::RectifierRecord;

namespace {

// The simulator's record text is converted into the bytes the decoder takes.
QByteArray dataOf(const RectifierRecord& r) {
    return QByteArray::fromStdString(r.data());
}

RecordView decode(const RectifierRecord& r, MonitorState& s) {
    return decodeRectifierStatus(dataOf(r), s);
}

// A fresh state is used for each call, so nothing carries over between decodings.
RecordView decode(const RectifierRecord& r) {
    MonitorState s;
    return decode(r, s);
}

// A record whose battery test falls due `lastTest` plus one year, seen on the
// controller's date 2026-12-16.
KALV_GCC12_RESTRICT_OFF
RectifierRecord dueRecord(const char* lastTest, const char* health = "1") {
    // The other fields keep the RectifierRecord defaults, which hold the controller's date.
    RectifierRecord r;
    r.lastTest = lastTest;
    r.health = health;
    return r;
}
KALV_GCC12_RESTRICT_ON

} // namespace

// The default record serves as the baseline that every later case changes one field of.
TEST(BatteryTail, DefaultTailFillsItsPanelsAndCache) {
    MonitorState s;
    const auto v = decode(RectifierRecord{}, s);
    const std::pair<const char*, const char*> texts[] = {
        {"pnlBHT", "45 C "},
        {"pnlBLT", "5 C "},
        {"pnlInitial_Time", "Initial Charge Completed "},
        {"LabBOD", "Battery on Charge"},
        {"pnlBHT2", "40 C "},
        {"pnlBLT2", "-2 C "},
        {"LabHealth", "Excellent (>=90% capacity)"},
        {"LabBEntry", "10% "},
        {"pnlRCapa", "100 % "},
        {"pnlRTime", "010 Hour "},
        {"Label_BIC", "Initial Charge"},
        {"Label_BFC", "Float Charge"},
        {"Label_BBC", "Boost Charge"},
        {"Label_BattAmp", "Batt. Amp"},
        {"pnlCh_Time", "12/16  10:00  "},
    };
    for (const auto& [control, text] : texts)
        EXPECT_EQ(v.text(control), QString::fromLatin1(text)) << control;
    for (const char* lamp : {"BIC", "BFC", "BBC"})
        EXPECT_EQ(v.colours.at(lamp), Shade::Lime) << lamp;
    // pnlRCapa keeps the plain window colour unless the discharge display greys it.
    EXPECT_EQ(v.colours.at("pnlRCapa"), Shade::Window);
    EXPECT_EQ(v.colours.at("Label_BattAmp"), Shade::MoneyGreen);
    EXPECT_EQ(v.fontSizes.at("Label_BFC"), 10);
    EXPECT_EQ(v.timer3Enabled, false);
    EXPECT_EQ(v.visible.at("Label_Dch"), false);
    EXPECT_FALSE(v.alert);
    EXPECT_EQ(s.Batt1HighTemp, 45);
    EXPECT_EQ(s.Batt1LowTemp, 5);
    EXPECT_EQ(s.Batt2HighTemp, 40);
    // The cache keeps the raw low-temperature code: 22 is shown as "-2 C " but stored as 22.
    EXPECT_EQ(s.Batt2LowTemp, 22);
    EXPECT_EQ(s.ExtBattCount, 1);
    EXPECT_EQ(s.ManualTestActive, 0);
    EXPECT_EQ(s.BoostEntryLevel, 1);
    EXPECT_EQ(s.CapacityTested, 1);
    EXPECT_EQ(s.AdSetUnlocked, 0);
}

// Codes above 20 are negative: the tens above 2 carry on the magnitude, so "21" is -1 and "30" is
// -10. "20" itself and codes below 20 show as they are, and the cache takes atoi of the code.
TEST(BatteryTail, LowTemperatureCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"20", "20 C "}, {"21", "-1 C "}, {"30", "-10 C "}, {"00", "0 C "}, {"07", "7 C "}};
    for (const auto& [code, text] : cases) {
        RectifierRecord r;
        r.batt1Low = code;
        r.batt2Low = code;
        MonitorState s;
        const auto v = decode(r, s);
        EXPECT_EQ(v.text("pnlBLT"), text) << code;
        EXPECT_EQ(v.text("pnlBLT2"), text) << code;
        EXPECT_EQ(s.Batt1LowTemp, std::atoi(code));
        EXPECT_EQ(s.Batt2LowTemp, std::atoi(code));
    }
}

// A '-' sign with a non-zero current means discharge and '+' means charge. Zero amps, or any other
// sign, show float.
TEST(BatteryTail, CurrentSignAndAmpsGiveTheDischargeText) {
    struct Case {
        const char *sign, *amps, *text;
    };
    const Case cases[] = {{"-", "005", "Battery on Discharge"},
                          {"+", "001", "Battery on Charge"},
                          {"-", "000", "Battery on Float"},
                          {"+", "000", "Battery on Float"},
                          {"*", "010", "Battery on Float"}};
    for (const auto& c : cases) {
        RectifierRecord r;
        r.battSign = c.sign;
        r.battAmp = c.amps;
        EXPECT_EQ(decode(r).text("LabBOD"), c.text) << c.sign << c.amps;
    }
}

// State 1 shows the time taken from the record; states 2 to 4 have fixed texts, and any other
// state shows "None ".
TEST(BatteryTail, InitialChargeTimeByState) {
    const std::pair<const char*, const char*> cases[] = {{"1", "12/16  10:30  "},
                                                         {"2", "Initial Charge Completed "},
                                                         {"3", "Initial Charge Interrupted "},
                                                         {"4", "Initial Charge Failed "},
                                                         {"0", "None "},
                                                         {"9", "None "}};
    for (const auto& [state, text] : cases) {
        RectifierRecord r;
        r.initChargeState = state;
        EXPECT_EQ(decode(r).text("pnlInitial_Time"), text) << state;
    }
}

// These cases fix how the six-character field is shown, including 100 % for both 400000 and
// 100000.
TEST(BatteryTail, RemainingCapacity) {
    const std::pair<const char*, const char*> cases[] = {{"400000", "100 % "},
                                                         {"100000", "100 % "},
                                                         {"012345", "12.345 % "},
                                                         {"002345", "2.345 % "},
                                                         {"212345", "2.345 % "}};
    for (const auto& [field, text] : cases) {
        RectifierRecord r;
        r.remaining = field;
        EXPECT_EQ(decode(r).text("pnlRCapa"), text) << field;
    }
}

// Display states 1 and 2 blank both panels and grey them, whatever the remaining capacity is.
TEST(BatteryTail, DischargeDisplayStateBlanksCapacityAndTime) {
    for (const char* state : {"1", "2"}) {
        RectifierRecord r;
        r.remaining = "012345";
        r.dischargeDisplay = state;
        const auto v = decode(r);
        EXPECT_EQ(v.text("pnlRCapa"), "") << state;
        EXPECT_EQ(v.text("pnlRTime"), "") << state;
        EXPECT_EQ(v.colours.at("pnlRCapa"), Shade::Gray);
        EXPECT_EQ(v.colours.at("pnlRTime"), Shade::Gray);
    }
}

// The health text depends on the tested flag from the previous record. The first decode of a fresh
// state therefore shows Excellent even for health 3, and the second shows Poor.
TEST(BatteryTail, HealthTextWaitsForACapacityTest) {
    MonitorState s;
    RectifierRecord r;
    r.health = "3";
    r.capacityTested = "1";
    EXPECT_EQ(decode(r, s).text("LabHealth"), "Excellent (>=90% capacity)"); // not tested before
    EXPECT_EQ(decode(r, s).text("LabHealth"), "Poor-Replace(<80% capacity)");
    r.health = "2";
    EXPECT_EQ(decode(r, s).text("LabHealth"), "Good (90%> capacity>= 80%)");
    r.health = "1";
    EXPECT_EQ(decode(r, s).text("LabHealth"), "Excellent (>=90% capacity)");
}

// Level 0 is shown as 30%, the same as level 3.
TEST(BatteryTail, BoostEntryLevels) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "10% "}, {"2", "20% "}, {"3", "30% "}, {"0", "30% "}};
    for (const auto& [level, text] : cases) {
        RectifierRecord r;
        r.boostEntry = level;
        EXPECT_EQ(decode(r).text("LabBEntry"), text) << level;
    }
}

// A failure bit rewrites its label at font size 7 and turns the matching lamp red. With bit 1, the
// text follows the initial-charge state: 4 gives failed, 3 gives interrupted.
TEST(BatteryTail, ChargeFailureBits) {
    struct Case {
        const char* bits;
        const char* state;
        const char* label;
        const char* lamp;
        const char* text;
    };
    const Case cases[] = {
        {"1", "4", "Label_BIC", "BIC", "Initial Charge Failed. Check Battery"},
        {"1", "3", "Label_BIC", "BIC", "Initial Charge Interrupted. Check System"},
        {"2", "2", "Label_BFC", "BFC", "Float Charge Failed. Check Battery"},
        {"4", "2", "Label_BBC", "BBC", "Boost Charge Failed. Check Battery"},
        {"7", "2", "Label_BBC", "BBC", "Boost Charge Failed. Check Battery"},
        {"f", "2", "Label_BFC", "BFC", "Float Charge Failed. Check Battery"},
    };
    for (const auto& c : cases) {
        RectifierRecord r;
        r.bbuBits = c.bits;
        r.initChargeState = c.state;
        const auto v = decode(r);
        EXPECT_EQ(v.text(c.label), c.text) << c.bits;
        EXPECT_EQ(v.fontSizes.at(c.label), 7) << c.bits;
        EXPECT_EQ(v.colours.at(c.lamp), Shade::Red) << c.bits;
    }
    // Bit 2 alone leaves the initial and boost lamps lime.
    RectifierRecord r;
    r.bbuBits = "2";
    const auto v = decode(r);
    EXPECT_EQ(v.colours.at("BIC"), Shade::Lime);
    EXPECT_EQ(v.colours.at("BBC"), Shade::Lime);
}

// Bit 8 marks the label as a battery test in red and sets AdSetUnlocked. Clearing the bit restores
// the label, but the unlock stays, because no decoding resets it.
TEST(BatteryTail, BatteryTestBitUnlocksAdSetUntilTheProgramEnds) {
    MonitorState s;
    RectifierRecord r;
    r.bbuBits = "8";
    auto v = decode(r, s);
    EXPECT_EQ(v.text("Label_BattAmp"), "Test Batt. Amp");
    EXPECT_EQ(v.colours.at("Label_BattAmp"), Shade::Red);
    EXPECT_EQ(s.AdSetUnlocked, 1);
    r.bbuBits = "0";
    v = decode(r, s);
    EXPECT_EQ(v.text("Label_BattAmp"), "Batt. Amp");
    EXPECT_EQ(s.AdSetUnlocked, 1);
}

// All zeros mean no start time. A field cut to four digits still shows the date, with empty hour
// and minute.
TEST(BatteryTail, ChargeStartTime) {
    RectifierRecord r;
    r.chargeStart = "00000000";
    EXPECT_EQ(decode(r).text("pnlCh_Time"), "None ");
    r.chargeStart = "0102";
    EXPECT_EQ(decode(r).text("pnlCh_Time"), "01/02  :  ");
}

// With a manual test and one or two strings, the blink timer is enabled. With no strings, the
// timer is left unset, which is nullopt. Without a manual test, the timer is disabled and only
// then is Label_Dch's visibility set.
TEST(BatteryTail, ManualTestSwitchesTheBlinkTimer) {
    struct Case {
        const char *manual, *strings;
        std::optional<bool> timer3;
    };
    const Case cases[] = {{"1", "1", true},
                          {"1", "2", true},
                          {"1", "0", std::nullopt},
                          {"0", "1", false},
                          {"0", "0", false}};
    for (const auto& c : cases) {
        RectifierRecord r;
        r.manualTest = c.manual;
        r.extStrings = c.strings;
        MonitorState s;
        const auto v = decode(r, s);
        EXPECT_EQ(v.timer3Enabled, c.timer3) << c.manual << c.strings;
        EXPECT_EQ(v.visible.count("Label_Dch") == 1, c.manual[0] == '0');
        EXPECT_EQ(s.ManualTestActive, std::atoi(c.manual));
    }
}

TEST(BatteryTail, AMissingTailChangesOnlyTheDischargeText) {
    MonitorState s;
    s.Batt1HighTemp = 3;
    s.ExtBattCount = 2;
    // Cutting the last 67 characters removes the whole tail. The single error starts with "battery
    // tail", and the only text kept is LabBOD, which comes from the head's sign and current.
    const QByteArray data = dataOf(RectifierRecord{}).chopped(67);
    const auto v = decodeRectifierStatus(data, s);
    ASSERT_TRUE(v.error); // reported once, like a bad field of the head
    EXPECT_TRUE(v.error->startsWith("battery tail"));
    EXPECT_EQ(v.text("LabBOD"), "Battery on Charge");
    for (const char* absent : {"pnlBHT", "pnlBLT", "pnlInitial_Time", "LabHealth", "pnlCh_Time"})
        EXPECT_FALSE(v.texts.count(absent)) << absent;
    EXPECT_FALSE(v.timer3Enabled);
    // The cache is not touched when the tail is missing.
    EXPECT_EQ(s.Batt1HighTemp, 3);
    EXPECT_EQ(s.ExtBattCount, 2);
}

TEST(BatteryTail, ATailEndingBeforeTheStringCountAppliesTheStepsBefore) {
    MonitorState s;
    s.BoostEntryLevel = 2;
    // With 43 characters cut, the tail ends at the last test date. The steps before it (both
    // temperature pairs) are applied, while health and boost entry are neither shown nor cached.
    const QByteArray data = dataOf(RectifierRecord{}).chopped(67 - 24); // up to the last test date
    const auto v = decodeRectifierStatus(data, s);
    EXPECT_EQ(v.text("pnlBHT2"), "40 C ");
    EXPECT_EQ(s.Batt2LowTemp, 22);
    EXPECT_FALSE(v.texts.count("LabHealth"));
    EXPECT_FALSE(v.texts.count("LabBEntry"));
    EXPECT_EQ(s.BoostEntryLevel, 2);
}

// A bad gate digit stops the tail at that field. pnlRTime, decoded earlier, is kept, while the
// charge labels and the capacity colour that follow are missing.
TEST(BatteryTail, ABadDigitInTheTailEndsItAndIsReported) {
    MonitorState s;
    RectifierRecord r;
    r.gate2 = "x";
    r.bbuBits = "1";
    const auto v = decode(r, s);
    ASSERT_TRUE(v.error);
    EXPECT_EQ(*v.error, "battery tail: 'x' is not a valid integer value");
    EXPECT_EQ(v.text("pnlRTime"), "010 Hour ");
    EXPECT_FALSE(v.texts.count("Label_BIC"));
    EXPECT_FALSE(v.colours.count("pnlRCapa"));
    // A non-hex failure digit such as 'G' writes no charge label either.
    RectifierRecord bits;
    bits.bbuBits = "G";
    EXPECT_FALSE(decode(bits).texts.count("Label_BIC"));
}

// Intervals "0", " " and "" count as one year. A day that does not exist in the target month, such
// as day 31 of April, day 00 or 29 February of a non-leap year, becomes 28. For example, 20240229
// plus one year gives 20250228.
TEST(BatteryTail, NextTestDueDate) {
    struct Case {
        const char *lastTest, *interval, *due;
    };
    // All zeros or an empty date give an empty due date, meaning no test yet, while the bad dates
    // below give no value at all. Year 0099 plus one is padded to 0100.
    const Case cases[] = {
        {"20240229", "1", "20250228"}, {"20240229", "2", "20260228"}, {"20240315", "2", "20260315"},
        {"20240315", "1", "20250315"}, {"20240315", "0", "20250315"}, {"20240315", " ", "20250315"},
        {"20240315", "", "20250315"},  {"20230229", "1", "20240229"}, {"20230431", "1", "20240428"},
        {"20230400", "1", "20240428"}, {"00000000", "1", ""},         {"", "2", ""},
        {"00991231", "1", "01001231"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextTestDueDate(c.lastTest, c.interval), c.due)
            << c.lastTest << "/" << c.interval;
    for (const char* bad : {"20241315", "20240015", "99990101", "2024031x", "2024"})
        EXPECT_FALSE(NextTestDueDate(bad, "1")) << bad;
}

// The result is 100 when the due date is today or already past, and for two empty dates. For
// example, 20261216 to 20270315 is 89 days, and the leap day makes 20240228 to 20240301 two days.
// A single empty or invalid side gives no value.
TEST(BatteryTail, DaysUntil) {
    EXPECT_EQ(DaysUntil("", ""), 100);
    EXPECT_EQ(DaysUntil("20261216", "20261217"), 1);
    EXPECT_EQ(DaysUntil("20261216", "20270315"), 89);
    EXPECT_EQ(DaysUntil("20261216", "20261216"), 100);
    EXPECT_EQ(DaysUntil("20261216", "20251216"), 100);
    EXPECT_EQ(DaysUntil("20240228", "20240301"), 2);
    for (const auto& [today, due] :
         {std::pair{"20261216", ""}, std::pair{"", "20261216"}, std::pair{"20261316", "20270101"},
          std::pair{"20261216", "2027013x"}})
        EXPECT_FALSE(DaysUntil(today, due)) << today << "/" << due;
}

// With the controller's date at 20261216, a last test of 20260315 falls due in 89 days and raises
// the alert, and 20251217 falls due in 1 day. 20260316 is 90 days away, and 20251216 falls due
// today, which counts as 100, so neither raises it.
TEST(BatteryAlert, RaisedOnlyForADueDateOneTo89DaysAhead) {
    struct Case {
        const char* lastTest;
        bool raised;
    };
    // Controller's date 2026-12-16; one-year interval.
    const Case cases[] = {{"20260315", true},  {"20251217", true},  {"20260316", false},
                          {"20251216", false}, {"20251201", false}, {"00000000", false}};
    for (const auto& c : cases) {
        MonitorState s;
        const auto v = decode(dueRecord(c.lastTest), s);
        EXPECT_EQ(v.alert.has_value(), c.raised) << c.lastTest;
        // Raising the alert also sets BattAlertShown, which blocks it on later records.
        EXPECT_EQ(s.BattAlertShown, c.raised) << c.lastTest;
        EXPECT_FALSE(v.error) << c.lastTest; // no test yet is no fault either
    }
}

// Health 2 gives a single line with the due date at width 350. Health 3 gives a two-line replace
// message with a yellow second line. Health 4 or a blank health raises nothing.
TEST(BatteryAlert, MessagesByHealth) {
    auto v = decode(dueRecord("20260315", "2"));
    ASSERT_TRUE(v.alert);
    EXPECT_EQ(v.alert->width, 350);
    EXPECT_EQ(v.alert->message, "Batt Disch Test Due on 2027-03-15");
    EXPECT_EQ(v.alert->message2, "");
    EXPECT_EQ(v.alert->message2Colour, Shade::MoneyGreen);

    // With one year, health 3 would fall due on 20260315, which is already past. With two years,
    // the due date moves to 20270315, 89 days ahead.
    v = decode(dueRecord("20250315", "3")); // a two-year interval below
    EXPECT_FALSE(v.alert);
    RectifierRecord r = dueRecord("20250315", "3");
    r.testInterval = "2";
    v = decode(r);
    ASSERT_TRUE(v.alert);
    EXPECT_EQ(v.alert->message, "Post-Test Recommendations- Capacity is low, ");
    EXPECT_EQ(v.alert->message2, "replace battery string by 2027-03-15");
    EXPECT_EQ(v.alert->message2Colour, Shade::Yellow);

    for (const char* health : {"4", " "})
        EXPECT_FALSE(decode(dueRecord("20260315", health)).alert) << '"' << health << '"';
}

// Without external strings, no alert is raised and the flag is not set.
TEST(BatteryAlert, NoAlertWithoutExternalStrings) {
    RectifierRecord r = dueRecord("20260315");
    r.extStrings = "0";
    MonitorState s;
    EXPECT_FALSE(decode(r, s).alert);
    EXPECT_FALSE(s.BattAlertShown);
}

// The flag holds back every later alert until something clears it.
TEST(BatteryAlert, NotRaisedAgainUntilTheFlagIsCleared) {
    MonitorState s;
    const RectifierRecord r = dueRecord("20260315");
    EXPECT_TRUE(decode(r, s).alert);
    EXPECT_FALSE(decode(r, s).alert);
    EXPECT_FALSE(decode(r, s).alert);
    s.BattAlertShown = false;
    EXPECT_TRUE(decode(r, s).alert);
}

// An invalid last test date raises no alert. The error names the date, and the rest of the tail,
// such as pnlCh_Time, is still decoded.
TEST(BatteryAlert, AnInvalidDateRaisesNothing) {
    for (const char* lastTest : {"20261315", "2026ab01"}) {
        MonitorState s;
        const auto v = decode(dueRecord(lastTest), s);
        EXPECT_FALSE(v.alert) << lastTest;
        ASSERT_TRUE(v.error) << lastTest;
        EXPECT_TRUE(v.error->contains(lastTest)) << lastTest;
        EXPECT_EQ(v.text("pnlCh_Time"), "12/16  10:00  ") << lastTest;
    }
    RectifierRecord badDate = dueRecord("20260315");
    // Month 13 makes the controller's own date invalid, and the error quotes it in full.
    badDate.month = "13";
    const auto v = decode(badDate);
    EXPECT_FALSE(v.alert);
    ASSERT_TRUE(v.error);
    EXPECT_TRUE(v.error->contains("controller date '20261316'"));
}
