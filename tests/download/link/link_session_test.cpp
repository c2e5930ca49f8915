// The link session with a scripted protocol over loopback TCP: the order of
// the protocol's calls, the stop flag in the connect wait, the failure texts
// and a lost link. Over a link of the test's own whose write fails: what the
// device sent reaches the protocol, a bounded number of reads at the most.
#include "download/link/link_session.h"

#include "download/link/link_back_ends.h"

#include "platform/com_port.h"
#include "platform/file_replacement.h"
#include "tests/support/left_lock_file.h"
#include "tests/support/loopback_server.h"
#include "tests/support/own_environment.h"
#include "tests/support/without_root.h"
#include "tools/sim/pty_pair.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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

const std::string kResult = ":01B14E\r\n"; // the reply that ends an exchange

// Sends kRequest, counts the replies, ends on kResult or a lost link.
struct Exchange : SessionProtocol {
    SessionEffects Connected(std::uint32_t) override {
        SessionEffects fx;
        fx.toSend.assign(kRequest.begin(), kRequest.end());
        return fx;
    }
    SessionEffects LineReceived(std::span<const std::uint8_t> line, std::uint32_t) override {
        ++replies;
        SessionEffects fx;
        fx.finished = std::string(line.begin(), line.end()) == kResult;
        ended = fx.finished;
        return fx;
    }
    SessionEffects IdlePass(std::uint32_t) override { return {}; }
    SessionEffects Stop(std::uint32_t) override { return {}; }
    SessionEffects LinkLost() override {
        ++losses;
        SessionEffects fx;
        fx.messages.push_back({true, "The link was lost."});
        fx.finished = true;
        return fx;
    }
    int replies = 0, losses = 0;
    bool ended = false;
};

// A link whose every write fails. The reads after the failure, which it
// counts, hand out what had arrived, one piece a read; then, while it keeps
// sending and until the test stops it, kReply again and again; then nothing.
// Reads before any write find nothing.
struct FailingWriteLink : SessionLink {
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) override {
        if (!writeFailed)
            return 0;
        ++readsAfterTheFailure;
        if (next < arrived.size())
            return handOut(arrived[next++], buffer, capacity);
        return keepsSending && !stopSending ? handOut(kReply, buffer, capacity) : 0;
    }
    bool write(const std::uint8_t*, std::uint32_t) override {
        writeFailed = true;
        return false;
    }
    bool lost() override { return writeFailed; }
    void waitReadable(int, int) override {}
    void close() override {}

    static std::uint32_t handOut(const std::string& piece, std::uint8_t* buffer,
                                 std::uint32_t capacity) {
        const auto n = std::min(std::uint32_t(piece.size()), capacity);
        std::memcpy(buffer, piece.data(), n);
        return n;
    }

    std::vector<std::string> arrived;
    std::size_t next = 0;
    bool keepsSending = false;
    std::atomic<bool> stopSending{false};
    bool writeFailed = false;
    std::size_t readsAfterTheFailure = 0;
};

// Runs the session over link on a thread of its own; false when it has not
// ended within the deadline (the link then stops sending so that it ends).
bool endsInTime(FailingWriteLink& link, Exchange& protocol, Collect& reporter) {
    TxRing ring;
    std::atomic<bool> stop{false}, closing{false};
    SessionControl control{ring, stop, closing};
    auto session = std::async(std::launch::async,
                              [&] { RunLinkSessionOver(link, protocol, control, reporter); });
    const bool ended = session.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    link.stopSending = true;
    session.wait();
    return ended;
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

// A lock file that a killed root run left, which the user cannot take over:
// the box names it below the page's text. A port that a running program
// holds shows the page's text alone.
TEST(LinkSession, ALockFileThatAnEndedProgramLeftIsNamedBelowThePagesText) {
    const kalv::sim::PtyPair pty;
    const QString port = kalv::test::portOfItsOwn(pty.slavePath());
    qputenv("KALV_PORT_COM9", QFile::encodeName(port));
    const QString lockName = kalv::portLockFileName(port);
    ASSERT_FALSE(lockName.isEmpty());
    CSerialManager holder;
    const struct {
        const char* what;
        std::function<void()> lock;
        QString box;
    } cases[] = {
        {"a run that was killed left it, which the user may not write",
         [&] { EXPECT_TRUE(kalv::test::leaveUnwritableLockFile(lockName)); },
         "Fail To Open The Serial Port.\nCOM9 (" + port + ") cannot be opened: its lock file " +
             lockName + " was left by a program that ended and cannot be taken over (" +
             kalv::systemReason(EACCES) + "); remove " + lockName + "."},
        {"a running program holds the port", [&] { EXPECT_TRUE(holder.Open(9, 57600)); },
         "Fail To Open The Serial Port."},
    };
    for (const auto& c : cases) {
        c.lock();
        EXPECT_TRUE(kalv::test::holdsWithoutRootRights([&] {
            Rig rig;
            rig.link.lan = false;
            rig.link.comPort = 9;
            rig.start(0);
            rig.join();
            const bool shown = rig.reporter.messages == std::vector{c.box.toStdString()};
            for (const std::string& box : rig.reporter.messages)
                if (!shown)
                    std::fprintf(stderr, "shown: %s\n", box.c_str());
            return rig.end == SessionEnd::NotOpened && shown;
        })) << c.what;
        holder.Close();
        QFile::remove(lockName);
    }
    qunsetenv("KALV_PORT_COM9");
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

// The end result came in before the write failed: split over two reads after
// other replies, or in the last read that the bound allows. The session reads
// it and ends without a loss.
TEST(LinkSession, AfterAFailedWriteWhatHadArrivedIsReadAndCanEndTheSession) {
    const std::vector<std::string> lastOfTheBound(kReadsAfterAFailedWrite - 1, kReply);
    std::vector<std::vector<std::string>> cases = {
        {kReply, kReply + kResult.substr(0, 4), kResult.substr(4)}, lastOfTheBound};
    cases.back().push_back(kResult);
    for (const auto& arrived : cases) {
        SCOPED_TRACE(arrived.size());
        FailingWriteLink link;
        link.arrived = arrived;
        Exchange exchange;
        Collect reporter;
        ASSERT_TRUE(endsInTime(link, exchange, reporter));
        EXPECT_TRUE(link.writeFailed);
        EXPECT_EQ(exchange.replies, int(arrived.size())); // as many lines as pieces, in both
        EXPECT_TRUE(exchange.ended);
        EXPECT_EQ(exchange.losses, 0);
        EXPECT_TRUE(reporter.messages.empty());
    }
}

// A device that never stops sending cannot hold the loss back: it comes after
// the bound of reads, whose replies reached the protocol first. The bound is
// kept small (64 reads of up to 2 KiB each) so that the loss comes soon.
TEST(LinkSession, AfterAFailedWriteALinkThatKeepsSendingIsLostAfterBoundedReads) {
    EXPECT_LE(kReadsAfterAFailedWrite, 64u);
    FailingWriteLink link;
    link.keepsSending = true;
    Exchange exchange;
    Collect reporter;
    EXPECT_TRUE(endsInTime(link, exchange, reporter))
        << "the loss waited for the link to stop sending";
    EXPECT_EQ(link.readsAfterTheFailure, kReadsAfterAFailedWrite);
    EXPECT_EQ(exchange.replies, int(kReadsAfterAFailedWrite)); // one reply a read
    EXPECT_FALSE(exchange.ended);
    EXPECT_EQ(exchange.losses, 1);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"The link was lost."});
}
