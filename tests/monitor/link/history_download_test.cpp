// The alarm-history download: the record laid out into the grid's columns,
// the history step with its three tries, the end of a download and the
// replies that are not taken.
#include "monitor/link/history_download.h"
#include "monitor/link/scheduler.h"

#include <gtest/gtest.h>
#include <map>

namespace kalv::monitor {
namespace {

// The example record: first record, not the last, alarm AF only.
const QByteArray kGolden = "0001"
                           "20140703"
                           "142530"
                           "540"
                           "012"
                           "-005"
                           "0250"
                           "128127129130"
                           "10000000";

// Builds a copy of kGolden with the flag character at offset 0, the record number at offsets 1 to
// 3 and the eight alarm digits from offset 44 (4+8+6+3+3+4+4+12 characters come before them).
// number must have three characters and alarms eight, or the record length moves away from
// kHistoryRecordChars.
QByteArray record(char flags, const char* number, const QByteArray& alarms = "10000000") {
    QByteArray r = kGolden;
    r[0] = flags;
    r.replace(1, 3, number);
    r.replace(44, 8, alarms);
    return r;
}

// Puts the row's column/text pairs into a map, so a test can look up a column or see that it is
// missing. If a column repeats, its last text is kept.
std::map<int, QString> cellsOf(const HistoryRow& row) {
    std::map<int, QString> m;
    for (const auto& [column, text] : row.cells)
        m[column] = text;
    return m;
}

// Characters past the record's 52 are ignored. Number 001 shows as 1. Voltages and the temperature
// gain a decimal point before their last digit, plus a unit: "540" gives "54.0 V ", "0250" gives
// "025.0 C " and "128" gives "12.8 V ". The currents keep their digits. Alarm digit 1 with value 1
// puts "F" in column 11, and every other alarm column and each unit place in column 19 shows "N".
TEST(HistoryRecord, ExampleRecordFillsAllColumnsAsReceived) {
    ASSERT_EQ(kGolden.size(), kHistoryRecordChars);
    const HistoryRow row = decodeHistoryRow(kGolden + "trailing ignored", 1);
    EXPECT_FALSE(row.error);
    ASSERT_EQ(row.cells.size(), 36u);
    const auto cells = cellsOf(row);
    const std::map<int, QString> expected{
        {0, "1"},        {1, "2014/07/03"}, {2, "14:25:30"},      {3, "54.0 V "}, {4, "012 A "},
        {5, "-005 A "},  {6, "025.0 C "},   {7, "12.8 V "},       {8, "12.7 V "}, {9, "12.9 V "},
        {10, "13.0 V "}, {11, "F"},         {19, "N   N   N   N"}};
    for (int c = 0; c < 36; ++c) {
        const QString want = expected.count(c) ? expected.at(c) : QStringLiteral("N");
        EXPECT_EQ(cells.at(c), want) << "column " << c;
    }
}

TEST(HistoryRecord, EachAlarmBitLandsInItsColumn) {
    // digit (1-based), its value, the column that shows "F" (19: the unit cell).
    struct Case {
        int digit;
        char value;
        int column;
        const char* unitCell;
    } cases[] = {
        {1, '2', 12, nullptr}, {1, '8', 14, nullptr},         {2, '1', 15, nullptr},
        {2, '8', 18, nullptr}, {3, '1', 19, "F   N   N   N"}, {3, 'A', 19, "N   F   N   F"},
        {5, '1', 20, nullptr}, {5, '2', 35, nullptr},         {5, '4', 21, nullptr},
        {5, '8', 22, nullptr}, {6, '1', 23, nullptr},         {6, '8', 26, nullptr},
        {7, '4', 29, nullptr}, {8, '1', 31, nullptr},         {8, '8', 34, nullptr},
        {4, 'F', -1, nullptr},
    };
    // Each case sets one alarm digit and leaves the others at '0'. Digit 3 fills the unit cell
    // instead of a column: value 1 marks the first unit, and 'A' (binary 1010) marks the second
    // and fourth. Bits do not map in column order: digit 5 value 2 lands in column 35. Digit 4 set
    // to F is expected to mark no column.
    for (const Case& c : cases) {
        QByteArray alarms(8, '0');
        alarms[c.digit - 1] = c.value;
        const auto cells = cellsOf(decodeHistoryRow(record('0', "001", alarms), 1));
        // Columns 11 to 35 are the alarm columns. Column 19 is compared with its four-place unit
        // text, and every other column with "F" or "N".
        for (int col = 11; col < 36; ++col) {
            if (col == 19) {
                EXPECT_EQ(cells.at(19), c.unitCell ? c.unitCell : "N   N   N   N")
                    << "digit " << c.digit << " value " << c.value;
                continue;
            }
            EXPECT_EQ(cells.at(col), col == c.column ? "F" : "N")
                << "digit " << c.digit << " value " << c.value << " column " << col;
        }
    }
}

TEST(HistoryRecord, BadOrMissingAlarmDigitStopsThereKeepingEarlierCells) {
    // Alarm digit 2 ('2') is read into column 16. The 'G' of digit 3 is not a hex digit, so
    // columns from 19 on stay absent while the measurement cells before them remain.
    const HistoryRow bad = decodeHistoryRow(record('0', "001", "12G00000"), 1);
    ASSERT_TRUE(bad.error);
    const auto cells = cellsOf(bad);
    EXPECT_EQ(cells.at(10), "13.0 V ");
    EXPECT_EQ(cells.at(16), "F");  // digit 2 read
    EXPECT_FALSE(cells.count(19)); // digit 3 stopped the record
    EXPECT_FALSE(cells.count(20));

    // A short record: the measurements its characters reach, partial texts
    // past them, then the first missing alarm digit stops it.
    const HistoryRow shortRow = decodeHistoryRow(kGolden.left(20), 1);
    // Twenty characters end inside the voltage field, which has only "54" of its three digits, so
    // it shows "54. V ". The current field has no characters and shows " A ". Alarm digit 1 is
    // missing, so column 11 is never filled.
    ASSERT_TRUE(shortRow.error);
    const auto part = cellsOf(shortRow);
    EXPECT_EQ(part.at(3), "54. V ");
    EXPECT_EQ(part.at(4), " A ");
    EXPECT_FALSE(part.count(11));
}

TEST(HistoryRecord, HeadAndRequest) {
    // The first character is the flag digit and the next three are the decimal record number, so
    // "8123" gives flags 8 and number 123. A non-digit in either part, or an empty string, gives
    // no head.
    EXPECT_EQ(readHistoryHead("8123")->flags, 8);
    EXPECT_EQ(readHistoryHead("8123")->number, 123);
    EXPECT_FALSE(readHistoryHead("x001"));
    EXPECT_FALSE(readHistoryHead("0 01"));
    EXPECT_FALSE(readHistoryHead(""));
    // Requests pad the number to three digits: 1 gives H001 and 200 gives H200.
    EXPECT_EQ(HistoryRequest(1), "H001");
    EXPECT_EQ(HistoryRequest(200), "H200");
}

// The step as the scheduler runs it: the history step, then one try counted.
struct Download : ::testing::Test {
    MonitorState s;
    // Each call is one try: the history step runs, then HistoryRetry goes up, so after two calls
    // it is 2.
    HistoryEffects step() {
        HistoryEffects e = History_polling(s);
        ++s.HistoryRetry;
        return e;
    }
    // Every test starts as if the download button had just been pressed: record 1, with no tries
    // yet.
    void SetUp() override { Alarm_HistoryStart(s); }
};

TEST_F(Download, ButtonStartsAtRecordOne) {
    EXPECT_EQ(s.RequestKind, KindHistory);
    EXPECT_EQ(s.HistoryIndex, 1);
    EXPECT_EQ(s.HistoryBusy, 2);
    EXPECT_EQ(s.HistoryRetry, 0);
    EXPECT_TRUE(s.HistoryRunning);
}

// Steps one to three each ask again for H001. The fourth, with three tries counted, sends nothing
// and gives up with the error box, HistoryBusy 0 and RequestKind still KindHistory.
TEST_F(Download, ThreeUnansweredTriesThenGiveUp) {
    for (int i = 0; i < 3; ++i) {
        const HistoryEffects e = step();
        EXPECT_EQ(e.send, QByteArray("H001"));
        EXPECT_TRUE(e.stepCaption);
        EXPECT_FALSE(e.timer1);
    }
    const HistoryEffects e = step();
    EXPECT_FALSE(e.send);
    EXPECT_EQ(e.timer1, false);
    ASSERT_TRUE(e.box);
    EXPECT_EQ(e.box->kind, BoxKind::Error);
    EXPECT_EQ(e.box->text, "No History data Or Commucation Fail.\r"
                           "Please Check the status of system ,And Try again!!");
    EXPECT_EQ(e.buttons, kButtonsDownloadEnded);
    EXPECT_EQ(s.HistoryBusy, 0);
    EXPECT_FALSE(s.HistoryRunning);
    EXPECT_EQ(s.RequestKind, KindHistory);
}

// After two unanswered tries, record 001 arrives. It fills row 1, moves the index to 2 and resets
// the count to 0, so the next step asks for H002.
TEST_F(Download, MatchingRecordFillsRowAndAdvancesWithFreshTries) {
    step();
    step();
    const HistoryEffects e = History_Display(s, kGolden);
    EXPECT_EQ(e.row, 1);
    EXPECT_EQ(e.cells.size(), 36u);
    EXPECT_EQ(s.HistoryIndex, 2);
    EXPECT_EQ(s.HistoryRetry, 0);
    EXPECT_FALSE(e.box);
    EXPECT_EQ(step().send, QByteArray("H002"));
}

// Flag '8' marks the last record. The download ends with an information box that counts one
// record. The index stays at 1, and, unlike giving up, HistoryBusy stays 2.
TEST_F(Download, LastRecordEndsWithItsNumberAndKeepsIndex) {
    step();
    const HistoryEffects e = History_Display(s, record('8', "001"));
    EXPECT_EQ(e.cells.size(), 36u);
    EXPECT_EQ(e.timer1, false);
    ASSERT_TRUE(e.box);
    EXPECT_EQ(e.box->kind, BoxKind::Information);
    EXPECT_EQ(e.box->text, "1 History data\rare Saved!!");
    EXPECT_EQ(e.buttons, kButtonsLastRecord);
    EXPECT_EQ(s.HistoryIndex, 1);
    EXPECT_EQ(s.HistoryBusy, 2);
    EXPECT_FALSE(s.HistoryRunning);
    // The same record again, after the end, changes nothing.
    const HistoryEffects late = History_Display(s, record('8', "001"));
    EXPECT_TRUE(late.cells.empty());
    EXPECT_FALSE(late.timer1);
    EXPECT_FALSE(late.box);
}

TEST_F(Download, RecordsThatAreNotTakenChangeNothing) {
    step();
    step();
    // Another number, also one equal in its low eight bits (257 and 1), and a bad head.
    for (const QByteArray& reply :
         {record('0', "002"), record('8', "257"), QByteArray("0x01") + kGolden.mid(4)}) {
        // No reply here is taken. The index stays 1, and HistoryRetry keeps the two tries already
        // counted, so a rejected reply neither moves the index on nor resets the count.
        const HistoryEffects e = History_Display(s, reply);
        EXPECT_TRUE(e.cells.empty()) << reply.constData();
        EXPECT_FALSE(e.timer1);
        EXPECT_EQ(s.HistoryIndex, 1);
        EXPECT_EQ(s.HistoryRetry, 2);
    }
}

// The 'Z' in alarm digit 5 fills row 1 only in part and marks it as an error. The index stays at
// 1, so the next step asks for the same record again.
TEST_F(Download, RecordWithBadAlarmDigitFillsPartAndAsksAgain) {
    step();
    const HistoryEffects e = History_Display(s, record('0', "001", "1000Z000"));
    EXPECT_TRUE(e.error);
    EXPECT_EQ(e.row, 1);
    EXPECT_FALSE(e.cells.empty());
    EXPECT_EQ(s.HistoryIndex, 1);
    EXPECT_EQ(step().send, QByteArray("H001"));
}

TEST_F(Download, PastTheLimitStopsWithoutMessage) {
    // Records 001 to 200 are each asked for and taken, which leaves the index at 201. The step
    // after that ends the download with no request and no box.
    for (int n = 1; n <= 200; ++n) {
        EXPECT_EQ(step().send, HistoryRequest(n));
        History_Display(s, record('0', qPrintable(QString::number(n).rightJustified(3, u'0'))));
    }
    EXPECT_EQ(s.HistoryIndex, 201);
    const HistoryEffects e = step();
    EXPECT_FALSE(e.send);
    EXPECT_FALSE(e.box);
    EXPECT_EQ(e.timer1, false);
    EXPECT_EQ(e.buttons, kButtonsDownloadEnded);
    EXPECT_FALSE(s.HistoryRunning);
}

// A failed send ends the download at once, and the box names the request that failed, here H001.
TEST_F(Download, FailedSendEndsOnceWithItsMessage) {
    step();
    const HistoryEffects e = History_sendFailed(s);
    EXPECT_EQ(e.timer1, false);
    ASSERT_TRUE(e.box);
    EXPECT_TRUE(e.box->text.contains("H001"));
    EXPECT_EQ(e.buttons, kButtonsDownloadEnded);
    EXPECT_EQ(s.HistoryBusy, 0);
    EXPECT_FALSE(s.HistoryRunning);
}

// Record 1 is taken, so the index is 2 when the link is lost, and the error text names record 2.
// Busy and retry both return to 0.
TEST_F(Download, LostLinkEndsARunningDownloadOnceAtItsRecord) {
    step();
    History_Display(s, kGolden);
    step();
    const HistoryEffects e = History_linkLost(s);
    EXPECT_FALSE(e.timer1); // the session stopped it with the link
    EXPECT_FALSE(e.send);
    ASSERT_TRUE(e.box);
    EXPECT_EQ(e.box->kind, BoxKind::Error);
    EXPECT_EQ(e.box->text, historyLinkLostText(2));
    EXPECT_TRUE(e.box->text.contains("record 2"));
    // Connect cannot be pressed while the modal history form is open.
    EXPECT_TRUE(e.box->text.contains("Close this form, press Connect, then open Alarm History"));
    EXPECT_EQ(e.buttons, kButtonsDownloadEnded);
    EXPECT_EQ(s.HistoryBusy, 0);
    EXPECT_EQ(s.HistoryRetry, 0);
    EXPECT_FALSE(s.HistoryRunning);
    // Once ended (here, or stopped, finished or given up) a lost link shows nothing.
    const HistoryEffects again = History_linkLost(s);
    EXPECT_FALSE(again.box);
    EXPECT_FALSE(again.buttons);
}

// The history step runs from the scheduler's tick at 300 ms intervals.
struct CountingPort : TickPort {
    MonitorState* s = nullptr;
    std::vector<QByteArray> sent;
    // Keeps each payload in order and reports success, so the send-failure path is never taken
    // here.
    bool SendFrame(const QByteArray& payload) override {
        sent.push_back(payload);
        return true;
    }
    // Runs the free function monitor::History_polling on the fixture's state, qualified so it does
    // not call this override, and sends its request if there is one.
    void History_polling() override {
        if (auto request = monitor::History_polling(*s).send)
            SendFrame(*request);
    }
};

// With nothing pending to send and HistoryWaitTicks at 3, twelve ticks give requests on ticks 4, 7
// and 10, three ticks apart. No reply arrives, so all three ask for H001.
TEST_F(Download, SchedulerAsksEveryThirdTick) {
    CountingPort port;
    port.s = &s;
    s.SendPending = 0;
    s.HistoryWaitTicks = 3;
    std::vector<int> sendTicks;
    for (int tick = 1; tick <= 12; ++tick) {
        const auto before = port.sent.size();
        Timer1Tick(s, port);
        if (port.sent.size() > before)
            sendTicks.push_back(tick);
    }
    EXPECT_EQ(sendTicks, (std::vector<int>{4, 7, 10}));
    EXPECT_EQ(port.sent, (std::vector<QByteArray>(3, "H001")));
}

} // namespace
} // namespace kalv::monitor
