// The calibration, log-in, history-clear, LVD, network and initial-charge
// forms offscreen, against the simulated controller: each sends its exact
// frame once and the controller's answer is logged.
#include "monitor/forms/calibration_setting_form.h"
#include "monitor/forms/log_in_credentials.h"
#include "monitor/forms/lvd_control_form.h"
#include "monitor/forms/radio_group_widget.h"
#include "monitor/main/main_form.h"
#include "platform/com_port.h"
#include "platform/settings.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/wait.h"
#include "tools/sim/monitor_sim.h"
#include "tools/sim/rectifier_record.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;
using kalv::test::waitFor;

namespace {

struct MiscForms : test::MonitorFormFixture {
    void SetUp() override {
        // Settings written here stay out of the user's own.
        ASSERT_TRUE(config.isValid());
        // Set before the base SetUp runs, so whatever it creates already looks for its settings
        // under the temporary directory; on Unix, Qt takes the user configuration location from
        // this variable.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        MonitorFormFixture::SetUp();
    }
    void TearDown() override {
        MonitorFormFixture::TearDown();
        // Cleared only after the base TearDown, so anything written during teardown still lands in
        // the temporary directory.
        qunsetenv("XDG_CONFIG_HOME");
    }
    // Polls the monitor log until the controller's success line appears; false means waitFor gave
    // up before it came.
    bool logged() {
        return waitFor([&] { return log().contains("Setting Sucess! <<---"); });
    }
    // The settings file as a user would edit it.
    void writeSettings(const QByteArray& ini) {
        // The file goes to <config>/<organization>/<application>.ini, and the folder must exist
        // before QFile can create the file in it.
        QDir(config.path()).mkpath(QString::fromLatin1(Settings::organization()));
        QFile file(config.filePath(QStringLiteral("%1/%2.ini")
                                       .arg(QString::fromLatin1(Settings::organization()),
                                            QString::fromLatin1(Settings::application()))));
        // An ASSERT in a void helper returns only from this helper, so the calling test carries
        // on, though the failure is still recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    // Created with the fixture before SetUp runs, and removed with its contents when the fixture
    // is destroyed.
    QTemporaryDir config;
};

} // namespace

TEST_F(MiscForms, CalibrationSendsEachValueOneAboveAndThePauseEndsWithTheCommand) {
    connectLink();
    withModal(child(*form, "SpeedButton5"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Measure Value Setting");
        // Opening the calibration form pauses the periodic request slot while the form is open.
        EXPECT_EQ(session().state().RequestKind, KindPaused);
        auto* dc = child<QLineEdit>(d, "MskDC_LV");
        EXPECT_EQ(dc->text(), "00.00");
        EXPECT_EQ(child<QLineEdit>(d, "mskCELL1")->text(), "27.00");
        // The masked edit fills its digits in order: "5400" typed over the selected "00.00" reads
        // "54.00".
        dc->selectAll();
        QTest::keyClicks(dc, "5400");
        EXPECT_EQ(dc->text(), "54.00");
        // Ticks all six enable boxes; Set unticks them again once it has sent, as the next check
        // shows.
        for (const char* box : {"cbDCV_SET_EN", "cbDCA_SET_EN", "cbBTP_SET_EN", "cbBTN_SET_EN",
                                "cbCell1_Set_En", "cbCell2_Set_En"})
            child<QCheckBox>(d, box)->setChecked(true);
        child(d, "btnSet")->click();
        EXPECT_FALSE(child<QCheckBox>(d, "cbDCV_SET_EN")->isChecked());
        EXPECT_TRUE(logged());
    });
    // No message box appeared, so every entered value converted.
    EXPECT_TRUE(boxes.empty());
    // The simulator's raw bytes equal exactly one encoded 'M' frame, so nothing else was written
    // to the port.
    EXPECT_EQ(sim.rawReceived(), sim::encodeFrame('M', "540100010001000127012701F3"));
    // Only one frame leaves after the ticks, so Set queued the command once.
    EXPECT_EQ(framesAfterTicks().size(), 1u);
}

TEST_F(MiscForms, AnIncompleteCalibrationEntryStopsAndClosingEndsThePause) {
    ticks->hold(); // no tick between closing and looking at the slot
    connectLink();
    withModal(child(*form, "SpeedButton5"), [&](QDialog& d) {
        // Clearing the edit and typing "12" leaves the mask's last two places unfilled, and the
        // conversion error quotes them as "12__".
        auto* amp = child<QLineEdit>(d, "mskDCA");
        amp->clear();
        QTest::keyClicks(amp, "12");
        child(d, "btnSet")->click();
        // A refused Set keeps the pause and leaves SendPending at 0, so nothing is queued.
        EXPECT_EQ(session().state().RequestKind, KindPaused);
        EXPECT_EQ(session().state().SendPending, 0);
        // Cancel closes by its kind and ends the pause.
        child(d, "BitBtnCancel")->click();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "'12__' is not a valid integer value");
    // After the dialog closes, the slot is idle again and SendPending is back to 1.
    EXPECT_EQ(session().state().RequestKind, KindIdle);
    EXPECT_EQ(session().state().SendPending, 1);
    // Nothing was sent at any point.
    EXPECT_TRUE(framesAfterTicks().empty());
}

TEST_F(MiscForms, HistoryClearSendsOnlyAfterTheChoiceAndItsCloseBoxSendsNothing) {
    connectLink();
    // This visit chooses nothing and leaves by the close box; the pause ends with it and nothing
    // reaches the controller.
    withModal(child(*form, "Initial"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "History Initial");
        EXPECT_EQ(session().state().RequestKind, KindPaused);
    });
    EXPECT_EQ(session().state().RequestKind, KindIdle);
    EXPECT_TRUE(framesAfterTicks().empty());
    withModal(child(*form, "Initial"), [&](QDialog& d) {
        auto* ok = child(d, "BitBtnOK");
        // OK stays disabled until a radio item is chosen.
        EXPECT_FALSE(ok->isEnabled());
        child(d, "rgInitial_0")->click();
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(logged());
    // Choosing item 0 sends 'I' with data "1", and that is the only frame.
    EXPECT_EQ(framesAfterTicks(), (std::vector<sim::Frame>{{'I', "1"}}));
}

TEST_F(MiscForms, TheLvdControlFormOpensTheChosenDisconnect) {
    connectLink();
    // Parented to the main form, so Qt deletes it together with the form.
    auto* lvd = new TfrmSetControl(session(), form.get());
    EXPECT_EQ(lvd->windowTitle(), "Battery LVD Control");
    // This overload takes a callable that opens the dialog, in place of a button to click.
    withModal([lvd] { lvd->exec(); },
              [&](QDialog& d) {
                  // Item 1 of the control group becomes the 'S' frame with data "2" checked below.
                  child(d, "rgControl_1")->click();
                  child(d, "BitBtnOK")->click();
              });
    EXPECT_TRUE(logged());
    EXPECT_EQ(sim.rawReceived(), sim::encodeFrame('S', "2"));
}

TEST_F(MiscForms, NetworkFormStartsFromTheReportedConfigurationAndSendsIt) {
    connectLink();
    sim::RectifierRecord r;
    // A default RectifierRecord carries the network configuration that the form pre-fills from.
    sim.sendFrame('R', r.data());
    // Waiting for the last device-IP octet to read 100 makes sure the record was parsed before the
    // form opens.
    ASSERT_TRUE(waitFor([&] { return session().state().Network.DeviceIp[3] == 100; }));
    withModal(child(*form, "IP_Setting"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "IP-Setting");
        EXPECT_EQ(session().state().RequestKind, KindIdle); // no pause for this form
        EXPECT_EQ(child<QLineEdit>(d, "edtIP4")->text(), "100");
        // The third MAC pair is characters 5 and 6 of the sent "0050C2123456".
        EXPECT_EQ(child<QLineEdit>(d, "edtMAC3")->text(), "C2");
        // In edtSVIP4 names the octet digit comes first and the manager digit second, so this is
        // octet 1 of SNMP manager 2.
        EXPECT_EQ(child<QLineEdit>(d, "edtSVIP412")->text(), "192");
        EXPECT_EQ(child<QLineEdit>(d, "edtReadComuni")->text(), "public");
        // Index 1 matches the enable digit 1 that follows manager 2's address in the sent data,
        // "C0A8011410".
        EXPECT_EQ(child<RadioGroupWidget>(d, "rgSNMP2")->itemIndex(), 1);
        EXPECT_EQ(child<RadioGroupWidget>(d, "rgTCPIP2")->itemIndex(), 0);
        // Select all ticks every apply box except MAC, which gives the mask EFBD6C in the frame.
        child(d, "btnSeletAll")->click();
        child(d, "btnSetting")->click();
        // Setting unticks the boxes after a successful send.
        EXPECT_FALSE(child<QCheckBox>(d, "cbIP")->isChecked());
        EXPECT_TRUE(logged());
    });
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(sim.received().size(), 1u);
    EXPECT_EQ(sim.received()[0].letter, 'J');
    // In order: 12 MAC digits, the 8-digit addresses with one enable digit after each TCP server
    // and two after each SNMP manager, the 6 mask digits, then the one-digit lengths of the two
    // communities (6 and 7) followed by their texts.
    EXPECT_EQ(sim.received()[0].data, "0050C2123456"
                                      "C0A80164"
                                      "C0A80101"
                                      "FFFFFF00"
                                      "C0A8010A1"
                                      "0A0000010"
                                      "C0A8011410"
                                      "C0A8011510"
                                      "0000000000"
                                      "0000000000"
                                      "EFBD6C"
                                      "67publicprivate");
    // The community texts travel in the frame but must never appear in the log.
    EXPECT_FALSE(log().contains("public") || log().contains("private"));
}

TEST_F(MiscForms, NetworkDefaultComesFromTheSettingsAndRefusalsNameTheField) {
    // Only ip and writeCommunity come from the file; readCommunity keeps its built-in value
    // "mosaic".
    writeSettings("[networkDefaults]\nip=10.20.30.40\nwriteCommunity=pencil\n");
    connectLink();
    withModal(child(*form, "IP_Setting"), [&](QDialog& d) {
        // Nothing reported yet: the edits are empty and Setting cannot send zeros.
        EXPECT_EQ(child<QLineEdit>(d, "edtIP1")->text(), "");
        // This first Setting fails on an empty octet and becomes boxes[0].
        child(d, "btnSetting")->click();
        // BitBtn3 is Default: it fills the edits from the settings file and the built-in values.
        child(d, "BitBtn3")->click();
        EXPECT_EQ(child<QLineEdit>(d, "edtIP2")->text(), "20");
        EXPECT_EQ(child<QLineEdit>(d, "edtReadComuni")->text(), "mosaic");
        auto* octet = child<QLineEdit>(d, "edtSVIP443");
        // 300 is out of octet range and is refused with the field named; 13 then sends.
        octet->setText("300");
        child(d, "btnSetting")->click();
        octet->setText("13");
        child(d, "btnSetting")->click();
        EXPECT_TRUE(logged());
    });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "'' is not a valid integer value");
    // edtSVIP443 reads as octet 4 of manager 3, which is why the refusal names SNMP IP3.
    EXPECT_EQ(boxes[1], "SNMP IP3: octet 4 (300) is not a number from 0 to 255; nothing was sent.");
    ASSERT_EQ(sim.received().size(), 1u);
    const QByteArray sent = QByteArray::fromStdString(sim.received()[0].data);
    EXPECT_TRUE(sent.startsWith("0227300000010A141E28C0A80001"));
    // Lengths 6 and 6, then the read community from the built-in values and the write community
    // from the file.
    EXPECT_TRUE(sent.endsWith("66mosaicpencil"));
}

TEST_F(MiscForms, InitialChargeKeepsOneChoiceAndSendsIt) {
    connectLink();
    withModal(child(*form, "Expand_Battery"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Initial Charge");
        auto* floatBox = child<QCheckBox>(d, "cbFloat");
        auto* comp = child<QCheckBox>(d, "cbComp");
        EXPECT_FALSE(comp->isVisible());
        floatBox->click();
        EXPECT_TRUE(comp->isChecked());
        child<QCheckBox>(d, "cb24h")->click();
        EXPECT_FALSE(floatBox->isChecked());
        EXPECT_FALSE(comp->isChecked());
        child(d, "btnSetting")->click();
        EXPECT_FALSE(child<QCheckBox>(d, "cb24h")->isChecked());
        EXPECT_TRUE(logged());
        child(d, "btnExit")->click();
    });
    EXPECT_EQ(sim.rawReceived(), sim::encodeFrame('C', "42"));
    EXPECT_EQ(session().state().RequestKind, KindIdle);
}

TEST_F(MiscForms, TheLogInGateRefusesWithoutCredentialsAndUnlocksWithTheRightOnes) {
    form->createStartupForms();
    // Each attempt opens the log-in dialog through the gate, fills in ID and password and presses
    // OK.
    const auto attempt = [&](const char* id, const char* password,
                             std::function<void()> whileCalibrationOpen) {
        withModal([&] { form->Unit_able_disableClick(); },
                  [&](QDialog& d) {
                      EXPECT_EQ(d.windowTitle(), "Log-In");
                      EXPECT_EQ(child<QLineEdit>(d, "PW_Input")->echoMode(), QLineEdit::Password);
                      child<QLineEdit>(d, "ID_Input")->setText(id);
                      child<QLineEdit>(d, "PW_Input")->setText(password);
                      // Queued before OK because a correct log-in opens the calibration form
                      // modally inside the click; a zero-delay timer fires in that form's event
                      // loop, where it is the active modal widget, and closing it lets the click
                      // return.
                      if (whileCalibrationOpen)
                          QTimer::singleShot(0, [&] {
                              auto* calibration =
                                  qobject_cast<TfrmADSetting*>(QApplication::activeModalWidget());
                              ASSERT_TRUE(calibration);
                              whileCalibrationOpen();
                              calibration->close();
                          });
                      child(d, "bbtnOK")->click();
                  });
    };
    attempt("kalvm", "2730", nullptr); // nothing stored: refused
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], " Please try again ");
    EXPECT_EQ(session().state().AdSetUnlocked, 0);

    // Stores the ID with a hash of "2730" in the temporary settings; only the matching password
    // unlocks below.
    Settings().setLogin("kalvm", hashPassword("2730", "0123456789abcdef", 16));
    attempt("kalvm", "2731", nullptr);
    // A wrong password adds one more refusal box and leaves the form locked.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(session().state().AdSetUnlocked, 0);
    // While the calibration form is open the request slot is paused; closing it returns the slot
    // to idle.
    attempt("kalvm", "2730", [&] { EXPECT_EQ(session().state().RequestKind, KindPaused); });
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(session().state().AdSetUnlocked, 1);
    EXPECT_EQ(session().state().RequestKind, KindIdle);
    // Unlocked: the gate opens the calibration form at once.
    withModal([&] { form->Unit_able_disableClick(); },
              [&](QDialog& d) { EXPECT_TRUE(qobject_cast<TfrmADSetting*>(&d)); });
}
