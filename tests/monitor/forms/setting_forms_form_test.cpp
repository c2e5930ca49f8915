// The charger and alarm setting forms and the hidden factory buttons offscreen,
// against the simulated controller.
#include "monitor/forms/alarm_setting_form.h"
#include "monitor/forms/charger_setting_form.h"
#include "monitor/forms/radio_group_widget.h"
#include "monitor/main/main_form.h"
#include "platform/com_port.h"
#include "platform/message_box.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/under_locale.h"
#include "tests/support/wait.h"
#include "tools/sim/alarm_unit_records.h"
#include "tools/sim/monitor_sim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;
using kalv::test::waitFor;

namespace {

using SettingForms = test::MonitorFormFixture;

} // namespace

// connectLink() comes from the fixture and links the session to the simulated controller, so the
// command is both sent and answered.
TEST_F(SettingForms, ChargerFormSendsItsPayloadOnceAndTheAcknowledgementIsLogged) {
    connectLink();
    bool unticked = false;
    // withModal presses the named button and runs the lambda while the dialog it opens is modal.
    withModal(child(*form, "Setting"), [&](QDialog& d) {
        // BitBtn3 is pressed first in each test that sends. In the charge-limit test below it
        // moves rgCH_Limit to item 1 and cbCHLimit to "32".
        child(d, "BitBtn3")->click();
        child(d, "btnSeletAll")->click();
        EXPECT_TRUE(child<QCheckBox>(d, "cbDCHABT")->isChecked());
        child(d, "btnSetting")->click();
        // Recorded inside the dialog, because the boxes have to be read before the command's
        // answer arrives, and asserted after it closes.
        unticked = !child<QCheckBox>(d, "cbFL")->isChecked() &&
                   !child<QCheckBox>(d, "cbDCHABT")->isChecked();
        // The form stays open while the command goes out and is answered.
        EXPECT_TRUE(waitFor([&] { return log().contains("Setting Sucess! <<---"); }));
    });
    EXPECT_TRUE(unticked);
    EXPECT_TRUE(boxes.empty());
    // rawReceived() must hold exactly this one encoded 'O' frame and nothing more.
    EXPECT_EQ(sim.rawReceived(),
              sim::encodeFrame('O', "5405650320010000000000004200050000001000060440440FEEF7"));
    // Only one frame is counted after the timer ticks, so the command is sent once and not
    // repeated.
    EXPECT_EQ(framesAfterTicks().size(), 1u);
}

TEST_F(SettingForms, ChargerFormPresetsFromTheCacheAndStopsOnAnEmptyText) {
    // FloatVolt is held in tenths: 535 must appear as "53.5  ", with two trailing spaces, and
    // LvdDelaySec 7 as plain "7".
    session().state().FloatVolt = 535;
    session().state().LvdDelaySec = 7;
    withModal(child(*form, "Setting"), [&](QDialog& d) {
        EXPECT_EQ(child<QComboBox>(d, "cbFLV")->currentText(), "53.5  ");
        EXPECT_EQ(child<QComboBox>(d, "cbLVD_Time")->currentText(), "7");
        // With ChargeLimitAmp left untouched, the limit shows "OFF" and the radio group shows item
        // 0.
        EXPECT_EQ(child<QComboBox>(d, "cbCHLimit")->currentText(), "OFF");
        EXPECT_EQ(child<RadioGroupWidget>(d, "rgCH_Limit")->itemIndex(), 0);
        EXPECT_EQ(child<QComboBox>(d, "cbBoxCH_Mode")->currentText(), "Boost");
        child(d, "btnSetting")->click(); // the hidden discharge time is still empty
    });
    // The conversion fails on the empty hidden field, so a single box appears and RequestKind
    // stays KindIdle.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "'' is not a valid integer value");
    EXPECT_EQ(session().state().RequestKind, KindIdle);
}

// A limit of 8 A is not one of the radio's items, so itemIndex is -1, while the combo still shows
// "8".
TEST_F(SettingForms, ChargeLimitRadioCanShowNoItemAndCountsAsOn) {
    session().state().ChargeLimitAmp = 8;
    withModal(child(*form, "Setting"), [&](QDialog& d) {
        EXPECT_EQ(child<RadioGroupWidget>(d, "rgCH_Limit")->itemIndex(), -1);
        EXPECT_EQ(child<QComboBox>(d, "cbCHLimit")->currentText(), "8");
        child(d, "BitBtn3")->click();
        // The form's logic models are read directly here to check what BitBtn3 wrote into them.
        auto& logic = qobject_cast<TfrmSetting*>(&d)->logic();
        EXPECT_EQ(logic.rgCH_Limit.itemIndex, 1);
        EXPECT_EQ(logic.cbCHLimit.text, "32");
    });
}

TEST_F(SettingForms, TypedTextHasNoChosenItemAndATickedBoxRefusesIt) {
    withModal(child(*form, "Setting"), [&](QDialog& d) {
        child(d, "BitBtn3")->click();
        auto* flv = child<QComboBox>(d, "cbFLV");
        // Typing replaces the text without choosing a list item. The ticked cbFL then refuses it
        // with a box that mentions "FL Volt".
        flv->lineEdit()->clear();
        QTest::keyClicks(flv->lineEdit(), "54.5");
        child<QCheckBox>(d, "cbFL")->setChecked(true);
        child(d, "btnSetting")->click();
        // A refusal leaves the box ticked. The success path in the first test is the one that
        // unticks.
        EXPECT_TRUE(child<QCheckBox>(d, "cbFL")->isChecked());
        // ON after OFF keeps the "OFF" text, which then does not convert.
        child(d, "rgCH_Limit_0")->click();
        EXPECT_EQ(child<QComboBox>(d, "cbCHLimit")->currentText(), "OFF");
        child(d, "rgCH_Limit_1")->click();
        child(d, "btnSetting")->click();
    });
    // Both clicks were refused: one box mentions FL Volt and one reports the 'OFF' conversion, and
    // nothing was queued.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].contains("FL Volt"));
    EXPECT_EQ(boxes[1], "'OFF' is not a valid integer value");
    EXPECT_EQ(session().state().RequestKind, KindIdle);
}

TEST_F(SettingForms, TheChargeLimitSentIsTheOneTheComboShowsAfterCompletion) {
    withModal(child(*form, "Setting"), [&](QDialog& d) {
        child(d, "BitBtn3")->click();
        auto* limit = child<QComboBox>(d, "cbCHLimit");
        // The window has to be active and the line edit focused, otherwise the key clicks do not
        // trigger the combo's inline completion.
        QApplication::setActiveWindow(&d);
        limit->lineEdit()->setFocus();
        limit->lineEdit()->clear();
        QTest::keyClicks(limit->lineEdit(), "2"); // the list completes it to its item "20"
        ASSERT_EQ(limit->currentText(), "20");
        child<QCheckBox>(d, "cbCH_Limit")->setChecked(true);
        child(d, "btnSetting")->click();
    });
    EXPECT_TRUE(boxes.empty());
    // SetupPayload must carry the completed value, not the typed "2": the three characters from
    // index 6 read "020", which is 20 zero-padded to three digits.
    EXPECT_EQ(session().state().SetupPayload.mid(6, 3), "020");
}

TEST_F(SettingForms, AlarmFormFollowsTheShelfRuleAndSendsItsPayload) {
    // The port is opened without connectLink so that the 'K' record is decoded first.
    // AcUpperInstalled must be 1 before the alarm form opens and applies the shelf rule.
    session().comPort().open();
    sim.sendFrame('K', sim::AlarmBitsRecord().set(12, 4 | 8).set(11, 1).set(9, 1).text());
    ASSERT_TRUE(waitFor([&] { return session().state().AcUpperInstalled == 1; }));
    connectLink();
    withModal(child(*form, "btnAlarm"), [&](QDialog& d) {
        auto* rm1 = child<RadioGroupWidget>(d, "rgRM1");
        EXPECT_EQ(rm1->itemIndex(), 0);
        EXPECT_EQ(child<RadioGroupWidget>(d, "rgBR1")->itemIndex(), 0);
        // Choosing rgAC1 item 1 forces rgRM1 to item 1 and disables it. Going back to item 0
        // re-enables rgRM1 but leaves it on item 1.
        child(d, "rgAC1_1")->click();
        EXPECT_EQ(rm1->itemIndex(), 1);
        EXPECT_FALSE(rm1->isEnabled());
        child(d, "rgAC1_0")->click();
        EXPECT_TRUE(rm1->isEnabled());
        EXPECT_EQ(rm1->itemIndex(), 1);
        child(d, "BitBtn3")->click();
        child(d, "btnSeletAll")->click();
        child(d, "btnSetting")->click();
        EXPECT_TRUE(waitFor([&] { return log().contains("Setting Sucess! <<---"); }));
    });
    EXPECT_TRUE(boxes.empty());
    // Only the 'N' frame of the alarm form reaches the simulator.
    EXPECT_EQ(sim.rawReceived(), sim::encodeFrame('N', "580480440600050000F000F050000"));
}

TEST_F(SettingForms, HiddenButtonsSendTheFactorySettingsOnceAndShowTheVersion) {
    connectLink();
    form->SpeedButton1Click();
    form->SpeedButton1Click(); // a second press before the tick sends nothing more
    ASSERT_TRUE(waitFor([&] { return log().contains("Setting Sucess! <<---"); }));
    form->SpeedButton2Click();
    // The factory 'N' frame follows the 'O' frame, so the wait ends once both have arrived.
    ASSERT_TRUE(waitFor([&] { return sim.received().size() >= 2; }));
    const auto frames = framesAfterTicks();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0],
              (sim::Frame{'O', "5405650321010500100000304200054400601012060440440FFEF7"}));
    EXPECT_EQ(frames[1], (sim::Frame{'N', "580480440595050000F0003"}));
    // The factory 'N' frame carries 23 characters, shorter than the 29 of the alarm form's 'N'
    // frame.
    EXPECT_EQ(frames[1].data.size(), 23u);
    // This button shows the version text in a box and sends nothing.
    form->SpeedButton4Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Ver 3.1 (2014/06/09)");
}

// The forms send the same frames when the user's locale writes numbers with a
// decimal comma and groups thousands with a point.
TEST(SettingFramesInOtherLocales, AreTheSameUnderADecimalComma) {
    // The tests matching this gtest filter are rerun under the de_DE.UTF-8 locale and must pass
    // unchanged. Number formatting in the frames therefore must not follow the locale.
    test::expectToPassUnderLocale("de_DE.UTF-8",
                                  QStringLiteral("SettingForms.*:MiscForms.*:DateBatteryLink.*"));
}
