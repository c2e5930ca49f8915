// The dialogs that a main-form press makes for one showing, offscreen: each is
// freed once it has closed, however it closed, while the forms made at
// start-up stay; what arrives for a form after it went finds it gone.
#include "monitor/forms/alarm_setting_form.h"
#include "monitor/forms/calibration_setting_form.h"
#include "monitor/forms/charger_setting_form.h"
#include "monitor/forms/history_acronyms_form.h"
#include "monitor/forms/history_clear_form.h"
#include "monitor/forms/history_form.h"
#include "monitor/forms/initial_charge_form.h"
#include "monitor/forms/log_in_credentials.h"
#include "monitor/forms/log_in_form.h"
#include "monitor/forms/network_setting_form.h"
#include "monitor/forms/set_time_form.h"
#include "monitor/main/com_port_form.h"
#include "platform/com_port.h"
#include "platform/settings.h"
#include "tests/support/monitor_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>

namespace kalv::test {
namespace {

using monitor::FormInstances;
using monitor::TfrmADSetting;

enum class Closing { Button, CloseBox, Escape, ProgramEnd };

struct OpenedDialog {
    const char* opener; // the main-form button; null for the log-in gate, which has none
    const char* className;
    const char* closeButton;
    bool escapeCloses; // only a form with a Cancel-kind button
    int madeAtStartUp;
    QObject* (*variable)(const FormInstances&);
};

const OpenedDialog kDialogs[] = {
    {"Port", "kalv::monitor::TfrmComPort", "BitBtn2", true, 1,
     [](const FormInstances& f) -> QObject* { return f.frmComPort; }},
    {"Clock", "kalv::monitor::TfrmSetTime", "bbtCancel", true, 0,
     [](const FormInstances& f) -> QObject* { return f.frmSetTime; }},
    {"btnAlarm", "kalv::monitor::TfrmAlarm", "btnExit", false, 1,
     [](const FormInstances& f) -> QObject* { return f.frmAlarm; }},
    {"Setting", "kalv::monitor::TfrmSetting", "btnExit", false, 1,
     [](const FormInstances& f) -> QObject* { return f.frmSetting; }},
    {"Alarm_History", "kalv::monitor::TfrmHistory", "bbtClose", false, 1,
     [](const FormInstances& f) -> QObject* { return f.frmHistory; }},
    {"Initial", "kalv::monitor::TfrmInitial", "BitBtnICancel", true, 1,
     [](const FormInstances& f) -> QObject* { return f.frmInitial; }},
    {"IP_Setting", "kalv::monitor::TForm1", "btnExit", false, 1,
     [](const FormInstances& f) -> QObject* { return f.Form1; }},
    {"SpeedButton5", "kalv::monitor::TfrmADSetting", "BitBtnCancel", true, 1,
     [](const FormInstances& f) -> QObject* { return f.frmADSetting; }},
    {"Expand_Battery", "kalv::monitor::TfrmSetDisch", "btnExit", false, 1,
     [](const FormInstances& f) -> QObject* { return f.frmSetDisch; }},
    {nullptr, "kalv::monitor::TfrmRecControl", "BitBtn2", false, 1,
     [](const FormInstances& f) -> QObject* { return f.frmRecControl; }},
};

class OpenedDialogs : public MonitorFormFixture {
protected:
    void SetUp() override {
        MonitorFormFixture::SetUp();
        form->createStartupForms();
    }
    static int liveInstances(const char* className) {
        const QWidgetList all = QApplication::allWidgets();
        return int(std::count_if(all.begin(), all.end(), [&](const QWidget* w) {
            return QLatin1String(w->metaObject()->className()) == QLatin1String(className);
        }));
    }
    void open(const OpenedDialog& d) {
        if (d.opener)
            child(*form, d.opener)->click();
        else
            form->Unit_able_disableClick();
    }
    static void close(QDialog& dialog, const OpenedDialog& d, Closing closing) {
        switch (closing) {
        case Closing::Button:
            child(dialog, d.closeButton)->click();
            break;
        case Closing::CloseBox:
            dialog.close();
            break;
        case Closing::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Closing::ProgramEnd:
            QCoreApplication::quit();
            break;
        }
    }
    // Opens the dialog, checks that it is the one instance beyond the forms of
    // the start-up and that its variable names it, and closes it.
    void openAndClose(const OpenedDialog& d, Closing closing) {
        const auto run = [&] {
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_TRUE(dialog);
                EXPECT_EQ(dialog->metaObject()->className(), std::string(d.className));
                EXPECT_EQ(liveInstances(d.className), d.madeAtStartUp + 1);
                EXPECT_EQ(d.variable(form->forms()), dialog);
                close(*dialog, d, closing);
            });
            open(d);
        };
        // The program ends the event loops it runs, the modal one within the main one.
        if (closing == Closing::ProgramEnd) {
            QTimer::singleShot(0, run);
            QCoreApplication::exec();
        } else {
            run();
        }
    }
};

TEST_F(OpenedDialogs, EachIsFreedOnceClosedHoweverItCloses) {
    for (const OpenedDialog& d : kDialogs) {
        const char* name = d.opener ? d.opener : "log-in gate";
        for (Closing closing :
             {Closing::Button, Closing::CloseBox, Closing::Escape, Closing::ProgramEnd}) {
            if (closing == Closing::Escape && !d.escapeCloses)
                continue;
            for (int opening = 1; opening <= 3; ++opening) {
                openAndClose(d, closing);
                ASSERT_EQ(liveInstances(d.className), d.madeAtStartUp)
                    << name << ", closing " << int(closing) << ", opening " << opening;
                EXPECT_FALSE(d.variable(form->forms())) << name;
            }
        }
    }
}

// A good log-in opens the calibration form from inside the log-in form's loop;
// both go once they have closed.
TEST_F(OpenedDialogs, TheLogInRoadFreesTheLogInAndTheCalibrationForm) {
    Settings().setLogin("kalvm", monitor::hashPassword("2730", "0123456789abcdef", 16));
    for (int opening = 1; opening <= 3; ++opening) {
        session().state().AdSetUnlocked = 0;
        bool calibrated = false;
        withModal([&] { form->Unit_able_disableClick(); },
                  [&](QDialog& logIn) {
                      child<QLineEdit>(logIn, "ID_Input")->setText("kalvm");
                      child<QLineEdit>(logIn, "PW_Input")->setText("2730");
                      withModal([&] { child(logIn, "bbtnOK")->click(); },
                                [&](QDialog& calibration) {
                                    calibrated = bool(qobject_cast<TfrmADSetting*>(&calibration));
                                    EXPECT_EQ(liveInstances("kalv::monitor::TfrmADSetting"), 2);
                                    EXPECT_EQ(liveInstances("kalv::monitor::TfrmRecControl"), 2);
                                });
                  });
        EXPECT_TRUE(calibrated);
        EXPECT_EQ(liveInstances("kalv::monitor::TfrmADSetting"), 1) << opening;
        EXPECT_EQ(liveInstances("kalv::monitor::TfrmRecControl"), 1) << opening;
    }
    EXPECT_EQ(session().state().RequestKind, monitor::KindIdle);
    Settings().setLogin({}, {});
}

// The acronym list, made at start-up, is lent to the open history form; the
// history form that the program's end closed gives it back before it goes.
TEST_F(OpenedDialogs, TheAcronymListOutlivesTheHistoryFormThatHeldIt) {
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            auto* history = qobject_cast<monitor::TfrmHistory*>(QApplication::activeModalWidget());
            ASSERT_TRUE(history);
            child(*history, "BitBtn2")->click();
            ASSERT_EQ(form->forms().frmHistList->parentWidget(), history);
            QCoreApplication::quit();
        });
        child(*form, "Alarm_History")->click();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(form->forms().frmHistory);
    ASSERT_TRUE(form->forms().frmHistList);
    EXPECT_EQ(form->forms().frmHistList->parentWidget(), form.get());
}

// The link is lost while the history form is open and the form is closed
// before the download's end is shown: the freed form shows nothing.
TEST_F(OpenedDialogs, ADownloadEndThatArrivesAfterTheHistoryFormWentShowsNothing) {
    connectLink();
    ticks->hold();
    withModal(child(*form, "Alarm_History"), [&](QDialog& history) {
        emit session().comPort().linkLost(QStringLiteral("gone"));
        child(history, "bbtClose")->click();
    });
    EXPECT_FALSE(form->forms().frmHistory);
    ASSERT_TRUE(waitFor([&] { return log().contains("Link lost"); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
}

// A command that a form queued goes out once after the form was freed, and
// its acknowledgement is logged once.
TEST_F(OpenedDialogs, ACommandQueuedByAFreedFormGoesOutOnceAndIsAcknowledged) {
    struct Case {
        const char* opener;
        std::function<void(QDialog&)> send;
        char letter;
    };
    const Case cases[] = {
        {"Setting",
         [](QDialog& d) {
             child(d, "BitBtn3")->click();
             child(d, "btnSeletAll")->click();
             child(d, "btnSetting")->click();
         },
         'O'},
        {"Clock", [](QDialog& d) { child(d, "bbtOK")->click(); }, 'T'},
    };
    const auto sent = [&](char letter) {
        const auto frames = framesAfterTicks(12);
        return std::count_if(frames.begin(), frames.end(),
                             [&](const sim::Frame& f) { return f.letter == letter; });
    };
    connectLink();
    ticks->hold();
    for (const Case& c : cases) {
        const long before = sent(c.letter);
        const int acknowledged = log().count("Sucess!");
        withModal(child(*form, c.opener), c.send); // closed before anything went out
        EXPECT_FALSE(form->forms().frmSetting || form->forms().frmSetTime) << c.opener;
        EXPECT_EQ(sent(c.letter), before + 1) << c.opener;
        ASSERT_TRUE(waitFor([&] { return log().count("Sucess!") > acknowledged; })) << c.opener;
        EXPECT_EQ(log().count("Sucess!"), acknowledged + 1) << c.opener;
    }
}

} // namespace
} // namespace kalv::test
