/*
 * Checks CSerialManager against a pseudo-terminal pair whose far (master) end the test drives
 * directly. SetUp points the COM7 environment mapping at the pty's program end, so Open(7, ...)
 * reaches it, and TearDown removes the mapping again. The fixture's helpers poll either the master
 * descriptor or the manager until a byte count or a deadline is reached. The tests cover byte
 * transparency, line speed, exclusive opening, reads bounded by capacity, and when a hang-up is
 * reported as a lost link.
 */
#include "download/link/serial_manager.h"
#include "tests/support/own_environment.h"
#include "tools/sim/pty_pair.h"

#include <QFile>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kalv::download;
using kalv::sim::PtyPair;

namespace {

// A pty behind COM<n> for the time of one test.
class SerialManagerTest : public ::testing::Test {
protected:
    static constexpr int kPort = 7;
    void SetUp() override {
        // portOfItsOwn is given the slave path, and its result is stored as the path that COM7
        // stands for during this test.
        qputenv("KALV_PORT_COM7", QFile::encodeName(kalv::test::portOfItsOwn(pty.slavePath())));
    }
    void TearDown() override { qunsetenv("KALV_PORT_COM7"); }

    // Everything the far end has received within the deadline, until `size` bytes.
    std::string readAtFarEnd(std::size_t size, int ms = 3000) {
        std::string got;
        QDeadlineTimer deadline(ms);
        char buf[4096];
        while (got.size() < size && !deadline.hasExpired()) {
            // A read that returns zero or fails only sleeps 200 microseconds and retries, so the
            // loop never blocks past the deadline on a stalled master.
            const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
            if (n > 0)
                got.append(buf, std::size_t(n));
            else
                QThread::usleep(200);
        }
        return got;
    }
    // Unlike the reads there is no deadline here: it retries until every byte is accepted by the
    // master.
    void writeAtFarEnd(const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(pty.masterFd(), bytes.data() + at, bytes.size() - at);
            if (n > 0)
                at += std::size_t(n);
            else
                QThread::usleep(200);
        }
    }
    // Also stops once the manager reports itself closed, so a lost link ends the loop at once
    // instead of spinning until the deadline.
    static std::string readAll(CSerialManager& serial, std::size_t size, int ms = 3000) {
        std::string got;
        QDeadlineTimer deadline(ms);
        char buf[2048];
        while (got.size() < size && !deadline.hasExpired() && serial.IsOpen()) {
            const auto n = serial.Read(buf, sizeof buf);
            got.append(buf, n);
            if (n == 0)
                QThread::usleep(200);
        }
        return got;
    }

    PtyPair pty;
};

std::string allByteValues() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += char(i);
    return s;
}

} // namespace

TEST_F(SerialManagerTest, AllByteValuesPassBothWaysOnAWorkerThreadAtBothSpeeds) {
    const std::string bytes = allByteValues();
    std::string toDevice, fromDevice;
    unsigned speedLow = 0, speedHigh = 0;
    bool opened = false, reopened = false;
    // The manager is created, used and destroyed entirely on the worker thread, and the results
    // are copied into captured locals and checked only after wait() returns.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        CSerialManager serial;
        opened = serial.Open(kPort, 57600);
        // lineSpeed reads back the speed the pty was actually set to, so the value passed to Open
        // is checked on the line itself.
        speedLow = pty.lineSpeed();
        serial.Write(bytes.data(), std::uint32_t(bytes.size()));
        toDevice = readAtFarEnd(bytes.size());
        // The speed changes by closing and opening again.
        serial.Close();
        reopened = serial.Open(kPort, 115200);
        speedHigh = pty.lineSpeed();
        writeAtFarEnd(bytes);
        fromDevice = readAll(serial, bytes.size());
    }));
    worker->start();
    // Ten seconds covers both three-second reads with margin; a hung worker fails here before any
    // captured value is read.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(reopened);
    EXPECT_EQ(speedLow, 57600u);
    EXPECT_EQ(speedHigh, 115200u);
    EXPECT_EQ(toDevice, bytes);
    EXPECT_EQ(fromDevice, bytes);
}

TEST_F(SerialManagerTest, PortInUseIsRefusedAndASecondOpenReleasesTheFirst) {
    CSerialManager first, second;
    ASSERT_TRUE(first.Open(kPort, 57600)) << first.LastError().toStdString();
    // The second object is refused while the first still holds the port, and its error text must
    // name COM7.
    EXPECT_FALSE(second.Open(kPort, 57600));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(second.LastError().contains(QLatin1String("COM7")));
    EXPECT_TRUE(first.IsOpen());
    // Opening again on the same object closes its own port first.
    EXPECT_TRUE(first.Open(kPort, 115200));
    first.Close();
    EXPECT_TRUE(second.Open(kPort, 57600));
}

TEST_F(SerialManagerTest, ReadTakesAtMostItsCapacityAndLeavesTheRest) {
    // A probe opened before the port counts the bytes waiting on the line.
    const int probe = ::open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    CSerialManager serial;
    ASSERT_TRUE(serial.Open(kPort, 115200));
    char buf[2048];
    // With nothing on the line, Read returns 0 at once instead of waiting.
    EXPECT_EQ(serial.Read(buf, sizeof buf), 0u);
    writeAtFarEnd(std::string(3000, 'z'));
    QDeadlineTimer deadline(3000);
    int waiting = 0;
    // FIONREAD on the probe reports what the kernel holds on the slave side, so the reads below
    // start only once all 3000 bytes have arrived.
    while ((::ioctl(probe, FIONREAD, &waiting) != 0 || waiting < 3000) && !deadline.hasExpired())
        QThread::usleep(200);
    ::close(probe);
    ASSERT_EQ(waiting, 3000);
    EXPECT_EQ(serial.Read(buf, 2048), 2048u);
    // 3000 bytes with a 2048-byte capacity: the first Read takes 2048, this one the remaining 3000
    // - 2048 = 952, and the next finds nothing.
    EXPECT_EQ(serial.Read(buf, 2048), 952u);
    EXPECT_EQ(serial.Read(buf, 2048), 0u);
    // Draining the line to empty is not a lost link.
    EXPECT_FALSE(serial.LinkLost());
}

TEST_F(SerialManagerTest, ClosedFarEndIsReportedAsLinkLost) {
    CSerialManager serial;
    ASSERT_TRUE(serial.Open(kPort, 57600));
    pty.hangUp();
    char buf[16];
    QDeadlineTimer deadline(3000);
    // Reading is what notices the hang-up, so the loop keeps calling Read until the manager closes
    // itself or three seconds pass.
    while (serial.IsOpen() && !deadline.hasExpired())
        serial.Read(buf, sizeof buf);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_TRUE(serial.LinkLost());
    EXPECT_TRUE(serial.IoError());
    // After the loss, Write refuses and reports zero bytes written.
    EXPECT_EQ(serial.Write("x", 1), 0u);
}

// Bytes the port took in while a write waited are still handed out by Read
// when a later write finds the line hung up; only then is the link lost.
TEST_F(SerialManagerTest, BytesTakenInBeforeAHangUpAreReadBeforeTheLoss) {
    // The record is written at the far end and must come back from Read byte for byte.
    const std::string record = ":01A80057\r\n";
    // A second handle on the program's end, opened before the exclusive open:
    // it shows what the kernel still holds for the program.
    const int watch = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watch, 0);
    auto heldByKernel = [watch] {
        int n = -1;
        return ::ioctl(watch, FIONREAD, &n) == 0 ? n : -1;
    };
    CSerialManager serial;
    ASSERT_TRUE(serial.Open(kPort, 57600));
    writeAtFarEnd(record);
    // Waited for without running events, which would let the port read it.
    QDeadlineTimer deadline(3000);
    // Polling sleeps without running an event loop, so only the kernel holds the record until the
    // Write below.
    while (heldByKernel() != int(record.size()) && !deadline.hasExpired())
        QThread::usleep(200);
    ASSERT_EQ(heldByKernel(), int(record.size()));
    ASSERT_EQ(serial.Write("a", 1), 1u);
    // The Write's wait has moved the record out of the kernel into the manager's own buffer.
    ASSERT_EQ(heldByKernel(), 0) << "the write's wait took the record in";
    pty.hangUp();
    // This Write finds the line hung up: it writes nothing and closes the port, yet the test still
    // expects the buffered record to be readable.
    EXPECT_EQ(serial.Write("b", 1), 0u);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_FALSE(serial.LinkLost()) << "not while bytes that came before are unread";
    char buf[64];
    // The constructor's length comes from Read's return value, so the comparison also checks that
    // exactly the record's bytes were handed out.
    EXPECT_EQ(std::string(buf, serial.Read(buf, sizeof buf)), record);
    EXPECT_TRUE(serial.LinkLost());
    // Once the last buffered byte has been handed out, the loss is reported and Read returns
    // nothing more.
    EXPECT_EQ(serial.Read(buf, sizeof buf), 0u);
    ::close(watch);
}

TEST_F(SerialManagerTest, ClosedOrMissingPortDoesNothing) {
    CSerialManager serial;
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(serial.Write("abc", 3), 0u);
    char buf[4];
    EXPECT_EQ(serial.Read(buf, 4), 0u);
    serial.Close();
    serial.Purge();
    // Overrides the mapping from SetUp for this test only; TearDown still removes it.
    qputenv("KALV_PORT_COM7", "/dev/nonexistent-kalv-port");
    EXPECT_FALSE(serial.Open(kPort, 57600));
    EXPECT_FALSE(serial.IsOpen());
    // The third argument selects parity; 9 is not a parity the manager accepts, so Open fails even
    // before the path is tried.
    EXPECT_FALSE(serial.Open(kPort, 57600, 9)); // no such parity
}
