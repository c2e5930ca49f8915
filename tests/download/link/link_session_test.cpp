// The link session with a scripted protocol over loopback TCP: the order of
// the protocol's calls, the stop flag in the connect wait, the failure texts
// and a lost link.
#include "download/link/link_session.h"

#include "tests/support/loopback_server.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace kalv::download;
using kalv::test::kLoopback;
using kalv::test::LoopbackServer;

namespace {

const std::string kRequest = ":0120DF\r\n"; // address 01, code 0x20
const std::string kReply = ":01B04F\r\n";   // address 01, code 0xB0

// Records every call; asks once on the first line; ends after idleLimit idle
// passes in a row.
struct Script : SessionProtocol {
    SessionEffects Started(std::uint32_t) override { return note("started"); }
    SessionEffects Connected(std::uint32_t) override {
        SessionEffects fx = note("connected");
        fx.toSend.assign(kRequest.begin(), kRequest.end());
        return fx;
    }
    SessionEffects LineReceived(std::span<const std::uint8_t> line, std::uint32_t) override {
        SessionEffects fx = note("line " + std::string(line.begin(), line.end() - 2));
        idleInARow = 0;
        idleAtQuestion = idle;
        fx.question = "Version?";
        return fx;
    }
    SessionEffects Answer(bool yes, std::uint32_t) override {
        idleAtAnswer = idle;
        return note(yes ? "answer yes" : "answer no");
    }
    SessionEffects IdlePass(std::uint32_t) override {
        ++idle;
        SessionEffects fx;
        fx.finished = ++idleInARow >= idleLimit;
        return fx;
    }
    SessionEffects Stop(std::uint32_t) override {
        SessionEffects fx = note("stop");
        fx.finished = true;
        return fx;
    }
    SessionEffects LinkLost() override {
        SessionEffects fx = note("lost");
        fx.messages.push_back({true, "The link was lost."});
        fx.finished = true;
        return fx;
    }
    SessionEffects note(std::string call) {
        calls.push_back(std::move(call));
        return {};
    }

    std::vector<std::string> calls;
    int idle = 0, idleInARow = 0, idleLimit = 1000;
    int idleAtQuestion = -1, idleAtAnswer = -1;
};

struct Collect : SessionReporter {
    void status(const QString&) override {}
    void progressRange(int) override {}
    void progressPosition(int) override {}
    void field(const QString&, const QString&) override {}
    void message(const SessionMessage& m) override { messages.push_back(m.text.toStdString()); }
    bool ask(const QString& text) override {
        questions.push_back(text.toStdString());
        if (auto hook = std::exchange(whileAsking, {}))
            hook();
        return true;
    }
    std::vector<std::string> messages, questions;
    // Runs on the session's thread while it waits for the first answer.
    std::function<void()> whileAsking;
};

struct Rig {
    Rig() { link.lan = true, link.deviceIp = kLoopback, link.waits.connectTests = 101; }
    // Runs the session on its own thread, as a page worker would.
    void start(int port) {
        link.lanPort = port;
        thread = std::thread([this] {
            SessionControl control{ring, stop, closing};
            end = RunLinkSession(link, script, control, reporter);
        });
    }
    void join() { thread.join(); }

    DeviceLink link;
    Script script;
    Collect reporter;
    TxRing ring;
    std::atomic<bool> stop{false}, closing{false};
    SessionEnd end = SessionEnd::NotOpened;
    std::thread thread;
};

int freePort() {
    LoopbackServer probe;
    return probe.port();
}

} // namespace

TEST(LinkSession, ConnectedThenLinesQuestionsAndIdlePassesUntilTheProtocolEnds) {
    LoopbackServer peer;
    Rig rig;
    rig.start(peer.port());
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.receive(kRequest.size()), kRequest);
    peer.send(kReply);
    rig.join();
    EXPECT_EQ(rig.end, SessionEnd::Ended);
    EXPECT_EQ(rig.script.calls,
              (std::vector<std::string>{"started", "connected", "line " + kReply.substr(0, 7),
                                        "answer yes"}));
    EXPECT_EQ(rig.reporter.questions, std::vector<std::string>{"Version?"});
    EXPECT_EQ(rig.script.idleAtAnswer, rig.script.idleAtQuestion) << "no idle pass while asking";
    EXPECT_EQ(rig.script.idleInARow, 1000);
    EXPECT_TRUE(rig.reporter.messages.empty());
}

TEST(LinkSession, StopFlagIsSeenInTheConnectWait) {
    Rig rig;
    rig.stop = true; // the page pressed stop before the connection came up
    const auto started = std::chrono::steady_clock::now();
    rig.start(freePort());
    rig.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_EQ(rig.end, SessionEnd::Ended);
    EXPECT_EQ(rig.script.calls, (std::vector<std::string>{"started", "stop"}));
    EXPECT_TRUE(rig.reporter.messages.empty());
    EXPECT_TRUE(rig.ring.IsEmpty());
}

TEST(LinkSession, LinksThatDoNotOpenShowTheirText) {
    {
        Rig rig;
        rig.link.waits.connectTests = 5;
        rig.start(freePort());
        rig.join();
        EXPECT_EQ(rig.end, SessionEnd::NotOpened);
        EXPECT_EQ(rig.reporter.messages, std::vector<std::string>{"Cannot conneted Device."});
    }
    {
        qputenv("KALV_PORT_COM9", "/nonexistent/tty");
        Rig rig;
        rig.link.lan = false;
        rig.link.comPort = 9;
        rig.start(0);
        rig.join();
        EXPECT_EQ(rig.end, SessionEnd::NotOpened);
        EXPECT_EQ(rig.reporter.messages, std::vector<std::string>{"Fail To Open The Serial Port."});
        EXPECT_TRUE(rig.script.calls.empty());
    }
}

TEST(LinkSession, LostLinkEndsTheSessionAtOnceWithOneMessage) {
    LoopbackServer peer;
    Rig rig;
    rig.script.idleLimit = 1 << 30; // only the lost link can end it
    rig.start(peer.port());
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.receive(kRequest.size()), kRequest);
    peer.closeOrderly();
    rig.join();
    EXPECT_EQ(rig.end, SessionEnd::Ended);
    EXPECT_EQ(rig.script.calls.back(), "lost");
    EXPECT_EQ(std::count(rig.script.calls.begin(), rig.script.calls.end(), "lost"), 1);
    EXPECT_EQ(rig.reporter.messages, std::vector<std::string>{"The link was lost."});
}

// The peer sends a second record and resets while the session waits for the
// answer to the first, so that the session's next pass finds both the record
// and the reset: the record reaches the protocol, then the loss.
TEST(LinkSession, ARecordSentJustBeforeAResetIsDeliveredBeforeTheLoss) {
    const std::string lastReply = ":01B14E\r\n";
    LoopbackServer peer;
    Rig rig;
    rig.script.idleLimit = 1 << 30; // only the lost link can end it
    std::promise<void> asking, sentAndReset;
    rig.reporter.whileAsking = [&] {
        asking.set_value();
        sentAndReset.get_future().wait();
    };
    rig.start(peer.port());
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.receive(kRequest.size()), kRequest);
    peer.send(kReply);
    asking.get_future().wait();
    peer.send(lastReply);
    peer.reset();
    sentAndReset.set_value();
    rig.join();
    EXPECT_EQ(rig.script.calls,
              (std::vector<std::string>{"started", "connected", "line " + kReply.substr(0, 7),
                                        "answer yes", "line " + lastReply.substr(0, 7),
                                        "answer yes", "lost"}));
    EXPECT_EQ(rig.reporter.messages, std::vector<std::string>{"The link was lost."});
}
