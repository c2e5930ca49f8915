// End to end through the configuration page: its buttons, its worker and the
// real links against the simulated controller, boxes taken by the test.
#include "download/dialog/kalv_2730c_downloaddlg.h"
#include "download/link/link_choice.h"
#include "download/pages/config_controls.h"
#include "download/pages/config_page.h"
#include "platform/message_box.h"
#include "tests/download/pages/config_fixture.h"
#include "tests/download/pages/config_page_controls.h"
#include "tests/support/listed_ports.h"
#include "tests/support/own_environment.h"
#include "tests/support/wait.h"
#include "tools/sim/settings_config.h"
#include "tools/sim/settings_sim.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/sim_link.h"

using namespace kalv;
using namespace kalv::download;
using kalv::sim::SettingsSimulator;
using kalv::sim::SimLink;

namespace {

// The COM number the destroy test selects; the environment variable it sets carries the same
// number in its name.
constexpr int kCom = 9;

// Runs each case over both simulated links; every message box is caught and its text recorded, so
// no modal box blocks the test.
class ConfigPageLink : public ::testing::TestWithParam<SimLink> {
protected:
    void SetUp() override {
        // Questions get the answer the test chose, every other box gets Ok.
        setBoxInterceptor([this](const BoxRequest& box) {
            boxes << box.text;
            return box.kind == BoxKind::Question ? answer : BoxAnswer::Ok;
        });
    }
    // The box hook and the LAN flag are global and outlive the test, so both are put back after
    // each case.
    void TearDown() override {
        setBoxInterceptor({});
        g_bLanMode = false;
    }
    // Points the main dialog's link choice at the simulator.
    static void aim(const test::ConfigDeviceRig& rig, CConfigDlg& page) {
        // The page takes its link from these globals, as it would from the main dialog's link
        // choice; the LAN port is set on the page itself.
        g_bLanMode = rig.link.lan;
        g_nComPort = rig.link.comPort;
        g_dwDeviceIp = rig.link.deviceIp;
        page.setLanPort(rig.link.lanPort);
    }
    static void press(CConfigDlg& page, const char* button) {
        QTest::mouseClick(page.findChild<QPushButton*>(button), Qt::LeftButton);
    }
    static QString text(CConfigDlg& page, const char* edit) {
        return page.findChild<QLineEdit*>(edit)->text();
    }
    // Polls until the page's worker is no longer busy, for up to ms milliseconds, and reports
    // whether it got there in time.
    static bool waitIdle(CConfigDlg& page, int ms = 8000) {
        return test::waitFor([&] { return !page.threadBusy(); }, ms);
    }

    QStringList boxes;
    // Yes by default, so a version question lets the session go on.
    BoxAnswer answer = BoxAnswer::Yes;
};

TEST_P(ConfigPageLink, ReadFillsThePageAndASecondPressIsIgnored) {
    test::ConfigDeviceRig rig(GetParam());
    CConfigDlg page;
    aim(rig, page);
    press(page, "btnReadConfig");
    // The worker is already busy when the click returns, so the next two presses arrive while the
    // session runs.
    EXPECT_TRUE(page.threadBusy());
    press(page, "btnReadConfig"); // ignored while the session runs
    press(page, "btnWriteConfig");
    ASSERT_TRUE(waitIdle(page));
    // No box is raised because the simulator reports the supported version, so no question is
    // asked.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(text(page, "editVersion"), "v1.0.0.0");
    EXPECT_EQ(text(page, "editDescription"), QStringLiteral("KALV-2730C 정류기"));
    EXPECT_EQ(text(page, "editMac6"), "5E");
    // Building a record from the filled controls must reproduce the simulator's record byte for
    // byte.
    EXPECT_EQ(BuildConfigRecord(test::PageValues(page)), sim::defaultConfigRecord());
    // Two requests reached the simulator, the version query and one read, so neither extra press
    // started a session.
    EXPECT_EQ(rig.sim.requests().size(), 2u);
    EXPECT_EQ(g_nBusyState, BusyIdle); // this page does not set the busy state
}

TEST_P(ConfigPageLink, EditedValuesAreWrittenAndReadBack) {
    test::ConfigDeviceRig rig(GetParam());
    CConfigDlg page;
    aim(rig, page);
    press(page, "btnReadConfig");
    ASSERT_TRUE(waitIdle(page));
    auto* description = page.findChild<QLineEdit*>("editDescription");
    description->setText(QStringLiteral("새 설명"));
    // 70000 does not fit in 16 bits, so the write keeps only its low part.
    page.findChild<QLineEdit*>("editSendPeriod")->setText("70000");
    press(page, "btnWriteConfig");
    ASSERT_TRUE(waitIdle(page));
    // Exactly one write reached the simulated device.
    ASSERT_EQ(rig.config.writes(), 1);
    const auto stored = rig.config.record();
    EXPECT_EQ(stored[0], 7); // "새 설명": two double-byte characters, a blank and one more
    // The page is emptied before reading back, so the values below can only come from the device.
    test::ShowOnPage(page, ClearedControlTexts());
    press(page, "btnReadConfig");
    ASSERT_TRUE(waitIdle(page));
    EXPECT_EQ(text(page, "editDescription"), QStringLiteral("새 설명"));
    // 70000 & 0xFFFF = 4464: the period was cut when the record was built.
    EXPECT_EQ(text(page, "editSendPeriod"), "4464");
    EXPECT_EQ(text(page, "ipAddress"), "192.168.0.100");
}

TEST_P(ConfigPageLink, NoToTheVersionQuestionClearsThePage) {
    test::ConfigDeviceRig rig(GetParam(), {{1, 2, 0, 0}, sim::defaultConfigRecord(), false});
    CConfigDlg page;
    aim(rig, page);
    page.findChild<QLineEdit*>("editDescription")->setText("old");
    // The test answers No to the question.
    answer = BoxAnswer::No;
    press(page, "btnWriteConfig");
    ASSERT_TRUE(waitIdle(page));
    // The only box is the version question, and its text starts with the version the device
    // reported.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(QStringLiteral("연결된 보드의 펌웨어 버전은 v1.2.0.0 입니다.")));
    // After a No the session ends without writing and clears the page, the hand-typed description
    // and the version included.
    EXPECT_EQ(text(page, "editDescription"), "");
    EXPECT_EQ(text(page, "editVersion"), "");
    EXPECT_EQ(rig.config.writes(), 0);
}

// Every TEST_P above runs once over a pseudo-terminal and once over TCP, with instances named by
// simLinkName.
INSTANTIATE_TEST_SUITE_P(Links, ConfigPageLink, ::testing::Values(SimLink::Pty, SimLink::Tcp),
                         kalv::test::simLinkName);

TEST(ConfigPageClose, ClosingTheProgramMidSessionWaitsForTheWorker) {
    setBoxInterceptor([](const BoxRequest&) { return BoxAnswer::Ok; });
    sim::ConfigDevice device;                       // before the simulator, whose thread calls it
    SettingsSimulator sim(SimLink::Tcp, {0, true}); // silent: the session would run 1 s
    device.install(sim);
    sim.start();
    // A full main dialog, so closing goes through the program's own close path and not just the
    // page.
    auto* dlg = new CKALV_2730C_DownloadDlg(kalv::test::ListedPorts());
    dlg->show();
    // The page is switched to the visible tab before its button is clicked.
    dlg->findChild<QTabWidget*>("tabMain")->setCurrentIndex(1);
    CConfigDlg& page = dlg->configPage();
    g_bLanMode = true;
    g_dwDeviceIp = 0x7F000001;
    page.setLanPort(sim.tcpPort());
    QTest::mouseClick(page.findChild<QPushButton*>("btnReadConfig"), Qt::LeftButton);
    // Waiting for the first request makes sure the close comes in the middle of the session, while
    // the silent simulator holds it open.
    ASSERT_TRUE(sim.waitForRequests(1, std::chrono::milliseconds(3000)));
    dlg->close();
    // The dialog must be gone within 3 s, and by then the page's worker is no longer busy.
    EXPECT_TRUE(test::waitFor([&] { return !dlg->isVisible(); }, 3000));
    EXPECT_FALSE(page.threadBusy());
    delete dlg;
    // The global hook and flag are restored by hand since this test has no fixture.
    setBoxInterceptor({});
    g_bLanMode = false;
}

TEST(ConfigPageClose, DestroyingThePageMidSessionJoinsItsWorker) {
    SettingsSimulator sim(SimLink::Pty, {0, true});
    sim.start();
    // Maps the port name for COM9 to a device path derived from the simulator's pseudo-terminal,
    // so the page opens the simulator as its serial port.
    qputenv("KALV_PORT_COM9", QFile::encodeName(kalv::test::portOfItsOwn(sim.devicePath())));
    g_bLanMode = false;
    g_nComPort = kCom;
    // A page on its own, owned by a unique_ptr, so it can be destroyed at a chosen moment.
    auto page = std::make_unique<CConfigDlg>();
    QTest::mouseClick(page->findChild<QPushButton*>("btnReadConfig"), Qt::LeftButton);
    ASSERT_TRUE(sim.waitForRequests(1, std::chrono::milliseconds(3000)));
    // The page is destroyed while its session still waits on the silent simulator; the test passes
    // by getting past this line without a hang or a crash.
    page.reset();
    SUCCEED();
}

} // namespace
