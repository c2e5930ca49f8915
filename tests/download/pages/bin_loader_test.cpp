/*
 * Tests LoadBinImage and BinLoadText against files written into a temporary directory. A
 * successful load copies the file into the image buffer from offset zero, pads the size up to a
 * multiple of eight with 0xFF, and stores a CRC-16/MODBUS over the padded bytes, which a separate
 * bit-by-bit routine computes for comparison. A refused file returns its code and leaves the image
 * exactly as a previous good load left it. A bound Unix-domain socket stands in for a path that
 * exists but cannot be opened as a file.
 */
#include "download/pages/bin_loader.h"

#include "tests/support/bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace kalv::download;

namespace {

// CRC-16/MODBUS bit by bit, apart from the loader's table.
std::uint16_t referenceCrc(const std::vector<std::uint8_t>& data) {
    // Initial value 0xFFFF and the reflected polynomial 0xA001 give CRC-16/MODBUS; for empty input
    // no byte is processed, so the result is 0xFFFF.
    std::uint16_t reg = 0xFFFF;
    for (const std::uint8_t byte : data) {
        reg ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? std::uint16_t((reg >> 1) ^ 0xA001) : std::uint16_t(reg >> 1);
    }
    return reg;
}

QString writeFile(const QTemporaryDir& dir, const char* name,
                  const std::vector<std::uint8_t>& data) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    // If the file cannot be created the path is still returned, and the load under test then
    // reports the failure.
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char*>(data.data()), qint64(data.size()));
    return path;
}

// A Unix-domain socket in dir: it exists, but open() refuses it, also for root.
struct SocketFile {
    explicit SocketFile(const QString& path) : path_(QFile::encodeName(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // bind is attempted only if the encoded path fits in sun_path with room left for its
        // terminating zero; otherwise bound_ stays false and the test stops at its assertion.
        if (fd_ >= 0 && std::size_t(path_.size()) < sizeof address.sun_path) {
            std::memcpy(address.sun_path, path_.constData(), std::size_t(path_.size()));
            bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
    }
    ~SocketFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool bound() const { return bound_; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool bound_ = false;
};

} // namespace

TEST(BinLoader, LoadsTheFileFromByteZeroPaddedWithFFToEightBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        std::size_t length;
        std::uint32_t size;
    };
    // Sizes are rounded up to a multiple of eight: 1 becomes 8, 4660 becomes 4664 (582 * 8 + 4
    // rounded up), and 0, 0x7FFFF + 1 and the full buffer size need no rounding beyond that.
    for (const Case c : {Case{0, 0}, Case{1, 8}, Case{4660, 4664}, Case{0x7FFFF, 0x80000},
                         Case{kImageBufferSize, kImageBufferSize}}) {
        SCOPED_TRACE(c.length);
        // Seeding with the length makes each case's content fixed from run to run.
        const auto data = kalv::test::randomBytes(c.length, unsigned(c.length));
        FirmwareImage image;
        image.dwImageBase = 0x10000;
        ASSERT_EQ(LoadBinImage(writeFile(dir, "fw.bin", data), image), BinLoadOk);
        // The load leaves the image base as the caller set it.
        EXPECT_EQ(image.dwImageBase, 0x10000u);
        EXPECT_EQ(image.dwImageSize, c.size);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), image.ImageBuffer.begin()));
        // Every byte past the file's data, not only the padding up to the reported size, must be
        // 0xFF.
        EXPECT_TRUE(std::all_of(image.ImageBuffer.begin() + long(c.length), image.ImageBuffer.end(),
                                [](std::uint8_t b) { return b == 0xFF; }));
        auto padded = data;
        padded.resize(c.size, 0xFF);
        // The CRC covers the padded size, so the 0xFF filler bytes count toward it.
        EXPECT_EQ(image.wImageCrc, referenceCrc(padded));
    }
}

TEST(BinLoader, SuccessTextGivesThePaddedSizeAndTheCrc) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto data = kalv::test::randomBytes(4660, 3);
    FirmwareImage image;
    const std::uint8_t code = LoadBinImage(writeFile(dir, "fw.bin", data), image);
    ASSERT_EQ(code, BinLoadOk);
    data.resize(4664, 0xFF);
    // 4664 is 0x1238, printed with six hex digits and then in decimal, followed by the CRC of the
    // padded data.
    EXPECT_EQ(BinLoadText(code, image),
              QString::asprintf("Bin File load is ok!!.[Size : 0x001238, 4664 Byte][CRC : 0x%04X]",
                                referenceCrc(data)));

    FirmwareImage empty;
    ASSERT_EQ(LoadBinImage(writeFile(dir, "empty.bin", {}), empty), BinLoadOk);
    EXPECT_EQ(BinLoadText(BinLoadOk, empty),
              QStringLiteral("Bin File load is ok!!.[Size : 0x000000, 0 Byte][CRC : 0xFFFF]"));
}

TEST(BinLoader, RefusedFilesGiveTheirCodeAndTextAndKeepTheImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FirmwareImage image;
    const QString good = writeFile(dir, "fw.bin", kalv::test::randomBytes(100, 1));
    ASSERT_EQ(LoadBinImage(good, image), BinLoadOk);
    // A copy of the good load, against which every refused case below is compared.
    const FirmwareImage before = image;

    const QString socketPath = dir.filePath(QStringLiteral("device.sock"));
    const SocketFile socket(socketPath);
    ASSERT_TRUE(socket.bound());
    const QString tooLong =
        writeFile(dir, "big.bin", kalv::test::randomBytes(kImageBufferSize + 1, 2));

    struct Case {
        const char* what;
        QString path;
        std::uint8_t code;
        const char* text;
    };
    // A missing path, a path below a regular file, and an empty path each get a distinct code; a
    // directory, a socket and a file one byte larger than the buffer all count as not openable.
    const Case cases[] = {
        {"empty path", QString(), BinPathEmpty, "[ ERROR ] : Bin file directory is Wrong."},
        {"no such file", dir.filePath(QStringLiteral("gone.bin")), BinFileMissing,
         "[ ERROR ] : Bin file does not exist ."},
        {"below a regular file", good + QStringLiteral("/fw.bin"), BinFileMissing,
         "[ ERROR ] : Bin file does not exist ."},
        {"a directory", dir.path(), BinFileNotOpen, "[ ERROR ] : Bin file is not open."},
        {"a socket", socketPath, BinFileNotOpen, "[ ERROR ] : Bin file is not open."},
        {"one byte over 512 KB", tooLong, BinFileNotOpen, "[ ERROR ] : Bin file is not open."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint8_t code = LoadBinImage(c.path, image);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(BinLoadText(code, image), QString::fromLatin1(c.text));
        // The size, CRC and whole buffer from the earlier good load must survive each refusal
        // unchanged.
        EXPECT_EQ(image.dwImageSize, before.dwImageSize);
        EXPECT_EQ(image.wImageCrc, before.wImageCrc);
        EXPECT_TRUE(image.ImageBuffer == before.ImageBuffer);
    }
}
