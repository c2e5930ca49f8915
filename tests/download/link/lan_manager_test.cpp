#include "download/link/lan_manager.h"

#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kalv::download;

namespace {

using kalv::test::kLoopback;
using kalv::test::LoopbackServer;

// A port on which nothing listens: bound once, then released.
int freePort() {
    LoopbackServer probe;
    return probe.port();
}

bool pumpUntil(CLANManager& lan, bool (*cond)(CLANManager&), int timeoutMs = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond(lan)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        lan.PumpMessage(10);
    }
    return true;
}

bool connected(CLANManager& lan) {
    return lan.IsConnected();
}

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

struct LanConnected : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(lan.OpenClient(kLoopback, server.port()));
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(pumpUntil(lan, connected));
    }
    LoopbackServer server;
    CLANManager lan;
};

} // namespace

TEST_F(LanConnected, ExchangesBytesBothWaysWithoutNagleDelay) {
    int nodelay = 0;
    socklen_t len = sizeof nodelay;
    ASSERT_EQ(::getsockopt(lan.socketHandle(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &len), 0);
    EXPECT_NE(nodelay, 0);

    SLanData packet;
    fill(packet, ":0113EC\r\n");
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(server.receive(9), ":0113EC\r\n");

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
    const std::string batch(2047, 'A');
    fill(packet, batch);
    EXPECT_TRUE(lan.SendData(&packet));
    EXPECT_EQ(server.receive(batch.size()), batch);

    // Far more than the socket buffers hold, sent while the peer reads slowly:
    // every byte must arrive, in order.
    std::string expected;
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
        lan.PumpMessage(10);
        lan.ReceiveData(&packet);
    }
    EXPECT_TRUE(lan.IsLost());
    fill(packet, "late");
    // A send on a reset connection must fail, not raise SIGPIPE and end the process.
    EXPECT_FALSE(lan.SendData(&packet));
}

TEST(LanManager, ConnectToSilentPortNeverConnects) {
    CLANManager lan;
    lan.OpenClient(kLoopback, freePort()); // under way or refused at once
    EXPECT_FALSE(pumpUntil(lan, connected, 200));
    EXPECT_FALSE(lan.IsLost());
    // The pump is the worker's wait step: it takes its time also once the connect has failed.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        lan.PumpMessage(10);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    SLanData packet;
    fill(packet, "x");
    EXPECT_FALSE(lan.SendData(&packet));
    EXPECT_FALSE(lan.ReceiveData(&packet));
}

TEST(LanManager, ClosedObjectIsHarmless) {
    CLANManager lan;
    lan.CloseAll();
    lan.PumpMessage(0);
    EXPECT_FALSE(lan.WaitReadable(0));
    EXPECT_FALSE(lan.ReceiveData(nullptr));
    EXPECT_FALSE(lan.IsConnected());
}
