// The charger setting form's logic: presets from the cached device state,
// Default, Select All and the payload it queues.
#include "monitor/forms/charger_setting.h"
#include "monitor/link/scheduler.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

// Each test presets MonitorState as the cached status before FormCreate reads it.
struct ChargerSettingTest : ::testing::Test {
    MonitorState s;
    ChargerSetting f;
    // Payload with every enable box clear.
    QByteArray payloadNoBoxes() {
        const auto w = f.ChargerSettingPayload();
        EXPECT_FALSE(w.error()) << w.error()->toStdString();
        return w.payload();
    }
};

} // namespace

TEST_F(ChargerSettingTest, DefaultThenSelectAllSendsTheFactoryPayloadAndUnticks) {
    f.FormCreate(s);
    // Default takes the MonitorState because the charge limit it sets depends on BattTypeIndex.
    f.BitBtn3Click(s);
    f.btnSeletAllClick();
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    // The 54-character payload ends in five hex mask digits. Select All sets all 17 bits, and the
    // single-box values tested below add up to FEEF7.
    EXPECT_EQ(s.SetupPayload, "5405650320010000000000004200050000001000060440440FEEF7");
    EXPECT_EQ(s.RequestKind, KindCharger);
    EXPECT_EQ(s.ReplyWaitTicks, 3);
    EXPECT_EQ(s.SendPending, 1);
    EXPECT_FALSE(f.cbFL.checked || f.cbEQ.checked || f.cbDCHABT.checked || f.cbAFD_T.checked);
    // With the large battery type Default sets 56 A.
    s.BattTypeIndex = 1;
    f.BitBtn3Click(s);
    EXPECT_EQ(payloadNoBoxes().mid(6, 3), "056");
}

TEST_F(ChargerSettingTest, CachedValuesChooseTheirItems) {
    s.FloatVolt = 545;
    s.ChargeMode = 1;
    s.BoostEntryLevel = 3;
    s.ChargeLimitAmp = 30;
    s.LvdOpenVolt = 430;
    s.LvdDelaySec = 12;
    s.AcFailMode = 1;
    s.DischTimeMin = 90;
    s.DischAlarmVolt = 455;
    s.DischAbortVolt = 410;
    f.FormCreate(s);
    EXPECT_EQ(f.cbCHLimit.text, "32"); // 30 A rounds up to the next listed value
    EXPECT_EQ(f.rgCH_Limit.itemIndex, -1);
    EXPECT_EQ(f.cbBoxCH_Mode.text, "Float");
    // Cached volts are in tenths, so 545 picks the item "54.5  ", whose trailing blanks are part
    // of the item text.
    EXPECT_EQ(f.cbFLV.text, "54.5  ");
    EXPECT_EQ(payloadNoBoxes(), "545565032003000000000000430012000000100009045541000000");
    // Without temperature compensation the label says so. With TempCompOn set and BattTypeIndex at
    // 0, the limit list has 8 items up to 32.
    EXPECT_EQ(f.LabTemp, "Temp Mode : OFF(No External Batteries)");
    s.TempCompOn = 1;
    ChargerSetting g;
    g.FormCreate(s);
    EXPECT_EQ(g.LabTemp, "Temp Mode ON");
    EXPECT_EQ(g.BL_Label, "(4~32)");
    EXPECT_EQ(g.cbCHLimit.items.size(), 8);
}

TEST_F(ChargerSettingTest, ChargeLimitOutsideTheListLeavesTheComboEmpty) {
    // 40 lies outside the 4 to 32 list of battery type 0, so the combo gets no item and no text.
    // Type 1 lists values up to 56 and keeps 40.
    s.ChargeLimitAmp = 40;
    f.FormCreate(s);
    EXPECT_EQ(f.cbCHLimit.itemIndex, -1);
    EXPECT_EQ(f.cbCHLimit.text, "");
    s.BattTypeIndex = 1;
    ChargerSetting g;
    g.FormCreate(s);
    EXPECT_EQ(g.cbCHLimit.text, "40");
    EXPECT_EQ(g.BL_Label, "(4~56)");
}

TEST_F(ChargerSettingTest, BeforeAnyStatusRecordSettingStopsOnTheEmptyDelay) {
    // A fresh MonitorState leaves the LVD delay combo empty, so Setting fails to convert it even
    // though only cbFL is ticked. Nothing is queued and the box stays ticked.
    f.FormCreate(s);
    EXPECT_EQ(f.cbBoxCH_Mode.text, "Boost");
    EXPECT_EQ(f.rgCH_Limit.itemIndex, 0);
    EXPECT_EQ(f.cbCHLimit.text, "OFF");
    EXPECT_EQ(f.cbFLV.itemIndex, -1);
    f.cbFL.checked = true;
    s.SetupPayload = "before";
    EXPECT_EQ(f.btnSettingClick(s), "'' is not a valid integer value");
    EXPECT_EQ(s.SetupPayload, "before");
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_TRUE(f.cbFL.checked);
}

TEST_F(ChargerSettingTest, OffThenOnKeepsTheOffTextAndTheConversionNamesIt) {
    s.ChargeLimitAmp = 8;
    f.FormCreate(s);
    f.BitBtn3Click(s);
    // Item 0 of the limit radio sends the field as 000 and leaves OFF in the combo. Item 1 keeps
    // that text, which then fails to convert.
    f.rgCH_Limit.setItemIndex(0);
    EXPECT_EQ(f.ChargerSettingPayload().payload().mid(6, 3), "000");
    f.rgCH_Limit.setItemIndex(1);
    EXPECT_EQ(f.cbCHLimit.text, "OFF");
    EXPECT_EQ(f.btnSettingClick(s), "'OFF' is not a valid integer value");
    // No item chosen counts as ON: the typed number is sent.
    f.rgCH_Limit.itemIndex = -1;
    f.cbCHLimit.setText("12");
    EXPECT_EQ(payloadNoBoxes().mid(6, 3), "012");
}

TEST_F(ChargerSettingTest, SingleBoxesSetTheirMaskBits) {
    f.FormCreate(s);
    f.BitBtn3Click(s);
    struct Case {
        const char* box; // a check box
        const char* masks;
    } cases[] = {{"cbFL", "10000"},       {"cbEQ", "20000"},       {"cbCH_Limit", "40000"},
                 {"cbCH_Mode", "80000"},  {"cbBoost_En", "02000"}, {"cbEQ_A", "04000"},
                 {"cbEQ_End_A", "08000"}, {"cbEQ_Day", "00200"},   {"cbAF", "00400"},
                 {"cbEQT", "00800"},      {"cbLVD", "00010"},      {"cbLVD_T", "00020"},
                 {"cbAFD_V", "00040"},    {"cbAFD_T", "00080"},    {"cbDCHT", "00001"},
                 {"cbDCHARM", "00002"},   {"cbDCHABT", "00004"}};
    // Each box owns one bit of the five hex digits at the end, and a queued Setting clears the box
    // again.
    for (const auto& c : cases) {
        f.model<CheckModel>(c.box)->checked = true;
        ASSERT_EQ(f.btnSettingClick(s), std::nullopt) << c.masks;
        EXPECT_EQ(s.SetupPayload.right(5), c.masks);
        EXPECT_EQ(s.SetupPayload.size(), 54);
        EXPECT_FALSE(f.model<CheckModel>(c.box)->checked);
    }
}

// A field without a fitting value is sent as zeros while its box is clear, and refused with its
// name once the box is ticked. Cases include a float volt typed without the item's trailing
// blanks, a four-digit delay in a three-digit field and a negative limit.
TEST_F(ChargerSettingTest, ValuesWithoutAPlaceInTheirFieldAreRefusedOnlyWhenEnabled) {
    f.FormCreate(s);
    f.BitBtn3Click(s);
    struct Case {
        const char* what;
        std::function<void(ChargerSetting&)> change;
        const char* box; // a check box
        int pos, width;
        const char* named;
    } cases[] = {
        {"typed float volt", [](auto& g) { g.cbFLV.setText("54.5"); }, "cbFL", 0, 3, "FL Volt"},
        {"no charge mode", [](auto& g) { g.cbBoxCH_Mode.setItemIndex(-1); }, "cbCH_Mode", 9, 1,
         "Charge Mode"},
        {"no boost entry", [](auto& g) { g.cbBoxBoost_Entry.setItemIndex(-1); }, "cbBoost_En", 11,
         1, "Boost Entry"},
        {"delay of four digits", [](auto& g) { g.cbLVD_Time.setText("1000"); }, "cbLVD_T", 27, 3,
         "LVD Delay Time"},
        {"negative limit", [](auto& g) { g.cbCHLimit.setText("-4"); }, "cbCH_Limit", 6, 3,
         "Charge Limit"},
        {"no AC fail mode", [](auto& g) { g.cbAF_MD.setItemIndex(-1); }, "cbAF", 36, 1,
         "AC Fail Mode"},
        {"no abort volt", [](auto& g) { g.cbDCH_ABT.setItemIndex(-1); }, "cbDCHABT", 46, 3,
         "DISCH. Abort"},
    };
    for (const auto& c : cases) {
        ChargerSetting g;
        g.FormCreate(s);
        g.BitBtn3Click(s);
        c.change(g);
        const QByteArray clear = g.ChargerSettingPayload().payload();
        EXPECT_EQ(clear.size(), 54) << c.what;
        EXPECT_EQ(clear.mid(c.pos, c.width), QByteArray(c.width, '0')) << c.what;
        g.model<CheckModel>(c.box)->checked = true;
        s.RequestKind = KindIdle;
        const auto error = g.btnSettingClick(s);
        ASSERT_TRUE(error) << c.what;
        EXPECT_TRUE(error->contains(c.named)) << error->toStdString();
        EXPECT_EQ(s.RequestKind, KindIdle) << c.what;
        EXPECT_TRUE(g.model<CheckModel>(c.box)->checked) << c.what;
    }
}

namespace {
// Stands in for the link so the frames from Timer1Tick can be inspected; each send reports success
// and history polling does nothing.
struct RecordingPort : TickPort {
    std::vector<QByteArray> sent;
    bool SendFrame(const QByteArray& payload) override {
        sent.push_back(payload);
        return true;
    }
    void History_polling() override {}
};
} // namespace

TEST_F(ChargerSettingTest, ExitInTheSameTickDropsTheCommandAndCloseKeepsIt) {
    f.FormCreate(s);
    f.BitBtn3Click(s);
    RecordingPort port;
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    // Exit in the same tick withdraws the queued command, so nothing is sent. After FormClose, the
    // tick sends it as O followed by the payload.
    f.btnExitClick(s);
    Timer1Tick(s, port);
    EXPECT_TRUE(port.sent.empty());
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    f.FormClose(s);
    Timer1Tick(s, port);
    ASSERT_EQ(port.sent.size(), 1u);
    EXPECT_EQ(port.sent[0], "O" + s.SetupPayload);
}

TEST_F(ChargerSettingTest, ExitReturnsToIdleAndCloseOnlyWhilePaused) {
    f.FormCreate(s);
    f.BitBtn3Click(s);
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    f.FormClose(s);
    EXPECT_EQ(s.RequestKind, KindCharger); // the queued command still goes out
    f.btnExitClick(s);
    // Exit returns the slot to idle with the send flag set, while FormClose does so only when the
    // slot is paused.
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.SendPending, 1);
    pauseRequests(s);
    f.FormClose(s);
    EXPECT_EQ(s.RequestKind, KindIdle);
}
