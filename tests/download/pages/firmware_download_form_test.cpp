// The firmware page with its real download worker against the simulated
// boot-loader: START to the result box, the progress bar and the busy state.
#include "download/link/link_choice.h"
#include "download/pages/firmware_download.h"
#include "download/pages/firmware_page.h"
#include "platform/message_box.h"
#include "tests/support/hex_file.h"
#include "tests/support/own_environment.h"
#include "tests/support/wait.h"
#include "tools/sim/bootloader_sim.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::download;
using kalv::sim::BootloaderOptions;
using kalv::sim::BootloaderReport;
using kalv::sim::BootloaderSimulator;
using kalv::sim::SimLink;

namespace {

// A HEX file of n data bytes from 0x4000 on; byte i is (i * 13 + 5) & 0xFF.
QString writeHex(const QTemporaryDir& dir, int n) {
    return test::writeHexFile(dir.filePath("fw.hex"), n,
                              [](int i) { return std::uint8_t((i * 13 + 5) & 0xFF); });
}

// Finds a descendant of the given type by object name, searching recursively; the tests reach
// every button, bar and label this way, so those object names must stay as written.
template <typename T> T* child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Each test gets a fresh page, a temporary directory for its HEX file and a list of every message
// box text the page raised, in order.
struct PageDownload : ::testing::Test {
    void SetUp() override {
        // The busy state and the link mode are globals shared by all tests, so they are reset on
        // both sides of each test.
        g_nBusyState = BusyIdle;
        // Boxes are intercepted instead of shown: a question gets the fixture's answer, Yes unless
        // a test changes it, and any other kind gets Ok.
        setBoxInterceptor([this](const BoxRequest& box) {
            boxes.push_back(box.text);
            return box.kind == BoxKind::Question ? answer : BoxAnswer::Ok;
        });
    }
    void TearDown() override {
        // An empty interceptor is installed so the lambda that captures this fixture does not stay
        // installed after the test.
        setBoxInterceptor({});
        g_nBusyState = BusyIdle;
        g_bLanMode = false;
    }

    // Points the page's link at the simulator and loads an image of n bytes.
    void prepare(BootloaderSimulator& sim, int n, DownloadTiming timing = {300, 3}) {
        prepare(page, sim, n, timing);
    }
    // This overload takes the page explicitly, so a test can prepare a page it owns and destroys
    // itself.
    void prepare(CFirmwareDlg& page, BootloaderSimulator& sim, int n, DownloadTiming timing) {
        // A simulator with a TCP port is reached in LAN mode; otherwise the page uses serial COM
        // port 9, and KALV_PORT_COM9 is set from the simulator's device path.
        if (sim.tcpPort() != 0) {
            g_bLanMode = true;
            g_dwDeviceIp = 0x7F000001;
        } else {
            g_bLanMode = false;
            g_nComPort = 9;
            qputenv("KALV_PORT_COM9",
                    QFile::encodeName(kalv::test::portOfItsOwn(sim.devicePath())));
        }
        page.setTiming(timing);
        page.setLinkWaits({50, 50, 301, 10, 10, 10});
        page.setLanPort(sim.tcpPort());
        const QString file = writeHex(dir, n);
        // The chooser is replaced so that clicking Browse loads the file just written, without a
        // dialog.
        page.setFileChooser([file] { return file; });
        child<QPushButton>(&page, "btnBrowse")->click();
        // The loaded size is n rounded up to a multiple of 8: for n = 300, (300 + 7) / 8 * 8 =
        // 304.
        ASSERT_EQ(page.image()->dwImageSize, std::uint32_t(n + 7) / 8 * 8);
        // The simulator starts only after the link settings and the image are in place.
        sim.start();
    }
    bool waitIdle(int ms = 10000) {
        // Idle needs both the page's worker thread finished and the global busy state back to
        // idle; false after ms milliseconds without that.
        return test::waitFor([this] { return !page.threadBusy() && g_nBusyState == BusyIdle; }, ms);
    }

    // dir is declared before page, so the page is destroyed first and the loaded file outlives it.
    QTemporaryDir dir;
    CFirmwareDlg page;
    std::vector<QString> boxes;
    BoxAnswer answer = BoxAnswer::Yes;
};

} // namespace

TEST_F(PageDownload, StartDownloadsTheLoadedImageOnBothLinks) {
    // The fixture's page serves both rounds, so boxes is cleared and prepare writes and loads the
    // file again for each link.
    for (SimLink link : {SimLink::Pty, SimLink::Tcp}) {
        SCOPED_TRACE(link == SimLink::Pty ? "pty" : "tcp");
        boxes.clear();
        BootloaderSimulator sim(link, {});
        prepare(sim, 300);
        child<QPushButton>(&page, "btnStart")->click();
        // The click sets the busy state at once, before the worker has finished.
        EXPECT_EQ(g_nBusyState, BusyApplication);
        ASSERT_TRUE(waitIdle());
        // A successful run raises exactly one box, the completion message.
        EXPECT_EQ(boxes, std::vector<QString>{"COMPLETE UPDATE."});
        const BootloaderReport r = sim.report();
        EXPECT_TRUE(r.verified);
        const auto& img = *page.image();
        // The simulator's received image must equal the page's buffer byte for byte, with the
        // padded length and the announced CRC of the image.
        EXPECT_TRUE(std::equal(r.image.begin(), r.image.end(), img.ImageBuffer.begin()));
        EXPECT_EQ(r.image.size(), img.dwImageSize);
        EXPECT_EQ(r.announcedCrc, img.wImageCrc);
        auto* progress = child<QProgressBar>(&page, "progressDownload");
        // The bar counts bytes of the padded image, 304 for the 300-byte file, and ends full.
        EXPECT_EQ(progress->maximum(), 304);
        EXPECT_EQ(progress->value(), 304);
        EXPECT_EQ(child<QLabel>(&page, "lblStatus")->text(),
                  "Firmware downloading... [ Size : 304 / 304 Byte ]");
        EXPECT_TRUE(child<QPushButton>(&page, "btnStart")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(&page, "btnStop")->isEnabled());
    }
}

TEST_F(PageDownload, StopButtonStopsTheTransferWithOneStopRecord) {
    BootloaderOptions o;
    o.dropAckOfBlock = 1; // the transfer waits there for the resend
    BootloaderSimulator sim(SimLink::Pty, o);
    prepare(sim, 1000, {10000, 3});
    child<QPushButton>(&page, "btnStart")->click();
    // Stop is pressed only after the simulator has counted two blocks, so it lands while the
    // transfer waits on the dropped acknowledgement.
    ASSERT_TRUE(sim.waitUntil([](const BootloaderReport& r) { return r.blocks == 2; },
                              std::chrono::seconds(5)));
    child<QPushButton>(&page, "btnStop")->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(boxes, std::vector<QString>{"STOP UPDATE!"});
    // Exactly one stop record arrives, no block follows it, and the progress bar is reset to 0.
    EXPECT_EQ(sim.report().stops, 1);
    EXPECT_EQ(sim.report().blocks, 2);
    EXPECT_EQ(child<QProgressBar>(&page, "progressDownload")->value(), 0);
}

TEST_F(PageDownload, SameFirmwareAnsweredNoSendsNothing) {
    BootloaderOptions o;
    // The stored firmware equals the image that the page loads.
    QTemporaryDir scratch;
    // A second page loads the same 64-byte file only to learn the size and CRC the simulator then
    // reports as stored.
    CFirmwareDlg loader;
    const QString file = writeHex(scratch, 64);
    loader.setFileChooser([file] { return file; });
    child<QPushButton>(&loader, "btnBrowse")->click();
    o.storedLength = loader.image()->dwImageSize;
    o.storedCrc = loader.image()->wImageCrc;

    BootloaderSimulator sim(SimLink::Tcp, o);
    // Answering No to the same-firmware question must end the run with no image announcement sent.
    answer = BoxAnswer::No;
    prepare(sim, 64);
    child<QPushButton>(&page, "btnStart")->click();
    ASSERT_TRUE(waitIdle());
    // The question is the only box: neither a stop nor a completion message follows a No.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Existing firmware and Now is Same!!.\nDo you want to download?");
    EXPECT_EQ(sim.report().imageInfos, 0);
}

// STOP pressed as the same-firmware question opens: the page queues the stop
// record while the question is open, and a Yes given afterwards sends nothing
// after it (no image announcement, no erase after the stop).
TEST_F(PageDownload, StopBeforeTheSameFirmwareQuestionWinsOverYes) {
    QTemporaryDir scratch;
    CFirmwareDlg loader;
    const QString file = writeHex(scratch, 64);
    loader.setFileChooser([file] { return file; });
    child<QPushButton>(&loader, "btnBrowse")->click();
    BootloaderOptions o;
    o.storedLength = loader.image()->dwImageSize;
    o.storedCrc = loader.image()->wImageCrc;
    BootloaderSimulator sim(SimLink::Tcp, o);
    prepare(sim, 64);

    bool stopQueuedWhileAsked = false;
    // Replaces the fixture's interceptor so the question handler can press Stop while the worker
    // waits for its answer.
    setBoxInterceptor([&](const BoxRequest& box) {
        boxes.push_back(box.text);
        if (box.kind != BoxKind::Question)
            return BoxAnswer::Ok;
        // The worker waits for this answer; the STOP sequence runs meanwhile.
        child<QPushButton>(&page, "btnStop")->click();
        // A non-empty worker ring is taken as the stop record being queued; Yes is returned only
        // after that, or after waitFor gives up.
        stopQueuedWhileAsked = test::waitFor([&] { return !page.worker().ring().IsEmpty(); });
        return BoxAnswer::Yes;
    });
    child<QPushButton>(&page, "btnStart")->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(stopQueuedWhileAsked);
    const BootloaderReport r = sim.report();
    EXPECT_EQ(r.imageInfos, 0);
    EXPECT_EQ(r.stops, 1);
    const std::string raw = sim.rawReceived();
    const std::string stop = ":0119E6\r\n";
    ASSERT_NE(raw.find(stop), std::string::npos);
    // find returns the first occurrence, so the rest equalling the stop record shows it appears
    // once and is the last thing received.
    EXPECT_EQ(raw.substr(raw.find(stop)), stop) << "nothing after the stop record";
    EXPECT_EQ(boxes, (std::vector<QString>{
                         "Existing firmware and Now is Same!!.\nDo you want to download?",
                         "STOP UPDATE!"}));
}

TEST_F(PageDownload, PageDestroyedWhileItsWorkerRunsEndsAndJoinsIt) {
    for (SimLink link : {SimLink::Pty, SimLink::Tcp}) {
        SCOPED_TRACE(link == SimLink::Pty ? "pty" : "tcp");
        boxes.clear();
        BootloaderOptions o;
        o.dropAckOfBlock = 1; // the transfer waits there
        BootloaderSimulator sim(link, o);
        // Owned here rather than by the fixture, so the page can be destroyed in the middle of a
        // transfer.
        auto doomed = std::make_unique<CFirmwareDlg>();
        prepare(*doomed, sim, 1000, {10000, 3});
        child<QPushButton>(doomed.get(), "btnStart")->click();
        ASSERT_TRUE(sim.waitUntil([](const BootloaderReport& r) { return r.blocks == 2; },
                                  std::chrono::seconds(5)));
        const auto started = std::chrono::steady_clock::now();
        // Destroying the page must end and join its running worker before reset returns.
        doomed.reset();
        // The end waits are cut short, and nothing is shown for a page that went.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(g_nBusyState, BusyIdle);
        // The busy state goes back to idle and the simulator counts no end records.
        EXPECT_EQ(sim.report().ends, 0);
    }
}
