/*
 * Tests CLANManager as a TCP client, a TCP server and a datagram socket on the loopback address,
 * against plain blocking sockets (Peer) or the support LoopbackServer as the far end. The tests
 * drive the manager by polling: pumpUntil, receiveAll and receiveOne call PumpMessage or
 * WaitReadable in 10 ms steps and check a condition or ReceiveData, against a deadline. The
 * fixtures LanConnected, LanServer and LanPair get a connection or a listening socket ready in
 * SetUp, so each test starts from that state. Peer, readUpTo and inTimeWait look at the far end
 * and the kernel's socket table, not at the manager.
 */
#include "download/link/lan_manager.h"

#include "tests/support/loopback_server.h"
#include "tests/support/wait.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace kalv::download;

namespace {

using kalv::test::kLoopback;
using kalv::test::LoopbackServer;

// A port on which nothing listens: bound once, then released.
int freePort() {
    // The probe is destroyed on return, so its listener closes and the port it was given is left
    // with nothing listening.
    LoopbackServer probe;
    return probe.port();
}

// The condition is checked before each pump, so one that already holds returns true with no pump;
// otherwise each round pumps 10 ms, so the default 2000 ms allows about 200 pumps before false.
template <typename Condition>
bool pumpUntil(CLANManager& lan, Condition cond, int timeoutMs = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond(lan)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        lan.PumpMessage(10);
    }
    return true;
}

// A plain function so it can be passed as the Condition of pumpUntil.
bool connected(CLANManager& lan) {
    return lan.IsConnected();
}

// Receives (and drops) what is pending; true once the peer's close has been seen.
bool closedByPeer(CLANManager& lan) {
    SLanData ignored;
    // The packet is dropped; receiving drains the bytes that came before the close, which arrive
    // ahead of it.
    lan.ReceiveData(&ignored);
    return !lan.IsConnected();
}

// count is a byte total, not a packet count, because TCP may split or merge what was sent; on the
// 2 s deadline the partial string is returned and the caller's comparison fails on it.
std::string receiveAll(CLANManager& lan, std::size_t count) {
    std::string out;
    SLanData packet;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
        lan.WaitReadable(10);
        if (lan.ReceiveData(&packet))
            out.append(reinterpret_cast<const char*>(packet.byData), std::size_t(packet.nLength));
    }
    return out;
}

void fill(SLanData& packet, const std::string& bytes) {
    std::memcpy(packet.byData, bytes.data(), bytes.size());
    packet.nLength = int(bytes.size());
}

std::string bytesOf(const SLanData& packet) {
    return std::string(reinterpret_cast<const char*>(packet.byData), std::size_t(packet.nLength));
}

// kLoopback is a host-order value, so it and the port go through htonl and htons; port 0 lets the
// system choose one when the address is bound.
sockaddr_in loopbackAddress(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(kLoopback);
    return addr;
}

// Finds the port the system picked for a socket bound to port 0, as OpenServer and OpenUdp are
// here.
int localPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// True when a TCP socket of the loopback address and port is in TIME_WAIT.
bool inTimeWait(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first row holds the column names and is skipped.
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        // Each row starts with the slot, the local and remote address:port pairs, and the state,
        // all as hexadecimal text.
        fields >> slot >> local >> remote >> state;
        const auto colon = local.find(':');
        // The port after the colon is parsed base 16 before it is compared with the decimal port.
        if (state == "06" && colon != std::string::npos && local.substr(0, colon) == "0100007F" &&
            std::stoi(local.substr(colon + 1), nullptr, 16) == port)
            return true;
    }
    return false;
}

// What arrives on fd within timeoutMs, up to count bytes (one datagram at most
// on a datagram socket).
std::string readUpTo(int fd, std::size_t count, int timeoutMs = 2000) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[65536];
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // A 20 ms poll keeps the loop coming back to check the deadline.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Zero means the other end closed; zero or an error ends the read with what has arrived so
        // far.
        if (n <= 0)
            break;
        out.append(buf, std::size_t(n));
    }
    return out;
}

// A blocking peer socket on the loopback address: a TCP client of port, or a
// datagram socket of its own.
class Peer {
public:
    // A blocking connect completes once the kernel has accepted the connection into the listener's
    // backlog, before the manager itself accepts it.
    static Peer tcpClientOf(int port) {
        Peer peer(SOCK_STREAM);
        const sockaddr_in addr = loopbackAddress(port);
        peer.connected_ =
            ::connect(peer.fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        return peer;
    }
    // Binding to port 0 gives the socket a port of its own, which the manager reports as the
    // sender and can answer.
    static Peer datagram() {
        Peer peer(SOCK_DGRAM);
        const sockaddr_in addr = loopbackAddress(0);
        ::bind(peer.fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        return peer;
    }
    // The moved-from Peer keeps fd -1, so its destructor closes nothing; the factories return
    // Peers by value.
    Peer(Peer&& other) noexcept : fd_(std::exchange(other.fd_, -1)), connected_(other.connected_) {}
    ~Peer() { close(); }

    bool connected() const { return connected_; }
    int port() const { return localPort(fd_); }
    // MSG_NOSIGNAL makes a send to a closed connection return an error instead of raising SIGPIPE.
    void send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void sendTo(int port, const std::string& bytes) {
        const sockaddr_in addr = loopbackAddress(port);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&addr),
                 sizeof addr);
    }
    std::string receive(std::size_t count, int timeoutMs = 2000) {
        return readUpTo(fd_, count, timeoutMs);
    }
    // True once the other end has closed the connection.
    bool closedByOtherEnd(int timeoutMs = 2000) {
        pollfd p{fd_, POLLIN, 0};
        char byte;
        // recv returning 0 marks the end of the stream; pending data or a timeout give false.
        return ::poll(&p, 1, timeoutMs) > 0 && ::recv(fd_, &byte, 1, 0) == 0;
    }
    // fd_ goes to -1 so a second close, or the destructor after close, does nothing.
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Closes with a reset, as a device that aborts its socket.
    void reset() {
        // Lingering on with a zero time makes close send a reset and drop unsent data.
        linger l{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        close();
    }

private:
    explicit Peer(int type) : fd_(::socket(AF_INET, type | SOCK_CLOEXEC, 0)) {}
    int fd_ = -1;
    bool connected_ = false;
};

// Waits for one datagram (or anything) that ReceiveData reports.
bool receiveOne(CLANManager& lan, SLanData& packet) {
    // Waits and receives in 10 ms steps for up to 2 s; the first packet ends the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        lan.WaitReadable(10);
        if (lan.ReceiveData(&packet))
            return true;
    }
    return false;
}

struct LanConnected : ::testing::Test {
    // The connect is started, the listener takes it, then the manager is pumped until it reports
    // the connection as open.
    void SetUp() override {
        ASSERT_TRUE(lan.OpenClient(kLoopback, server.port()));
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(pumpUntil(lan, connected));
    }
    LoopbackServer server;
    CLANManager lan;
};

// Bytes both ways over the connection of the moment: toServer from the peer,
// then toPeer back.
void exchange(CLANManager& lan, Peer& peer, const std::string& toServer,
              const std::string& toPeer) {
    // Each direction is checked by its full byte count, so a short or split delivery fails.
    peer.send(toServer);
    EXPECT_EQ(receiveAll(lan, toServer.size()), toServer);
    SLanData packet;
    fill(packet, toPeer);
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(peer.receive(toPeer.size()), toPeer);
}

} // namespace

TEST_F(LanConnected, ExchangesBytesBothWaysWithoutNagleDelay) {
    int nodelay = 0;
    socklen_t len = sizeof nodelay;
    // The manager's socket must have TCP_NODELAY set, so small records are not held back.
    ASSERT_EQ(::getsockopt(lan.socketHandle(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &len), 0);
    EXPECT_NE(nodelay, 0);

    SLanData packet;
    fill(packet, ":0113EC\r\n");
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(server.receive(9), ":0113EC\r\n");

    // ReceiveData with nothing pending returns false and leaves the connection up.
    EXPECT_FALSE(lan.ReceiveData(&packet)) << "nothing pending yet";
    EXPECT_TRUE(lan.IsConnected());
    server.send(":01A356\r\n");
    EXPECT_EQ(receiveAll(lan, 9), ":01A356\r\n");
}

TEST_F(LanConnected, SecondOpenIsRefusedAndKeepsTheConnection) {
    EXPECT_FALSE(lan.OpenClient(kLoopback, server.port()));
    EXPECT_TRUE(lan.IsConnected());
    SLanData packet;
    fill(packet, "x");
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(server.receive(1), "x");
}

TEST_F(LanConnected, BatchesGoOutWholeAndLargeSendsAreNotCutShort) {
    SLanData packet;
    // 2047 bytes go out in one SendData and arrive whole.
    const std::string batch(2047, 'A');
    fill(packet, batch);
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(server.receive(batch.size()), batch);

    // Far more than the socket buffers hold, sent while the peer reads slowly:
    // every byte must arrive, in order.
    std::string expected;
    // The reader runs on its own thread because 400 × 4096 = 1,638,400 bytes fill the socket
    // buffers, so the sends below can only finish while the far end reads.
    std::thread reader([&] { expected = server.receive(4096 * 400, 10000); });
    std::string sent;
    for (int i = 0; i < 400; ++i) {
        std::string chunk(4096, char('a' + i % 26));
        fill(packet, chunk);
        ASSERT_TRUE(lan.SendData(&packet));
        sent += chunk;
    }
    reader.join();
    EXPECT_EQ(expected.size(), sent.size());
    // EXPECT_TRUE keeps a failure from printing both 1.6 MB strings.
    EXPECT_TRUE(expected == sent);
}

TEST_F(LanConnected, OrderlyCloseIsSeenAsLostConnection) {
    server.send("ab");
    server.closeOrderly();
    EXPECT_EQ(receiveAll(lan, 2), "ab") << "data before the close still arrives";
    SLanData packet;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (lan.IsConnected() && std::chrono::steady_clock::now() < end) {
        lan.WaitReadable(10);
        // While the connection runs down after the data, each receive returns false.
        EXPECT_FALSE(lan.ReceiveData(&packet));
    }
    EXPECT_FALSE(lan.IsConnected());
    EXPECT_TRUE(lan.IsLost());
}

TEST_F(LanConnected, ResetClosesTheSocketAndSendsFailWithoutSignal) {
    server.reset();
    SLanData packet;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (lan.IsConnected() && std::chrono::steady_clock::now() < end) {
        // The pump and the receive both run, so the reset is seen whichever call reports it.
        lan.PumpMessage(10);
        lan.ReceiveData(&packet);
    }
    EXPECT_TRUE(lan.IsLost());
    fill(packet, "late");
    // A send on a reset connection must fail, not raise SIGPIPE and end the process.
    EXPECT_FALSE(lan.SendData(&packet));
}

// A record the peer sent just before it reset the connection is still
// received after the reset was seen (by the pump, or by a send that failed),
// in client and in server mode; only then does the connection count as lost.
TEST(LanManager, WhatThePeerSentBeforeAResetIsReceivedBeforeTheLoss) {
    const std::string record = ":0113EC\r\n";
    enum class SeenBy { Pump, FailedSend };
    // Four cases: client or server mode, and the reset seen by the pump or by a failed send.
    for (const bool serverMode : {false, true}) {
        for (const SeenBy seenBy : {SeenBy::Pump, SeenBy::FailedSend}) {
            SCOPED_TRACE(std::string(serverMode ? "server" : "client") +
                         (seenBy == SeenBy::Pump ? ", pump" : ", send"));
            CLANManager lan;
            LoopbackServer listener;
            std::optional<Peer> peer;
            if (serverMode) {
                ASSERT_TRUE(lan.OpenServer(0, kLoopback));
                // In server mode the peer connects to the manager's listening port, found through
                // its socket handle.
                peer.emplace(Peer::tcpClientOf(localPort(lan.socketHandle())));
            } else {
                ASSERT_TRUE(lan.OpenClient(kLoopback, listener.port()));
                ASSERT_TRUE(listener.accept());
            }
            ASSERT_TRUE(pumpUntil(lan, connected));
            if (peer) {
                peer->send(record);
                peer->reset();
            } else {
                listener.send(record);
                listener.reset();
            }
            SLanData packet;
            if (seenBy == SeenBy::Pump) {
                ASSERT_TRUE(pumpUntil(lan, [](CLANManager& l) { return !l.IsConnected(); }));
            } else {
                fill(packet, "late");
                // SendData is retried until it fails, since sends right after the reset may still
                // succeed.
                ASSERT_TRUE(kalv::test::waitFor([&] { return !lan.SendData(&packet); }));
                EXPECT_FALSE(lan.IsConnected());
            }
            EXPECT_TRUE(lan.IsLost());
            // Exactly the one record is delivered after the loss, and then nothing, twice over.
            ASSERT_TRUE(lan.ReceiveData(&packet));
            EXPECT_EQ(bytesOf(packet), record);
            EXPECT_FALSE(lan.ReceiveData(&packet));
            EXPECT_FALSE(lan.ReceiveData(&packet));
        }
    }
}

TEST(LanManager, ConnectToSilentPortNeverConnects) {
    CLANManager lan;
    // The result is not checked because the connect may be under way or refused at once.
    lan.OpenClient(kLoopback, freePort()); // under way or refused at once
    EXPECT_FALSE(pumpUntil(lan, connected, 200));
    // A connect that never succeeded does not count as a lost connection.
    EXPECT_FALSE(lan.IsLost());
    // The pump is the worker's wait step: it takes its time also once the connect has failed.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        lan.PumpMessage(10);
    // Ten 10 ms pumps must take at least 90 ms, leaving room for timer slack.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    SLanData packet;
    fill(packet, "x");
    EXPECT_FALSE(lan.SendData(&packet));
    EXPECT_FALSE(lan.ReceiveData(&packet));
}

TEST(LanManager, ClosedObjectIsHarmless) {
    CLANManager lan;
    // A fresh object starts in server mode with no socket.
    EXPECT_EQ(lan.mode(), CLANManager::kServer) << "server mode, listening on nothing";
    SLanData packet;
    EXPECT_FALSE(lan.SendData(&packet));
    EXPECT_FALSE(lan.ReceiveData(&packet));
    // An accept notification with no listener connects nothing.
    lan.OnAccept(0);
    EXPECT_FALSE(lan.IsConnected());
    lan.CloseAll();
    lan.PumpMessage(0);
    // Every call on a closed object returns false or does nothing, including ReceiveData with a
    // null packet.
    EXPECT_FALSE(lan.WaitReadable(0));
    EXPECT_FALSE(lan.ReceiveData(nullptr));
    EXPECT_FALSE(lan.IsConnected());
}

namespace {

struct LanServer : ::testing::Test {
    void SetUp() override {
        // Port 0 lets the system choose; localPort reads back the port it chose.
        ASSERT_TRUE(lan.OpenServer(0, kLoopback));
        port = localPort(lan.socketHandle());
    }
    void TearDown() override { lan.CloseAll(); }
    CLANManager lan;
    int port = 0;
};

} // namespace

TEST_F(LanServer, AcceptsAConnectionWhenPumpedAndExchangesBytes) {
    EXPECT_EQ(lan.mode(), CLANManager::kServer);
    Peer peer = Peer::tcpClientOf(port);
    ASSERT_TRUE(peer.connected());
    EXPECT_FALSE(lan.IsConnected()) << "accepted only when the notification is pumped";
    // An accept notification carrying an error leaves the pending connection in the backlog, which
    // the next pump accepts.
    lan.OnAccept(ECONNABORTED);
    EXPECT_FALSE(lan.IsConnected()) << "an accept notification with an error accepts nothing";
    ASSERT_TRUE(pumpUntil(lan, connected));

    SLanData packet;
    EXPECT_FALSE(lan.ReceiveData(&packet)) << "nothing pending yet";
    peer.send(":0113EC\r\n");
    EXPECT_EQ(receiveAll(lan, 9), ":0113EC\r\n");
    fill(packet, ":01A356\r\n");
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(peer.receive(9), ":01A356\r\n");
}

TEST_F(LanServer, ASecondConnectionWaitsInTheBacklogUntilTheFirstEnds) {
    Peer first = Peer::tcpClientOf(port);
    ASSERT_TRUE(pumpUntil(lan, connected));
    Peer second = Peer::tcpClientOf(port);
    // The kernel completes this connect in the listener's backlog while the manager still serves
    // the first one.
    ASSERT_TRUE(second.connected()) << "taken into the backlog";
    second.send("two");
    // Ten pumps give the manager a chance to take the second connection if it would.
    for (int i = 0; i < 10; ++i)
        lan.PumpMessage(10);

    first.send("one");
    EXPECT_EQ(receiveAll(lan, 3), "one") << "still the first connection";
    SLanData packet;
    fill(packet, "back");
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(first.receive(4), "back");
    // In 100 ms nothing reaches the second peer, so answers go only to the first.
    EXPECT_EQ(second.receive(1, 100), "");

    first.close();
    // The first connection must be seen as closed before the one in the backlog is accepted;
    // "two", sent before that accept, is still delivered.
    ASSERT_TRUE(pumpUntil(lan, closedByPeer));
    ASSERT_TRUE(pumpUntil(lan, connected)) << "the waiting connection is accepted";
    EXPECT_EQ(receiveAll(lan, 3), "two");
    fill(packet, "hello");
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(second.receive(5), "hello");
}

TEST_F(LanServer, AConnectionAcceptedAfterALostOneIsNotLost) {
    {
        // The scope closes the first peer's socket before the second connection is made.
        Peer first = Peer::tcpClientOf(port);
        ASSERT_TRUE(pumpUntil(lan, connected));
        first.close();
        ASSERT_TRUE(pumpUntil(lan, closedByPeer));
        ASSERT_TRUE(lan.IsLost());
    }
    Peer second = Peer::tcpClientOf(port);
    ASSERT_TRUE(pumpUntil(lan, connected));
    EXPECT_FALSE(lan.IsLost());
    exchange(lan, second, "up", "down");

    second.close();
    ASSERT_TRUE(pumpUntil(lan, closedByPeer));
    EXPECT_TRUE(lan.IsLost()) << "the end of this connection is seen as well";
}

TEST_F(LanServer, ListensOnItsPortAgainAtOnceAfterClosingAServedConnection) {
    Peer peer = Peer::tcpClientOf(port);
    ASSERT_TRUE(pumpUntil(lan, connected));
    exchange(lan, peer, "in", "out");

    // The server closes first, so its end of the connection stays in TIME_WAIT.
    lan.CloseAll();
    ASSERT_TRUE(peer.closedByOtherEnd());
    peer.close();
    ASSERT_TRUE(kalv::test::waitFor([this] { return inTimeWait(port); }));

    // Binding the same port again must succeed although the old connection is still in TIME_WAIT.
    ASSERT_TRUE(lan.OpenServer(port, kLoopback));
    Peer next = Peer::tcpClientOf(port);
    ASSERT_TRUE(next.connected());
    ASSERT_TRUE(pumpUntil(lan, connected));
    next.send("again");
    EXPECT_EQ(receiveAll(lan, 5), "again");
}

TEST(LanManager, AnOpenOnAPortThatIsStillHeldIsRefused) {
    const struct {
        const char* name;
        // Both opens share the signature (port, address), so one pointer to member covers them.
        bool (CLANManager::*open)(int, std::uint32_t);
    } opens[] = {
        {"OpenServer", &CLANManager::OpenServer},
        {"OpenUdp", &CLANManager::OpenUdp},
    };
    for (const auto& o : opens) {
        SCOPED_TRACE(o.name);
        CLANManager holder;
        ASSERT_TRUE((holder.*o.open)(0, kLoopback));
        const int port = localPort(holder.socketHandle());
        CLANManager second;
        EXPECT_FALSE((second.*o.open)(port, kLoopback));
        // A refused open leaves the object without a socket.
        EXPECT_EQ(second.socketHandle(), -1);
    }
}

TEST_F(LanServer, CloseAllEndsTheConnectionAndTheListening) {
    Peer peer = Peer::tcpClientOf(port);
    ASSERT_TRUE(pumpUntil(lan, connected));
    lan.CloseAll();
    EXPECT_FALSE(lan.IsConnected());
    EXPECT_TRUE(peer.closedByOtherEnd());
    // Connecting to the port after CloseAll is refused.
    EXPECT_FALSE(Peer::tcpClientOf(port).connected()) << "nothing listens any more";
    SLanData packet;
    fill(packet, "x");
    EXPECT_FALSE(lan.SendData(&packet));
}

namespace {

// A server object and a client object connected to each other.
struct LanPair : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(server.OpenServer(0, kLoopback));
        ASSERT_TRUE(client.OpenClient(kLoopback, localPort(server.socketHandle())));
        // pumpUntil pumps only the server, so the condition pumps the client too; both must report
        // the connection.
        ASSERT_TRUE(pumpUntil(server, [&](CLANManager&) {
            client.PumpMessage(1);
            return server.IsConnected() && client.IsConnected();
        }));
    }
    void TearDown() override {
        client.CloseAll();
        server.CloseAll();
    }
    CLANManager server;
    CLANManager client;
};

} // namespace

TEST_F(LanPair, EveryOpenIsRefusedWhileConnectedAndKeepsTheConnection) {
    // A port with nothing listening gives OpenClient a target while already connected.
    const int silentPort = freePort();
    const struct {
        const char* name;
        std::function<bool(CLANManager&)> open;
    } opens[] = {
        {"OpenClient", [&](CLANManager& l) { return l.OpenClient(kLoopback, silentPort); }},
        {"OpenServer", [](CLANManager& l) { return l.OpenServer(0, kLoopback); }},
        {"OpenUdp", [](CLANManager& l) { return l.OpenUdp(0, kLoopback); }},
    };
    for (CLANManager* lan : {&server, &client}) {
        const auto mode = lan->mode();
        for (const auto& o : opens) {
            SCOPED_TRACE(std::string(o.name) +
                         (lan == &server ? " on the server" : " on the client"));
            // Each refused open leaves the connection and the mode unchanged.
            EXPECT_FALSE(o.open(*lan));
            EXPECT_TRUE(lan->IsConnected());
            EXPECT_EQ(lan->mode(), mode);
        }
    }
    EXPECT_EQ(server.mode(), CLANManager::kServer);
    EXPECT_EQ(client.mode(), CLANManager::kClient);

    SLanData packet;
    fill(packet, "up");
    EXPECT_TRUE(client.SendData(&packet));
    EXPECT_EQ(receiveAll(server, 2), "up");
    fill(packet, "down");
    EXPECT_TRUE(server.SendData(&packet));
    EXPECT_EQ(receiveAll(client, 4), "down");
}

TEST(LanDatagram, ReceivesWithItsSenderAndAnswersIt) {
    CLANManager lan;
    ASSERT_TRUE(lan.OpenUdp(0, kLoopback));
    EXPECT_EQ(lan.mode(), CLANManager::kDatagram);
    EXPECT_FALSE(lan.IsConnected());
    Peer peer = Peer::datagram();
    SLanData packet;
    EXPECT_FALSE(lan.ReceiveData(&packet)) << "nothing pending yet";

    peer.sendTo(localPort(lan.socketHandle()), "ping");
    ASSERT_TRUE(receiveOne(lan, packet));
    EXPECT_EQ(bytesOf(packet), "ping");
    // The packet names its sender's address and port, and SendData on it answers that sender.
    EXPECT_EQ(packet.dwAddress, kLoopback);
    EXPECT_EQ(packet.wPort, peer.port());

    fill(packet, "pong"); // the answer goes back to the sender the packet names
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(peer.receive(4), "pong");

    lan.CloseAll();
    EXPECT_FALSE(lan.SendData(&packet));
    EXPECT_FALSE(lan.ReceiveData(&packet));
}

TEST(LanDatagram, LengthsBeyondTheBufferAreCutToIt) {
    CLANManager lan;
    ASSERT_TRUE(lan.OpenUdp(0, kLoopback));
    Peer peer = Peer::datagram();
    std::string big(5000, 'a');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 26);
    peer.sendTo(localPort(lan.socketHandle()), big);
    peer.sendTo(localPort(lan.socketHandle()), "next");

    SLanData packet;
    ASSERT_TRUE(receiveOne(lan, packet));
    // The 5000-byte datagram is cut to the 4096-byte buffer.
    EXPECT_EQ(packet.nLength, 4096);
    EXPECT_TRUE(bytesOf(packet) == big.substr(0, 4096));
    ASSERT_TRUE(receiveOne(lan, packet)) << "the rest of the long datagram is dropped";
    EXPECT_EQ(bytesOf(packet), "next");

    // A length beyond the buffer is cut to 4096 on sending too.
    packet.nLength = 5000; // back to the sender of "next"
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(peer.receive(4096).size(), 4096u) << "one datagram of the whole buffer";
    // A negative length sends nothing and still returns true.
    packet.nLength = -1;
    EXPECT_TRUE(lan.SendData(&packet)) << "nothing to send";
}
