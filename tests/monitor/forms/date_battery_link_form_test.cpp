// The clock and battery discharge-test forms end to end: from the main form's
// buttons to the frames the simulated controller receives and answers.
#include "monitor/forms/batt_disch_form.h"
#include "monitor/forms/set_date_form.h"
#include "platform/com_port.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;
using kalv::test::waitFor;

namespace {

struct DateBatteryLink : test::MonitorFormFixture {
    void SetUp() override {
        MonitorFormFixture::SetUp();
        form->createStartupForms();
        // Clicking Connect opens the COM port to the simulated controller `sim`; the assertion
        // ends SetUp early, so no test body runs against a closed port.
        formChild<QAbstractButton>("btnConnect")->click();
        ASSERT_TRUE(session().comPort().isOpen());
    }
    // Runs `inside` on the next modal window that opens.
    static void onModal(std::function<void(QWidget&)> inside) {
        // The callback is queued with zero delay, so it runs from the event loop once the click
        // that follows has shown the window; an ASSERT inside it returns only from the lambda.
        QTimer::singleShot(0, [inside] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            inside(*modal);
        });
    }
    static void click(QWidget& parent, const char* name) {
        auto* button = parent.findChild<QAbstractButton*>(QString::fromLatin1(name));
        // The name goes into the failure message, so a missing button is named.
        ASSERT_TRUE(button) << name;
        button->click();
    }
    static QString caption(QWidget& parent, const char* name) {
        return parent.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // Polls through waitFor until some received frame has this letter and exactly this data text.
    bool received(char letter, const std::string& data) {
        return waitFor([&] {
            for (const auto& f : sim.received())
                if (f.letter == letter && f.data == data)
                    return true;
            return false;
        });
    }
    TBattDisch& batt() { return *form->forms().BattDisch; }
};

} // namespace

TEST_F(DateBatteryLink, ClockOkSetsTheControllersClock) {
    // The OK click is queued before the Clock button opens the clock window, so it runs inside
    // that window.
    onModal([](QWidget& clock) { click(clock, "bbtOK"); });
    formChild<QAbstractButton>("Clock")->click();
    EXPECT_TRUE(received('T', "20261216101112"));
    // The expected log text matches the program's message exactly as written.
    EXPECT_TRUE(waitFor([&] { return log().contains("Setting Sucess! <<---"); }));
}

TEST_F(DateBatteryLink, TheRecordIsReadEvaluatedDatedSavedAndReadBack) {
    // The simulated controller answers the record read with this text; its leading digits are what
    // the form shows as the last test date.
    sim.setBatteryRecord("202503151210009532");
    onModal([this](QWidget& f) {
        // The record arrives over the link after the form opens, so the caption is polled; the
        // next test date follows one year later in a dash format.
        ASSERT_TRUE(waitFor([&] { return caption(f, "pnlLastDate") == "2025/03/15"; }));
        EXPECT_EQ(caption(f, "pnlNextTestDate"), "2026-03-15");
        click(f, "btnDTset");
        EXPECT_EQ(caption(f, "pnlRateCapa"), "30");
        // The inner OK must be queued before the click that opens the date form, or it would find
        // the outer form as the active modal.
        onModal([](QWidget& dateForm) { click(dateForm, "bbtOK"); }); // today, not early
        click(f, "btnTestDateSet");
        EXPECT_EQ(caption(f, "pnlLastDate"), "2026-12-16");
        click(f, "btnSetting");
        // The saved record starts with the new date in place of the old one, and the record's
        // remaining digits follow.
        EXPECT_TRUE(received('G', "2026121612100095320300"));
        f.close();
    });
    formChild<QAbstractButton>("SpeedButton3")->click();
    EXPECT_TRUE(log().contains("BattTest Test Load Sucess! <<---"));
    // After the form closes, its Timer1 is stopped, so nothing keeps polling behind the main form.
    EXPECT_FALSE(batt().findChild<QTimer*>("Timer1")->isActive());

    // Reopening reads the record again, and the controller now holds the saved date.
    onModal([](QWidget& f) {
        EXPECT_TRUE(waitFor([&] { return caption(f, "pnlLastDate") == "2026/12/16"; }));
        f.close();
    });
    formChild<QAbstractButton>("SpeedButton3")->click();
}

TEST_F(DateBatteryLink, ASaveWhileTheRecordIsAwaitedStillReachesTheController) {
    // An empty answer to 'L' leaves the record unanswered; nullopt leaves every other letter to
    // the simulator's usual answer.
    sim.setResponder([](const sim::Frame& f) -> std::optional<std::string> {
        if (f.letter == 'L')
            return std::string(); // the record never comes
        return std::nullopt;
    });
    onModal([this](QWidget& f) {
        // At least two 'L' frames show that the form is still repeating its read when the save is
        // pressed.
        ASSERT_TRUE(waitFor([&] {
            const auto frames = sim.received();
            return std::count_if(frames.begin(), frames.end(),
                                 [](const sim::Frame& r) { return r.letter == 'L'; }) >= 2;
        }));
        auto* bank = f.findChild<QComboBox*>("cbbBankQty");
        bank->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
        // choice would send it.
        emit bank->activated(0);
        click(f, "btnSetting");
        batt().Timer1Timer(); // the form's tick comes before the scheduler's
        // With no record read, every digit of the saved 'G' frame is zero.
        EXPECT_TRUE(received('G', std::string(21, '0')));
        f.close();
    });
    formChild<QAbstractButton>("SpeedButton3")->click();
}
