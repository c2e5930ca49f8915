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

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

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
    edit->selectAll();
    QTest::keyClicks(edit, keys);
}

// Clicks the calendar's cell that shows `day`.
void clickDay(TEngCalendar* calendar, int day) {
    const auto cells = calendar->findItems(QString::number(day), Qt::MatchExactly);
    ASSERT_EQ(cells.size(), 1) << day;
    QTest::mouseClick(calendar->viewport(), Qt::LeftButton, {},
                      calendar->visualItemRect(cells.front()).center());
}

// Shows the form and makes it the active window, as focus changes need.
void showActive(QWidget& form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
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

    clickDay(calendar, 21);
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
        showActive(f);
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

namespace {
// The centre of a spin edit's up or down button.
QPoint buttonCentre(SpinEdit* edit, QStyle::SubControl button) {
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                         QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = edit->buttonSymbols();
    option.frame = edit->hasFrame();
    return edit->style()->subControlRect(QStyle::CC_SpinBox, &option, button, edit).center();
}

void clickButton(SpinEdit* edit, QStyle::SubControl button) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, buttonCentre(edit, button));
}

// The wheel turned by `angle` (120 a notch: up and right positive).
void turnWheel(SpinEdit* edit, QPoint angle) {
    const QPointF at = edit->rect().center();
    QWheelEvent wheel(at, edit->mapToGlobal(at), {}, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &wheel);
}

// Types into a spin edit in place of its text; nothing typed empties it.
void retype(SpinEdit* edit, const QString& keys) {
    type(edit, keys);
    if (keys.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
}

bool textSelected(SpinEdit* edit) {
    return edit->findChild<QLineEdit*>()->hasSelectedText();
}
} // namespace

// Keys, the keypad's arrows, the wheel and the buttons step the value as the
// text reads it (a sign alone or an emptied edit reads as the minimum),
// within the range, and the step reaches the logic as typing does. A
// sideways scroll or a turn of less than a notch is no step.
TEST_F(DateBatteryForms, SpinEditsStepWithinTheirRange) {
    using Action = std::function<void(SpinEdit*)>;
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        return [k, m](SpinEdit* edit) { QTest::keyClick(edit, k, m); };
    };
    const auto button = [](QStyle::SubControl b) {
        return [b](SpinEdit* e) { clickButton(e, b); };
    };
    const auto wheel = [](int notches) {
        return [notches](SpinEdit* e) { turnWheel(e, {0, 120 * notches}); };
    };
    const auto scroll = [](QPoint angle) { return [angle](SpinEdit* e) { turnWheel(e, angle); }; };
    struct Case {
        const char* step;
        const char* typed;
        Action action;
        const char* shown;
    };
    const Case cases[] = {
        {"Up", "30", key(Qt::Key_Up), "31"},
        {"Up at the maximum", "59", key(Qt::Key_Up), "59"},
        {"Up above the range", "75", key(Qt::Key_Up), "59"},
        {"Up from a sign", "-", key(Qt::Key_Up), "1"},
        {"Up from an emptied edit", "", key(Qt::Key_Up), "1"},
        {"Down", "30", key(Qt::Key_Down), "29"},
        {"Down from a sign", "-", key(Qt::Key_Down), "0"},
        {"Down from an emptied edit", "", key(Qt::Key_Down), "0"},
        {"Down at the minimum", "0", key(Qt::Key_Down), "0"},
        {"Down above the range", "75", key(Qt::Key_Down), "59"},
        {"Page Up", "30", key(Qt::Key_PageUp), "40"},
        {"Page Up near the maximum", "55", key(Qt::Key_PageUp), "59"},
        {"Page Down near the minimum", "5", key(Qt::Key_PageDown), "0"},
        {"Ctrl+Down", "30", key(Qt::Key_Down, Qt::ControlModifier), "20"},
        {"keypad Up", "30", key(Qt::Key_Up, Qt::KeypadModifier), "31"},
        {"keypad Down", "30", key(Qt::Key_Down, Qt::KeypadModifier), "29"},
        {"wheel up", "30", wheel(1), "31"},
        {"wheel down two notches", "30", wheel(-2), "28"},
        {"wheel up at the maximum", "59", wheel(1), "59"},
        {"sideways scroll", "75", scroll({120, 0}), "75"},
        {"sideways scroll of an emptied edit", "", scroll({-120, 0}), ""},
        {"a third of a notch up", "05", scroll({0, 40}), "05"},
        {"a third of a notch down", "", scroll({0, -40}), ""},
        {"up button", "30", button(QStyle::SC_SpinBoxUp), "31"},
        {"up button at the maximum", "59", button(QStyle::SC_SpinBoxUp), "59"},
        {"down button", "30", button(QStyle::SC_SpinBoxDown), "29"},
        {"down button at the minimum", "0", button(QStyle::SC_SpinBoxDown), "0"},
        {"down button from a sign", "-", button(QStyle::SC_SpinBoxDown), "0"},
        {"down button from an emptied edit", "", button(QStyle::SC_SpinBoxDown), "0"},
    };
    TfrmSetTime f(session, nullptr);
    showActive(f);
    auto* minute = child<SpinEdit>(f, "spinedtMIn");
    minute->setFocus();
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        retype(minute, typed);
        const QSignalSpy changes(minute, &SpinEdit::textChanged);
        c.action(minute);
        EXPECT_EQ(minute->text(), c.shown) << c.step;
        EXPECT_EQ(f.logic().spinedtMIn.text, c.shown) << c.step;
        // A step that moves the text selects it and reports it once; one
        // that cannot move it leaves both alone.
        const bool moved = typed != c.shown;
        EXPECT_EQ(textSelected(minute), moved) << c.step;
        EXPECT_EQ(changes.count(), moved ? 1 : 0) << c.step;
    }
}

// A step of the year runs its change handler: the calendar follows, its day
// cut to the month's length.
TEST_F(DateBatteryForms, AStepOfTheYearMovesTheCalendar) {
    clock.set(QDateTime(QDate(2004, 2, 29), QTime(12, 0)));
    TfrmSetTime f(session, nullptr);
    showActive(f);
    auto* year = child<SpinEdit>(f, "spinedtYear");
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(year->text(), "2003");
    const CalendarModel& calendar = f.logic().EngCalendar1;
    EXPECT_EQ(std::tuple(calendar.year(), calendar.month(), calendar.day()),
              std::tuple(2003, 2, 28));
}

// Each spin edit is one spin button to assistive technology: named by its
// label, with the text as typed and its value and range; its buttons are part
// of it. A value set through it shows as a step's would.
TEST_F(DateBatteryForms, SpinEditsAreSpinButtonsToAssistiveTechnology) {
    TBattDisch batt(session, nullptr);
    TfrmDataSetCheck check(batt.logic(), nullptr);
    TfrmSetTime clockForm(session, nullptr);
    TfrmSetDate dateForm(batt.logic(), check, session, nullptr);
    struct Case {
        QWidget* form;
        const char* edit;
        const char* name;
        const char* typed;
        int value, minimum, maximum;
    };
    const Case cases[] = {
        {&clockForm, "spinedtYear", "Year", "1996", 1996, 2001, 2999},
        {&clockForm, "spinedtHour", "Hour", "9", 9, 0, 23},
        {&clockForm, "spinedtMIn", "Min", "75", 75, 0, 59},
        {&clockForm, "spinedtSec", "Sec", "-", 0, 0, 59},
        {&dateForm, "spinedtYear", "Year", "3500", 3500, 2001, 2999},
    };
    for (const Case& c : cases) {
        c.form->show();
        auto* edit = child<SpinEdit>(*c.form, c.edit);
        type(edit, QString::fromLatin1(c.typed));
        QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(edit);
        ASSERT_TRUE(spin) << c.edit;
        EXPECT_EQ(spin->role(), QAccessible::SpinBox) << c.edit;
        EXPECT_EQ(spin->text(QAccessible::Name), c.name) << c.edit;
        EXPECT_EQ(spin->text(QAccessible::Value), c.typed) << c.edit;
        for (int i = 0; i < spin->childCount(); ++i) {
            QAccessibleInterface* part = spin->child(i);
            EXPECT_FALSE(part->role() == QAccessible::PushButton &&
                         part->text(QAccessible::Name).isEmpty())
                << c.edit << " holds an unnamed button";
        }
        QAccessibleValueInterface* value = spin->valueInterface();
        ASSERT_TRUE(value) << c.edit;
        EXPECT_EQ(value->currentValue(), c.value) << c.edit;
        EXPECT_EQ(value->minimumValue(), c.minimum) << c.edit;
        EXPECT_EQ(value->maximumValue(), c.maximum) << c.edit;
        value->setCurrentValue(c.maximum + 1);
        EXPECT_EQ(edit->text(), QString::number(c.maximum)) << c.edit;
        // Numbers beyond what a whole number holds reach the nearer bound.
        value->setCurrentValue(-1e12);
        EXPECT_EQ(edit->text(), QString::number(c.minimum)) << c.edit;
        value->setCurrentValue(1e12);
        EXPECT_EQ(edit->text(), QString::number(c.maximum)) << c.edit;
        value->setCurrentValue(std::nan(""));
        EXPECT_EQ(edit->text(), QString::number(c.maximum)) << c.edit;
        value->setCurrentValue(c.minimum + 1.5); // rounded, not cut
        EXPECT_EQ(edit->text(), QString::number(c.minimum + 2)) << c.edit;
    }
    EXPECT_EQ(clockForm.logic().spinedtSec.text, "2"); // set through it, as a step sets it
}

// Text set in a spin edit through assistive technology reaches the form as
// typing does and passes the same check: OK sends it, an emptied edit sends
// the command without data, and a text that may not be typed (letters) leaves
// the edit as it was, silently. An emptied year shows 2001 at once, and a
// refused text then puts that back.
TEST_F(DateBatteryForms, TextSetThroughAssistiveTechnologyIsSentAsTyped) {
    using Change = std::function<void(QAccessibleEditableTextInterface*)>;
    struct Case {
        const char* change;
        const char* edit; // "5" the minute, "2014" the year before the change
        Change apply;
        const char* shown;
        int changes;         // textChanged signals of the edit
        const char* payload; // the clock command's data
    };
    const Case cases[] = {
        {"replaced", "spinedtMIn", [](auto* e) { e->replaceText(0, 1, "45"); }, "45", 1,
         "20140703094507"},
        {"inserted", "spinedtMIn", [](auto* e) { e->insertText(0, "4"); }, "45", 1,
         "20140703094507"},
        {"deleted", "spinedtMIn", [](auto* e) { e->deleteText(0, 1); }, "", 1, ""},
        {"replaced by letters", "spinedtMIn", [](auto* e) { e->replaceText(0, 1, "abc"); }, "5", 0,
         "20140703090507"},
        {"the year emptied, then replaced by letters", "spinedtYear",
         [](auto* e) {
             e->deleteText(0, 4);
             e->replaceText(0, 4, "abc");
         },
         "2001", 1, "20010703090507"},
    };
    for (const Case& c : cases) {
        state.RequestKind = KindPaused;
        TfrmSetTime f(session, nullptr);
        f.show();
        auto* edit = child<SpinEdit>(f, c.edit);
        QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(edit);
        ASSERT_TRUE(spin && spin->editableTextInterface()) << c.change;
        const QSignalSpy changes(edit, &SpinEdit::textChanged);
        c.apply(spin->editableTextInterface());
        EXPECT_EQ(edit->text(), c.shown) << c.change;
        EXPECT_EQ(changes.count(), c.changes) << c.change;
        child<QPushButton>(f, "bbtOK")->click();
        EXPECT_EQ(state.RequestKind, KindClock) << c.change;
        EXPECT_EQ(state.ClockPayload, c.payload) << c.change;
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

// Leaving the year edit brings a typed year into range, and the calendar
// follows as it follows a typed year: on both date forms, a click on 29
// February 1996 (the press takes the focus) lands on February 2001, which has
// no 29th, so OK takes the 28th that picking February chose.
TEST_F(DateBatteryForms, AYearBroughtIntoRangeOnLeavingKeepsTheCalendarOnARealDate) {
    clock.set(QDateTime(QDate(2014, 1, 31), QTime(8, 6, 27)));
    TBattDisch batt(session, nullptr);
    TfrmDataSetCheck check(batt.logic(), nullptr);
    struct Case {
        const char* form;
        std::function<std::unique_ptr<DateDialog>()> make;
        std::function<std::string()> taken; // what OK took
        const char* date;
    };
    const Case cases[] = {
        {"clock", [&] { return std::make_unique<TfrmSetTime>(session, nullptr); },
         [&] { return state.ClockPayload.toStdString(); }, "20010228080627"},
        {"test date",
         [&] { return std::make_unique<TfrmSetDate>(batt.logic(), check, session, nullptr); },
         [&] { return batt.logic().pnlLastDate.toStdString(); }, "2001-02-28"},
    };
    for (const Case& c : cases) {
        state.RequestKind = KindPaused;
        const auto f = c.make();
        f->setMonthEditable(true);
        showActive(*f);
        auto* month = child<QComboBox>(*f, "cbMonth");
        month->setCurrentIndex(1);
        emit month->activated(1);
        auto* year = child<SpinEdit>(*f, "spinedtYear");
        type(year, "1996");
        clickDay(child<TEngCalendar>(*f, "EngCalendar1"), 29);
        EXPECT_EQ(year->text(), "2001") << c.form;
        child<QPushButton>(*f, "bbtOK")->click();
        EXPECT_EQ(c.taken(), c.date) << c.form;
    }
}

namespace {
// Whether the calendar shows the model's month: every cell's text.
bool showsMonth(TEngCalendar* calendar, const CalendarModel& month) {
    for (int row = 0; row < calendar->rowCount(); ++row)
        for (int column = 0; column < calendar->columnCount(); ++column)
            if (calendar->item(row, column)->text() != month.cellText(column, row))
                return false;
    return true;
}
} // namespace

// A year below or above the range, left by Tab: the calendar shows the year
// that the edit shows.
TEST_F(DateBatteryForms, LeavingTheYearEditMovesTheCalendarToTheYearItShows) {
    clock.set(QDateTime(QDate(2014, 2, 14), QTime(8, 6, 27)));
    for (const auto& [typed, shown] : {std::pair{"1996", 2001}, {"3500", 2999}}) {
        TfrmSetTime f(session, nullptr);
        showActive(f);
        auto* year = child<SpinEdit>(f, "spinedtYear");
        type(year, QString::fromLatin1(typed));
        QTest::keyClick(year, Qt::Key_Tab);
        EXPECT_EQ(year->text(), QString::number(shown)) << typed;
        EXPECT_EQ(f.logic().EngCalendar1.year(), shown) << typed;
        EXPECT_TRUE(showsMonth(child<TEngCalendar>(f, "EngCalendar1"), CalendarModel(shown, 2, 14)))
            << typed;
    }
}

// The year brought into range on leaving runs its change handler once: the
// edit shows the new year silently. With a month that is no number, the
// handler's one box says so.
TEST_F(DateBatteryForms, AYearBroughtIntoRangeOnLeavingRunsItsHandlerOnce) {
    TBattDisch batt(session, nullptr);
    TfrmDataSetCheck check(batt.logic(), nullptr);
    TfrmSetDate f(batt.logic(), check, session, nullptr);
    f.setMonthEditable(true);
    showActive(f);
    auto* month = child<QComboBox>(f, "cbMonth");
    month->lineEdit()->selectAll();
    QTest::keyClicks(month->lineEdit(), "x");
    auto* year = child<SpinEdit>(f, "spinedtYear");
    type(year, "3500");
    boxes.clear();
    QTest::keyClick(year, Qt::Key_Tab);
    EXPECT_EQ(year->text(), "2999");
    EXPECT_EQ(boxes, std::vector<QString>{"'x' is not a valid integer value"});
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

// "End date Set" makes a test-date form for each showing; the battery form
// stays for the whole run, so each must be freed once it has closed, by OK or
// by its close box.
TEST_F(DateBatteryForms, EachTestDateFormIsFreedOnceItHasClosed) {
    TBattDisch batt(session, nullptr);
    TfrmDataSetCheck check(batt.logic(), nullptr);
    batt.setDataSetCheck(&check);
    batt.logic().pnlNextDate = "2014-12-01"; // OK asks first: the date is early
    batt.logic().IntervalBox.setItemIndex(0);
    const auto liveDateForms = [] {
        int n = 0;
        for (const QWidget* w : QApplication::allWidgets())
            n += qobject_cast<const TfrmSetDate*>(w) != nullptr;
        return n;
    };
    const std::function<void(QWidget&)> closings[] = {
        [](QWidget& dateForm) { dateForm.close(); },
        [](QWidget& dateForm) {
            onModal([](QWidget& box) { child<QPushButton>(box, "btnSet")->click(); });
            child<QPushButton>(dateForm, "bbtOK")->click();
        },
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& closing : closings) {
            int whileOpen = 0;
            onModal([&](QWidget& dateForm) {
                whileOpen = liveDateForms();
                closing(dateForm);
            });
            child<QPushButton>(batt, "btnTestDateSet")->click();
            EXPECT_EQ(whileOpen, 1);
            EXPECT_EQ(liveDateForms(), 0) << "round " << round;
        }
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
