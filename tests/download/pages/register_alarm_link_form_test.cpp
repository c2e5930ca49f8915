// End to end: the register-monitoring and alarm-history pages with their
// page workers, the real serial port and TCP client, against the simulated
// controller on a pseudo-terminal and on loopback TCP.
#include "download/dialog/kalv_2730c_downloaddlg.h"
#include "download/link/link_choice.h"
#include "download/pages/alarm_history_page.h"
#include "download/pages/alarm_session.h"
#include "download/pages/register_page.h"
#include "platform/message_box.h"
#include "tests/support/listed_ports.h"
#include "tests/support/loopback_server.h"
#include "tests/support/own_environment.h"
#include "tests/support/wait.h"
#include "tools/sim/alarm_history_store.h"
#include "tools/sim/register_file.h"
#include "tools/sim/settings_sim.h"

#include <QFile>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <chrono>

using namespace kalv::download;
using kalv::sim::AlarmHistoryStore;
using kalv::sim::Bytes;
using kalv::sim::RegisterFile;
using kalv::sim::SettingsFaults;
using kalv::sim::SettingsSimulator;
using kalv::sim::SimLink;
using kalv::test::waitFor;

namespace {

// COM number the link globals select; it must match the KALV_PORT_COM9 variable set below and the
// "(COM9)" adapter name listed in the main-dialog test.
constexpr int kCom = 9;

// The simulated controller with its register file and alarm history, and the
// link globals aimed at it. The simulator is declared last so that its thread
// stops before the parts it calls are destroyed.
struct Device {
    // The register file and the alarm store get the same faults, and both install their handlers
    // on the simulator before start(), so its thread has them from the first request. The link
    // globals are set for either kind, and g_bLanMode picks TCP only for SimLink::Tcp.
    explicit Device(SimLink kind, int alarmRecords = 3, SettingsFaults faults = {})
        : registers(faults), alarms(alarmRecords, faults), sim(kind) {
        registers.install(sim);
        alarms.install(sim);
        g_bLanMode = kind == SimLink::Tcp;
        g_nComPort = kCom;
        g_dwDeviceIp = kalv::test::kLoopback;
        // For the pseudo-terminal, the COM9 environment entry is pointed at a path derived from
        // the simulator's device end.
        if (kind == SimLink::Pty)
            qputenv("KALV_PORT_COM9",
                    QFile::encodeName(kalv::test::portOfItsOwn(sim.devicePath())));
        sim.start();
    }
    // Returns the recorded requests whose byte 1 equals code, in the simulator's order. Requests
    // of one byte or fewer are skipped, not indexed.
    std::vector<Bytes> requestsOf(std::uint8_t code) const {
        std::vector<Bytes> out;
        for (const Bytes& r : sim.requests())
            if (r.size() > 1 && r[1] == code)
                out.push_back(r);
        return out;
    }
    RegisterFile registers;
    AlarmHistoryStore alarms;
    SettingsSimulator sim;
};

// Takes the message boxes instead of showing them.
struct Boxes {
    // Each box is recorded and answered Ok at once, so no modal box blocks a worker's report, and
    // tests assert on texts, mostly that it stays empty. The destructor removes the interceptor,
    // so code after the test shows boxes again.
    Boxes() {
        kalv::setBoxInterceptor([this](const kalv::BoxRequest& box) {
            texts << box.text;
            return kalv::BoxAnswer::Ok;
        });
    }
    ~Boxes() { kalv::setBoxInterceptor({}); }
    QStringList texts;
};

// Returns null when the page has no child of that type and object name.
template <typename T> T* Child(QWidget& page, const char* name) {
    return page.findChild<T*>(QString::fromLatin1(name));
}

// An absent item reads as an empty string, so a row that was never filled compares unequal and is
// not dereferenced.
QString Cell(QTableWidget* list, int row, int column) {
    const QTableWidgetItem* item = list->item(row, column);
    return item ? item->text() : QString();
}

// Aims the page's TCP port at the simulator for both link kinds, types the three edits and clicks
// READ START. It returns without waiting for any read, so callers wait on the list, the status or
// the simulator themselves.
void StartPolling(CParameterDlg& page, Device& device, const char* period, const char* address,
                  const char* quantity) {
    page.setLanPort(device.sim.tcpPort());
    Child<QLineEdit>(page, "editReadPeriod")->setText(QString::fromLatin1(period));
    Child<QLineEdit>(page, "editReadAddress")->setText(QString::fromLatin1(address));
    Child<QLineEdit>(page, "editQuantity")->setText(QString::fromLatin1(quantity));
    Child<QPushButton>(page, "btnReadStart")->click();
}

// True once the page's worker has finished within waitFor's default deadline.
bool StopPolling(CParameterDlg& page) {
    Child<QPushButton>(page, "btnReadStop")->click();
    return waitFor([&] { return !page.threadBusy(); });
}

// Each test of this suite runs twice, over the pseudo-terminal and over loopback TCP.
class RegisterLink : public ::testing::TestWithParam<SimLink> {};

TEST_P(RegisterLink, ReadsTheRegistersAndWritesADoubleClickedOne) {
    Device device(GetParam());
    // 0xFFFF in the third polled register checks that the decimal column is unsigned: 65535.
    device.registers.set(0x12, 0xFFFF);
    Boxes boxes;
    CParameterDlg page;
    // The stub dialog answers 0x12345, which is wider than a register, so only its low 16 bits,
    // 0x2345, can reach register 0x11.
    page.setWriteValueDialog([](std::uint32_t, std::uint32_t) { return 0x12345u; });
    // Address "10" is read as hex, so registers 0x10 to 0x12 are polled every 50 ms.
    StartPolling(page, device, "50", "10", "3");
    // The busy state is set by link kind as soon as the button is clicked, before any reply.
    EXPECT_EQ(g_nBusyState, GetParam() == SimLink::Tcp ? BusyMonitorLan : BusyMonitorSerial);
    EXPECT_FALSE(Child<QPushButton>(page, "btnReadStart")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(page, "btnReadStop")->isEnabled());
    auto* list = Child<QTableWidget>(page, "listResult");
    ASSERT_TRUE(waitFor([&] { return list->rowCount() == 3; }));
    EXPECT_EQ(Cell(list, 0, 0), QStringLiteral("0x0010"));
    // The untouched register 0x11 reads back from the register file as 0x0011.
    EXPECT_EQ(Cell(list, 1, 1), QStringLiteral("0x0011"));
    EXPECT_EQ(Cell(list, 2, 1), QStringLiteral("0xFFFF"));
    EXPECT_EQ(Cell(list, 2, 2), QStringLiteral("65535"));
    // The first frame is ":" then address 01, code 04, start 0010, count 0003 and check byte E8,
    // the two's complement of the byte sum 0x18. With CR LF it is 17 characters.
    EXPECT_EQ(device.sim.rawReceived().substr(0, 17), ":0104001000"
                                                      "03E8\r\n");

    list->setCurrentCell(1, 0);
    // Double-clicking row 1 asks the stub for a value and queues a write to 0x11. Its frame checks
    // to 80 because 01+06+00+11+23+45 sums to 0x80.
    page.OnNMDblclkResultList();
    ASSERT_TRUE(waitFor([&] { return device.registers.value(0x11) == 0x2345; }));
    EXPECT_NE(device.sim.rawReceived().find(":01060011234580\r\n"), std::string::npos);
    // The list changes only when a later read brings back the written value.
    ASSERT_TRUE(waitFor([&] { return Cell(list, 1, 1) == QStringLiteral("0x2345"); }));
    EXPECT_TRUE(Child<QLineEdit>(page, "editStatus")->text().contains("Fail Count : 0"));

    ASSERT_TRUE(StopPolling(page));
    EXPECT_EQ(g_nBusyState, BusyIdle);
    EXPECT_TRUE(Child<QPushButton>(page, "btnReadStart")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(page, "btnReadStop")->isEnabled());
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_P(RegisterLink, ALateReplyIsCountedAsAFailureAndThenAsASuccess) {
    Device device(GetParam(), 0, SettingsFaults{.lateReplyMs = 1300});
    Boxes boxes;
    CParameterDlg page;
    StartPolling(page, device, "100", "1", "1");
    auto* status = Child<QLineEdit>(page, "editStatus");
    // A reply 1300 ms late lets the first read be abandoned after 1000 ms and counted as a
    // failure. When the reply arrives it counts as a success, and Total Request is their sum, 2.
    ASSERT_TRUE(waitFor(
        [&] {
            return status->text() ==
                   QStringLiteral("Total Request : 2,   Success Count : 1,   Fail Count : 1");
        },
        5000))
        << status->text().toStdString();
    ASSERT_TRUE(StopPolling(page));
}

TEST_P(RegisterLink, ALostLinkEndsThePollingWithOneMessage) {
    Device device(GetParam());
    Boxes boxes;
    CParameterDlg page;
    StartPolling(page, device, "50", "1", "1");
    // Hanging up only after the register file has answered a read makes the loss happen during
    // polling, not during connect.
    ASSERT_TRUE(waitFor([&] { return device.registers.counts().reads > 0; }));
    device.sim.hangUp();
    // The worker ends on its own, exactly one box with the lost-connection text is shown, and the
    // busy state is back to idle.
    ASSERT_TRUE(waitFor([&] { return !page.threadBusy(); }));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("장비와의 연결이 끊어졌습니다.")));
    EXPECT_EQ(g_nBusyState, BusyIdle);
}

TEST_P(RegisterLink, ThePageStopsAndJoinsItsWorkerWhenItGoes) {
    Device device(GetParam());
    Boxes boxes;
    auto page = std::make_unique<CParameterDlg>();
    // Period 0 reads on nearly every idle pass, and 50 registers per reply keep row reports coming
    // while the page is destroyed.
    StartPolling(*page, device, "0", "1", "50");
    ASSERT_TRUE(waitFor([&] { return device.registers.counts().reads > 3; }));
    page.reset(); // while the worker polls and its reports are under way
    // Destruction has to stop and join the worker and reset the busy state, and no box may follow.
    EXPECT_EQ(g_nBusyState, BusyIdle);
    // The alarm page is likewise destroyed right after its read starts, while its worker is still
    // connecting or reading.
    auto alarms = std::make_unique<CAlarmDlg>();
    alarms->setLanPort(device.sim.tcpPort());
    Child<QPushButton>(*alarms, "btnReadHistory")->click();
    alarms.reset();
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// With a period far longer than any deadline here, the worker waits for its
// next read: the write asked for on a row and READ STOP still go at once.
TEST_P(RegisterLink, AWriteAndReadStopGoAtOnceWhileTheNextReadIsFarOff) {
    Device device(GetParam());
    Boxes boxes;
    CParameterDlg page;
    std::uint32_t value = 0x4321;
    page.setWriteValueDialog([&value](std::uint32_t, std::uint32_t) { return value; });
    // A 600000 ms period puts the first read ten minutes out, so no read happens during the test.
    // Address 11 is hex.
    StartPolling(page, device, "600000", "11", "1");
    auto* list = Child<QTableWidget>(page, "listResult");
    // Since no read fills the list, its one row is made by hand, and the double-click takes the
    // address from the selected row.
    list->setRowCount(1);
    list->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0x0011")));
    list->setItem(0, 1, new QTableWidgetItem(QStringLiteral("0x0011")));
    list->setCurrentCell(0, 0);
    auto* status = Child<QLineEdit>(page, "editStatus");
    // The second write is asked for once the worker, done with the first
    // reply, waits for its next read.
    for (int written = 1; written <= 2; ++written, ++value) {
        SCOPED_TRACE(written);
        page.OnNMDblclkResultList();
        // The register must hold 0x4321 and then 0x4322, both within 16 bits, and the success
        // count rises by one per write.
        EXPECT_TRUE(waitFor([&] { return device.registers.value(0x11) == value; }));
        EXPECT_TRUE(waitFor([&] {
            return status->text().contains(QStringLiteral("Success Count : %1").arg(written));
        }));
    }
    // Both writes went out while not a single read did.
    EXPECT_EQ(device.registers.counts().reads, 0);
    EXPECT_TRUE(StopPolling(page));
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// The name generator gives the instances the readable suffixes Pty and Tcp.
INSTANTIATE_TEST_SUITE_P(Links, RegisterLink, ::testing::Values(SimLink::Pty, SimLink::Tcp),
                         [](const auto& info) {
                             return info.param == SimLink::Pty ? "Pty" : "Tcp";
                         });

TEST(RegisterLinkTcp, ReadStopEndsTheConnectWait) {
    int port = 0;
    {
        kalv::test::LoopbackServer probe; // a port that nothing listens on afterwards
        port = probe.port();
    }
    // No Device is built here, so the link globals are set by hand.
    g_bLanMode = true;
    g_dwDeviceIp = kalv::test::kLoopback;
    Boxes boxes;
    CParameterDlg page;
    page.setLanPort(port);
    const auto started = std::chrono::steady_clock::now();
    Child<QPushButton>(page, "btnReadStart")->click();
    Child<QPushButton>(page, "btnReadStop")->click();
    ASSERT_TRUE(waitFor([&] { return !page.threadBusy(); }));
    // Stopping right after starting must end the worker within 600 ms, which cuts short the
    // connect attempt to the closed port.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(600));
    EXPECT_TRUE(boxes.texts.isEmpty()); // no connect failure: the user stopped it
    EXPECT_EQ(g_nBusyState, BusyIdle);
}

TEST(RegisterLinkTcp, NoListenerShowsTheConnectText) {
    int port = 0;
    {
        kalv::test::LoopbackServer probe;
        port = probe.port();
    }
    g_bLanMode = true;
    g_dwDeviceIp = kalv::test::kLoopback;
    Boxes boxes;
    CParameterDlg page;
    page.setLanPort(port);
    Child<QPushButton>(page, "btnReadStart")->click();
    // Without a stop, the failed connect ends the worker and shows the connect failure text
    // exactly once.
    ASSERT_TRUE(waitFor([&] { return !page.threadBusy(); }));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Corvane에 접속하지 못하였습니다.")});
}

TEST(RegisterLinkMainDialog, LinkControlsAreDisabledAndTabsStayWhilePolling) {
    for (const SimLink kind : {SimLink::Pty, SimLink::Tcp}) {
        Device device(kind);
        Boxes boxes;
        // The dialog's port list holds a single adapter whose name carries COM9, matching kCom.
        CKALV_2730C_DownloadDlg dlg([] {
            SSerInfo port;
            port.strFriendlyName = QStringLiteral("Adapter (COM9)");
            return kalv::test::ListedPorts({port});
        }());
        auto* tabs = Child<QTabWidget>(dlg, "tabMain");
        // For TCP, the LAN radio and the IP edit choose the link. Serial stays selected otherwise.
        if (kind == SimLink::Tcp) {
            Child<QRadioButton>(dlg, "radioLan")->setChecked(true);
            Child<QLineEdit>(dlg, "editDeviceIp")->setText(QStringLiteral("127.0.0.1"));
        }
        // Tab 1 holds the monitor page, and tab 3 holds the alarm page.
        tabs->setCurrentIndex(1);
        ASSERT_EQ(tabs->currentWidget(), &dlg.monitorPage());
        StartPolling(dlg.monitorPage(), device, "50", "1", "1");
        EXPECT_EQ(g_nBusyState, kind == SimLink::Tcp ? BusyMonitorLan : BusyMonitorSerial);
        // While polling, all four link-choice controls are disabled, and a change to tab 2 is
        // refused.
        for (const char* name : {"radioSerial", "radioLan", "comboComPort", "editDeviceIp"})
            EXPECT_FALSE(Child<QWidget>(dlg, name)->isEnabled()) << name;
        tabs->setCurrentIndex(2);
        EXPECT_EQ(tabs->currentIndex(), 1) << "tab change refused while polling";
        // Waiting for a read makes sure polling reached the device before the stop.
        ASSERT_TRUE(waitFor([&] { return device.registers.counts().reads > 0; }));
        ASSERT_TRUE(StopPolling(dlg.monitorPage()));
        // After the stop, both link radios are enabled again.
        EXPECT_TRUE(Child<QWidget>(dlg, "radioSerial")->isEnabled());
        EXPECT_TRUE(Child<QWidget>(dlg, "radioLan")->isEnabled());
        tabs->setCurrentIndex(3);
        EXPECT_EQ(tabs->currentWidget(), &dlg.alarmPage());
    }
}

class AlarmLink : public ::testing::TestWithParam<SimLink> {};

// The alarm-history page aimed at the simulated controller.
struct AlarmRun {
    explicit AlarmRun(SimLink kind, int records, SettingsFaults faults = {})
        : device(kind, records, faults) {
        page.setLanPort(device.sim.tcpPort());
    }
    // Clicks a page button and waits up to 8000 ms for the worker to finish.
    bool press(const char* button) {
        Child<QPushButton>(page, button)->click();
        return waitFor([&] { return !page.threadBusy(); }, 8000);
    }
    QTableWidget* list() { return Child<QTableWidget>(page, "listHistory"); }
    QString label(const char* name) { return Child<QLabel>(page, name)->text(); }

    Device device;
    Boxes boxes;
    CAlarmDlg page;
};

TEST_P(AlarmLink, ReadsTheCountThenEachRecordInTurn) {
    AlarmRun run(GetParam(), 3);
    Child<QPushButton>(run.page, "btnReadHistory")->click();
    // Both buttons are disabled during the read, and unlike monitoring, the busy state stays idle.
    EXPECT_FALSE(Child<QPushButton>(run.page, "btnReadHistory")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(run.page, "btnClearHistory")->isEnabled());
    EXPECT_EQ(g_nBusyState, BusyIdle);
    ASSERT_TRUE(waitFor([&] { return !run.page.threadBusy(); }, 8000));
    EXPECT_EQ(run.device.alarms.counts().recordIndexes, (std::vector<int>{0, 1, 2}));
    // There is one count request, then one record request per index with the index in two bytes.
    // For index 2, 01+31+00+02 sums to 0x34, so the check byte is CC.
    EXPECT_EQ(run.device.sim.rawReceived(),
              ":0130CF\r\n:01310000CE\r\n:01310001CD\r\n:01310002CC\r\n");
    // The "/ 200" comes from the simulator's count reply.
    EXPECT_EQ(run.label("lblCount"), QStringLiteral("Alarm History Count : 3 / 200"));
    // A finished scan leaves the scanning label empty.
    EXPECT_TRUE(run.label("lblScanning").isEmpty());
    ASSERT_EQ(run.list()->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Cell(run.list(), r, 0), QString::number(r));
    // Record 0: 26-1-1 0:0:0 with byte 0 bit 0, byte 1 bit 0, byte 2 bit 1 and byte 3 bit 3.
    EXPECT_EQ(Cell(run.list(), 0, 1), QStringLiteral("26-1-1 0:0:0"));
    EXPECT_EQ(Cell(run.list(), 0, 2),
              QStringLiteral("[AC FAIL][BATT. DISCHARGE][UNIT][DOOR Open]"));
    EXPECT_EQ(Cell(run.list(), 1, 1), QStringLiteral("26-2-2 1:1:7"));
    EXPECT_EQ(Cell(run.list(), 1, 2), QStringLiteral("[DC HIGH Volt]"));
    EXPECT_TRUE(run.boxes.texts.isEmpty());
    EXPECT_TRUE(Child<QPushButton>(run.page, "btnReadHistory")->isEnabled());
}

TEST_P(AlarmLink, ACountOfZeroShowsItsBoxAndLeavesTheList) {
    AlarmRun run(GetParam(), 0);
    // The list is sized to two rows with row 0 showing "7", to show that a count of zero leaves it
    // as it was.
    run.page.showListChange(AlarmListRows({2, AlarmRow{0, "7", "old", "old"}}));
    ASSERT_TRUE(run.press("btnReadHistory"));
    EXPECT_EQ(run.boxes.texts, QStringList{QStringLiteral("알람이력이 존재하지 않습니다.")});
    // The count label still updates to 0 / 200.
    EXPECT_EQ(run.label("lblCount"), QStringLiteral("Alarm History Count : 0 / 200"));
    EXPECT_EQ(run.list()->rowCount(), 2);
    EXPECT_EQ(Cell(run.list(), 0, 0), QStringLiteral("7"));
}

TEST_P(AlarmLink, ADeviceThatStopsAfterTwoOfFiveLeavesTheRestAndScanning) {
    // The simulator answers records 0 and 1 of five and then stays silent. The read still ends,
    // since press returns true.
    AlarmRun run(GetParam(), 5, SettingsFaults{.stopAfterRecords = 2});
    // Five rows are prepared, each showing "old" in its index column.
    run.page.showListChange(AlarmListRows({5, std::nullopt}));
    for (int r = 0; r < 5; ++r)
        run.page.showListChange(AlarmListRows({std::nullopt, AlarmRow{r, "old", "old", "old"}}));
    ASSERT_TRUE(run.press("btnReadHistory"));
    ASSERT_EQ(run.list()->rowCount(), 5);
    EXPECT_EQ(Cell(run.list(), 0, 0), QStringLiteral("0"));
    EXPECT_EQ(Cell(run.list(), 1, 0), QStringLiteral("1"));
    for (int r = 2; r < 5; ++r)
        EXPECT_EQ(Cell(run.list(), r, 0), QStringLiteral("old")) << r;
    // The three rows that were never answered keep "old", and the scanning label stays because the
    // scan did not complete.
    EXPECT_EQ(run.label("lblScanning"), QStringLiteral("Scanning..."));
    EXPECT_TRUE(run.boxes.texts.isEmpty());
}

TEST_P(AlarmLink, ClearShowsItsBoxOnTheReplyAndLeavesTheListAndCount) {
    AlarmRun run(GetParam(), 4);
    run.page.showListChange(AlarmListRows({1, AlarmRow{0, "9", "old", "old"}}));
    // Clear sends the single frame 01 35 with check CA, and its box appears on the device's reply.
    ASSERT_TRUE(run.press("btnClearHistory"));
    EXPECT_EQ(run.boxes.texts, QStringList{QStringLiteral("알람이력이 초기화되었습니다.")});
    EXPECT_EQ(run.device.sim.rawReceived(), ":0135CA\r\n");
    EXPECT_EQ(run.device.alarms.size(), 0u);
    // The count label drops to 0 / 0 while the list keeps its row "9".
    EXPECT_EQ(run.label("lblCount"), QStringLiteral("Alarm History Count : 0 / 0"));
    EXPECT_EQ(Cell(run.list(), 0, 0), QStringLiteral("9"));
}

INSTANTIATE_TEST_SUITE_P(Links, AlarmLink, ::testing::Values(SimLink::Pty, SimLink::Tcp),
                         [](const auto& info) {
                             return info.param == SimLink::Pty ? "Pty" : "Tcp";
                         });

} // namespace
