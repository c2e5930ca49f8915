// The alarm setting form's logic: presets, the shelf rule, Default and the
// payload it queues.
#include "monitor/forms/alarm_setting.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

// Each test builds the form from its own MonitorState; payload() returns the bytes the form would
// send and fails the test if the writer reports an error.
struct AlarmSettingTest : ::testing::Test {
    MonitorState s;
    AlarmSetting f;
    QByteArray payload() {
        const auto w = f.AlarmSettingPayload();
        EXPECT_FALSE(w.error()) << w.error()->toStdString();
        return w.payload();
    }
};

} // namespace

// Default (BitBtn3Click) resets the limits to the factory values and Select All ticks every box.
// After Default, each module radio sits at item 1 and is disabled, although both shelves are
// installed.
TEST_F(AlarmSettingTest, DefaultThenSelectAllSendsTheFactoryLimits) {
    s.AcUpperInstalled = s.AcLowerInstalled = 1;
    s.RmInstalled[0] = s.RmInstalled[3] = 1;
    f.FormCreate(s);
    f.BitBtn3Click();
    f.btnSeletAllClick();
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    EXPECT_EQ(s.CommandPayload, "580480440600050000F000F050000");
    EXPECT_EQ(s.RequestKind, KindAlarm);
    EXPECT_EQ(s.ReplyWaitTicks, 3);
    EXPECT_FALSE(f.cbDCOV.checked || f.cbBLT2.checked);
    for (const RadioModel* rm : {&f.rgRM1, &f.rgRM2, &f.rgRM3, &f.rgRM4}) {
        EXPECT_EQ(rm->itemIndex, 1);
        EXPECT_FALSE(rm->enabled);
    }
}

// A DcHighVolt of 575 chooses item 15 of the high-volt combo and is sent as the first three
// digits. The temperature items carry trailing blanks, as "45  " shows.
TEST_F(AlarmSettingTest, CachedLimitsAndFlagsPresetTheControls) {
    s.DcHighVolt = 575;
    s.DcLowVolt = 470;
    s.BattLowVolt = 450;
    s.OvShutdownVolt = 598;
    s.Batt1HighTemp = 45;
    s.Batt2HighTemp = 40;
    s.Batt1LowTemp = 25; // -5 C
    s.Batt2LowTemp = 10;
    s.Lvd1Installed = s.Batt2BreakerInstalled = s.BattTemp1Installed = 1;
    s.AcUpperInstalled = s.AcLowerInstalled = 1;
    s.RmInstalled[1] = s.RmInstalled[2] = 1;
    f.FormCreate(s);
    EXPECT_EQ(f.cbbOV.itemIndex, 15);
    EXPECT_EQ(f.cbbBLT.text, "-5");
    EXPECT_EQ(f.cbbBHT.text, "45  ");
    EXPECT_EQ(payload(), "57547045059804502509D60040010");
    // Ticking a box sets its bit in the hex digits that start at position 18; here cbDCOV turns
    // position 18 from 0 to 1.
    f.cbDCOV.checked = true;
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    EXPECT_EQ(s.CommandPayload.left(3), "575");
    EXPECT_EQ(s.CommandPayload.mid(18, 1), "1");
}

TEST_F(AlarmSettingTest, LowTemperatureCodes) {
    // -5 maps to 25 and -40 maps to 60, while 0, 5 and 20 map to themselves.
    const std::pair<int, int> codes[] = {{-40, 60}, {-5, 25}, {0, 0}, {5, 5}, {20, 20}};
    for (const auto& [t, code] : codes)
        EXPECT_EQ(lowTempCode(t), code) << t;
    s.Batt1LowTemp = 0;
    s.Batt2LowTemp = 33; // no item has this code
    f.FormCreate(s);
    EXPECT_EQ(f.cbbBLT.text, "0");
    EXPECT_EQ(f.cbbBLT2.itemIndex, -1);
    // The batt 1 low-temperature code occupies positions 15 to 17, and the first item is sent as
    // 060.
    f.cbbBLT.setItemIndex(0);
    EXPECT_EQ(payload().mid(15, 3), "060");
}

TEST_F(AlarmSettingTest, ShelfOutDisablesItsModulesButTheModulePresetStillWins) {
    s.AcUpperInstalled = 0;
    s.RmInstalled[0] = 1;
    f.FormCreate(s);
    EXPECT_EQ(f.rgRM1.itemIndex, 0); // set after the shelf radios
    // Module 1 stays disabled but keeps item 0 from its install flag, and its bit makes position
    // 21 read 1.
    EXPECT_FALSE(f.rgRM1.enabled);
    EXPECT_EQ(payload().mid(21, 1), "1");

    s.AcUpperInstalled = 1;
    AlarmSetting g;
    g.FormCreate(s);
    ASSERT_EQ(g.rgRM1.itemIndex, 0);
    // Item 1 on the upper shelf radio moves modules 1 and 2 to item 1. Going back to item 0
    // re-enables module 1 but leaves it at item 1.
    g.rgAC1.setItemIndex(1);
    EXPECT_EQ(g.rgRM1.itemIndex, 1);
    EXPECT_EQ(g.rgRM2.itemIndex, 1);
    g.rgAC1.setItemIndex(0);
    EXPECT_TRUE(g.rgRM1.enabled);
    EXPECT_EQ(g.rgRM1.itemIndex, 1);
    EXPECT_TRUE(g.rgRM3.enabled == false && g.rgRM4.enabled == false); // lower shelf out
}

// After Default, each radio set to item 0 adds its bit to the five hex digits that start at
// position 18.
TEST_F(AlarmSettingTest, RadiosSetTheirBitsAndNoChoiceCountsAsOff) {
    f.FormCreate(s);
    f.BitBtn3Click();
    f.rgBR1.setItemIndex(0);
    f.rgBF2.setItemIndex(0);
    f.rgBPB.setItemIndex(0);
    f.rgAC2.setItemIndex(0);
    f.rgRM3.setItemIndex(0);
    // Writing itemIndex directly bypasses setItemIndex and leaves no item chosen, which adds no
    // bit.
    f.rgBR2.itemIndex = -1;
    EXPECT_EQ(payload().mid(18, 5), "09940");
}

TEST_F(AlarmSettingTest, ComboWithoutAnItemIsRefusedWhenEnabledAndZeroWhenNot) {
    f.FormCreate(s);
    f.BitBtn3Click();
    f.cbbOV.setText("58.0");
    f.cbbBHT2.setItemIndex(-1);
    f.cbbBLT.setItemIndex(-1);
    // With every box clear, a combo whose text matches no item (58.0 here) or that has no item
    // chosen is sent as zeros.
    EXPECT_EQ(payload(), "00048044060005000000000000000");
    struct Case {
        const char* box; // a check box
        const char* named;
    } cases[] = {{"cbDCOV", "DC Output High Volt"},
                 {"cbBHT2", "Batt.2 High Temp"},
                 {"cbBLT", "Batt.1 Low Temp"}};
    for (const auto& c : cases) {
        AlarmSetting g;
        g.FormCreate(s);
        g.BitBtn3Click();
        g.cbbOV.setText("58.0");
        g.cbbBHT2.setItemIndex(-1);
        g.cbbBLT.setItemIndex(-1);
        // Once its box is ticked, the same combo is refused with an error naming the field, and
        // RequestKind stays idle.
        g.model<CheckModel>(c.box)->checked = true;
        const auto error = g.btnSettingClick(s);
        ASSERT_TRUE(error) << c.named;
        EXPECT_TRUE(error->contains(c.named)) << error->toStdString();
        EXPECT_EQ(s.RequestKind, KindIdle);
    }
}

// Typed text counts only when it equals an item exactly, blanks included: "57.5  " is sent as 575,
// while "57.5" and -6 are refused.
TEST_F(AlarmSettingTest, TypedTextThatIsAnItemChoosesItAndOtherTextChoosesNone) {
    struct Case {
        const char* combo; // a combo
        const char* box;   // a check box
        const char* typed;
        int pos;
        const char* sent; // nullptr: refused
    } cases[] = {{"cbbBLT", "cbBLT", "-5", 15, "025"},
                 {"cbbBLT2", "cbBLT2", "20", 26, "020"},
                 {"cbbOV", "cbDCOV", "57.5  ", 0, "575"},
                 {"cbbBLT", "cbBLT", "-6", 15, nullptr},
                 {"cbbOV", "cbDCOV", "57.5", 0, nullptr}};
    for (const auto& c : cases) {
        AlarmSetting g;
        g.FormCreate(s);
        g.BitBtn3Click();
        g.model<ComboModel>(c.combo)->setText(QString::fromLatin1(c.typed));
        g.model<CheckModel>(c.box)->checked = true;
        s.RequestKind = KindIdle;
        const auto error = g.btnSettingClick(s);
        if (!c.sent) {
            EXPECT_TRUE(error) << c.typed;
            EXPECT_EQ(s.RequestKind, KindIdle) << c.typed;
            continue;
        }
        ASSERT_EQ(error, std::nullopt) << c.typed;
        EXPECT_EQ(s.CommandPayload.mid(c.pos, 3), c.sent) << c.typed;
    }
}
