// The page side of the download tool's workers: every page that goes while its
// worker runs ends the session and joins the worker without running the event
// loop, and the busy state is written on the GUI thread only.
#include "download/link/link_choice.h"
#include "download/pages/alarm_history_page.h"
#include "download/pages/config_page.h"
#include "download/pages/firmware_page.h"
#include "download/pages/page_side.h"
#include "download/pages/register_page.h"
#include "platform/message_box.h"
#include "tests/support/hex_file.h"
#include "tests/support/loopback_server.h"
#include "tests/support/wait.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace kalv;
using namespace kalv::download;

namespace {

// A call posted before the page goes: it runs only when the event loop runs.
struct EventLoopProbe {
    // The lambda is queued on context, so it runs only when events are processed. That lets ran
    // tell whether anything pumped the event loop between this constructor and the next
    // processEvents.
    EventLoopProbe() {
        QMetaObject::invokeMethod(
            &context, [this] { ran = true; }, Qt::QueuedConnection);
    }
    QObject context;
    bool ran = false;
};

// The button is looked up by its object name among the page's children.
void press(QWidget& page, const char* button) {
    page.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// Each page, aimed at the port, with its session started.
struct PageCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(int port, const QString& hexFile)> start;
};

// A settings page needs only the port and a press of its read button to start its session.
template <typename Page> std::unique_ptr<QWidget> settingsPage(int port, const char* button) {
    auto page = std::make_unique<Page>();
    page->setLanPort(port);
    press(*page, button);
    return page;
}

const PageCase kPages[] = {
    {"firmware",
     [](int port, const QString& hexFile) -> std::unique_ptr<QWidget> {
         // The firmware page also needs an image: the chooser hands over hexFile without a dialog,
         // Browse loads it, and Start begins the download.
         auto page = std::make_unique<CFirmwareDlg>();
         page->setLanPort(port);
         page->setFileChooser([hexFile] { return hexFile; });
         press(*page, "btnBrowse");
         press(*page, "btnStart");
         return page;
     }},
    {"registers",
     [](int port, const QString&) { return settingsPage<CParameterDlg>(port, "btnReadStart"); }},
    {"config",
     [](int port, const QString&) { return settingsPage<CConfigDlg>(port, "btnReadConfig"); }},
    {"alarm history",
     [](int port, const QString&) { return settingsPage<CAlarmDlg>(port, "btnReadHistory"); }},
};

class PageSideTest : public ::testing::Test {
protected:
    // Idle, LAN mode and the loopback address send every page to a LoopbackServer. Any message box
    // is recorded and answered Ok, so none blocks the test.
    void SetUp() override {
        g_nBusyState = BusyIdle;
        g_bLanMode = true;
        g_dwDeviceIp = test::kLoopback;
        setBoxInterceptor([this](const BoxRequest& box) {
            boxes << box.text;
            return BoxAnswer::Ok;
        });
    }
    // The busy state and LAN mode are process globals, so they are reset here for the tests that
    // follow.
    void TearDown() override {
        setBoxInterceptor({});
        g_bLanMode = false;
        g_nBusyState = BusyIdle;
    }

    QStringList boxes;
};

TEST_F(PageSideTest, APageThatGoesWhileItsWorkerRunsJoinsItWithoutRunningTheEventLoop) {
    QTemporaryDir dir;
    const QString hexFile = test::writeHexFile(dir.filePath("fw.hex"), 300);
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        // The server never replies, so the worker stays blocked waiting for an answer when the
        // page is destroyed.
        test::LoopbackServer device; // accepts and never answers
        std::unique_ptr<QWidget> page = c.start(device.port(), hexFile);
        ASSERT_TRUE(device.accept());
        // Receiving one byte proves the worker has already sent a request before the page goes.
        ASSERT_FALSE(device.receive(1).empty()) << "the session runs";
        EventLoopProbe probe;
        page.reset();
        EXPECT_FALSE(probe.ran) << "the event loop ran while the page went";
        EXPECT_TRUE(device.peerClosed()) << "the worker was still connected";
        EXPECT_EQ(g_nBusyState, BusyIdle);
        EXPECT_TRUE(boxes.isEmpty());
        // The queued call runs now, so it was only held back by the teardown, not lost.
        QCoreApplication::processEvents();
        EXPECT_TRUE(probe.ran);
    }
}

TEST_F(PageSideTest, ASideThatGoesWaitsForAWorkerSlowToEndWithoutRunningTheEventLoop) {
    auto page = std::make_unique<QWidget>();
    auto side = std::make_unique<PageSide>(*page);
    std::atomic<bool> ended{false};
    // The worker spins until the side starts closing, then reports and sleeps 200 ms. The side's
    // destructor therefore has to wait for a worker that ends late.
    ASSERT_TRUE(side->start([&](PageWorker& w) {
        while (!w.closing())
            std::this_thread::yield();
        w.status(QStringLiteral("ending")); // a report that nobody reads any more
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ended = true;
        return 0;
    }));
    EventLoopProbe probe;
    side.reset();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(probe.ran) << "the event loop ran while the side went";
    page.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(probe.ran);
}

// setBusy on the GUI thread writes g_nBusyState at once and emits busyStateChanged. The worker's
// busy() report is only applied once events are processed.
TEST_F(PageSideTest, TheWorkersBusyReportIsWrittenOnTheGuiThread) {
    QWidget page;
    PageSide side(page);
    int announced = 0;
    QObject::connect(&side, &PageSide::busyStateChanged, [&] { ++announced; });
    side.setBusy(BusyApplication);
    EXPECT_EQ(g_nBusyState, BusyApplication);
    std::atomic<bool> reported{false};
    ASSERT_TRUE(side.start([&](PageWorker& w) {
        w.busy(BusyIdle);
        reported = true;
        return 7;
    }));
    // While the first worker runs, a second start is refused.
    EXPECT_FALSE(side.start([](PageWorker&) { return 0; })) << "one worker at a time";
    int result = -1;
    QObject::connect(&side, &PageSide::ended, [&](int r) { result = r; });
    // Without the event loop the worker's report stays unread.
    QDeadlineTimer deadline(5000);
    // Spinning with yield rather than processEvents keeps the worker's queued report undelivered,
    // so the global still shows BusyApplication.
    while (!reported && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_TRUE(reported);
    EXPECT_EQ(g_nBusyState, BusyApplication);
    // waitFor lets the queued report and the ended signal through. After that the global is
    // BusyIdle and result holds the worker's 7.
    ASSERT_TRUE(test::waitFor([&] { return result == 7; }));
    EXPECT_FALSE(side.threadBusy());
    EXPECT_EQ(g_nBusyState, BusyIdle);
    // There are two announcements: one from setBusy and one from the worker's report.
    EXPECT_EQ(announced, 2);
}

} // namespace
