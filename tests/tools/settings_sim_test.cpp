// The settings simulator by itself: raw requests over a pseudo-terminal and
// loopback TCP, answered from its configuration record.
#include "tools/sim/settings_config.h"
#include "tools/sim/settings_sim.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>

#include "tests/support/sim_link.h"
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace kalv::sim;

namespace {

// The program's end of the link, as a plain file descriptor.
struct Client {
    // Opens the pseudo-terminal without making it the controlling terminal, or connects to the
    // simulator's loopback port, depending on the link.
    explicit Client(const SettingsSimulator& sim, SimLink link) {
        if (link == SimLink::Pty) {
            fd = ::open(sim.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            termios t{};
            tcgetattr(fd, &t);
            // Raw mode stops the terminal line discipline from echoing or translating the CR and
            // LF that end each record.
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
        } else {
            fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(std::uint16_t(sim.tcpPort()));
            ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
    }
    ~Client() { ::close(fd); }
    void send(const Bytes& payload) {
        // Sends the payload as one colon record, with its checksum and CRLF.
        const std::string r = encodeColonRecord(payload);
        ASSERT_EQ(::write(fd, r.data(), r.size()), ssize_t(r.size()));
    }
    // The payloads of the reply lines that arrive within the time.
    std::vector<Bytes> replies(std::size_t count, int ms = 2000) {
        // Each call starts a new parser, so part of a line left over from an earlier call is not
        // carried into this one.
        ColonLineParser parser;
        std::vector<Bytes> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Stops once count replies have arrived or the time is up. The 20 ms poll keeps the
        // deadline checked while nothing comes.
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buffer[1024];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read of 0 or an error means the other end closed the link, so waiting longer would
            // gain nothing.
            if (n <= 0)
                break;
            for (Bytes& b : parser.feed(std::string(buffer, std::size_t(n))))
                got.push_back(b);
        }
        return got;
    }
    int fd = -1;
};

class SettingsSim : public ::testing::TestWithParam<SimLink> {};

TEST_P(SettingsSim, AnswersVersionReadAndWriteFromItsRecord) {
    ConfigDevice device({{1, 2, 0, 0}, defaultConfigRecord(), false});
    SettingsSimulator sim(GetParam()); // after the device: its thread stops first
    device.install(sim);
    sim.start();
    Client client(sim, GetParam());
    // 0x20 asks for the version, which is answered 0xB0 with the four version bytes.
    client.send({0x01, 0x20});
    auto got = client.replies(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Bytes{0x01, 0xB0, 1, 2, 0, 0}));

    Bytes record = defaultConfigRecord();
    // Changing the last byte lets the read that follows show that the write was taken.
    record.back() = 0x07;
    // Write request 0x23 with a two-byte length, high byte 0, then the record.
    Bytes write{0x01, 0x23, 0, std::uint8_t(record.size())};
    write.reserve(write.size() + record.size());
    write.insert(write.end(), record.begin(), record.end());
    client.send(write);
    // Both requests are sent before any reply is read, and the replies come back in the order they
    // were asked.
    client.send({0x01, 0x22});
    got = client.replies(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Bytes{0x01, 0xB3}));
    // The read reply has four header bytes, with the record length in byte 3, and then the record.
    EXPECT_EQ(Bytes(got[1].begin() + 4, got[1].end()), record);
    EXPECT_EQ(got[1][3], record.size());
    EXPECT_EQ(device.writes(), 1);
    // Three requests were logged: version, write and read.
    EXPECT_EQ(sim.requests().size(), 3u);
}

TEST_P(SettingsSim, TruncatedReadAndSilence) {
    ConfigDevice device({{1, 0, 0, 0}, defaultConfigRecord(), true});
    SettingsSimulator sim(GetParam());
    device.install(sim);
    sim.start();
    Client client(sim, GetParam());
    client.send({0x01, 0x22});
    const auto got = client.replies(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][3], defaultConfigRecord().size());
    // The length byte still gives the full record, but 20 bytes are missing from the data.
    EXPECT_EQ(got[0].size(), 4 + defaultConfigRecord().size() - 20);

    ConfigDevice other;
    // A second simulator set up to stay silent.
    SettingsSimulator quiet(GetParam(), {0, true});
    other.install(quiet);
    quiet.start();
    Client asker(quiet, GetParam());
    asker.send({0x01, 0x20});
    // The request did arrive, so the empty reply below comes from silence and not from a lost
    // request.
    EXPECT_TRUE(quiet.waitForRequests(1, std::chrono::milliseconds(2000)));
    EXPECT_TRUE(asker.replies(1, 200).empty());
}

// Runs each test over both the pseudo-terminal and TCP, with test names taken from simLinkName.
INSTANTIATE_TEST_SUITE_P(Links, SettingsSim, ::testing::Values(SimLink::Pty, SimLink::Tcp),
                         kalv::test::simLinkName);

TEST(SettingsSimTcp, TakesOneConnectionAfterAnother) {
    ConfigDevice device;
    SettingsSimulator sim(SimLink::Tcp);
    device.install(sim);
    sim.start();
    for (int i = 0; i < 2; ++i) {
        // Each client is closed at the end of its iteration, so the second connection is made only
        // after the first one has gone.
        Client client(sim, SimLink::Tcp);
        client.send({0x01, 0x20});
        EXPECT_EQ(client.replies(1).size(), 1u) << "connection " << i;
    }
    EXPECT_EQ(sim.connections(), 2);
}

} // namespace
