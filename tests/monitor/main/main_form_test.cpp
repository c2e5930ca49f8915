// The main form and the COM-port dialog offscreen, against the simulated
// controller on a pseudo-terminal.
#include "monitor/forms/alarm_setting_form.h"
#include "monitor/forms/batt_disch_form.h"
#include "monitor/forms/charger_setting_form.h"
#include "monitor/forms/log_in_form.h"
#include "monitor/forms/set_time_form.h"
#include "monitor/link/serial_frame.h"
#include "monitor/main/batt_alert_form.h"
#include "monitor/main/com_port_form.h"
#include "monitor/main/main_form.h"
#include "platform/com_port.h"
#include "platform/com_signal.h"
#include "platform/message_box.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/own_environment.h"
#include "tests/support/wait.h"
#include "tools/sim/monitor_sim.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;
using kalv::test::waitFor;

namespace {

// Each test gets a main form whose start-up forms are already made; the COM2 port override that
// some tests set is cleared after the base teardown.
class MainFormTest : public test::MonitorFormFixture {
protected:
    void SetUp() override {
        MonitorFormFixture::SetUp();
        // Tests below rely on start-up forms, such as the alert form and the start-up setting
        // form, existing before anything is pressed.
        form->createStartupForms();
    }
    void TearDown() override {
        MonitorFormFixture::TearDown();
        qunsetenv("KALV_PORT_COM2");
    }
    template <typename T = QAbstractButton> T* child(const char* name) {
        return formChild<T>(name);
    }
    // Gives the text of the last label in the ComSetting status bar, the one that names the port,
    // or an empty string if the bar has no labels.
    QString portPanel() {
        const auto labels = child<QStatusBar>("ComSetting")->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.back()->text();
    }
    // Presses a button whose handler runs a modal dialog; `inside` runs while
    // the dialog is open, then the dialog is closed by its close box.
    void pressWithModal(const char* button, std::function<void()> inside) {
        // The zero-delay timer fires only once an event loop runs, which is the dialog's own modal
        // loop entered by the click below, so `inside` sees the dialog open and activeModalWidget
        // returns it.
        QTimer::singleShot(0, [inside] {
            inside();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        // click() returns only after the handler's modal dialog has closed, so callers can check
        // state right after this call.
        child(button)->click();
    }
};

} // namespace

TEST_F(MainFormTest, StartsClosedWithDefaults) {
    EXPECT_FALSE(session().comPort().isOpen());
    EXPECT_TRUE(child("btnConnect")->isEnabled());
    EXPECT_FALSE(child("btnDisconnect")->isEnabled());
    // A fresh session holds no request and has one send pending; the battery-test settings are
    // eighteen '0' characters until an L record arrives.
    EXPECT_EQ(session().state().RequestKind, KindIdle);
    EXPECT_EQ(session().state().SendPending, 1);
    EXPECT_EQ(session().state().BattTestSettings, QByteArray(18, '0'));
    EXPECT_EQ(portPanel(), "COM1");
    // The set-time form is made only when its button is pressed, unlike the alert, discharge and
    // record-control forms made at start-up.
    EXPECT_TRUE(form->forms().frmShow && form->forms().BattDisch && form->forms().frmRecControl);
    EXPECT_FALSE(form->forms().frmSetTime);
    // These controls are built but kept hidden at start-up.
    for (const char* hidden : {"SpeedButton1", "SpeedButton2", "SpeedButton4", "Control"})
        EXPECT_TRUE(child(hidden)->isHidden()) << hidden;
}

// The tool bar and the memo grow with the sheets: one pixel apart, as at
// their default widths.
TEST_F(MainFormTest, ToolBarIsAsWideAsTheMemo) {
    auto* panel = form->findChild<QWidget*>("Panel1");
    auto* memo = form->findChild<QWidget*>("mmResult");
    ASSERT_TRUE(panel && memo);
    EXPECT_EQ(panel->x(), memo->x());
    EXPECT_EQ(memo->width() - panel->width(), 1);
}

TEST_F(MainFormTest, ButtonsThatPauseAndButtonsThatDoNot) {
    // Each case names a button whose handler opens a modal dialog, and whether that dialog sets
    // RequestKind to KindPaused while it is open.
    struct Case {
        const char* button;
        bool pauses;
    };
    const Case cases[] = {{"Port", true},         {"Clock", true},          {"Initial", true},
                          {"SpeedButton5", true}, {"Setting", false},       {"btnAlarm", false},
                          {"IP_Setting", false},  {"Expand_Battery", false}};
    for (const auto& c : cases) {
        // Each case starts with a charger command held, so a pausing dialog must replace it and a
        // non-pausing one must leave it.
        session().state().RequestKind = KindCharger;
        std::uint8_t during = 0;
        // The value is read inside the modal loop, the only time the pause is in force.
        pressWithModal(c.button, [&] { during = session().state().RequestKind; });
        EXPECT_EQ(during, c.pauses ? KindPaused : KindCharger) << c.button;
        // Closed by the close box: a pause ends, a held command stays.
        EXPECT_EQ(session().state().RequestKind, c.pauses ? KindIdle : KindCharger) << c.button;
    }
}

// The form that an opening makes presets itself from the cache as it is then.
TEST_F(MainFormTest, EveryOpeningCreatesANewInstance) {
    std::vector<QString> shown;
    // 535 is shown as "53.5  " and 540 as "54.0  ", tenths of a volt with two trailing spaces, so
    // a second opening that showed 53.5 would have read a stale cache.
    for (int floatVolt : {535, 540}) {
        session().state().FloatVolt = floatVolt;
        pressWithModal("Setting", [&] {
            auto* open = qobject_cast<TfrmSetting*>(QApplication::activeModalWidget());
            ASSERT_TRUE(open);
            // front() is taken as the instance made at start-up; the open dialog must be a
            // different object.
            EXPECT_NE(open, form->findChildren<TfrmSetting*>().front()); // not the start-up one
            shown.push_back(open->findChild<QComboBox*>("cbFLV")->currentText());
        });
    }
    EXPECT_EQ(shown, (std::vector<QString>{"53.5  ", "54.0  "}));
}

TEST_F(MainFormTest, ConnectSendsAQueuedCommandOnceAndLogsTheAcknowledgement) {
    child("btnConnect")->click();
    ASSERT_TRUE(session().comPort().isOpen());
    EXPECT_FALSE(child("btnConnect")->isEnabled());
    EXPECT_TRUE(child("btnDisconnect")->isEnabled());
    // queue() must accept the command now that the port is open.
    ASSERT_TRUE(session().queue(KindCharger, "0123456789"));
    ASSERT_TRUE(waitFor([&] { return !sim.received().empty(); }));
    ASSERT_TRUE(waitFor([&] { return log().contains("Setting Sucess! <<---"); }));
    // The charger command goes out as one frame: letter O followed by the ten queued digits,
    // framed by SerialFrame.
    EXPECT_EQ(QByteArray::fromStdString(sim.rawReceived()), SerialFrame("O0123456789"));
    // The acknowledgement line ends with the fixed clock's time as dateTimeToStr formats it.
    EXPECT_TRUE(log().contains("Setting Sucess! <<---" + dateTimeToStr(clock.now())));
    // Later ticks must not resend it: exactly one frame in total.
    EXPECT_EQ(framesAfterTicks().size(), 1u);

    // Disconnect closes the port and swaps the two buttons' states back.
    child("btnDisconnect")->click();
    EXPECT_FALSE(session().comPort().isOpen());
    EXPECT_TRUE(child("btnConnect")->isEnabled());
    EXPECT_FALSE(child("btnDisconnect")->isEnabled());
}

TEST_F(MainFormTest, StatusFramesAreReceivedWithoutTheScheduler) {
    sim.setBatteryRecord("111122223333444455");
    session().comPort().open(); // listening: port open, Timer1 off
    // The simulator sends an L record unasked; it must still be read and its eighteen characters
    // stored.
    sim.sendFrame('L', "111122223333444455");
    ASSERT_TRUE(waitFor([&] { return log().contains("BattTest Test Load Sucess! <<---"); }));
    EXPECT_EQ(session().state().BattTestSettings, "111122223333444455");
}

// A reply handler that runs a nested event loop (a modal box) must not leave
// the bytes that arrived meanwhile unread until the controller sends again.
TEST_F(MainFormTest, BytesArrivingWhileAHandlerWaitsAreReadAfterIt) {
    session().comPort().open();
    const auto* serial = session().comPort().findChild<QSerialPort*>();
    ASSERT_TRUE(serial);
    bool nested = false;
    // The flag makes only the handler's first call do anything.
    session().setBattTestLoaded([&] {
        if (nested)
            return;
        nested = true;
        // An O acknowledgement is sent while the handler still runs, so its bytes arrive during
        // the wait below.
        sim.sendFrame('O', "1");
        // The port has taken the bytes in while this handler still runs.
        EXPECT_TRUE(waitFor([&] { return serial->bytesAvailable() > 0; }));
        EXPECT_FALSE(log().contains("Setting Sucess!")); // read after this handler
    });
    sim.sendFrame('L', "111122223333444455");
    ASSERT_TRUE(waitFor([&] { return nested; }));
    // Once the handler returns, the waiting acknowledgement must be read within 1000 ms with no
    // further frame from the simulator.
    EXPECT_TRUE(waitFor([&] { return log().contains("Setting Sucess! <<---"); }, 1000));
}

TEST_F(MainFormTest, CommandQueuedBeforeConnectIsNeverSent) {
    // The command is queued while the port is closed; its result is not checked, since the test is
    // only that nothing goes out later.
    session().queue(KindCharger, "1");
    child("btnConnect")->click();
    EXPECT_TRUE(framesAfterTicks().empty());
}

TEST_F(MainFormTest, OpenFailureNamesThePortAndDevice) {
    // The variable maps the COM1 name to a device path; a path that does not exist makes the open
    // fail.
    qputenv("KALV_PORT_COM1", "/dev/kalv-no-such-device");
    child("btnConnect")->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains("COM1"));
    EXPECT_TRUE(boxes[0].contains("/dev/kalv-no-such-device"));
    // A failed open leaves the scheduler stopped and Connect enabled for another try.
    EXPECT_FALSE(session().timer1Active());
    EXPECT_TRUE(child("btnConnect")->isEnabled());
}

TEST_F(MainFormTest, PortInUseIsRefused) {
    // A second ComPort holds COM1 open, so the form's own open of the same name is refused with
    // one box.
    ComPort other;
    other.setDeviceName("COM1");
    ASSERT_TRUE(other.open());
    child("btnConnect")->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains("COM1"));
    EXPECT_FALSE(session().comPort().isOpen());
}

TEST_F(MainFormTest, HangUpClosesThePortWithOneMessage) {
    child("btnConnect")->click();
    ASSERT_TRUE(session().comPort().isOpen());
    // The simulator drops its end, as a device that is unplugged.
    sim.hangUp();
    ASSERT_TRUE(waitFor([&] { return !session().comPort().isOpen(); }));
    // The always-false predicate only waits 300 ms, giving any repeated loss report time to arrive
    // before counting.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(log().count("Link lost"), 1);
    // A lost link is reported in the log, with no message box, and leaves the scheduler off.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(child("btnConnect")->isEnabled());
    EXPECT_FALSE(session().timer1Active());
}

// COM1 is a link that points at the simulator; when it hangs up, the link is
// pointed at a new one, as a device that is plugged in again.
TEST_F(MainFormTest, HangUpNamesTheDisconnectionAndConnectWorksWhenTheDeviceIsBack) {
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyKALV");
    // COM1 is mapped to a symbolic link rather than to the simulator's path, so the link can later
    // be pointed at another device.
    ASSERT_TRUE(QFile::link(QString::fromStdString(sim.devicePath()), link));
    qputenv("KALV_PORT_COM1", link.toLocal8Bit());
    child("btnConnect")->click();
    ASSERT_TRUE(session().comPort().isOpen());
    sim.hangUp();
    ASSERT_TRUE(waitFor([&] { return !session().comPort().isOpen(); }));
    EXPECT_EQ(log().trimmed(), "Link lost, port closed: COM1 (" + link +
                                   "): the device was disconnected or stopped answering.");

    // A second simulator stands for the device plugged in again; the link is removed and remade to
    // point at it.
    sim::MonitorSimulator back;
    back.start();
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(QString::fromStdString(back.devicePath()), link));
    // Connect opens through the same link name again and restarts the scheduler without a message
    // box.
    child("btnConnect")->click();
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(session().comPort().isOpen());
    EXPECT_TRUE(session().timer1Active());
    EXPECT_FALSE(child("btnConnect")->isEnabled());
    // A battery request queued now must raise the count of bytes the new device has received.
    const auto rxBefore = back.rawReceived().size();
    session().queue(KindBattRequest);
    EXPECT_TRUE(waitFor([&] { return back.rawReceived().size() > rxBefore; }));
    // The reconnection adds no second Link lost line.
    EXPECT_EQ(log().count("Link lost"), 1);
}

TEST_F(MainFormTest, ComPortDialogOkOpensTheChosenPort) {
    sim::MonitorSimulator second;
    // A second simulator gives COM2 a device of its own through the override.
    qputenv("KALV_PORT_COM2", QFile::encodeName(test::portOfItsOwn(second.devicePath())));
    // The dialog is made as its button would make it, with requests paused; OK must lift the pause
    // back to KindIdle.
    pauseRequests(session().state());
    TfrmComPort dialog(session(), form.get());
    // Indexes map to port names in order: 0 is COM1, 1 is COM2, 2 is COM3, as the checks here and
    // in the next test show.
    EXPECT_EQ(dialog.selectedIndex(), 0);
    dialog.selectIndex(1);
    dialog.Btn_OK();
    EXPECT_TRUE(session().comPort().isOpen());
    EXPECT_EQ(session().comPort().deviceName(), "COM2");
    EXPECT_EQ(portPanel(), "COM2");
    EXPECT_EQ(session().state().RequestKind, KindIdle);
    // The next dialog preselects the current port.
    TfrmComPort next(session(), form.get());
    EXPECT_EQ(next.selectedIndex(), 1);
}

TEST_F(MainFormTest, ComPortDialogFailedOkKeepsNameAndStatusBarInStep) {
    qputenv("KALV_PORT_COM3", "/dev/kalv-no-such-device");
    TfrmComPort dialog(session(), form.get());
    // Index 2 picks COM3, which the override sends to a missing device.
    dialog.selectIndex(2);
    dialog.Btn_OK();
    // Unset here because TearDown clears only the COM2 override.
    qunsetenv("KALV_PORT_COM3");
    EXPECT_FALSE(session().comPort().isOpen());
    // The failed open still keeps COM3 as the port name, and the status bar agrees, with one box
    // for the failure.
    EXPECT_EQ(session().comPort().deviceName(), "COM3");
    EXPECT_EQ(portPanel(), "COM3");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MainFormTest, ComPortDialogCancelAndCloseBox) {
    // The close box neither opens the port nor changes its name, and it ends the pause.
    pressWithModal("Port", [] {}); // closed by its close box
    EXPECT_FALSE(session().comPort().isOpen());
    EXPECT_EQ(session().state().RequestKind, KindIdle);
    EXPECT_EQ(portPanel(), "COM1");

    pauseRequests(session().state());
    TfrmComPort dialog(session(), form.get());
    // Cancel ignores the selected index 4: it opens the current port, COM1, and lifts the pause.
    dialog.selectIndex(4);
    dialog.Btn_Cancel();
    EXPECT_TRUE(session().comPort().isOpen());
    EXPECT_EQ(session().comPort().deviceName(), "COM1");
    EXPECT_EQ(session().state().RequestKind, KindIdle);
    // Connect after a COM-port Cancel finds the port open and starts the scheduler.
    child("btnConnect")->click();
    EXPECT_TRUE(session().timer1Active());
    EXPECT_TRUE(boxes.empty());
}

// Escape works the Cancel button and Return the OK button, as the dialog's
// bitmap buttons of those kinds do; only the close box leaves the port closed.
TEST_F(MainFormTest, ComPortDialogKeysWorkItsButtons) {
    sim::MonitorSimulator second;
    qputenv("KALV_PORT_COM2", QFile::encodeName(test::portOfItsOwn(second.devicePath())));
    struct Case {
        Qt::Key key;
        int item;
        const char* port;
    };
    // Escape acts as Cancel and keeps COM1 although item 1 is selected; Return acts as OK and
    // opens COM2. Both leave the port open.
    for (const Case& c : {Case{Qt::Key_Escape, 1, "COM1"}, Case{Qt::Key_Return, 1, "COM2"}}) {
        pressWithModal("Port", [&] {
            auto* dialog = qobject_cast<TfrmComPort*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->selectIndex(c.item);
            QTest::keyClick(dialog, c.key);
        });
        EXPECT_TRUE(session().comPort().isOpen()) << c.port;
        EXPECT_EQ(session().comPort().deviceName(), c.port);
        EXPECT_EQ(session().state().RequestKind, KindIdle);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainFormTest, BlinkTimersToggleWithTheirPeriods) {
    auto* initCharge = child<QLabel>("Lab_Init_charge");
    auto* manual = child<QLabel>("Label_Dch");
    std::vector<bool> shown2, shown3;
    // Forty direct calls of both timer handlers, with no timers running, so the test sets the
    // ticks rather than the clock; visibility after each tick is stored at index tick - 1.
    for (int tick = 1; tick <= 40; ++tick) {
        form->Timer2Timer();
        form->Timer3Timer();
        shown2.push_back(!initCharge->isHidden());
        shown3.push_back(!manual->isHidden());
    }
    // Timer2: hidden at 1 s (tick 11), shown at 2 s (tick 21), hidden at tick 31.
    EXPECT_FALSE(shown2[20 - 1]);
    EXPECT_TRUE(shown2[21 - 1]);
    EXPECT_TRUE(shown2[30 - 1]);
    EXPECT_FALSE(shown2[31 - 1]);
    // Timer3: shown at 1 s (tick 11), hidden at tick 16, shown at tick 21.
    EXPECT_FALSE(shown3[10 - 1]);
    EXPECT_TRUE(shown3[11 - 1]);
    EXPECT_FALSE(shown3[16 - 1]);
    EXPECT_TRUE(shown3[21 - 1]);
}

TEST_F(MainFormTest, TxAndRxLampsLightFor100MsAfterTraffic) {
    ASSERT_NE(formChild<ComSignal>("ComSignal11"), nullptr);
    ASSERT_NE(formChild<ComSignal>("ComSignal12"), nullptr);
    auto* tx = formChild<QWidget>("pnl_TX");
    auto* rx = formChild<QWidget>("pnl_RX");
    // Samples the lamp's colour at the middle of its second pixel row, from a grab of the widget.
    const auto shown = [](QWidget* lamp) {
        const QImage image = lamp->grab().toImage();
        return image.pixelColor(image.width() / 2, 1);
    };
    // Idle colours: olive for TX, green for RX.
    EXPECT_EQ(shown(tx), QColor(0x80, 0x80, 0x00)); // clOlive
    EXPECT_EQ(shown(rx), QColor(0x00, 0x80, 0x00)); // clGreen
    child("btnConnect")->click();
    ASSERT_TRUE(session().queue(KindCharger, "1"));
    // Lit colours: yellow for TX as the command goes out, bright green for RX when the
    // acknowledgement arrives.
    ASSERT_TRUE(waitFor([&] { return shown(tx) == QColor(Qt::yellow); }));
    ASSERT_TRUE(waitFor([&] { return shown(rx) == QColor(0x00, 0xFF, 0x00); })); // the ack
    // Each lamp must return to its idle colour; the 1000 ms only bounds the wait, well above the
    // 100 ms lit time.
    EXPECT_TRUE(waitFor([&] { return shown(tx) == QColor(0x80, 0x80, 0x00); }, 1000));
    EXPECT_TRUE(waitFor([&] { return shown(rx) == QColor(0x00, 0x80, 0x00); }, 1000));
}
