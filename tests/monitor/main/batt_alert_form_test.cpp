// The battery alert beside what the main form has open, offscreen: a record
// from the simulated controller raises it while the clock form, or that
// form's message box, is open; and it does not outlive the main form.
#include "monitor/forms/spin_edit_widget.h"
#include "monitor/main/batt_alert_form.h"
#include "monitor/main/main_form.h"
#include "platform/com_port.h"
#include "platform/message_box.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/wait.h"
#include "tests/support/window_click.h"
#include "tools/sim/monitor_sim.h"
#include "tools/sim/rectifier_record.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;
using kalv::test::waitFor;

namespace {

class BattAlertFormTest : public test::MonitorFormFixture {
protected:
    void SetUp() override {
        MonitorFormFixture::SetUp();
        form->createStartupForms();
        ASSERT_TRUE(session().comPort().open());
        alert = form->forms().frmShow;
    }
    // A record whose discharge test falls due raises the alert.
    void raiseAlert() {
        sim::RectifierRecord r;
        r.lastTest = "20260315";
        sim.sendFrame('R', r.data());
        ASSERT_TRUE(waitFor([&] { return alert->isVisible(); }));
    }
    static void typeInto(SpinEdit* edit, const char* keys) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    }

    TfrmShow* alert = nullptr;
};

} // namespace

// A box that a form shows blocks that form and the main form under it, not
// the alert raised meanwhile: the alert takes the mouse and closes while the
// box stays open and modal.
TEST_F(BattAlertFormTest, AnAlertRaisedOverAFormsMessageBoxIsUsable) {
    setBoxInterceptor({}); // the box is shown
    bool checked = false;
    withModal(child(*form, "Clock"), [&](QDialog& clockForm) {
        typeInto(child<SpinEdit>(clockForm, "spinedtSec"), "-");
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            raiseAlert();
            test::PressCounter onAlert, onForm;
            QWidget* message = alert->findChild<QLabel*>("lbMessage");
            message->installEventFilter(&onAlert);
            QWidget* currentSet = child(clockForm, "Button1");
            currentSet->installEventFilter(&onForm);
            test::clickThroughWindow(message);
            test::clickThroughWindow(currentSet);
            EXPECT_EQ(onAlert.presses, 1);
            EXPECT_EQ(onForm.presses, 0);

            alert->windowHandle()->close();
            EXPECT_FALSE(alert->isVisible());
            EXPECT_FALSE(session().state().BattAlertShown);
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            box->button(QMessageBox::Ok)->click();
            checked = true;
        });
        child(clockForm, "bbtOK")->click(); // "'-' is not a valid integer value"
    });
    EXPECT_TRUE(checked);
}

// The alert taking the focus from a spin edit is no leaving of it: a minute
// typed out of range stays as typed, and Enter back in the form sends it.
TEST_F(BattAlertFormTest, FocusTakenByTheAlertDoesNotBringASpinEditIntoRange) {
    withModal(child(*form, "Clock"), [&](QDialog& clockForm) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&clockForm));
        auto* minute = child<SpinEdit>(clockForm, "spinedtMIn");
        minute->setFocus();
        typeInto(minute, "75");
        raiseAlert();
        alert->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
        EXPECT_EQ(minute->text().toStdString(), "75");

        clockForm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&clockForm));
        EXPECT_EQ(minute->text().toStdString(), "75");
        EXPECT_EQ(clockForm.focusWidget(), minute);
        QTest::keyClick(minute, Qt::Key_Return);
    });
    EXPECT_EQ(session().state().ClockPayload.toStdString(), "20261216107512");
}

// The program ends when its main form is closed, even with the alert still
// shown: the alert is no window that keeps it running.
TEST_F(BattAlertFormTest, TheAlertDoesNotKeepTheProgramRunningOnceTheMainFormCloses) {
    ASSERT_TRUE(QApplication::quitOnLastWindowClosed()); // as main() runs it
    form->show();
    raiseAlert();
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(alert->isVisible());
        form->windowHandle()->close(); // its close box
    });
    bool stillRunning = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        stillRunning = true;
        QApplication::exit(1);
    });
    deadline.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(stillRunning);
}
