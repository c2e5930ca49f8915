// The history form against the simulated controller: a download to its last
// record, the three tries and the give-up, replies outside a download, New
// Request, a send to a closed port, a hang-up in the middle of a record, the
// export, Open File, the acronym list beside the modal form and the grid's
// fixed first column.
#include "monitor/forms/history_acronyms_form.h"
#include "monitor/forms/history_export.h"
#include "monitor/forms/history_form.h"
#include "platform/settings.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/wait.h"
#include "tests/support/window_click.h"
#include "tools/sim/history_records.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace kalv::test {
namespace {

// Fixture for the modal Alarm History form. Its helpers connect the port, run a test body while
// the form's own event loop is running, find the form's buttons by object name, and count the 'H'
// frames the simulator has received.
class HistoryFormTest : public MonitorFormFixture {
protected:
    // Runs once for the suite. The directory is static, so its path stays valid for every test in
    // the suite and is removed only at program exit.
    static void SetUpTestSuite() {
        // Settings written here stay out of the user's own.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void SetUp() override {
        MonitorFormFixture::SetUp();
        form->createStartupForms();
    }
    // ASSERT_TRUE inside a void helper returns only from the helper, so a caller goes on even when
    // connecting did not start the timer.
    void connectPort() {
        formChild<QAbstractButton>("btnConnect")->click();
        // Connecting is seen through the polling timer. Every download below starts only after
        // this timer is running.
        ASSERT_TRUE(session().timer1Active());
    }
    // Runs body while the history form of the Alarm History button is open;
    // the form is closed by Close afterwards unless body closed it.
    void withHistoryForm(const std::function<void(monitor::TfrmHistory&)>& body) {
        // Set only after body returns normally. A body that never ran, or stopped at a fatal
        // assertion, fails the check below.
        bool ran = false;
        // Alarm_HistoryClick does not return while the modal form is open, so body is queued to
        // run inside that form's event loop. The references captured here stay valid because the
        // click is still on the stack when the lambda runs.
        QTimer::singleShot(0, form.get(), [&] {
            monitor::TfrmHistory& history = *form->forms().frmHistory;
            body(history);
            ran = true;
            // Bodies that close the form themselves, such as by h.close(), get no second close
            // through the button.
            if (history.isVisible())
                button(history, "bbtClose")->click();
        });
        // The check below needs the queued body to have run by the time this call returns. So
        // every check written after withHistoryForm sees the form already closed.
        form->Alarm_HistoryClick();
        EXPECT_TRUE(ran);
    }
    static QToolButton* button(monitor::TfrmHistory& h, const char* name) {
        // findChild returns null for an unknown name, and callers dereference the result directly.
        return h.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    static std::vector<bool> buttonStates(monitor::TfrmHistory& h) {
        // Order is Stop, New Request, Close, File Save. For example, {true, false, true, false} is
        // the state during a download: only Stop and Close can be pressed.
        std::vector<bool> states;
        for (const char* name : {"bbtReqStop", "bbtNewInfo", "bbtClose", "bbtFileSave"})
            states.push_back(button(h, name)->isEnabled());
        return states;
    }
    long historyRequests(const char* data) {
        // Each call takes a fresh copy of the simulator's frames. The data is compared exactly, so
        // "001" counts only requests for record 1.
        const auto frames = sim.received();
        return std::count_if(frames.begin(), frames.end(), [&](const sim::Frame& f) {
            return f.letter == 'H' && f.data == data;
        });
    }
    bool hasBox(const QString& text) {
        // Exact match against the texts of every message box shown so far, in the order they
        // appeared.
        return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
    }
};

TEST_F(HistoryFormTest, DownloadsToTheLastRecord) {
    // The download stops on its own after record 3, with no request for a fourth record. The 8000
    // ms wait covers all three answers.
    sim.setHistory({.records = 3});
    connectPort();
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // Checked at once on opening, while the first request is still out.
        EXPECT_EQ(buttonStates(h), (std::vector<bool>{true, false, true, false}));
        // "\r" is the line break inside the message text, which is compared exactly.
        ASSERT_TRUE(waitFor([&] { return hasBox("3 History data\rare Saved!!"); }, 8000));
        EXPECT_EQ(h.windowTitle(), "Alarm History Data");
        const monitor::HistoryGrid& g = h.grid();
        // Grid row 0 holds the column titles. After that, row n holds record n, so record 2 is in
        // row 2.
        EXPECT_EQ(g.cell(0, 19), "U1/U2/U3/U4");
        EXPECT_EQ(g.cell(2, 0), "2");
        EXPECT_EQ(g.cell(2, 1), "2026/03/03");
        EXPECT_EQ(g.cell(2, 2), "02:02:14");
        // The cells keep the units and the trailing blank exactly as the form writes them.
        EXPECT_EQ(g.cell(2, 3), "54.0 V ");
        EXPECT_EQ(g.cell(2, 4), "002 A ");
        EXPECT_EQ(g.cell(2, 5), "0002 A ");
        EXPECT_EQ(g.cell(2, 6), "025.0 C ");
        EXPECT_EQ(g.cell(2, 12), "F");
        EXPECT_EQ(g.cell(2, 19), "F   F   N   N");
        EXPECT_EQ(g.cell(3, 0), "3");
        // No fourth record was answered, so row 4 stays empty.
        EXPECT_TRUE(g.cell(4, 0).isEmpty());
        // The timer stays stopped while the finished form is still open. It runs again only after
        // Close, as checked below.
        EXPECT_FALSE(session().timer1Active());
        EXPECT_EQ(session().state().HistoryIndex, 3);
        EXPECT_EQ(buttonStates(h), (std::vector<bool>{false, true, true, true}));
        EXPECT_EQ(historyRequests("004"), 0);
    });
    // Closing returns the session to idle, restarts polling and frees the form.
    EXPECT_EQ(session().state().RequestKind, monitor::KindIdle);
    EXPECT_TRUE(session().timer1Active());
    EXPECT_FALSE(form->forms().frmHistory); // freed once closed
}

TEST_F(HistoryFormTest, NoAnswerGivesThreeRequestsThenGivesUp) {
    // Ticks are held, so the timer advances only through framesAfterTicks. This makes the retry
    // spacing exact.
    ticks->hold();
    connectPort();
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // The tick at which each request went out, ticking by hand until the give-up.
        std::vector<int> sentAtTick;
        // The limit of 20 ticks bounds the loop in case the give-up never comes. The loop ends as
        // soon as the timer stops.
        for (int tick = 1; tick <= 20 && session().timer1Active(); ++tick) {
            const auto frames = framesAfterTicks(1);
            // n is compared with the requests already noted, so each new "001" request adds its
            // tick exactly once.
            for (auto n = std::count(frames.begin(), frames.end(), sim::Frame{'H', "001"});
                 long(sentAtTick.size()) < n;)
                sentAtTick.push_back(tick);
        }
        // With no answer, the first request goes out at tick 1. It is repeated three ticks apart,
        // and no fourth request follows before the give-up.
        EXPECT_EQ(sentAtTick, (std::vector<int>{1, 4, 7}));
        EXPECT_FALSE(session().timer1Active());
        EXPECT_TRUE(hasBox(monitor::historyGiveUpText()));
        EXPECT_EQ(buttonStates(h), (std::vector<bool>{false, true, true, true}));
        // The give-up clears the busy flag and leaves New Request, Close and File Save enabled.
        EXPECT_EQ(session().state().HistoryBusy, 0);
        EXPECT_EQ(historyRequests("001"), 3);
    });
}

TEST_F(HistoryFormTest, NewRequestAfterGiveUpDownloadsAgainAndLateRepliesChangeNothing) {
    connectPort();
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // The simulator has no history set yet, so the first download can only end in the give-up.
        ASSERT_TRUE(waitFor([&] { return hasBox(monitor::historyGiveUpText()); }, 4000));
        sim.setHistory({.records = 2});
        // New Request restarts polling at once.
        button(h, "bbtNewInfo")->click();
        EXPECT_TRUE(session().timer1Active());
        ASSERT_TRUE(waitFor([&] { return hasBox("2 History data\rare Saved!!"); }, 4000));
        EXPECT_EQ(h.grid().cell(2, 0), "2");
        // A duplicate of the last record after the end: nothing changes.
        h.grid().setCell(2, 0, "kept");
        sim.sendFrame('H', sim::historyRecord(2, true));
        // The 'O' reply is sent after the record, and its "Setting Sucess!" log line is waited
        // for. The record before it has been handled by the time the line appears.
        sim.sendFrame('O', "1");
        ASSERT_TRUE(waitFor([&] { return log().contains("Setting Sucess!"); }));
        EXPECT_EQ(h.grid().cell(2, 0), "kept");
        // The duplicate record did not trigger a second "saved" box.
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "2 History data\rare Saved!!"), 1);
    });
    // After Close the timer runs on idle; a late record finds the form gone and
    // neither stops the timer nor shows a box.
    EXPECT_FALSE(form->forms().frmHistory);
    // From here the form is gone. The same late-record-plus-marker sequence is repeated against
    // the idle session.
    const long before = historyRequests("001");
    const auto boxesBefore = boxes.size();
    sim.sendFrame('H', sim::historyRecord(1, true));
    sim.sendFrame('O', "1");
    // Two log lines: the first marker from inside the form and this second one.
    ASSERT_TRUE(waitFor([&] { return log().count("Setting Sucess!") >= 2; }));
    EXPECT_TRUE(session().timer1Active());
    EXPECT_EQ(boxes.size(), boxesBefore);
    EXPECT_EQ(historyRequests("001"), before);
}

TEST_F(HistoryFormTest, WrongRecordNumbersAreNotTaken) {
    // Every record the simulator sends carries a wrong number. None is taken, so the download runs
    // out of tries as if nothing had answered.
    sim.setHistory({.records = 5, .wrongNumber = true});
    connectPort();
    withHistoryForm([&](monitor::TfrmHistory& h) {
        ASSERT_TRUE(waitFor([&] { return hasBox(monitor::historyGiveUpText()); }, 4000));
        EXPECT_TRUE(h.grid().cell(1, 0).isEmpty());
        EXPECT_TRUE(h.grid().cell(2, 0).isEmpty());
    });
}

TEST_F(HistoryFormTest, RequestToAClosedPortEndsWithOneMessage) {
    // Here the port was never connected.
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // New Request is disabled while the opening request is out, so it is enabled by hand to
        // press it.
        button(h, "bbtNewInfo")->setEnabled(true);
        button(h, "bbtNewInfo")->click();
        ASSERT_TRUE(waitFor([&] { return !boxes.empty(); }, 3000));
        // The text is built for record 1, the record the failed send was for.
        EXPECT_EQ(boxes.front(), monitor::historySendFailedText(1));
        EXPECT_FALSE(session().timer1Active());
        // Waits the full 700 ms to show that no second message follows the first.
        EXPECT_FALSE(waitFor([&] { return boxes.size() > 1; }, 700));
        EXPECT_EQ(buttonStates(h), (std::vector<bool>{false, true, true, true}));
    });
}

// COM1 points at the simulator through a link, which is pointed at a second
// simulator when the first has hung up, as a device that is plugged in again.
TEST_F(HistoryFormTest, AHangUpInTheMiddleOfARecordEndsTheDownloadAndNewRequestStartsAgain) {
    // The link lets the test point the same COM1 name at another device halfway through, without
    // changing the port setting.
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyKALV");
    ASSERT_TRUE(QFile::link(QString::fromStdString(sim.devicePath()), link));
    // Set before connecting, so COM1 opens the link rather than a real device.
    qputenv("KALV_PORT_COM1", link.toLocal8Bit());
    // The first simulator answers one request only. Record 2 is then sent by hand, cut in half,
    // just before the hang-up.
    sim.setHistory({.records = 5, .answerLimit = 1});
    // The second simulator is started now, so it is ready when the link is pointed at it.
    sim::MonitorSimulator back;
    back.setHistory({.records = 2});
    back.start();
    connectPort();
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // A request for "002" shows that record 1 was taken and the form moved on.
        ASSERT_TRUE(waitFor([&] { return historyRequests("002") >= 1; }, 4000));
        EXPECT_EQ(h.grid().cell(1, 0), "1");
        const std::string record2 = sim::encodeFrame('H', sim::historyRecord(2, false));
        sim.sendRaw(record2.substr(0, record2.size() / 2));
        sim.hangUp();
        ASSERT_TRUE(waitFor([&] { return !boxes.empty(); }, 4000));
        // Exactly one box: the lost-link text for record 2, the record being read when the line
        // dropped.
        EXPECT_EQ(boxes, std::vector<QString>{monitor::historyLinkLostText(2)});
        EXPECT_EQ(log().count("Link lost, port closed: "), 1);
        EXPECT_FALSE(session().portOpen());
        EXPECT_FALSE(session().timer1Active());
        EXPECT_EQ(buttonStates(h), (std::vector<bool>{false, true, true, true}));
        // Half a frame is not taken as a record.
        EXPECT_TRUE(h.grid().cell(2, 0).isEmpty());

        // The link is replaced, not the setting, as a device plugged in again under the same name.
        ASSERT_TRUE(QFile::remove(link));
        ASSERT_TRUE(QFile::link(QString::fromStdString(back.devicePath()), link));
        connectPort();
        // The port is connected again first, because the hang-up closed it.
        button(h, "bbtNewInfo")->click();
        ASSERT_TRUE(waitFor([&] { return hasBox("2 History data\rare Saved!!"); }, 4000));
        EXPECT_EQ(h.grid().cell(1, 0), "1");
        EXPECT_EQ(h.grid().cell(2, 0), "2");
        const auto frames = back.received();
        const auto firstH = std::find_if(frames.begin(), frames.end(),
                                         [](const sim::Frame& f) { return f.letter == 'H'; });
        ASSERT_NE(firstH, frames.end());
        // New Request starts over from record 1, not from the record where the line was lost.
        EXPECT_EQ(firstH->data, "001");
        // The lost-link box and the new "saved" box.
        EXPECT_EQ(boxes.size(), 2u);
    });
}

TEST_F(HistoryFormTest, StopRequestThenSaveFileAndReplaceOnlyWhenAgreed) {
    QTemporaryDir exports;
    // Exports go to a temporary folder for this test only. The folder is reset at the end.
    Settings().setHistoryExportFolder(exports.path());
    // 150 records are enough that the download is still running when Stop is pressed.
    sim.setHistory({.records = 150});
    connectPort();
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // Stop is pressed once record 2 has arrived.
        ASSERT_TRUE(waitFor([&] { return !h.grid().cell(2, 0).isEmpty(); }, 4000));
        button(h, "bbtReqStop")->click();
        EXPECT_FALSE(session().timer1Active());
        // Stop halts polling but leaves the session in its history request.
        EXPECT_EQ(session().state().RequestKind, monitor::KindHistory);
        EXPECT_EQ(buttonStates(h), (std::vector<bool>{false, true, true, true}));
        button(h, "bbtFileSave")->click();
        // The name is built from the hour and minute of the export time: 10:11:12 gives
        // "KALV(1011).xlsx".
        const QString path = exports.filePath("KALV(1011).xlsx");
        EXPECT_EQ(h.ExportTime(), QTime(10, 11, 12));
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(boxes.back(), monitor::historySavedText(path));
        // The same minute again: the question, answered No by the fixture.
        const QDateTime written = QFileInfo(path).lastModified();
        button(h, "bbtFileSave")->click();
        // A second save in the same minute aims at the same file name. It asks before replacing,
        // and the fixture answers No.
        EXPECT_EQ(boxes.back(), monitor::historyReplaceQuestion(path));
        EXPECT_EQ(QFileInfo(path).lastModified(), written);
    });
    Settings().setHistoryExportFolder({});
}

TEST_F(HistoryFormTest, OpenFileStartsTheViewerWithTheChosenFile) {
    // An empty viewer setting falls back to xdg-open.
    Settings().setHistoryViewer({});
    withHistoryForm([&](monitor::TfrmHistory& h) {
        QString program;
        QStringList arguments;
        // The starter stub records the program and its arguments. It returns false, so the form
        // reports that the viewer could not start.
        h.setProgramStarter([&](const QString& p, const QStringList& a) {
            program = p;
            arguments = a;
            return false;
        });
        // The name holds a blank. It must still arrive as one argument.
        h.setFileChooser([] { return QStringLiteral("/tmp/alarm history.txt"); });
        button(h, "bbtFileOpen")->click();
        EXPECT_EQ(program, "xdg-open");
        EXPECT_EQ(arguments, QStringList{"/tmp/alarm history.txt"});
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.back().contains("could not be started")) << boxes.back().toStdString();
        // An empty result from the chooser means nothing is started.
        h.setFileChooser([] { return QString(); });
        program.clear();
        button(h, "bbtFileOpen")->click();
        EXPECT_TRUE(program.isEmpty());
    });
}

// Counts the presses that reach a widget.
TEST_F(HistoryFormTest, AcronymListIsUsableBesideTheModalForm) {
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // A window of the main form is blocked by the modal history form ...
        QWidget other(form.get(), Qt::Window);
        other.resize(100, 100);
        other.show();
        PressCounter blocked;
        other.installEventFilter(&blocked);
        // The press is blocked before it reaches the window, so the counter stays at 0.
        clickThroughWindow(&other);
        EXPECT_EQ(blocked.presses, 0);
        // ... the list window is not.
        button(h, "BitBtn2")->click();
        monitor::TfrmHistList* list = form->forms().frmHistList;
        ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
        EXPECT_EQ(list->windowTitle(), "LIST");
        // The list shows the 41 lines of the acronym text.
        EXPECT_EQ(list->text().split(u'\n').size(), 41);
        // The press is counted on the viewport, because the text edit itself does not receive the
        // mouse press.
        QWidget* memo = list->findChild<QPlainTextEdit*>("Memo1")->viewport();
        PressCounter reached;
        memo->installEventFilter(&reached);
        clickThroughWindow(memo);
        EXPECT_EQ(reached.presses, 1);
    });
    // It stays open after the history form closed.
    EXPECT_TRUE(form->forms().frmHistList->isVisible());
}

// Escape does nothing on the history form (it has no Cancel button): the
// downloaded grid stays. The window manager's close goes through Close.
TEST_F(HistoryFormTest, EscapeKeepsTheFormAndTheWindowManagersCloseClosesLikeClose) {
    connectPort();
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // A marker value, so that any clearing of the grid by Escape would show.
        h.grid().setCell(1, 1, QStringLiteral("2014/07/03"));
        // The key is sent to the focused widget, as a user's key press would be, or to the form if
        // nothing has focus.
        QTest::keyClick(h.focusWidget() ? h.focusWidget() : &h, Qt::Key_Escape);
        EXPECT_TRUE(h.isVisible());
        EXPECT_EQ(h.grid().cell(1, 1), "2014/07/03");
        // close() sends the close event, the same path a window manager's close takes.
        h.close(); // as the window manager asks
        EXPECT_FALSE(h.isVisible());
    });
    EXPECT_EQ(session().state().RequestKind, monitor::KindIdle);
    EXPECT_EQ(session().state().HistoryBusy, 0);
    EXPECT_TRUE(session().timer1Active());
    // Further ticks after the close send no more history requests.
    const long sent = historyRequests("001");
    framesAfterTicks();
    EXPECT_EQ(historyRequests("001"), sent);
}

// The first column, header included, looks the same wherever the grid is
// scrolled sideways, and its rows follow the grid's up and down.
TEST_F(HistoryFormTest, TheFirstColumnStaysInViewWhenTheGridIsScrolledToItsLastColumn) {
    withHistoryForm([&](monitor::TfrmHistory& h) {
        // 60 rows in every column are enough for both scroll bars to have a range at 700 × 400.
        for (int row = 1; row <= 60; ++row)
            for (int column = 0; column < monitor::kHistoryColumns; ++column)
                h.grid().setCell(row, column, QStringLiteral("%1.%2").arg(row).arg(column));
        h.resize(700, 400);
        auto* grid = h.findChild<QTableView*>("StringGrid1");
        // The frozen column is a second table view, a child of the grid, that lies over column 0.
        auto* fixed = grid->findChild<QTableView*>("frozenColumn");
        ASSERT_TRUE(fixed);
        QScrollBar* sideways = grid->horizontalScrollBar();
        QScrollBar* down = grid->verticalScrollBar();
        ASSERT_TRUE(waitFor([&] { return fixed->isVisible() && sideways->maximum() > 0; }));
        EXPECT_EQ(fixed->horizontalHeader()->height(), grid->horizontalHeader()->height());
        EXPECT_EQ(fixed->model()->headerData(0, Qt::Horizontal).toString(), "Ord");
        // Row 0 holds the titles (see cell(0, 19) above), so the fixed view hides it and shows
        // "Ord" in its header.
        EXPECT_TRUE(fixed->isRowHidden(0));
        // The two views share one selection model, so a row selected in one is highlighted in the
        // other.
        EXPECT_EQ(fixed->selectionModel(), grid->selectionModel());
        // The geometry is in the grid's own coordinates, so grab(column0) captures what is drawn
        // over column 0, overlay included.
        const QRect column0 = fixed->geometry();
        EXPECT_EQ(column0.width(), grid->columnWidth(0));
        // The check is done with the grid scrolled to the top and to row 25, to show the fixed
        // rows follow vertical scrolling.
        for (const int top : {0, 25}) {
            sideways->setValue(0);
            down->setValue(top);
            QCoreApplication::processEvents();
            const QImage unscrolled = grid->grab(column0).toImage();
            sideways->setValue(sideways->maximum());
            QCoreApplication::processEvents();
            const int last = monitor::kHistoryColumns - 1;
            EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last),
                      grid->viewport()->width());
            // Column 0 of the grid has scrolled fully out of view. An unchanged image can
            // therefore only come from the frozen column.
            EXPECT_LT(grid->columnViewportPosition(0) + grid->columnWidth(0), 0);
            EXPECT_EQ(grid->grab(column0).toImage(), unscrolled) << "top " << top;
            // The row under the middle of the viewport must be the same row, at the same height,
            // in both views. Its text "row.0" shows the fixed view is showing the matching row.
            const int row = grid->rowAt(grid->viewport()->height() / 2);
            EXPECT_EQ(fixed->rowAt(grid->viewport()->height() / 2), row);
            EXPECT_EQ(fixed->rowViewportPosition(row), grid->rowViewportPosition(row));
            EXPECT_EQ(fixed->model()->index(row, 0).data().toString(),
                      QStringLiteral("%1.0").arg(row));
        }
    });
}

} // namespace
} // namespace kalv::test
