// End to end: the configuration session on the page worker, with the real
// serial port and TCP client, against the simulated controller on a
// pseudo-terminal and on loopback TCP.
#include "download/pages/config_session.h"

#include "tests/download/pages/config_fixture.h"
#include "tests/support/wait.h"
#include "tools/sim/settings_config.h"
#include "tools/sim/settings_sim.h"

#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>

#include "tests/support/sim_link.h"
#include <map>

using namespace kalv::download;
using kalv::sim::SettingsSimulator;
using kalv::sim::SimLink;
using Clock = std::chrono::steady_clock;

namespace {

// Must match the COM port that the shared fixture maps to the simulator's pseudo-terminal.
constexpr int kCom = 9;

// One session on a page worker, with what it shows collected on this thread.
struct ConfigRun {
    // Every handler runs on this thread through `context`; blocking message boxes are closed at
    // once and questions are answered with answerYes, so the worker is never left waiting on the
    // page.
    ConfigRun() {
        QObject::connect(&worker, &PageWorker::fieldText, &context,
                         [this](const QString& name, const QString& text) { shown[name] = text; });
        QObject::connect(&worker, &PageWorker::messageBox, &context,
                         [this](bool, const QString& text, bool blocking) {
                             messages << text;
                             if (blocking)
                                 worker.messageClosed();
                         });
        QObject::connect(&worker, &PageWorker::question, &context, [this](const QString& text) {
            questions << text;
            worker.answerQuestion(answerYes);
        });
        // result stays -1 until finished is emitted, which is what waitDone waits for, and endedAt
        // marks the end for took().
        QObject::connect(&worker, &PageWorker::finished, &context, [this](int r) {
            result = r;
            endedAt = Clock::now();
        });
    }
    void start(const DeviceLink& link, bool read) {
        startedAt = Clock::now();
        // link and read are captured by value, so the worker does not depend on the caller's
        // objects staying alive.
        worker.start([link, read](PageWorker& w) { return ConfigThreadProc(link, read, w); });
    }
    bool waitDone(int ms = 10000) {
        return kalv::test::waitFor([this] { return result >= 0; }, ms);
    }
    // Loads the fields into the worker as control texts, as the page would before a write.
    void setControls(const ConfigFields& f) {
        for (const auto& [name, text] : ConfigControlTexts(f))
            worker.setInput(name, text);
    }
    ConfigFields page() {
        // Reads back through the collected texts; a control that was never shown reads as an empty
        // string, because the map's operator[] inserts one.
        return ConfigFromControls([this](const QString& name) { return shown[name]; });
    }
    // The page counts as cleared when the last manager's address shows all zeros and the version
    // box is empty.
    bool cleared() { return shown["ipManager5"] == "0.0.0.0" && shown["editVersion"].isEmpty(); }
    std::chrono::milliseconds took() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(endedAt - startedAt);
    }

    PageWorker worker;
    QObject context;
    std::map<QString, QString> shown;
    QStringList messages, questions;
    bool answerYes = true;
    int result = -1;
    Clock::time_point startedAt, endedAt;
};

using Device = kalv::test::ConfigDeviceRig;

// The first two bytes of a request, the address and the request code; the request must hold at
// least two bytes.
std::vector<std::uint8_t> code(const std::vector<std::uint8_t>& request) {
    return {request.begin(), request.begin() + 2};
}

class ConfigLink : public ::testing::TestWithParam<SimLink> {};

TEST_P(ConfigLink, Version1000ReadsTheRecordWithoutAQuestion) {
    Device device(GetParam());
    ConfigRun run;
    run.start(device.link, true);
    ASSERT_TRUE(run.waitDone());
    EXPECT_TRUE(run.questions.isEmpty());
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(run.shown["editVersion"], "v1.0.0.0");
    EXPECT_EQ(run.shown["editDescription"], "KALV-2730C 정류기");
    // The fields shown on the page rebuild exactly the record the simulator sent.
    EXPECT_EQ(BuildConfigRecord(run.page()), kalv::sim::defaultConfigRecord());
    const auto requests = device.sim.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (std::vector<std::uint8_t>{0x01, 0x20}));
    EXPECT_EQ(requests[1], (std::vector<std::uint8_t>{0x01, 0x22}));
    // The raw bytes prove the two requests went out one after the other, each as its own line.
    EXPECT_EQ(device.sim.rawReceived(), ":0120DF\r\n:0122DD\r\n");
}

TEST_P(ConfigLink, WriteThenReadBackGivesTheSameRecord) {
    Device device(GetParam());
    ConfigFields f;
    f.description = QStringLiteral("변경된 장비");
    f.dhcp = true;
    f.mac = {"02", "00", "00", "AB", "CD", "EF"};
    f.ipAddress = 0x0A000064;
    f.period = "70000";
    f.managers[4] = {0x0A0000FE, true, false, true};
    ConfigRun write;
    write.setControls(f);
    write.start(device.link, false);
    ASSERT_TRUE(write.waitDone());
    EXPECT_EQ(device.config.writes(), 1);
    EXPECT_EQ(device.config.record(), BuildConfigRecord(f));
    // The second request is the write, code 0x23, after the version request.
    EXPECT_EQ(code(device.sim.requests().at(1)), (std::vector<std::uint8_t>{0x01, 0x23}));

    ConfigRun read;
    read.start(device.link, true);
    ASSERT_TRUE(read.waitDone());
    // 70000 does not fit in 16 bits: 70000 - 65536 = 4464 is what the device stores and returns.
    f.period = "4464"; // the low 16 bits of 70000
    EXPECT_EQ(read.page(), f);
}

TEST_P(ConfigLink, AnotherVersionAsksAndNoClearsThePageAfterTheIdleTime) {
    Device device(GetParam(), {{1, 2, 0, 0}, kalv::sim::defaultConfigRecord(), false});
    ConfigRun run;
    run.answerYes = false;
    run.start(device.link, true);
    ASSERT_TRUE(run.waitDone());
    ASSERT_EQ(run.questions.size(), 1);
    EXPECT_EQ(run.questions[0].split('\n').value(1),
              QStringLiteral("KALV_2730C_Download가 지원하는 버전은 v1.0.0.0입니다."));
    EXPECT_TRUE(run.cleared());
    // Answering no still waits out the idle time of at least one second before the page is
    // cleared.
    EXPECT_GE(run.took(), std::chrono::milliseconds(1000));
    EXPECT_EQ(device.sim.requests().size(), 1u); // nothing after the version request

    // Same device, now answered yes (the default): the record is read and shown despite the other
    // version.
    ConfigRun yes;
    yes.start(device.link, true);
    ASSERT_TRUE(yes.waitDone());
    EXPECT_EQ(yes.questions.size(), 1);
    EXPECT_EQ(yes.shown["editVersion"], "v1.2.0.0");
    EXPECT_EQ(yes.shown["ipAddress"], "192.168.0.100");
}

TEST_P(ConfigLink, SilenceAndATruncatedReplyClearThePageAfterAboutOneSecond) {
    for (const bool truncated : {false, true}) {
        // The first pass has a silent device, the second a device whose record reply is cut short;
        // both must clear the page quietly within one to five seconds.
        Device device(GetParam(), {{1, 0, 0, 0}, kalv::sim::defaultConfigRecord(), truncated},
                      !truncated);
        ConfigRun run;
        run.shown["editDescription"] = "before";
        run.start(device.link, true);
        ASSERT_TRUE(run.waitDone());
        EXPECT_TRUE(run.cleared());
        EXPECT_EQ(run.shown["editDescription"], "");
        EXPECT_TRUE(run.messages.isEmpty());
        EXPECT_GE(run.took(), std::chrono::milliseconds(1000));
        EXPECT_LT(run.took(), std::chrono::milliseconds(5000));
    }
}

TEST_P(ConfigLink, ALostLinkEndsAtOnceWithOneMessage) {
    // The handler for request 0x22 hangs up instead of answering, so the link is lost after the
    // version exchange.
    Device device(GetParam(), {}, false, [](SettingsSimulator& sim) {
        sim.addHandler(
            0x22, [](const kalv::sim::Bytes&, kalv::sim::SettingsReplier& out) { out.hangUp(); });
    });
    ConfigRun run;
    run.start(device.link, true);
    ASSERT_TRUE(run.waitDone());
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages[0].startsWith(QStringLiteral("장비와의 연결이 끊어졌습니다. (")));
    // The message names the link: the COM port on the pty, the loopback address and a port on TCP.
    EXPECT_TRUE(run.messages[0].contains(GetParam() == SimLink::Pty ? "COM9" : "127.0.0.1:"));
    EXPECT_TRUE(run.cleared());
    // A lost link is reported at once, well before the one-second idle wait that silence takes.
    EXPECT_LT(run.took(), std::chrono::milliseconds(900));
}

TEST_P(ConfigLink, EndingTheSessionMidwayJoinsTheWorker) {
    Device device(GetParam(), {}, true);
    ConfigRun run;
    run.start(device.link, true);
    // The simulator is silent, so the worker is still waiting on its first reply when the session
    // is ended.
    ASSERT_TRUE(device.sim.waitForRequests(1, std::chrono::milliseconds(3000)));
    run.worker.endSession();
    run.worker.join();
    EXPECT_FALSE(run.worker.isRunning());
}

// Each test above runs once over the pseudo-terminal and once over loopback TCP, named by
// simLinkName.
INSTANTIATE_TEST_SUITE_P(Links, ConfigLink, ::testing::Values(SimLink::Pty, SimLink::Tcp),
                         kalv::test::simLinkName);

// A device that resets the connection right after it sent its record: the
// page shows the record, not the lost link. TCP only: on a pseudo-terminal the
// kernel drops at a hang-up what the program has not read.
TEST(ConfigLinkReset, ARecordSentJustBeforeAResetIsShown) {
    kalv::sim::ConfigDeviceOptions options;
    // The simulator resets the connection right after replying with the record.
    options.hangUpAfterRead = true;
    Device device(SimLink::Tcp, options);
    ConfigRun run;
    run.start(device.link, true);
    ASSERT_TRUE(run.waitDone());
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(run.shown["editDescription"], "KALV-2730C 정류기");
    EXPECT_EQ(BuildConfigRecord(run.page()), kalv::sim::defaultConfigRecord());
}

TEST(ConfigLinkFailures, EachFailureShowsItsText) {
    {
        // A path that cannot exist makes the serial open fail before anything is sent.
        qputenv("KALV_PORT_COM9", "/nonexistent/tty");
        ConfigRun run;
        DeviceLink link;
        link.comPort = kCom;
        run.shown["editDescription"] = "kept";
        run.start(link, true);
        ASSERT_TRUE(run.waitDone());
        EXPECT_EQ(run.messages, QStringList{QStringLiteral("시리얼 포트를 열지 못하였습니다.")});
        EXPECT_EQ(run.shown["editDescription"], "kept"); // the page stays as it was
    }
    {
        int port = 0;
        {
            // The simulator is destroyed at the end of this block, so the port it had is left with
            // nothing listening when the session tries to connect.
            SettingsSimulator closed(SimLink::Tcp);
            port = closed.tcpPort();
        }
        ConfigRun run;
        DeviceLink link;
        link.lan = true;
        link.comPort = kCom;
        link.deviceIp = 0x7F000001;
        link.lanPort = port;
        run.start(link, true);
        ASSERT_TRUE(run.waitDone());
        EXPECT_EQ(run.messages, QStringList{QStringLiteral("Corvane에 접속하지 못하였습니다.")});
        // A failed connect clears the page, unlike the failed serial open above, which left it as
        // it was.
        EXPECT_TRUE(run.cleared());
        EXPECT_GE(run.took(), std::chrono::milliseconds(900)); // 101 tries, 10 ms apart
    }
}

} // namespace
