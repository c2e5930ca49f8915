// The calibration form's logic: every value sent one above the number typed,
// the enable masks, incomplete entries and values too large for their field.
#include "monitor/forms/calibration_setting.h"
#include "monitor/link/scheduler.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

struct CalibrationTest : ::testing::Test {
    MonitorState s;
    CalibrationSetting f;
    void tickAll() { f.btnSeletAllClick(); }
};

} // namespace

TEST_F(CalibrationTest, TextsAtLoadWithEveryBoxTickedGiveTheGoldenPayloadAndUntick) {
    // pauseRequests puts the slot in the paused state this form works in. The four 0001 fields and
    // the two 2701 fields are each one above the load texts, and the six boxes combine into the
    // mask F3 = 10+20+40+80+01+02.
    pauseRequests(s);
    tickAll();
    ASSERT_EQ(f.btnSetClick(s), std::nullopt);
    EXPECT_EQ(s.CommandPayload, "000100010001000127012701F3");
    EXPECT_EQ(s.RequestKind, KindCalibration);
    EXPECT_EQ(s.ReplyWaitTicks, 3);
    EXPECT_EQ(s.SendPending, 1);
    EXPECT_FALSE(f.cbDCV_SET_EN.checked || f.cbBTN_SET_EN.checked || f.cbCell2_Set_En.checked);
    // Closing after a Setting leaves the queued command alone.
    f.FormClose(s);
    EXPECT_EQ(s.RequestKind, KindCalibration);
}

TEST_F(CalibrationTest, EachValueIsSentOneAboveAndEachBoxSetsItsBit) {
    // 5400, 0123 and 1299 are sent as 5401, 0124 and 1300, and with no box ticked the mask is 00.
    f.MskDC_LV = "5400";
    f.mskDCA = "0123";
    f.mskCELL2 = "1299";
    ASSERT_EQ(f.btnSetClick(s), std::nullopt);
    EXPECT_EQ(s.CommandPayload, "540101240001000127011300"
                                "00");
    const std::pair<const char*, const char*> cases[] = {
        {"cbDCV_SET_EN", "10"}, {"cbDCA_SET_EN", "20"},   {"cbBTP_SET_EN", "40"},
        {"cbBTN_SET_EN", "80"}, {"cbCell1_Set_En", "01"}, {"cbCell2_Set_En", "02"}};
    // A Setting unticks the boxes, so each pass sends one box's bit alone and the length stays at
    // 26.
    for (const auto& [box, masks] : cases) {
        f.model<CheckModel>(box)->checked = true;
        ASSERT_EQ(f.btnSetClick(s), std::nullopt) << box;
        EXPECT_EQ(s.CommandPayload.right(2), masks);
        EXPECT_EQ(s.CommandPayload.size(), 26);
    }
}

// A value that is not a number queues nothing and keeps the boxes ticked. Only FormClose ends the
// pause and sets the send flag.
TEST_F(CalibrationTest, AnIncompleteEntryKeepsThePauseUntilTheFormCloses) {
    pauseRequests(s);
    tickAll();
    s.CommandPayload = "before";
    f.mskBAP = "12_4";
    EXPECT_EQ(f.btnSetClick(s), "'12_4' is not a valid integer value");
    EXPECT_EQ(s.CommandPayload, "before");
    EXPECT_EQ(s.RequestKind, KindPaused);
    EXPECT_EQ(s.SendPending, 0);
    EXPECT_TRUE(f.cbBTP_SET_EN.checked);
    f.FormClose(s);
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.SendPending, 1);
}

// 9999 would be sent as 10000, which is five digits in a four-digit field, so Set refuses it and
// names the field and the number. The slot is left paused even without pauseRequests.
TEST_F(CalibrationTest, AValueWhoseSentNumberHasFiveDigitsIsRefusedNamingItsField) {
    struct Case {
        QString CalibrationSetting::*edit;
        const char* field;
    } cases[] = {{&CalibrationSetting::MskDC_LV, "DC Volt"},
                 {&CalibrationSetting::mskDCA, "Load Amp"},
                 {&CalibrationSetting::mskBAN, "Batt. Discharge Amp"},
                 {&CalibrationSetting::mskCELL2, "Batt. Bank#2 Volt"}};
    for (const auto& c : cases) {
        CalibrationSetting g;
        g.*c.edit = "9999";
        s.CommandPayload = "before";
        const auto error = g.btnSetClick(s);
        ASSERT_TRUE(error) << c.field;
        EXPECT_TRUE(error->startsWith(QString::fromLatin1(c.field) + ":")) << error->toStdString();
        EXPECT_TRUE(error->contains("10000")) << error->toStdString();
        EXPECT_EQ(s.CommandPayload, "before");
        EXPECT_EQ(s.RequestKind, KindPaused);
        // The largest number that still fits.
        g.*c.edit = "9998";
        ASSERT_EQ(g.btnSetClick(s), std::nullopt);
        EXPECT_TRUE(s.CommandPayload.contains("9999"));
        EXPECT_EQ(s.CommandPayload.size(), 26);
    }
}

TEST_F(CalibrationTest, ASecondSettingBeforeTheTickReplacesTheFirst) {
    // Only the latest Setting is held, so 4800 goes out as 4801 in place of the first command.
    ASSERT_EQ(f.btnSetClick(s), std::nullopt);
    f.MskDC_LV = "4800";
    ASSERT_EQ(f.btnSetClick(s), std::nullopt);
    EXPECT_EQ(s.CommandPayload, "48010001000100012701270100");
}
