// The clock, battery discharge-test, test-date and confirmation forms
// offscreen: what their controls show and what their buttons queue.
#include "monitor/forms/batt_disch_form.h"
#include "monitor/forms/eng_calendar_widget.h"
#include "monitor/forms/set_date_form.h"
#include "monitor/forms/set_time_form.h"
#include "monitor/forms/spin_edit_widget.h"
#include "monitor/link/monitor_session.h"
#include "platform/message_box.h"
#include "tests/support/captions.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;

namespace {

template <typename T> T* child(QObject& parent, const char* name) {
    auto* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Types into a spin edit in place of its text, key by key.
void type(SpinEdit* edit, const QString& keys) {
    edit->lineEdit()->selectAll();
    QTest::keyClicks(edit->lineEdit(), keys);
}

QString text(QObject& parent, const char* name) {
    return child<QLabel>(parent, name)->text();
}

// The session's view: alert closings are counted, errors collected.
struct CountingView : MonitorView {
    int alertsClosed = 0;
    std::vector<QString> errors;
    void addLog(const QString&) override {}
    void showError(const QString& text) override { errors.push_back(text); }
    void showRecord(const RecordView&) override {}
    void linkChanged() override {}
    void portNameChanged(const QString&) override {}
    void closeBattAlert() override { ++alertsClosed; }
};

struct DateBatteryForms : ::testing::Test {
    void SetUp() override {
        setBoxInterceptor([this](const BoxRequest& r) {
            boxes.push_back(r.text);
            return BoxAnswer::Ok;
        });
    }
    void TearDown() override { setBoxInterceptor({}); }
    // Runs `inside` on the next modal window that opens.
    static void onModal(std::function<void(QWidget&)> inside) {
        QTimer::singleShot(0, [inside] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            inside(*modal);
        });
    }

    FixedClock clock{QDateTime(QDate(2014, 7, 3), QTime(9, 5, 7))};
    CountingView view;
    MonitorSession session{clock, &view};
    MonitorState& state = session.state();
    std::vector<QString> boxes;
};

} // namespace

TEST_F(DateBatteryForms, ClockFormShowsThePcClockAndOkQueuesIt) {
    state.RequestKind = KindPaused;
    TfrmSetTime f(session, nullptr);
    f.setMonthEditable(true);
    f.show();
    EXPECT_EQ(f.windowTitle(), "SET DATE/TIME");
    EXPECT_EQ(child<QComboBox>(f, "cbMonth")->currentText(), "7");
    EXPECT_EQ(child<SpinEdit>(f, "spinedtHour")->text(), "9");
    EXPECT_FALSE(child<QPushButton>(f, "btnDchTimeSet")->isVisible());
    auto* calendar = child<TEngCalendar>(f, "EngCalendar1");
    QString header;
    for (int column = 0; column < 7; ++column)
        header += calendar->item(0, column)->text();
    EXPECT_EQ(header, "SMTWTFS");

    const auto days = calendar->findItems("21", Qt::MatchExactly);
    ASSERT_EQ(days.size(), 1);
    QTest::mouseClick(calendar->viewport(), Qt::LeftButton, {},
                      calendar->visualItemRect(days.front()).center());
    type(child<SpinEdit>(f, "spinedtYear"), "2015");
    child<QPushButton>(f, "bbtOK")->click();
    EXPECT_EQ(state.ClockPayload, "20150721090507");
    EXPECT_EQ(state.RequestKind, KindClock);
    EXPECT_FALSE(f.isVisible());
}

// Every spin edit is bound by the name the clock logic declares for it.
TEST_F(DateBatteryForms, ClockFormsSpinEditsReachThePayload) {
    state.RequestKind = KindPaused;
    TfrmSetTime f(session, nullptr);
    f.show();
    const std::pair<const char*, int> values[] = {
        {"spinedtYear", 2016}, {"spinedtHour", 23}, {"spinedtMIn", 1}, {"spinedtSec", 59}};
    for (const auto& [name, value] : values)
        type(child<SpinEdit>(f, name), QString::number(value));
    child<QPushButton>(f, "bbtOK")->click();
    EXPECT_EQ(state.ClockPayload, "20160703230159");
}

// A spin edit takes what is typed: Enter sends a minute outside its range as
// typed, leaving the edit first brings it to the nearer bound, and a sign
// alone is refused by OK's conversion with nothing sent.
TEST_F(DateBatteryForms, ClockSpinEditsTakeTheTextAsTyped) {
    struct Case {
        const char* typed;
        bool leaveFirst;
        const char* shown;   // the minute edit when OK is pressed
        const char* payload; // empty: nothing queued
    };
    const Case cases[] = {{"75", false, "75", "20140703097507"},
                          {"75", true, "59", "20140703095907"},
                          {"-", false, "-", ""},
                          {"-", true, "-", ""}};
    for (const Case& c : cases) {
        boxes.clear();
        state.RequestKind = KindPaused;
        state.ClockPayload.clear();
        TfrmSetTime f(session, nullptr);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f)); // focus changes need an active window
        auto* minute = child<SpinEdit>(f, "spinedtMIn");
        minute->setFocus();
        type(minute, QString::fromLatin1(c.typed));
        if (c.leaveFirst)
            child<SpinEdit>(f, "spinedtSec")->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(minute->text(), c.shown) << c.typed;
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(f.isVisible()) << c.typed;
        EXPECT_EQ(state.ClockPayload, c.payload) << c.typed;
        if (*c.payload) {
            EXPECT_EQ(state.RequestKind, KindClock);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(boxes, std::vector<QString>{"'-' is not a valid integer value"});
            EXPECT_EQ(state.RequestKind, KindIdle); // the close handler ended the pause
        }
    }
}

TEST_F(DateBatteryForms, ClockFormsMonthPickMovesTheCalendarAndItsCloseBoxReturnsToIdle) {
    state.RequestKind = KindPaused;
    clock.set(QDateTime(QDate(2004, 1, 31), QTime(12, 0)));
    TfrmSetTime f(session, nullptr);
    f.setMonthEditable(true);
    f.show();
    auto* month = child<QComboBox>(f, "cbMonth");
    month->setCurrentIndex(1);
    emit month->activated(1);
    EXPECT_EQ(f.logic().EngCalendar1.day(), 29);
    EXPECT_EQ(f.logic().EngCalendar1.month(), 2);
    f.close();
    EXPECT_EQ(state.RequestKind, KindIdle);
    EXPECT_EQ(state.SendPending, 1);
}

TEST_F(DateBatteryForms, BatteryFormShowsTheRecordAndSaveQueuesItAndClosesTheAlert) {
    TBattDisch f(session, nullptr);
    EXPECT_EQ(f.windowTitle(), "Battery Discharge Set");
    state.BattTestSettings = "202503151210009532";
    f.startTimer1();
    f.Timer1Timer();
    EXPECT_EQ(text(f, "pnlLastDate"), "2025/03/15");
    EXPECT_EQ(text(f, "pnlNextDate"), "2026-03-15");
    EXPECT_EQ(text(f, "pnlNextTestDate"), "2026-03-15");
    EXPECT_EQ(text(f, "pnlRate"), "310");
    EXPECT_EQ(child<QLineEdit>(f, "edtDT")->text(), "100");
    EXPECT_EQ(child<QComboBox>(f, "IntervalBox")->currentText(), "12");
    EXPECT_EQ(child<QComboBox>(f, "IntervalBox")->itemText(1), "--");
    EXPECT_EQ(child<QLabel>(f, "LabCapaLow")->palette().color(QPalette::Window),
              QColor(255, 255, 0));

    child<QLineEdit>(f, "edtDTCapa")->setFocus();
    QTest::keyClicks(child<QLineEdit>(f, "edtDTCapa"), "00");
    EXPECT_EQ(f.logic().edtDTCapa.text, "9500");
    EXPECT_EQ(text(f, "pnlCapaPrev"), "9500");
    child<QPushButton>(f, "btnSetting")->click();
    ASSERT_EQ(boxes, std::vector<QString>{"This DT Capacity: 9500 does not fit its field; nothing "
                                          "was sent."});
    EXPECT_EQ(view.alertsClosed, 0);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(child<QLineEdit>(f, "edtDTCapa"), Qt::Key_Backspace);
    child<QPushButton>(f, "btnDTset")->click();
    EXPECT_EQ(text(f, "pnlRateCapa"), "30");
    child<QPushButton>(f, "btnSetting")->click();
    EXPECT_EQ(state.SetupPayload, "2025031512100095320300");
    EXPECT_EQ(state.RequestKind, KindBattSettings);
    EXPECT_EQ(view.alertsClosed, 1);
}

TEST_F(DateBatteryForms, TypingInsideACapacityKeepsTheCursorWhereItIs) {
    TBattDisch f(session, nullptr);
    auto* capacity = child<QLineEdit>(f, "edtDTCapa");
    f.show();
    capacity->setFocus();
    QTest::keyClicks(capacity, "95");
    capacity->setCursorPosition(0);
    QTest::keyClicks(capacity, "12");
    EXPECT_EQ(capacity->text(), "1295");
    EXPECT_EQ(f.logic().edtDTCapa.text, "1295");
}

TEST_F(DateBatteryForms, ChoosingNoBankDisablesTheTestEntries) {
    TBattDisch f(session, nullptr);
    auto* bank = child<QComboBox>(f, "cbbBankQty");
    bank->setCurrentIndex(0);
    emit bank->activated(0);
    EXPECT_FALSE(child<QLineEdit>(f, "edtDT")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(f, "btnTestDateSet")->isEnabled());
    EXPECT_EQ(text(f, "pnlRate"), "");
}

TEST_F(DateBatteryForms, AnEarlyTestDateIsEnteredOnYes) {
    TBattDisch batt(session, nullptr);
    TfrmDataSetCheck check(batt.logic(), nullptr);
    EXPECT_EQ(check.windowTitle(), "frmDataSetCheck");
    batt.setDataSetCheck(&check);
    batt.logic().pnlNextDate = "2014-12-01";
    batt.logic().IntervalBox.setItemIndex(0);
    state.BattAlertShown = true;

    QString asked;
    onModal([&](QWidget& dateForm) {
        EXPECT_EQ(dateForm.windowTitle(), "SET DATE/TIME");
        EXPECT_EQ(child<QComboBox>(dateForm, "cbMonth")->currentText(), "7");
        onModal([&](QWidget& box) {
            asked = child<QLabel>(box, "lbMessage")->text();
            child<QPushButton>(box, "btnSet")->click();
        });
        child<QPushButton>(dateForm, "bbtOK")->click();
    });
    child<QPushButton>(batt, "btnTestDateSet")->click();
    EXPECT_EQ(asked, "\" Discharge Test Less than 12 month -- Are you sure ? \"");
    EXPECT_EQ(text(batt, "pnlLastDate"), "2014-07-03");
    EXPECT_EQ(text(batt, "pnlNextDate"), "2015-07-03");
    EXPECT_FALSE(state.BattAlertShown);
}

TEST_F(DateBatteryForms, ATestDateThatCannotBeTakenKeepsTheFormOpen) {
    TBattDisch batt(session, nullptr);
    TfrmDataSetCheck check(batt.logic(), nullptr);
    batt.setDataSetCheck(&check);
    batt.logic().pnlNextDate = "garbage!!";
    bool stillOpen = false;
    onModal([&](QWidget& dateForm) {
        child<QPushButton>(dateForm, "bbtOK")->click();
        stillOpen = dateForm.isVisible();
        dateForm.close();
    });
    child<QPushButton>(batt, "btnTestDateSet")->click();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxes, std::vector<QString>{"'garb' is not a valid integer value"});
    EXPECT_EQ(text(batt, "pnlLastDate"), "");
}

TEST_F(DateBatteryForms, NoCaptionOfTheClockAndTestDateFormsIsClipped) {
    TBattDisch batt(session, nullptr);
    TfrmDataSetCheck check(batt.logic(), nullptr);
    TfrmSetTime clockForm(session, nullptr);
    TfrmSetDate dateForm(batt.logic(), check, session, nullptr);
    QStringList clipped;
    for (QWidget* window : std::initializer_list<QWidget*>{&clockForm, &dateForm, &batt, &check})
        clipped << test::clippedCaptions(window);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}
