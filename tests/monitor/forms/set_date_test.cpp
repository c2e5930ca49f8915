// The test-date form and its confirmation box: the chosen date of the last
// test enters the battery discharge-test form with the dates that follow from
// it, an early date waits for "Yes", and a bad entry changes nothing.
#include "monitor/forms/set_date.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

// Starts with a last date in slash form, a scheduled test on 2026-03-15, interval item 0, health
// state 3 and the alert flag set, so each test can see what OK changes.
struct SetDateTest : ::testing::Test {
    SetDateTest() {
        batt.pnlLastDate = "2025/03/15";
        batt.pnlNextDate = "2026-03-15";
        batt.pnlNextTestDate = "2026-03-15";
        batt.IntervalBox.setItemIndex(0);
        batt.BattHealthState = 3;
        s.BattAlertShown = true;
        form.FormCreate();
    }
    // Chooses a date and presses OK; the question asked, if any, is kept.
    std::optional<QString> ok(QDate date) {
        form.FormActivate(QDateTime(date, QTime(8, 0)));
        // Cleared on each call so that a question from an earlier OK cannot be mistaken for this
        // one.
        question.reset();
        return form.bbtOKClick(batt, s, [this](const QString& q) { question = q; });
    }
    void expectDates(const char* last, const char* next, const char* replaceBy) {
        EXPECT_EQ(batt.pnlLastDate, last);
        EXPECT_EQ(batt.pnlNextDate, next);
        EXPECT_EQ(batt.pnlNextTestDate, replaceBy);
    }
    MonitorState s;
    BattDischSet batt;
    SetDate form;
    DataSetCheck check;
    std::optional<QString> question;
};

} // namespace

TEST_F(SetDateTest, AnEarlyDateWaitsForYesAndNoKeepsTheDates) {
    // 2026-01-10 falls before the scheduled 2026-03-15, so OK only asks and changes no date,
    // though the alert flag is already cleared.
    ASSERT_EQ(ok(QDate(2026, 1, 10)), std::nullopt);
    EXPECT_EQ(question, k12MonthQuestion);
    EXPECT_EQ(form.TestDateText, "2026-01-10");
    expectDates("2025/03/15", "2026-03-15", "2026-03-15");
    EXPECT_FALSE(s.BattAlertShown);
    // No leaves all three dates as they were.
    check.NoClick();
    expectDates("2025/03/15", "2026-03-15", "2026-03-15");
    // Set enters the date and counts 12 months on for both the next test and replace-by:
    // 2027-01-10.
    check.btnSetClick(batt);
    expectDates("2026-01-10", "2027-01-10", "2027-01-10");
}

TEST_F(SetDateTest, ADateOnTheScheduledTestOrWithNoneScheduledIsEnteredAtOnce) {
    // The same day as the scheduled test is entered without a question.
    ASSERT_EQ(ok(QDate(2026, 3, 15)), std::nullopt);
    EXPECT_EQ(question, std::nullopt);
    expectDates("2026-03-15", "2027-03-15", "2027-03-15");
    // With no scheduled date, even a date years earlier is entered at once.
    batt.pnlNextDate.clear();
    ASSERT_EQ(ok(QDate(2020, 6, 1)), std::nullopt);
    EXPECT_EQ(question, std::nullopt);
    expectDates("2020-06-01", "2021-06-01", "2021-06-01");
}

TEST_F(SetDateTest, TwentyNinthFebruaryMovesOnToTheTwentyEighth) {
    batt.pnlNextDate.clear();
    ASSERT_EQ(ok(QDate(2024, 2, 29)), std::nullopt);
    // 2025 has no 29 February, so twelve months on lands on the 28th.
    expectDates("2024-02-29", "2025-02-28", "2025-02-28");
}

TEST_F(SetDateTest, TheDegradedIntervalCountsAsTwentyFourMonths) {
    // The item "--" counts as 24 months for the next test, while replace-by still moves 12:
    // 2026-02-28 and 2025-02-28.
    batt.IntervalBox.items = QStringList{"12", "--"};
    batt.IntervalBox.setItemIndex(1);
    batt.pnlNextDate = "2030-01-01";
    ASSERT_EQ(ok(QDate(2024, 2, 29)), std::nullopt);
    EXPECT_EQ(question, k24MonthQuestion);
    EXPECT_EQ(question->size(), 55);
    check.btnSetClick(batt);
    expectDates("2024-02-29", "2026-02-28", "2025-02-28");
}

TEST_F(SetDateTest, TheReplaceByDateBelongsToHealthStateThreeOnly) {
    batt.BattHealthState = 2;
    batt.pending.PendingReplaceDate = "older";
    ASSERT_EQ(ok(QDate(2026, 1, 10)), std::nullopt);
    check.btnSetClick(batt);
    // Health state 2 leaves replace-by at 2026-03-15 and keeps the pending date.
    expectDates("2026-01-10", "2027-01-10", "2026-03-15");
    EXPECT_EQ(batt.pending.PendingReplaceDate, "older");
}

TEST_F(SetDateTest, AnEntryThatDoesNotConvertChangesNothing) {
    struct Case {
        const char* year;
        const char* month;
        const char* scheduled;
        const char* error;
    };
    // Each case breaks one of year, month or scheduled date; the scheduled text is parsed as well,
    // so its bad day "1x" or a nonexistent 30 February is reported.
    const Case cases[] = {
        {"", "7", "", "'' is not a valid integer value"},
        {"2026", "", "", "'' is not a valid integer value"},
        {"2026", "x", "2026-03-15", "'x' is not a valid integer value"},
        {"2026", "13", "", "Invalid argument to date encode"},
        {"2026", "7", "2026-03-1x", "'1x' is not a valid integer value"},
        {"2026", "7", "2026-02-30", "Invalid argument to date encode"},
    };
    for (const Case& c : cases) {
        batt.pnlNextDate = c.scheduled;
        form.spinedtYear.text = c.year;
        form.cbMonth.setText(c.month);
        // A question here fails the test: a bad entry must stop before asking.
        EXPECT_EQ(form.bbtOKClick(batt, s, [](const QString&) { FAIL(); }), c.error)
            << c.year << ' ' << c.month << ' ' << c.scheduled;
        // Only the scheduled date differs, and the case sets it itself.
        expectDates("2025/03/15", c.scheduled, "2026-03-15");
        EXPECT_EQ(form.TestDateText, "");
        EXPECT_TRUE(s.BattAlertShown);
    }
}
