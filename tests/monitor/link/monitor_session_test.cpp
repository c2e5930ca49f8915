// The monitor session without widgets: received chunks go through the
// receive path and the dispatcher to a recording view.
#include "monitor/link/monitor_session.h"
#include "monitor/link/serial_frame.h"
#include "tests/support/gcc_restrict.h"
#include "tools/sim/alarm_unit_records.h"
#include "tools/sim/rectifier_record.h"

#include <QtGlobal>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;

namespace {

// Keeps the log lines, error texts and shown-record count that the tests check. The other view
// calls do nothing.
struct RecordingView : MonitorView {
    std::vector<QString> logs, errors;
    int records = 0;
    void addLog(const QString& line) override { logs.push_back(line); }
    void showError(const QString& text) override { errors.push_back(text); }
    void showRecord(const RecordView&) override { ++records; }
    void linkChanged() override {}
    void portNameChanged(const QString&) override {}
    void closeBattAlert() override {}
};

// A Qt message handler is a plain function with no context, so it reaches the running test's list
// through this pointer. The pointer is null between tests.
std::vector<QString>* g_warnings = nullptr;

// Only warnings are kept. Other message types are dropped and not passed on to the previous
// handler.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && g_warnings)
        g_warnings->push_back(text);
}

struct MonitorSessionTest : ::testing::Test {
    void SetUp() override {
        // Each test installs the collector, and TearDown puts back the handler it replaced.
        g_warnings = &warnings;
        previous = qInstallMessageHandler(collectWarnings);
    }
    void TearDown() override {
        qInstallMessageHandler(previous);
        g_warnings = nullptr;
    }
    void receive(char letter, const QByteArray& data) {
        // Wraps the letter and data in a frame and hands it to the session as bytes read from the
        // port, so it goes through the whole receive path.
        session.ComPort11AfterRead(SerialFrame(QByteArray(1, letter) + data));
    }

    // clock and view are declared before session because members are built in declaration order
    // and the session is constructed from them. The fixed clock makes logged times and the
    // controller date predictable.
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12))};
    RecordingView view;
    MonitorSession session{clock, &view};
    std::vector<QString> warnings;
    QtMessageHandler previous = nullptr;
};

} // namespace

KALV_GCC12_RESTRICT_OFF
TEST_F(MonitorSessionTest, EveryRecordStoppedAtABadFieldIsReportedOnceTheSameWay) {
    sim::RectifierRecord badHead;
    badHead.dcVolt = "5?0";
    sim::RectifierRecord badTail;
    badTail.gate2 = "x";
    const std::pair<char, QByteArray> records[] = {
        {'R', QByteArray::fromStdString(badHead.data())},
        {'R', QByteArray::fromStdString(badTail.data())},
        {'K', "0000000000000Z"},
        {'U', "54x"},
    };
    for (const auto& [letter, data] : records) {
        warnings.clear();
        // Even a record stopped at a bad field is shown exactly once, with one warning that names
        // its letter.
        const int shown = view.records;
        receive(letter, data);
        EXPECT_EQ(view.records, shown + 1) << letter;
        ASSERT_EQ(warnings.size(), 1u) << letter << data.constData();
        EXPECT_TRUE(warnings[0].startsWith(
            QStringLiteral("'%1' record not read past a bad field: ").arg(QLatin1Char(letter))))
            << warnings[0].toStdString();
    }
    warnings.clear();
    // Well-formed 'R' and 'K' records raise no warning.
    receive('R', QByteArray::fromStdString(sim::RectifierRecord{}.data()));
    receive('K', QByteArray::fromStdString(sim::AlarmBitsRecord().text()));
    EXPECT_TRUE(warnings.empty());
    // The controller date is the fixed clock's year, month and day written as eight digits.
    EXPECT_EQ(session.state().ControllerDate, "20261216");
}
KALV_GCC12_RESTRICT_ON

TEST_F(MonitorSessionTest, RepliesReachTheLogTheHooksAndTheHandlersOfLaterForms) {
    session.queue(KindCharger, "x");
    // With SendPending cleared, the 'O' reply of 1 is taken as the answer to the queued command.
    // Success is logged with the clock's time, and the request returns to idle.
    session.state().SendPending = 0; // sent
    receive('O', "1");
    ASSERT_EQ(view.logs.size(), 1u);
    EXPECT_EQ(view.logs[0], "Setting Sucess! <<---" + dateTimeToStr(clock.now()));
    EXPECT_EQ(session.state().RequestKind, KindIdle);

    int loaded = 0;
    session.setBattTestLoaded([&] { ++loaded; });
    // An 'L' reply is stored whole as the battery test settings, then the loaded hook is called
    // once.
    receive('L', "111122223333444455");
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(session.state().BattTestSettings, "111122223333444455");

    QByteArray history;
    // A handler set for 'H' receives the data of each later 'H' reply.
    session.setReplyHandler('H', [&](const Reply& r) { history = r.ReplyData; });
    receive('H', "0001");
    EXPECT_EQ(history, "0001");
}

TEST_F(MonitorSessionTest, QueueRefusalsAndClosedPortSendsGoThroughTheView) {
    // A payload that holds byte 0x03, the end-of-frame mark, is refused with one error through the
    // view and leaves the request idle.
    EXPECT_FALSE(session.queue(KindCharger, QByteArray("a\x03") + "b"));
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(session.state().RequestKind, KindIdle);

    int steps = 0;
    session.setHistoryStep([&] { ++steps; });
    // While a history request is current, the timer runs the history step hook.
    session.state().RequestKind = KindHistory;
    session.Timer1Timer();
    EXPECT_EQ(steps, 1);

    session.queue(KindAlarm, "1");
    session.Timer1Timer(); // the port is closed: dropped with one log line
    ASSERT_FALSE(view.logs.empty());
    EXPECT_EQ(view.logs.back(), "Port closed: the 'N' command was not sent.");
    EXPECT_EQ(session.state().RequestKind, KindIdle);
    // With no port open, a direct send fails and the session reports no connection.
    EXPECT_FALSE(session.sendFrame("H001"));
    EXPECT_FALSE(session.connected());
}
