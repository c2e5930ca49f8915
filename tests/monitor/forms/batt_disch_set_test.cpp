// The battery discharge-test form's logic: the record shown from the
// controller's 'L' reply, the evaluation of a test by "Set", the interval
// choice and the 'G' record that "Save" queues.
#include "monitor/forms/batt_disch_set.h"
#include "monitor/link/scheduler.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0));

// show() makes the form display a record as if it had just arrived. It clears LastBattRecord,
// because Timer1Timer skips a record equal to the last one it handled, and it passes the caption
// used when the record holds no date.
struct BattDischTest : ::testing::Test {
    // Shows a record as the form's timer does after the reply came.
    std::optional<QString> show(const char* record, const QString& initialTime = "None ") {
        s.BattTestSettings = record;
        f.LastBattRecord.clear();
        return f.Timer1Timer(s, kNow, initialTime);
    }
    MonitorState s;
    BattDischSet f;
};

} // namespace

TEST_F(BattDischTest, ARecordFillsTheFormAndItsVerdict) {
    // In this record the first eight digits are the last test date, the ninth is the interval
    // code, the tenth the battery type and the last the bank count. Two banks of the 155 AH type
    // give the rated 310.
    ASSERT_EQ(show("202503151210009522"), std::nullopt);
    EXPECT_EQ(f.pnlLastDate, "2025/03/15");
    EXPECT_EQ(f.IntervalBox.text, "12");
    EXPECT_EQ(f.IntervalBox.items, QStringList({"12", "--"}));
    EXPECT_EQ(f.cbBoxBattType.text, "M12V155FT");
    EXPECT_EQ(f.cbbBankQty.itemIndex, 2);
    EXPECT_EQ(f.pnlRate, "310");
    EXPECT_EQ(f.edtDT.text, "100");
    EXPECT_EQ(f.edtDTCapa.text, "95");
    EXPECT_EQ(f.pnlCapaPrev.caption, "95");
    EXPECT_EQ(f.pnlRateCapa.caption, "30");
    // Health 2 turns the 12-month label yellow, and the next test falls 12 months after the last,
    // on 2026-03-15.
    EXPECT_EQ(f.BattHealthState, 2);
    EXPECT_EQ(f.Lab12Month.colour, Shade::Yellow);
    EXPECT_EQ(f.LabGood.colour, Shade::MoneyGreen);
    EXPECT_EQ(f.pnlNextDate, "2026-03-15");
    EXPECT_EQ(f.pnlNextTestDate, "");
    EXPECT_TRUE(f.btnTestDateSetEnabled);
}

TEST_F(BattDischTest, IntervalAndHealthDecideTheNextDates) {
    struct Case {
        const char* record;
        const char* interval;
        const char* next;
        const char* replaceBy;
    };
    // Only health 3 sets a replace-by date, and it is 12 months on. Both code 0 and the "--"
    // choice move the next test 24 months.
    const Case cases[] = {
        {"202503150100000011", "24", "2027-03-15", ""},           // code 0 shows 24 months
        {"202503152100000021", "--", "2027-03-15", ""},           // degraded, 24 months still
        {"202402291100000031", "12", "2025-02-28", "2025-02-28"}, // 29 February, day 28 rule
        {"202402292100000031", "--", "2026-02-28", "2025-02-28"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(show(c.record), std::nullopt) << c.record;
        EXPECT_EQ(f.IntervalBox.text, c.interval) << c.record;
        EXPECT_EQ(f.pnlNextDate, c.next) << c.record;
        EXPECT_EQ(f.pnlNextTestDate, c.replaceBy) << c.record;
    }
}

TEST_F(BattDischTest, ARecordWithoutADateTakesOnlyARealMonthAndDayStamp) {
    // With an all-zero date the caption supplies month and day, and the year comes from the clock:
    // "03/15" in 2026 becomes 2026/03/15. Text that is no valid month and day shows None.
    const std::pair<QString, QString> cases[] = {
        {"03/15  10:20  ", "2026/03/15"},      {"None ", "None"},          {"", "None"},
        {"Initial Charge Completed ", "None"}, {"13/40  10:20  ", "None"},
    };
    for (const auto& [caption, shown] : cases) {
        ASSERT_EQ(show("000000001100000011", caption), std::nullopt);
        EXPECT_EQ(f.pnlLastDate, shown) << caption.toStdString();
    }
    EXPECT_EQ(f.pnlNextDate, "2027-03-15"); // kept from the dated caption
}

TEST_F(BattDischTest, ARecordIsShownOnceAndAShortOneShowsNothing) {
    // Showing the same record again changes nothing, so hand edits survive the next tick.
    ASSERT_EQ(show("202503151210009522"), std::nullopt);
    f.pnlLastDate = "edited";
    EXPECT_EQ(f.Timer1Timer(s, kNow, "None "), std::nullopt);
    EXPECT_EQ(f.pnlLastDate, "edited");

    s.BattTestSettings = "20240101121000952"; // 17 characters: no bank digit
    // A record too short for its bank digit reports the empty field and leaves the display alone.
    // The record is still remembered, so the next tick stays silent.
    EXPECT_EQ(f.Timer1Timer(s, kNow, "None "), "'' is not a valid integer value");
    EXPECT_EQ(f.pnlLastDate, "edited");
    EXPECT_EQ(f.Timer1Timer(s, kNow, "None "), std::nullopt); // not reported twice
}

TEST_F(BattDischTest, AFieldThatIsNoNumberIsReportedAndStopsTheDisplay) {
    // A bad field stops the display where it is met: the date is already shown, and the later
    // fields stay empty.
    EXPECT_EQ(show("20250315x210009522"), "'x' is not a valid integer value");
    EXPECT_EQ(f.pnlLastDate, "2025/03/15");
    EXPECT_EQ(f.edtDT.text, "");
    EXPECT_EQ(show("202503151210x09522"), "'10x' is not a valid integer value");
    // A damaged date is not moved on, but the replace-by date reports it.
    EXPECT_EQ(show("2025AB151200000031"), "'AB' is not a valid integer value");
}

TEST_F(BattDischTest, NoBankClearsTheResultsAndTheStartRecordShowsNoBank) {
    ASSERT_EQ(show("202503151210009522"), std::nullopt);
    // An all-zero record means no bank, so the date and results are cleared and the test-date
    // button is disabled.
    ASSERT_EQ(show("000000000000000000"), std::nullopt);
    EXPECT_EQ(f.cbbBankQty.itemIndex, 0);
    EXPECT_FALSE(f.btnTestDateSetEnabled);
    EXPECT_EQ(f.pnlLastDate, "");
    EXPECT_EQ(f.edtDT.text, "");
    EXPECT_EQ(f.pnlRate, "310"); // left as it was
    EXPECT_EQ(f.LabGood.fontColour, Shade::Gray);
}

TEST_F(BattDischTest, CodesOutsideTheListsLeaveNoItemChosen) {
    // Interval code 5, type code 3 and bank code 3 match no item, yet the rated capacity and the
    // next date are still worked out.
    ASSERT_EQ(show("202503155300000013"), std::nullopt);
    EXPECT_EQ(f.IntervalBox.itemIndex, -1);
    EXPECT_EQ(f.cbBoxBattType.itemIndex, -1);
    EXPECT_EQ(f.cbbBankQty.itemIndex, -1);
    EXPECT_EQ(f.pnlRate, "465"); // 3 banks of 155 AH
    EXPECT_EQ(f.pnlNextDate, "2027-03-15");
}

TEST_F(BattDischTest, SetDecidesTheHealthAtNinetyAndEightyPercent) {
    // Health is 1 at 90 percent or more, 2 from 80 to 89 and 3 below 80. With a rated capacity of
    // 100, the percentage shown equals the typed capacity.
    const std::pair<const char*, int> cases[] = {{"90", 1}, {"89", 2}, {"80", 2}, {"79", 3}};
    for (const auto& [capacity, state] : cases) {
        f.pnlRate = "100";
        f.edtDT.text = capacity;
        f.edtDTCapa.text.clear();
        f.btnDTsetClick();
        EXPECT_EQ(f.BattHealthState, state) << capacity;
        EXPECT_EQ(f.pnlRateCapa.caption, capacity);
        EXPECT_EQ(f.IntervalBox.text, "12");
    }
    // The last case, at state 3, leaves the low-capacity label yellow with black text and greys
    // the good label.
    EXPECT_EQ(f.LabCapaLow.colour, Shade::Yellow);
    EXPECT_EQ(f.LabCapaLow.fontColour, Shade::Black);
    EXPECT_EQ(f.LabGood.fontColour, Shade::Gray);
    EXPECT_EQ(f.IntervalBox.items.at(1), "--");
}

TEST_F(BattDischTest, SetTakesTheSmallerOfBothPercentagesAndMovesTheDates) {
    // Against a rated 155 the new percentage is 61, below the previous 95, so 61 decides the
    // health: 3. The replace-by date goes 12 months on, from 29 February to 28 February.
    f.pnlLastDate = "2024/02/29";
    f.pnlRate = "155";
    f.edtDT.text = "100";
    f.edtDTCapa.text = "95";
    f.btnDTsetClick();
    EXPECT_EQ(f.pnlRateCapa.caption, "61");
    EXPECT_EQ(f.pnlCapaPrev.caption, "95");
    EXPECT_EQ(f.BattHealthState, 3);
    EXPECT_EQ(f.pnlNextDate, "2025-02-28");
    EXPECT_EQ(f.pnlNextTestDate, "2025-02-28");
}

TEST_F(BattDischTest, SetWithNoBankIsGoodAndWithoutAPreviousPercentageKeepsTheVerdict) {
    // With no bank chosen, Set judges the battery good, clears the previous percentage and greys
    // the rate box.
    f.cbbBankQty.setItemIndex(0);
    f.pnlCapaPrev.caption = "50";
    f.btnDTsetClick();
    EXPECT_EQ(f.BattHealthState, 1);
    EXPECT_EQ(f.pnlCapaPrev.caption, "");
    EXPECT_EQ(f.pnlRateCapa.colour, Shade::Gray);

    // One bank of the default type is rated 86, and 43 against it gives 50 percent. With no
    // previous percentage, the verdict stays at 1 from the step above.
    f.cbbBankQty.setItemIndex(1);
    f.cbbBankQtyChange();
    EXPECT_EQ(f.pnlRate, "86");
    f.edtDTCapa.text = "43";
    f.btnDTsetClick(); // no previous capacity and an empty pnlCapaPrev
    EXPECT_EQ(f.pnlRateCapa.caption, "50");
    EXPECT_EQ(f.BattHealthState, 1);
}

TEST_F(BattDischTest, ChoosingTheDegradedIntervalByHandGoesBackToTwelveMonths) {
    // Choosing the interval by hand while it shows "--" returns it to 12 and moves both dates 12
    // months on. With the last date None, the dates are left alone.
    ASSERT_EQ(show("202503152100000031"), std::nullopt);
    ASSERT_EQ(f.IntervalBox.text, "--");
    ASSERT_EQ(f.IntervalBoxChange(), std::nullopt);
    EXPECT_EQ(f.IntervalBox.text, "12");
    EXPECT_EQ(f.pnlNextDate, "2026-03-15");
    EXPECT_EQ(f.pnlNextTestDate, "2026-03-15");
    f.pnlLastDate = "None";
    f.pnlNextDate = "kept";
    EXPECT_EQ(f.IntervalBoxChange(), std::nullopt);
    EXPECT_EQ(f.pnlNextDate, "kept");
}

TEST_F(BattDischTest, TheBankAndTypeChoicesSetTheRatedCapacity) {
    // The rated capacity is the bank count times the per-bank capacity of the chosen type: 2 × 86
    // = 172, then 2 × 155 = 310 for type item 1.
    f.cbbBankQty.setItemIndex(2);
    f.cbbBankQtyChange();
    EXPECT_EQ(f.pnlRate, "172");
    f.cbBoxBattType.setItemIndex(1);
    f.cbBoxBattTypeChange();
    EXPECT_EQ(f.pnlRate, "310");
    f.cbbBankQty.setText("7"); // typed: no bank item, so no rated capacity
    f.cbbBankQtyChange();
    EXPECT_EQ(f.pnlRate, "");
    EXPECT_TRUE(f.capacityEditsEnabled);
    // Bank item 0 turns off the capacity edits and the test-date button.
    f.cbbBankQty.setItemIndex(0);
    f.cbbBankQtyChange();
    EXPECT_FALSE(f.capacityEditsEnabled);
    EXPECT_FALSE(f.btnTestDateSetEnabled);
}

TEST_F(BattDischTest, SaveQueuesTheTwentyTwoCharacterRecordAndLetsTheAlertShowAgain) {
    // Set against a rated 155 recomputes the percentage and health before Save builds the
    // 22-character record from the form.
    ASSERT_EQ(show("202503151210009532"), std::nullopt);
    f.pnlRate = "155";
    f.btnDTsetClick();
    f.rgMDch.setItemIndex(1);
    s.BattAlertShown = true;
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    EXPECT_EQ(s.SetupPayload, "2025031512100095320610");
    EXPECT_EQ(s.RequestKind, KindBattSettings);
    EXPECT_EQ(s.SendPending, 1);
    EXPECT_EQ(s.ReplyWaitTicks, 3);
    EXPECT_FALSE(s.BattAlertShown);
}

TEST_F(BattDischTest, SaveWithNoBankSendsTwentyOneZeros) {
    // With no bank the other fields are not converted, so even "abc" in edtDT is sent as zeros,
    // one character short of a full record.
    f.cbbBankQty.setItemIndex(0);
    f.edtDT.text = "abc";
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    EXPECT_EQ(s.SetupPayload, "000000000000000000000");
}

TEST_F(BattDischTest, SaveRefusesWhatWouldNotKeepTheRecordsWidth) {
    struct Case {
        const char* field;
        const char* value;
        const char* error;
    };
    // The DT and percentage fields hold three digits, so 1050 and 1161 are refused, as is a
    // negative capacity. A last date of None or an empty one refuses the whole Save.
    const Case cases[] = {
        {"edtDT", "1050", "DT Capacity: 1050 does not fit its field; nothing was sent."},
        {"edtDTCapa", "-5", "This DT Capacity: -5 does not fit its field; nothing was sent."},
        {"pnlRateCapa", "1161", "% Rated Capacity: 1161 does not fit its field; nothing was sent."},
        {"edtDT", "abc", "'abc' is not a valid integer value"},
        {"cbbBankQty", "3", "Bank Qty: no value is chosen from the list; nothing was sent."},
        {"pnlLastDate", "None", "Save Error!! Please check Set data"},
        {"pnlLastDate", "", "Save Error!! Please check Set data"},
    };
    for (const Case& c : cases) {
        BattDischSet form;
        MonitorState state;
        form.pnlLastDate = "2025-03-15";
        const QString field = c.field;
        if (field == "edtDT")
            form.edtDT.text = c.value;
        else if (field == "edtDTCapa")
            form.edtDTCapa.text = c.value;
        else if (field == "pnlRateCapa")
            form.pnlRateCapa.caption = c.value;
        else if (field == "cbbBankQty")
            form.cbbBankQty.setText(c.value);
        else
            form.pnlLastDate = c.value;
        EXPECT_EQ(form.btnSettingClick(state), c.error) << c.field << ' ' << c.value;
        EXPECT_EQ(state.RequestKind, KindIdle);
        EXPECT_EQ(state.SetupPayload, "");
    }
}

TEST_F(BattDischTest, Pad3WritesThreeDigitsAndChoicesWithoutAnItemGoAsZero) {
    // Pad3 trims the text and zero-fills it to three digits, and empty text counts as 0.
    const std::pair<const char*, const char*> cases[] = {
        {"7", "007"}, {"42", "042"}, {"999", "999"}, {"", "000"}, {" 7", "007"}};
    for (const auto& [text, digits] : cases) {
        PayloadWriter w;
        BattDischSet::Pad3(w, text, "field");
        EXPECT_EQ(w.payload(), digits) << text;
    }
    f.pnlLastDate = "2025-03-15";
    // An interval or battery type typed without a matching item goes into the record as 0.
    f.IntervalBox.setText("36");
    f.cbBoxBattType.setText("other");
    f.edtDTCapa.text = "7";
    f.rgMDch.setItemIndex(0);
    const PayloadWriter w = f.BatteryTestSettingPayload();
    ASSERT_FALSE(w.error());
    EXPECT_EQ(w.payload(), "2025031500000007010001");
}

TEST_F(BattDischTest, TheTimerAsksAgainOnlyWhileTheSlotIsIdleSoASaveIsNotReplaced) {
    // open queues the record request. Each tick repeats the request only while BattLoadPending is
    // still set and the slot is idle.
    f.open(s);
    EXPECT_EQ(s.RequestKind, KindBattRequest);
    EXPECT_EQ(s.BattLoadPending, 1);
    EXPECT_TRUE(f.Timer1Enabled);
    s.RequestKind = KindIdle; // the request's countdown ended without a reply
    f.Timer1Timer(s, kNow, "None ");
    EXPECT_EQ(s.RequestKind, KindBattRequest);

    s.RequestKind = KindIdle;
    f.cbbBankQty.setItemIndex(0);
    ASSERT_EQ(f.btnSettingClick(s), std::nullopt);
    f.Timer1Timer(s, kNow, "None ");
    EXPECT_EQ(s.RequestKind, KindBattSettings);
    EXPECT_EQ(s.SetupPayload, "000000000000000000000");

    s.RequestKind = KindIdle;
    s.BattLoadPending = 0; // the reply came
    f.Timer1Timer(s, kNow, "None ");
    EXPECT_EQ(s.RequestKind, KindIdle);
    f.FormClose(s);
    EXPECT_FALSE(f.Timer1Enabled);
}
