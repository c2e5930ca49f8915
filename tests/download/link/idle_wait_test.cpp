// The idle wait of a session on both links, the serial port on a
// pseudo-terminal and the TCP client on loopback: what ends it at once (bytes
// the link holds already, input, the page's wake-up), that a chunk of several
// records is handled without waiting for more, that the page's stop and close
// end a long wait, and how long the session lets the wait last.
#include "download/link/link_back_ends.h"
#include "download/link/link_session.h"
#include "download/link/page_worker.h"
#include "download/link/wake_signal.h"

#include "tests/support/loopback_server.h"
#include "tests/support/own_environment.h"
#include "tests/support/sim_link.h"
#include "tools/sim/pty_pair.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kalv::download;
using kalv::sim::SimLink;
using kalv::test::kLoopback;
using kalv::test::LoopbackServer;

namespace {

constexpr int kCom = 6;
// Long enough that a wait which is not ended early outlasts every deadline.
constexpr int kLongWaitMs = 20000;
constexpr auto kDeadline = std::chrono::seconds(10);

const std::string kThreeRecords = ":0104020011EA\r\n:0104020012E9\r\n:0104020013E8\r\n";

// The device's end of either link.
struct FarEnd {
    explicit FarEnd(SimLink kind) : kind(kind) {
        if (kind == SimLink::Pty) {
            pty.emplace();
            qputenv("KALV_PORT_COM6",
                    QFile::encodeName(kalv::test::portOfItsOwn(pty->slavePath())));
        } else {
            server.emplace();
        }
    }
    ~FarEnd() { qunsetenv("KALV_PORT_COM6"); }
    void send(const std::string& bytes) {
        if (server) {
            server->send(bytes);
            return;
        }
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(pty->masterFd(), bytes.data() + at, bytes.size() - at);
            if (n > 0)
                at += std::size_t(n);
            else
                ::poll(nullptr, 0, 1);
        }
    }
    // The session's link to this end.
    DeviceLink deviceLink() const {
        DeviceLink link;
        link.lan = kind == SimLink::Tcp;
        link.comPort = kCom;
        link.deviceIp = kLoopback;
        link.lanPort = server ? server->port() : 0;
        return link;
    }
    // An open link of the test's own to this end.
    SessionLink* openLink() {
        if (pty) {
            serial.emplace();
            return serial->open(kCom, 57600) ? &*serial : nullptr;
        }
        lan.emplace();
        if (!lan->LAN.OpenClient(kLoopback, server->port()) || !server->accept(10000))
            return nullptr;
        for (int tries = 0; tries < 1000 && !lan->LAN.IsConnected(); ++tries)
            lan->LAN.PumpMessage(10);
        return lan->LAN.IsConnected() ? &*lan : nullptr;
    }

    SimLink kind;
    std::optional<kalv::sim::PtyPair> pty;
    std::optional<LoopbackServer> server;
    std::optional<SerialSessionLink> serial;
    std::optional<LanSessionLink> lan;
};

// True when the wait returned within the deadline.
bool endsInTime(SessionLink& link, int wakeFd) {
    auto wait = std::async(std::launch::async, [&] { link.waitReadable(kLongWaitMs, wakeFd); });
    return wait.wait_for(kDeadline) == std::future_status::ready;
}

// The first bytes that arrive, at most capacity.
std::string firstRead(SessionLink& link, std::uint32_t capacity) {
    std::uint8_t buffer[2048];
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
        if (const auto n = link.read(buffer, capacity))
            return std::string(buffer, buffer + n);
        link.waitReadable(10, -1);
    }
    return {};
}

bool wakePending(const WakeSignal& wake) {
    pollfd p{wake.fd(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

class IdleWait : public ::testing::TestWithParam<SimLink> {};

// The port (or the last receive) took in the three records at once; the first
// read hands out a part. The rest is not on the descriptor any more: the wait
// ends at once and the next read takes it.
TEST_P(IdleWait, BytesTheLinkHoldsEndTheWaitAndAreReadWithoutIt) {
    FarEnd device(GetParam());
    SessionLink* link = device.openLink();
    ASSERT_NE(link, nullptr);
    device.send(kThreeRecords);
    const std::string first = firstRead(*link, 10);
    ASSERT_EQ(first, kThreeRecords.substr(0, 10));
    std::uint8_t buffer[2048];
    const auto next = link->read(buffer, 10);
    EXPECT_EQ(std::string(buffer, buffer + next), kThreeRecords.substr(10, 10));
    EXPECT_TRUE(endsInTime(*link, -1));
    const auto rest = link->read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, buffer + rest), kThreeRecords.substr(20));
}

TEST_P(IdleWait, InputAndTheWakeUpEndTheWaitWhichTakesTheWakeUp) {
    FarEnd device(GetParam());
    SessionLink* link = device.openLink();
    ASSERT_NE(link, nullptr);
    WakeSignal wake;
    ASSERT_GE(wake.fd(), 0);

    wake.wake();
    EXPECT_TRUE(endsInTime(*link, wake.fd()));
    EXPECT_FALSE(wakePending(wake)) << "the next wait would end at once";

    device.send(kThreeRecords);
    EXPECT_TRUE(endsInTime(*link, wake.fd()));
    EXPECT_EQ(firstRead(*link, 2048).substr(0, 15), kThreeRecords.substr(0, 15));
}

// Ends after its third line; between lines it would wait for as long as a
// wait can last.
struct ThreeLines : SessionProtocol {
    SessionEffects Connected(std::uint32_t) override {
        connected = true;
        return {};
    }
    SessionEffects LineReceived(std::span<const std::uint8_t>, std::uint32_t) override {
        SessionEffects fx;
        fx.finished = ++lines == 3;
        return fx;
    }
    SessionEffects IdlePass(std::uint32_t) override { return {}; }
    std::uint32_t IdleWaitMs(std::uint32_t) const override { return kLongWaitMs; }
    SessionEffects Stop(std::uint32_t) override {
        SessionEffects fx;
        fx.finished = stopped = true;
        return fx;
    }
    SessionEffects LinkLost() override {
        SessionEffects fx;
        fx.finished = true;
        return fx;
    }
    std::atomic<bool> connected{false};
    std::atomic<int> lines{0};
    bool stopped = false;
};

// A page worker running ThreeLines over the far end's link.
struct WorkerSession {
    explicit WorkerSession(FarEnd& device) {
        worker.start([this, link = device.deviceLink()](PageWorker& w) {
            SessionControl control = w.control();
            return int(RunLinkSession(link, protocol, control, w));
        });
        if (device.server)
            accepted = device.server->accept(10000);
    }
    ~WorkerSession() {
        worker.endSession();
        worker.join();
    }
    bool connected() {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        while (!protocol.connected && worker.isRunning() && std::chrono::steady_clock::now() < end)
            ::poll(nullptr, 0, 5);
        return accepted && protocol.connected;
    }
    bool endsInTime() { return worker.join(int(std::chrono::milliseconds(kDeadline).count())); }

    ThreeLines protocol;
    PageWorker worker;
    bool accepted = true;
};

// More than one read's worth (the session reads 2048 bytes at a time) in one
// chunk of three records: all three are handled without a wait between.
TEST_P(IdleWait, AChunkOfSeveralRecordsIsHandledWithoutWaitingForMore) {
    FarEnd device(GetParam());
    WorkerSession session(device);
    ASSERT_TRUE(session.connected());
    const std::string record = ":" + std::string(1000, 'A') + "\r\n";
    device.send(record + record + record);
    EXPECT_TRUE(session.endsInTime());
    EXPECT_EQ(session.protocol.lines, 3);
}

TEST_P(IdleWait, ThePagesStopAndCloseEndALongWait) {
    const std::vector<std::pair<const char*, std::function<void(PageWorker&)>>> acts = {
        {"stop", [](PageWorker& w) { w.requestStop(); }},
        {"close", [](PageWorker& w) { w.endSession(); }},
    };
    for (const auto& [name, act] : acts) {
        SCOPED_TRACE(name);
        FarEnd device(GetParam());
        WorkerSession session(device);
        ASSERT_TRUE(session.connected());
        act(session.worker);
        EXPECT_TRUE(session.endsInTime());
    }
}

INSTANTIATE_TEST_SUITE_P(Links, IdleWait, ::testing::Values(SimLink::Pty, SimLink::Tcp),
                         kalv::test::simLinkName);

// A link that records the waits asked of it; its reads find nothing.
struct RecordingLink : SessionLink {
    std::uint32_t read(std::uint8_t*, std::uint32_t) override { return 0; }
    bool write(const std::uint8_t*, std::uint32_t) override { return true; }
    bool lost() override { return false; }
    void waitReadable(int timeoutMs, int wakeFd) override {
        waits.push_back(timeoutMs);
        wakeFds.push_back(wakeFd);
    }
    void close() override {}
    std::vector<int> waits, wakeFds;
};

// Asks for waits of waitMs; ends on its second idle pass.
struct TwoIdlePasses : SessionProtocol {
    explicit TwoIdlePasses(std::uint32_t waitMs) : waitMs(waitMs) {}
    SessionEffects Connected(std::uint32_t) override { return {}; }
    SessionEffects LineReceived(std::span<const std::uint8_t>, std::uint32_t) override {
        return {};
    }
    SessionEffects IdlePass(std::uint32_t) override {
        SessionEffects fx;
        fx.finished = ++passes == 2;
        return fx;
    }
    std::uint32_t IdleWaitMs(std::uint32_t) const override { return waitMs; }
    SessionEffects Stop(std::uint32_t) override { return {}; }
    SessionEffects LinkLost() override { return {}; }
    std::uint32_t waitMs;
    int passes = 0;
};

struct Quiet : SessionReporter {
    void status(const QString&) override {}
    void progressRange(int) override {}
    void progressPosition(int) override {}
    void field(const QString&, const QString&) override {}
    void message(const SessionMessage&) override {}
    bool ask(const QString&) override { return false; }
};

TEST(IdleWaitLength, IsTheProtocolsOnlyWithAWakeUpAndAtLeastOneMillisecond) {
    WakeSignal wake;
    ASSERT_GE(wake.fd(), 0);
    struct Case {
        const char* name;
        const WakeSignal* wake;
        std::uint32_t protocolMs;
        int waitMs;
        int wakeFd;
    };
    const Case cases[] = {
        {"no wake-up: nothing would end a longer wait", nullptr, 5000, 1, -1},
        {"the protocol's wait", &wake, 5000, 5000, wake.fd()},
        {"never less than the pass's 1 ms", &wake, 0, 1, wake.fd()},
        {"the longest a wait can be", &wake, UINT32_MAX, INT_MAX, wake.fd()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingLink link;
        TwoIdlePasses protocol(c.protocolMs);
        TxRing ring;
        std::atomic<bool> stop{false}, closing{false};
        SessionControl control{ring, stop, closing, c.wake};
        Quiet reporter;
        RunLinkSessionOver(link, protocol, control, reporter);
        EXPECT_EQ(link.waits, std::vector<int>{c.waitMs});
        EXPECT_EQ(link.wakeFds, std::vector<int>{c.wakeFd});
    }
}

} // namespace
