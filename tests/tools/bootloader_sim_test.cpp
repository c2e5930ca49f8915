// The simulated boot-loader itself: it must refuse what a real one could not
// hear, or the end-to-end tests would prove nothing about the speed switch.
#include "tools/sim/bootloader_cli.h"
#include "tools/sim/bootloader_sim.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace kalv::sim;

namespace {

// The program's end of the pty, opened raw at a given speed.
struct ProgramEnd {
    explicit ProgramEnd(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~ProgramEnd() { ::close(fd); }
    void setSpeed(speed_t speed) {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(fd, TCSANOW, &t);
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Everything that arrives within the time.
    std::string receive(int ms) {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buf[512];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    out.append(buf, std::size_t(n));
            }
        }
        return out;
    }
    int fd;
};

} // namespace

TEST(BootloaderSim, BootLoaderHearsOnlyAt115200) {
    BootloaderOptions o;
    o.statusPeriodMs = 0;
    BootloaderSimulator sim(SimLink::Pty, o);
    sim.start();
    ProgramEnd program(sim.devicePath());
    program.setSpeed(B57600);
    program.send(encodeFrame('P', "QMRB"));
    EXPECT_EQ(program.receive(200), encodeFrame('P', "1"));
    EXPECT_EQ(sim.report().enterFrameSpeed, 57600u);

    // Still at 57600: the boot-loader does not hear the record.
    program.send(encodeColonRecord({0x01, 0x13}));
    EXPECT_EQ(program.receive(200), "");
    EXPECT_EQ(sim.report().wrongSpeedRecords, 1);

    program.setSpeed(B115200);
    program.send(encodeColonRecord({0x01, 0x13}));
    EXPECT_EQ(program.receive(200), encodeColonRecord({0x01, 0xA3, 0, 0, 0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(sim.report().infoRequests, 1);
}

// --stored takes the length in decimal (hex after 0x) and the CRC in hex, as
// the download tool shows it.
TEST(BootloaderSim, StoredFirmwareTakesItsLengthInDecimalAndItsCrcInHex) {
    const struct {
        const char* arg;
        bool taken;
        std::uint32_t length;
        std::uint16_t crc;
    } cases[] = {
        {"100:ABCD", true, 100, 0xABCD},  {"100:0xabcd", true, 100, 0xABCD},
        {"0x200:10", true, 512, 0x10},    {"100:FFFF", true, 100, 0xFFFF},
        {"100:10000", false, 0, 0xFFFF},  {"100:ABCDZ", false, 0, 0xFFFF},
        {"100:", false, 0, 0xFFFF},       {"100:-1", false, 0, 0xFFFF},
        {"ten:ABCD", false, 0, 0xFFFF},   {"100", false, 0, 0xFFFF},
        {"0100:ABCD", true, 100, 0xABCD}, {"08:1", true, 8, 0x1},
        {"0064:1", true, 64, 0x1},        {"100x:1", false, 0, 0xFFFF},
        {"0x:1", false, 0, 0xFFFF},       {"+100:1", false, 0, 0xFFFF},
        {" 100:1", false, 0, 0xFFFF},     {"4294967296:1", false, 0, 0xFFFF},
    };
    for (const auto& c : cases) {
        BootloaderOptions o;
        EXPECT_EQ(parseStored(c.arg, o), c.taken) << c.arg;
        EXPECT_EQ(o.storedLength, c.length) << c.arg;
        EXPECT_EQ(o.storedCrc, c.crc) << c.arg;
    }
}
