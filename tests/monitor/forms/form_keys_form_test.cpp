// Escape and Enter on every monitor form, offscreen: Escape presses only a
// Cancel-kind button and Enter the focused button or the OK-kind one.
#include "monitor/forms/alarm_setting_form.h"
#include "monitor/forms/batt_disch_form.h"
#include "monitor/forms/calibration_setting_form.h"
#include "monitor/forms/charger_setting_form.h"
#include "monitor/forms/history_acronyms_form.h"
#include "monitor/forms/history_clear_form.h"
#include "monitor/forms/history_form.h"
#include "monitor/forms/initial_charge_form.h"
#include "monitor/forms/log_in_form.h"
#include "monitor/forms/lvd_control_form.h"
#include "monitor/forms/network_setting_form.h"
#include "monitor/forms/set_date_form.h"
#include "monitor/forms/set_time_form.h"
#include "monitor/link/monitor_session.h"
#include "monitor/main/batt_alert_form.h"
#include "monitor/main/com_port_form.h"
#include "platform/date_routines.h"
#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kalv;
using namespace kalv::monitor;

namespace {

// Every message box is answered Ok through the interceptor and its text kept in `boxes`, so no box
// waits for a user; the session runs on a fixed clock.
struct FormKeys : ::testing::Test {
    void SetUp() override {
        setBoxInterceptor([this](const BoxRequest& r) {
            boxes.push_back(r.text);
            return BoxAnswer::Ok;
        });
    }
    // Clearing the interceptor keeps the next test from inheriting this fixture's answers.
    void TearDown() override { setBoxInterceptor({}); }
    // A key as the user presses it: into the focused control, else the form.
    static void press(QWidget& form, Qt::Key key) {
        // Activating the window first makes focusWidget report the control that has focus
        // offscreen.
        form.activateWindow();
        QWidget* focused = form.focusWidget();
        // When no control has focus, the key goes to the form itself.
        QTest::keyClick(focused ? focused : &form, key);
    }
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
    // missing child comes back as null.
    template <typename T = QAbstractButton> static T* child(QObject& parent, const char* name) {
        auto* found = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    FixedClock clock{QDateTime(QDate(2014, 7, 3), QTime(9, 5, 7))};
    MonitorSession session{clock};
    MonitorState& state = session.state();
    std::vector<QString> boxes;
};

} // namespace

TEST_F(FormKeys, EscapeClosesOnlyAFormWithACancelButton) {
    // The COM-port dialog's Cancel reopens the port: none behind COM1 here.
    qputenv("KALV_PORT_COM1", "/nonexistent/kalv-tty");
    // The battery form and its check form are built once, because the two test-date cases borrow
    // their logic, and both outlive every case.
    TBattDisch batt(session, nullptr);
    TfrmDataSetCheck check(batt.logic(), nullptr);
    struct Case {
        const char* form;
        std::function<std::unique_ptr<QWidget>()> make;
        bool closes;
    };
    // Forms marked false have no Cancel-kind button, so Escape must leave them shown.
    const Case cases[] = {
        {"Setting", [&] { return std::make_unique<TfrmSetting>(session, nullptr); }, false},
        {"Alarm", [&] { return std::make_unique<TfrmAlarm>(session, nullptr); }, false},
        {"IP-Setting", [&] { return std::make_unique<TForm1>(session, nullptr); }, false},
        {"Initial Charge", [&] { return std::make_unique<TfrmSetDisch>(session, nullptr); }, false},
        {"Battery Discharge", [&] { return std::make_unique<TBattDisch>(session, nullptr); },
         false},
        {"history", [&] { return std::make_unique<TfrmHistory>(session, nullptr); }, false},
        {"acronym list", [&] { return std::make_unique<TfrmHistList>(nullptr); }, false},
        {"battery alert", [&] { return std::make_unique<TfrmShow>(session); }, false},
        {"log-in", [&] { return std::make_unique<TfrmRecControl>(session, nullptr, [] {}); },
         false},
        {"test date",
         [&] { return std::make_unique<TfrmSetDate>(batt.logic(), check, session, nullptr); },
         false},
        {"test-date check",
         [&] { return std::make_unique<TfrmDataSetCheck>(batt.logic(), nullptr); }, false},
        {"clock", [&] { return std::make_unique<TfrmSetTime>(session, nullptr); }, true},
        {"calibration", [&] { return std::make_unique<TfrmADSetting>(session, nullptr); }, true},
        {"history clear", [&] { return std::make_unique<TfrmInitial>(session, nullptr); }, true},
        {"LVD control", [&] { return std::make_unique<TfrmSetControl>(session, nullptr); }, true},
        {"COM port", [&] { return std::make_unique<TfrmComPort>(session, nullptr); }, true},
    };
    for (const Case& c : cases) {
        // Reset before each form, so a Cancel's move to idle is seen form by form and is not left
        // over from the previous case.
        state.RequestKind = KindPaused;
        // Each form is destroyed at the end of its iteration, before the next one is shown.
        const auto form = c.make();
        form->show();
        press(*form, Qt::Key_Escape);
        EXPECT_EQ(form->isVisible(), !c.closes) << c.form;
        // A Cancel button returns the scheduler to idle; nothing else moved it.
        EXPECT_EQ(state.RequestKind, c.closes ? KindIdle : KindPaused) << c.form;
    }
    // Removing the variable keeps the missing port path out of later tests.
    qunsetenv("KALV_PORT_COM1");
}

TEST_F(FormKeys, EnterPressesTheHistoryClearOkOnlyWhileItIsEnabled) {
    // Paused, so any request the OK button makes shows up as a change.
    state.RequestKind = KindPaused;
    TfrmInitial f(session, nullptr);
    f.show();
    // With no option chosen the OK button is disabled, so Return presses nothing and the form
    // stays.
    press(f, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(state.RequestKind, KindPaused);
    // Choosing the first option enables OK.
    child(f, "rgInitial_0")->click();
    ASSERT_TRUE(child(f, "BitBtnOK")->isEnabled());
    // The keypad Enter key is accepted as well as Return.
    press(f, Qt::Key_Enter);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(state.RequestKind, KindHistoryClear);
    // The first option is sent as the payload "1" with the history-clear request.
    EXPECT_EQ(state.CommandPayload, "1");
}

// Without an OK-kind button Enter presses the focused button and nothing else.
TEST_F(FormKeys, EnterOnAFormWithoutOkPressesTheFocusedButtonOnly) {
    // This form has no OK-kind button.
    TfrmSetting f(session, nullptr);
    f.show();
    f.activateWindow();
    // With the focus on a check box, Return presses no button at all.
    child<QWidget>(f, "cbFLV")->setFocus();
    press(f, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    // The fixture never moved the request kind, so idle means nothing was requested.
    EXPECT_EQ(state.RequestKind, KindIdle);
    const auto boxesTicked = [&] {
        int ticked = 0;
        for (const QCheckBox* box : f.findChildren<QCheckBox*>())
            ticked += box->isChecked();
        return ticked;
    };
    EXPECT_EQ(boxesTicked(), 0);
    // Return now presses the focused select-all button, which ticks boxes but leaves the form
    // open.
    child(f, "btnSeletAll")->setFocus();
    press(f, Qt::Key_Return);
    EXPECT_GT(boxesTicked(), 0);
    EXPECT_TRUE(f.isVisible());
}
