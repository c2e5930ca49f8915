// The clock form's logic: the controls loaded from the PC's clock, the
// calendar kept on the chosen year and month, and the 'T' command it queues.
#include "monitor/forms/set_time.h"
#include "monitor/link/scheduler.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

// A fixed clock keeps the expected digits stable: 3 July 2014, 09:05:07.
const QDateTime k3July2014(QDate(2014, 7, 3), QTime(9, 5, 7));

// Records each frame instead of writing to a port; History_polling does nothing.
struct SentFrames : TickPort {
    std::vector<QByteArray> sent;
    bool SendFrame(const QByteArray& payload) override {
        sent.push_back(payload);
        return true;
    }
    void History_polling() override {}
};

struct SetTimeTest : ::testing::Test {
    SetTimeTest() {
        pauseRequests(s); // the Clock button pauses the slot
        // The form is created with the slot already paused.
        f.FormCreate(s);
        f.FormActivate(k3July2014);
    }
    MonitorState s;
    SetTime f;
};

} // namespace

TEST_F(SetTimeTest, OkQueuesTheClockAsFourteenDigitsWhateverTheControlsShow) {
    // The controls show unpadded numbers, yet the payload pads each part.
    EXPECT_EQ(f.cbMonth.text, "7");
    EXPECT_EQ(f.spinedtHour.text, "9");
    EXPECT_EQ(f.spinedtMIn.text, "5");
    EXPECT_EQ(f.spinedtSec.text, "7");
    ASSERT_EQ(f.bbtOKClick(s), std::nullopt);
    // Year, month, day, hour, minute and second as 4+2+2+2+2+2 = 14 digits.
    EXPECT_EQ(s.ClockPayload, "20140703090507");
    EXPECT_EQ(s.RequestKind, KindClock);
    EXPECT_EQ(s.ReplyWaitTicks, 3);
    EXPECT_EQ(s.SendPending, 1);
    f.FormClose(s); // a queued command stays queued
    EXPECT_EQ(s.RequestKind, KindClock);

    s.BattAlertShown = true;
    SentFrames port;
    // The tick sends 'T' followed by the queued digits and clears the battery alert flag.
    Timer1Tick(s, port);
    EXPECT_EQ(port.sent, std::vector<QByteArray>{"T20140703090507"});
    EXPECT_FALSE(s.BattAlertShown);
}

TEST_F(SetTimeTest, DchTimeSetGivesTheFirstOfTheMonthAt025950) {
    // Moves to day 1 of the shown month at 02:59:50, which gives 20140701025950.
    f.btnDchTimeSetClick(k3July2014);
    EXPECT_EQ(f.EngCalendar1.day(), 1);
    EXPECT_EQ(f.EngCalendar1.month(), 7);
    EXPECT_EQ(f.spinedtHour.text, "2");
    ASSERT_EQ(f.bbtOKClick(s), std::nullopt);
    EXPECT_EQ(s.ClockPayload, "20140701025950");
}

TEST_F(SetTimeTest, TextsGoOutAsTypedUntilTheFocusLeaves) {
    // 75 minutes is out of range, but OK puts it into the payload unchanged.
    f.spinedtMIn.text = "75";
    ASSERT_EQ(f.bbtOKClick(s), std::nullopt);
    EXPECT_EQ(s.ClockPayload, "20140703097507");
    f.spinedtMInExit();
    // Leaving the edit and applying its range clamps 75 to 59.
    f.spinedtMIn.applyRange();
    EXPECT_EQ(f.spinedtMIn.text, "59");
}

TEST_F(SetTimeTest, AnEmptyPartSendsTheCommandWithoutData) {
    // An empty part queues an empty payload, yet the command still goes out.
    f.cbMonth.setText("");
    ASSERT_EQ(f.bbtOKClick(s), std::nullopt);
    EXPECT_EQ(s.ClockPayload, "");
    EXPECT_EQ(s.RequestKind, KindClock);
    SentFrames port;
    Timer1Tick(s, port);
    EXPECT_EQ(port.sent, std::vector<QByteArray>{"T"});
}

TEST_F(SetTimeTest, ATextThatIsNoNumberQueuesNothingAndClosingReturnsToIdle) {
    f.spinedtHour.text = "+";
    // The conversion error leaves the slot paused; only FormClose ends the pause and restores one
    // pending send.
    EXPECT_EQ(f.bbtOKClick(s), "'+' is not a valid integer value");
    EXPECT_EQ(s.RequestKind, KindPaused);
    f.FormClose(s);
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.SendPending, 1);
}

TEST_F(SetTimeTest, CancelReturnsToIdleAndSendsNothing) {
    // Cancel followed by close: the slot is idle and nothing is queued.
    f.bbtCancelClick(s);
    f.FormClose(s);
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.SendPending, 1);
    EXPECT_EQ(s.ClockPayload, "");
}

TEST_F(SetTimeTest, EmptiedEditsTakeTheirMinimum) {
    f.spinedtYear.text = "";
    // An empty year takes the minimum, 2001, and the calendar follows it.
    ASSERT_EQ(f.spinedtYearChange(), std::nullopt);
    EXPECT_EQ(f.spinedtYear.text, "2001");
    EXPECT_EQ(f.EngCalendar1.year(), 2001);
    // Calls each exit handler through its member pointer on this form; an emptied time part
    // becomes 0.
    for (auto [spin, leave] : {std::pair{&f.spinedtHour, &SetTime::spinedtHourExit},
                               {&f.spinedtMIn, &SetTime::spinedtMInExit},
                               {&f.spinedtSec, &SetTime::spinedtSecExit}}) {
        spin->text = "";
        (f.*leave)();
        EXPECT_EQ(spin->text, "0");
    }
}

TEST_F(SetTimeTest, ChangingTheMonthLowersTheDayToTheMonthsLength) {
    struct Case {
        const char* year;
        int expectedDay;
    };
    // Four years cover the rule: 2004 and 2000 are leap years, 2100 and 2001 are not.
    for (const Case c : {Case{"2004", 29}, {"2100", 28}, {"2000", 29}, {"2001", 28}}) {
        // Reset to 31 January on every round so the day has to be lowered.
        f.EngCalendar1 = CalendarModel(2004, 1, 31);
        f.spinedtYear.text = c.year;
        f.cbMonth.setText("02");
        ASSERT_EQ(f.cbMonthChange(), std::nullopt);
        EXPECT_EQ(f.EngCalendar1.month(), 2) << c.year;
        EXPECT_EQ(f.EngCalendar1.day(), c.expectedDay) << c.year;
        EXPECT_EQ(f.EngCalendar1.year(), QString(c.year).toInt());
        EXPECT_EQ(f.MonthDays, c.expectedDay);
    }
}

TEST_F(SetTimeTest, ATypedMonthOutsideTheYearKeepsDayAndMonthAndANonNumberIsReported) {
    f.spinedtYear.text = "2015";
    f.cbMonth.setText("13");
    // Month 13 is ignored without an error; the typed year 2015 is still applied and 3 July is
    // kept.
    ASSERT_EQ(f.cbMonthChange(), std::nullopt);
    EXPECT_EQ(f.EngCalendar1.month(), 7);
    EXPECT_EQ(f.EngCalendar1.day(), 3);
    EXPECT_EQ(f.EngCalendar1.year(), 2015);
    f.cbMonth.setText("x");
    // A non-numeric month is reported and leaves the year as it was.
    EXPECT_EQ(f.cbMonthChange(), "'x' is not a valid integer value");
    EXPECT_EQ(f.EngCalendar1.year(), 2015);
}

// A year is leap when divisible by 4, except centuries not divisible by 400: 1900 and 2100 are
// not, 2000 is.
TEST(CalendarGrid, LeapYearsFollowTheGregorianRule) {
    for (auto [year, leap] :
         {std::pair{2000, true}, {2004, true}, {2100, false}, {1900, false}, {2014, false}})
        EXPECT_EQ(IsLeapYear(year), leap) << year;
    EXPECT_EQ(DaysInMonth(2014, 4), 30);
    // A month outside 1 to 12 has 0 days.
    EXPECT_EQ(DaysInMonth(2014, 13), 0);
}

TEST(CalendarGrid, HeaderReadsSmtwtfsAndWeeksStartOnSunday) {
    // cellText and dayAt take column then row; row 0 is the header, and weeks begin in row 1 with
    // Sunday in column 0.
    const CalendarModel july2014(2014, 7, 3); // 1 July 2014 is a Tuesday
    QString header;
    for (int column = 0; column < 7; ++column)
        header += july2014.cellText(column, 0);
    EXPECT_EQ(header, "SMTWTFS");
    EXPECT_EQ(july2014.cellText(1, 1), "");
    // 1 July is a Tuesday, in column 2 of row 1; column 1 before it is blank.
    EXPECT_EQ(july2014.cellText(2, 1), "1");
    // Row 2 starts on Sunday the 6th; the 31st is Thursday in row 5, and the cell after it reads
    // 0.
    EXPECT_EQ(july2014.dayAt(0, 2), 6);
    EXPECT_EQ(july2014.dayAt(4, 5), 31);
    EXPECT_EQ(july2014.dayAt(5, 5), 0);
}

TEST(CalendarGrid, RefusesDatesThatDoNotExist) {
    CalendarModel c(2004, 2, 29);
    EXPECT_FALSE(c.setDay(30));
    EXPECT_FALSE(c.setMonth(13));
    // Setting a year keeps the date valid by lowering 29 February to the 28th.
    EXPECT_TRUE(c.setYear(2005)); // no 29 February: the day becomes the 28th
    EXPECT_EQ(c.day(), 28);
    c = CalendarModel(2014, 1, 31);
    // setMonth refuses a day that the target month lacks (31 in April) and keeps January.
    EXPECT_FALSE(c.setMonth(4));
    EXPECT_EQ(c.month(), 1);
}
