/*
 * Checks the firmware HEX loader against an Intel HEX writer and a bitwise CRC-16 that live in the
 * test itself, so the expectations share no code with the loader. The helpers build records and
 * whole images with their 64 KB linear address records. They feed the text in one of three ways:
 * all at once through ParseHexImage, in pieces through a HexImageReader, or from a file through
 * LoadHexImage. Each test compares the result code and reported line, then the image's size,
 * buffer and CRC; refused input must leave an earlier image as it was. One test loads while
 * another thread rewrites the file, inside a child process, and one loads files written by GNU
 * objcopy.
 */
#include "download/pages/hex_loader.h"

#include "tests/support/bytes.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kalv::download;

namespace {

// The test's own Intel HEX writer, apart from the loader under test.
std::string record(int type, unsigned address, const std::vector<std::uint8_t>& data) {
    // The bytes are count, address high, address low, type, then data; the address is cut to 16
    // bits, so callers keep it below 0x10000.
    std::vector<std::uint8_t> bytes = {std::uint8_t(data.size()), std::uint8_t(address >> 8),
                                       std::uint8_t(address), std::uint8_t(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (auto b : bytes)
        sum += b;
    // The checksum is the two's complement of the byte sum, so a record's bytes sum to zero modulo
    // 256: for one byte 0x42 at 0x4000, 0x01 + 0x40 + 0x42 = 0x83 gives 0x7D.
    bytes.push_back(std::uint8_t(-sum));
    std::string out = ":";
    char pair[3];
    for (auto b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        out += pair;
    }
    return out + "\r\n";
}
std::string dataRec(unsigned address, const std::vector<std::uint8_t>& data) {
    return record(0, address, data);
}
std::string linear(unsigned upper) {
    // A type 04 record carrying the upper 16 bits of the linear address.
    return record(4, 0, {std::uint8_t(upper >> 8), std::uint8_t(upper)});
}
std::string segment(unsigned seg) {
    // A type 02 record; the segment is multiplied by 16, so segment(0x1000) puts address 0x10 at
    // 0x10010.
    return record(2, 0, {std::uint8_t(seg >> 8), std::uint8_t(seg)});
}
// The end-of-file record: no data, type 01.
const std::string kEnd = ":00000001FF\r\n";

// Records of `chunk` bytes for data placed at a 16-bit address.
std::string records(unsigned address, const std::vector<std::uint8_t>& data, std::size_t chunk) {
    std::string out;
    // The last record takes what remains: 700 bytes in chunks of 32 give 21 full records and one
    // of 28.
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        const std::size_t n = std::min(chunk, data.size() - at);
        out +=
            dataRec(unsigned(address + at), std::vector<std::uint8_t>(data.begin() + long(at),
                                                                      data.begin() + long(at + n)));
    }
    return out;
}

HexLoadResult parse(const std::string& text, FirmwareImage& image) {
    return ParseHexImage(QByteArrayView(text.data(), qsizetype(text.size())), image);
}

// Reflected polynomial 0xA001 applied one bit at a time, starting at 0xFFFF with no final XOR;
// with n = 0 the result is 0xFFFF.
std::uint16_t referenceCrc(const std::uint8_t* data, std::size_t n) {
    std::uint16_t reg = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        reg ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? std::uint16_t((reg >> 1) ^ 0xA001) : std::uint16_t(reg >> 1);
    }
    return reg;
}

// The image from flash address 0x4000 on, in 16-byte records, with an
// extended linear address record at each 64 KB boundary.
std::string imageText(const std::vector<std::uint8_t>& data) {
    std::string out;
    for (std::size_t at = 0; at < data.size();) {
        const std::uint32_t flash = kImageBase + std::uint32_t(at);
        // Each pass stops at the next 64 KB boundary. From 0x4000 the first pass takes at most
        // 0xC000 bytes, and each later pass opens with linear(1), linear(2) and so on.
        const std::size_t n = std::min<std::size_t>(data.size() - at, 0x10000 - (flash & 0xFFFF));
        out += linear(flash >> 16) + records(flash & 0xFFFF,
                                             std::vector<std::uint8_t>(data.begin() + long(at),
                                                                       data.begin() + long(at + n)),
                                             16);
        at += n;
    }
    return out + kEnd;
}

// The text handed to a reader in pieces of `size` characters.
HexLoadResult parseInPieces(const std::string& text, std::size_t size, FirmwareImage& image) {
    // The reader takes the base of the image passed in, here a default-constructed one, and Finish
    // fills that image.
    HexImageReader reader(image.dwImageBase);
    for (std::size_t at = 0; at < text.size(); at += size)
        reader.Add(QByteArrayView(text.data() + at, qsizetype(std::min(size, text.size() - at))));
    return reader.Finish(image);
}

// Writes again until all bytes are out; a zero or negative return ends it with false, without a
// retry.
bool writeWhole(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done <= 0)
            return false;
        data += done;
        size -= std::size_t(done);
    }
    return true;
}

// Checks from the offset to the end of the whole buffer, not just to dwImageSize.
bool allFF(const FirmwareImage& image, std::size_t from) {
    return std::all_of(image.ImageBuffer.begin() + long(from), image.ImageBuffer.end(),
                       [](std::uint8_t b) { return b == 0xFF; });
}

} // namespace

// The check string gives 0x4B37 and empty input the initial 0xFFFF. Then every single byte and a
// 4096-byte block must match the bitwise rule.
TEST(Crc16, CheckValueEmptyInputAndTableAgreeWithTheBitwiseRule) {
    const char* check = "123456789";
    EXPECT_EQ(CalcCrc16(reinterpret_cast<const std::uint8_t*>(check), 9), 0x4B37);
    EXPECT_EQ(CalcCrc16(nullptr, 0), 0xFFFF);
    for (int value = 0; value < 256; ++value) {
        const std::uint8_t b = std::uint8_t(value);
        ASSERT_EQ(CalcCrc16(&b, 1), referenceCrc(&b, 1)) << value;
    }
    const auto data = kalv::test::randomBytes(4096, 7);
    EXPECT_EQ(CalcCrc16(data.data(), data.size()), referenceCrc(data.data(), data.size()));
}

TEST(HexLoader, FillsTheWindowFromTheBaseAndPadsToEightBytes) {
    const auto data = kalv::test::randomBytes(0x1000, 1);
    FirmwareImage image;
    // 0x1000 is already a multiple of 8, so there is no padding, the rest of the buffer stays 0xFF
    // and the CRC covers just the data.
    ASSERT_EQ(parse(records(0x4000, data, 16) + kEnd, image).code, HexLoadOk);
    EXPECT_EQ(image.dwImageSize, 0x1000u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), image.ImageBuffer.begin()));
    EXPECT_TRUE(allFF(image, 0x1000));
    EXPECT_EQ(image.wImageCrc, referenceCrc(data.data(), data.size()));

    // A last record of 5 bytes ends at offset 0x1005: three bytes of padding.
    const auto tail = kalv::test::randomBytes(5, 2);
    FirmwareImage padded;
    ASSERT_EQ(parse(records(0x4000, data, 32) + dataRec(0x5000, tail) + kEnd, padded).code,
              HexLoadOk);
    EXPECT_EQ(padded.dwImageSize, 0x1008u);
    EXPECT_EQ(padded.ImageBuffer[0x1004], tail[4]);
    EXPECT_EQ(padded.ImageBuffer[0x1005], 0xFF);
    EXPECT_EQ(padded.ImageBuffer[0x1007], 0xFF);
    // The CRC covers the three 0xFF padding bytes as well, 0x1008 bytes in all.
    EXPECT_EQ(padded.wImageCrc, referenceCrc(padded.ImageBuffer.data(), 0x1008));
}

TEST(HexLoader, ExtendedAddressesOverlapsAndTheBootLoaderArea) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t offset;
        std::uint8_t value;
        std::uint32_t size;
    };
    // Worked case: segment 0x1000 gives 0x10000, and data at 0x10 lands at 0x10010, offset 0xC010
    // from the 0x4000 base. That one byte ends at 0xC011, padded to 0xC018. The 16 bytes at 0x3FF0
    // end exactly at 0x4000, wholly below the base, so they are skipped.
    const Case cases[] = {
        {"linear 0x0001 moves data to 0x10000", linear(1) + dataRec(0, {0xAB}) + kEnd, 0xC000, 0xAB,
         0xC008},
        {"segment 0x1000 moves data to 0x10000", segment(0x1000) + dataRec(0x10, {0xCD}) + kEnd,
         0xC010, 0xCD, 0xC018},
        {"linear replaces segment", segment(0x1000) + linear(0) + dataRec(0x4000, {0x11}) + kEnd, 0,
         0x11, 8},
        {"a later record over the same bytes wins",
         dataRec(0x4000, {1, 2, 3, 4}) + dataRec(0x4002, {9}) + kEnd, 2, 9, 8},
        {"records below the base are skipped",
         dataRec(0x0000, kalv::test::randomBytes(16, 3)) +
             dataRec(0x3FF0, kalv::test::randomBytes(16, 4)) + dataRec(0x4000, {0x42}) + kEnd,
         0, 0x42, 8},
        {"lower-case digits and LF line ends",
         ":0140000042"
         "7d\n:00000001ff\n",
         0, 0x42, 8},
        {"data after the end record is loaded too",
         dataRec(0x4000, {0x42}) + kEnd + dataRec(0x4010, {0x43}), 0x10, 0x43, 0x18},
        {"data between and after two end records",
         kEnd + dataRec(0x4000, {0x42}) + kEnd + dataRec(0x4020, {0x44}), 0x20, 0x44, 0x28},
        {"blank lines are passed over", "\r\n" + dataRec(0x4000, {0x42}) + "\n  \r\n" + kEnd, 0,
         0x42, 8},
    };
    for (const auto& c : cases) {
        FirmwareImage image;
        const auto result = parse(c.text, image);
        // The reported line is printed so a refused case can be traced.
        ASSERT_EQ(result.code, HexLoadOk) << c.what << " (line " << result.line << ")";
        EXPECT_EQ(image.ImageBuffer[c.offset], c.value) << c.what;
        EXPECT_EQ(image.dwImageSize, c.size) << c.what;
    }
}

// Sections at 0x4000 and 0x4100, 64 bytes each: the image ends at 0x140, 320 bytes.
TEST(HexLoader, JoinedFilesLoadWhole) {
    // A boot section and an application, each with its end record.
    const std::string text = records(0x4000, kalv::test::randomBytes(64, 1), 16) + kEnd +
                             records(0x4100, kalv::test::randomBytes(64, 2), 16) + kEnd;
    FirmwareImage image;
    const auto result = parse(text, image);
    ASSERT_EQ(result.code, HexLoadOk) << "line " << result.line;
    EXPECT_TRUE(
        HexLoadText(result, image)
            .startsWith(QStringLiteral("HEX File load is ok!!.[Size : 0x000140, 320 Byte]")));
    // The second block is regenerated from the same seed 2 for comparison.
    const auto second = kalv::test::randomBytes(64, 2);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), image.ImageBuffer.begin() + 0x100));
    // The 0xC0 bytes between the two sections stay 0xFF.
    EXPECT_TRUE(std::all_of(image.ImageBuffer.begin() + 64, image.ImageBuffer.begin() + 0x100,
                            [](std::uint8_t b) { return b == 0xFF; }));
}

TEST(HexLoader, FileAndTextTakeTheSamePath) {
    // Long lines: every record followed by 1000 blanks, and one line of 600
    // digits; a file and its text must give the same answer.
    std::string padded;
    // Each line loses its CR LF and gets 1000 spaces and CR LF back.
    for (const std::string& line : {dataRec(0x4000, {1, 2, 3}), kEnd})
        padded += line.substr(0, line.size() - 2) + std::string(1000, ' ') + "\r\n";
    const std::string overlong = dataRec(0x4000, {1}) + ":" + std::string(600, '0') + "\r\n" + kEnd;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both texts are written in turn to the same path.
    for (const std::string& text : {padded, overlong}) {
        const QString path = dir.filePath(QStringLiteral("long.hex"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.data(), qint64(text.size()));
        }
        FirmwareImage fromText, fromFile;
        const auto a = parse(text, fromText);
        const auto b = LoadHexImage(path, fromFile);
        EXPECT_EQ(a.code, b.code);
        EXPECT_EQ(a.line, b.line);
        EXPECT_EQ(fromText.dwImageSize, fromFile.dwImageSize);
        EXPECT_EQ(fromText.wImageCrc, fromFile.wImageCrc);
    }
    FirmwareImage image;
    EXPECT_EQ(parse(padded, image).code, HexLoadOk);
    // The 600-digit line is the second line, and that is the line reported.
    EXPECT_EQ(parse(overlong, image).line, 2);
}

TEST(HexLoader, TextInPiecesCutAnywhereLoadsAsTheWholeText) {
    const std::string good = dataRec(0x4000, {1, 2, 3});
    const std::string endNoLineEnd = kEnd.substr(0, kEnd.size() - 2);
    const std::string blanks(1000, ' ');
    // The longest record is ':' plus 2 × (4 + 255 + 1) digits, 521 characters before CR LF;
    // repeating its last checksum digit makes 522.
    const std::string longest = record(0, 0x4000, std::vector<std::uint8_t>(255, 7));
    // One digit more than the longest record (its checksum digits doubled).
    const std::string oneOver =
        longest.substr(0, longest.size() - 2) + longest.substr(longest.size() - 3);
    struct Case {
        const char* what;
        std::string text;
        std::uint8_t code;
        int line;
    };
    const Case cases[] = {
        {"records and CR LF", records(0x4000, kalv::test::randomBytes(700, 4), 32) + kEnd,
         HexLoadOk, 0},
        {"long blank tails", good + blanks + "\r\n" + endNoLineEnd + blanks, HexLoadOk, 0},
        {"0x1A after long blanks", good + endNoLineEnd + blanks + "\x1A" + blanks, HexLoadOk, 0},
        {"0x1A after long blanks, then a record", good + kEnd + blanks + "\x1A\r\n" + kEnd,
         HexFileCorrupt, 3},
        {"a line of 600 digits", good + ":" + std::string(600, '0') + "\r\n" + kEnd, HexFileCorrupt,
         2},
        {"600 digits and 0x1A, no line end", good + kEnd + ":" + std::string(600, '0') + "\x1A",
         HexFileCorrupt, 3},
        {"a record of the greatest length", longest + kEnd, HexLoadOk, 0},
        {"the greatest length and one digit more", oneOver + kEnd, HexFileCorrupt, 1},
        {"no end record", good + blanks, HexFileCorrupt, 0},
    };
    for (const auto& c : cases) {
        FirmwareImage whole;
        const auto expected = parse(c.text, whole);
        ASSERT_EQ(expected.code, c.code) << c.what;
        ASSERT_EQ(expected.line, c.line) << c.what;
        // The sizes cut inside digits, between CR and LF, around 512 and across the 600-digit
        // line.
        for (const std::size_t size : {1u, 2u, 3u, 7u, 64u, 511u, 512u, 513u, 1000u, 4096u}) {
            SCOPED_TRACE(testing::Message() << c.what << ", pieces of " << size);
            FirmwareImage image;
            const auto result = parseInPieces(c.text, size, image);
            EXPECT_EQ(result.code, expected.code);
            EXPECT_EQ(result.line, expected.line);
            EXPECT_EQ(image.dwImageSize, whole.dwImageSize);
            EXPECT_TRUE(image.ImageBuffer == whole.ImageBuffer);
        }
    }
}

// A build that rewrites the image while RELOAD reads it: the file is cut to
// nothing and written again piece by piece, over and over. Every load ends
// with a result, a load that succeeds gives the whole image, and nothing
// faults: the child that loads would die of the fault and fail the test.
// It loads for a few seconds, up to 2000 times; a slow (busy, sanitized)
// machine still loads 100 times, enough to meet many rewrites, well within
// the child's deadline, which only guards against a hang.
TEST(HexLoader, FileRewrittenWhileItLoadsEndsEveryLoadWithAResult) {
    constexpr int kFewestLoads = 100;
    constexpr int kMostLoads = 2000;
    constexpr auto kLoadingTime = std::chrono::seconds(3);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fw.hex"));
    // 256 KB from 0x4000 crosses several 64 KB boundaries, so the text holds several linear
    // address records.
    const std::string image = imageText(kalv::test::randomBytes(256 * 1024, 8));
    const QByteArray text(image.data(), qsizetype(image.size()));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text), text.size());
    }
    FirmwareImage whole;
    // Loaded before any rewriting starts, whole gives the reference size and CRC.
    ASSERT_EQ(LoadHexImage(path, whole).code, HexLoadOk);
    const QByteArray name = QFile::encodeName(path);

    enum Outcome { Done, NotLoaded, WrongImage, UnknownResult };
    // In a child, so that a crash fails the test instead of ending the suite.
    const auto end = kalv::test::runInChild(
        [&](int) {
            std::atomic<bool> stop{false};
            // Each round truncates the file without removing it and writes it back in 64 KB
            // pieces, so a load can meet it at any length.
            std::thread rewriter([&] {
                while (!stop) {
                    const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC);
                    for (qsizetype at = 0; fd >= 0 && at < text.size(); at += 64 * 1024)
                        writeWhole(fd, text.constData() + at,
                                   std::size_t(std::min<qsizetype>(64 * 1024, text.size() - at)));
                    if (fd >= 0)
                        ::close(fd);
                }
            });
            int outcome = Done;
            FirmwareImage image;
            const auto until = std::chrono::steady_clock::now() + kLoadingTime;
            // At least 100 loads whatever the time, at most 2000, and in between only while the 3
            // seconds last.
            const auto moreLoads = [&](int load) {
                return load < kMostLoads &&
                       (load < kFewestLoads || std::chrono::steady_clock::now() < until);
            };
            // The loop ends at the first outcome other than Done.
            for (int load = 0; moreLoads(load) && outcome == Done; ++load) {
                const auto result = LoadHexImage(path, image);
                // A corrupt result from a half-written file counts as Done, and since a refused
                // load keeps the earlier image, the image is judged only after success. The file
                // is never removed, so missing-file or empty-path results count as not loaded. Any
                // code above HexFileCorrupt counts as unknown, which relies on the order of the
                // codes.
                if (result.code == HexLoadOk &&
                    (image.dwImageSize != whole.dwImageSize || image.wImageCrc != whole.wImageCrc))
                    outcome = WrongImage;
                else if (result.code == HexFileMissing || result.code == HexPathEmpty)
                    outcome = NotLoaded;
                else if (result.code > HexFileCorrupt)
                    outcome = UnknownResult;
            }
            stop = true;
            rewriter.join();
            // The outcome becomes the child's exit code, read back as end.exitCode.
            return outcome;
        },
        QDeadlineTimer(120000));
    // A hang is caught by the 120 s deadline and a fault by the signal, before the exit code is
    // checked.
    ASSERT_FALSE(end.hung) << "the loading child did not end";
    ASSERT_EQ(end.signal, 0) << "the loading child died: " << strsignal(end.signal);
    EXPECT_EQ(end.exitCode, Done);
}

TEST(HexLoader, OneTrailingEndOfFileByteLoadsAsTheFileWithoutIt) {
    const std::string body = records(0x4000, kalv::test::randomBytes(300, 12), 16);
    const std::string endNoLineEnd = kEnd.substr(0, kEnd.size() - 2);
    FirmwareImage plain;
    ASSERT_EQ(parse(body + kEnd, plain).code, HexLoadOk);
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"on a line of its own", body + kEnd + "\x1A"},
        {"on a line of its own, then CR LF", body + kEnd + "\x1A\r\n"},
        {"after a blank line, then LF", body + kEnd + "\r\n\x1A\n"},
        {"straight after the end record's checksum", body + endNoLineEnd + "\x1A"},
        {"straight after the checksum, then CR LF", body + endNoLineEnd + "\x1A\r\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("old.hex"));
    for (const auto& c : cases) {
        FirmwareImage image;
        const auto result = parse(c.text, image);
        ASSERT_EQ(result.code, HexLoadOk) << c.what << " (line " << result.line << ")";
        EXPECT_EQ(image.dwImageSize, plain.dwImageSize) << c.what;
        EXPECT_EQ(image.wImageCrc, plain.wImageCrc) << c.what;
        EXPECT_TRUE(image.ImageBuffer == plain.ImageBuffer) << c.what;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.text.data(), qint64(c.text.size()));
        }
        FirmwareImage fromFile;
        EXPECT_EQ(LoadHexImage(path, fromFile).code, HexLoadOk) << c.what;
        // Both messages come from the same result, so equal texts mean the file gave the same size
        // and CRC as the plain text.
        EXPECT_EQ(HexLoadText({HexLoadOk, 0}, fromFile), HexLoadText({HexLoadOk, 0}, plain))
            << c.what;
    }
}

// With data only below the base, the size is 0 and the CRC stays at its initial 0xFFFF, as for
// empty input.
TEST(HexLoader, FileWithoutDataInTheWindowGivesAnEmptyImage) {
    FirmwareImage image;
    ASSERT_EQ(parse(dataRec(0x1000, {1, 2, 3}) + kEnd, image).code, HexLoadOk);
    EXPECT_EQ(image.dwImageSize, 0u);
    EXPECT_EQ(image.wImageCrc, 0xFFFF);
}

TEST(HexLoader, RefusedFilesNameTheLineAndKeepThePreviousImage) {
    FirmwareImage image;
    ASSERT_EQ(parse(dataRec(0x4000, {0x5A, 0x5A}) + kEnd, image).code, HexLoadOk);
    // Every refused parse below reuses this image and must leave it equal to this copy.
    const FirmwareImage before = image;

    const std::string good = dataRec(0x4000, {1, 2, 3});
    std::string badChecksum = dataRec(0x4010, {1});
    // size - 3 is the last checksum digit, just before CR LF; flipping its low bit puts the
    // checksum off by one.
    badChecksum[badChecksum.size() - 3] ^= 1;
    std::string notHex = dataRec(0x4010, {1});
    // Index 9 is the first data digit: ':' is followed by two count, four address and two type
    // digits.
    notHex[9] = 'G';
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"no ':' at the start",
         good +
             ";0140000042"
             "7D\r\n" +
             kEnd,
         2},
        {"a digit that is not hex", good + notHex + kEnd, 2},
        {"one character too few", good + ":014000004\r\n" + kEnd, 2},
        {"one data byte too many for the count", good + ":01400000424279\r\n" + kEnd, 2},
        {"record checksum", good + badChecksum + kEnd, 2},
        {"type 04 with one byte", good + ":0100000400FB\r\n" + kEnd, 2},
        {"type 02 with three bytes", good + record(2, 0, {0, 1, 2}) + kEnd, 2},
        {"straddles the base", dataRec(0x3FFC, kalv::test::randomBytes(8, 5)) + kEnd, 1},
        {"reaches past the window",
         linear(8) + dataRec(0x3FFC, kalv::test::randomBytes(8, 6)) + kEnd, 2},
        {"wholly beyond the window", linear(9) + dataRec(0, {1}) + kEnd, 2},
        {"a line longer than any record", good + ":" + std::string(600, '0') + "\r\n" + kEnd, 2},
        {"no end record (a cut file)", good, 0},
        {"a damaged record after the end record", good + kEnd + ":0140100042\r\n", 3},
        {"text after the end record", good + kEnd + "END\r\n", 3},
        {"text before a trailing 0x1A", good + kEnd + "x\x1A", 3},
        {"two 0x1A on one line", good + kEnd + "\x1A\x1A\r\n", 3},
        {"two 0x1A on two lines", good + kEnd + "\x1A\r\n\x1A\r\n", 3},
        {"0x1A followed by more records", good + kEnd + "\x1A\r\n" + kEnd, 3},
        {"0x1A before the end record", good + "\x1A\r\n" + kEnd, 2},
        {"0x1A inside the last record",
         good + ":00000001\x1A"
                "FF\r\n",
         2},
        {"0x1A but no end record", good + "\x1A\r\n", 0},
    };
    for (const auto& c : cases) {
        const auto result = parse(c.text, image);
        EXPECT_EQ(result.code, HexFileCorrupt) << c.what;
        EXPECT_EQ(result.line, c.line) << c.what;
        EXPECT_EQ(image.dwImageSize, before.dwImageSize) << c.what;
        EXPECT_EQ(image.wImageCrc, before.wImageCrc) << c.what;
        EXPECT_TRUE(image.ImageBuffer == before.ImageBuffer) << c.what;
    }
    EXPECT_EQ(HexLoadText({HexFileCorrupt, 7}, image),
              QStringLiteral("[ ERROR ] : HEX file is corrupt (line 7)."));
    EXPECT_EQ(HexLoadText({HexFileCorrupt, 0}, image),
              QStringLiteral("[ ERROR ] : HEX file is corrupt (no end record)."));
}

TEST(HexLoader, FilesByPathAndTheirTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fw.hex"));
    const auto data = kalv::test::randomBytes(4660, 9);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string text = records(0x4000, data, 16) + kEnd;
        f.write(text.data(), qint64(text.size()));
    }
    FirmwareImage image;
    const auto ok = LoadHexImage(path, image);
    ASSERT_EQ(ok.code, HexLoadOk);
    EXPECT_EQ(image.dwImageSize, 4664u); // 4660 padded to a multiple of 8
    std::vector<std::uint8_t> padded = data;
    padded.resize(4664, 0xFF);
    // The CRC covers the 0xFF padding, 4664 bytes.
    EXPECT_EQ(image.wImageCrc, referenceCrc(padded.data(), padded.size()));
    EXPECT_EQ(HexLoadText(ok, image),
              QString::asprintf("HEX File load is ok!!.[Size : 0x001238, 4664 Byte][CRC : 0x%04X]",
                                image.wImageCrc));

    // The message takes size and CRC from the image, not the result: 4660 shows as 0x001234, and
    // the CRC is printed with four hex digits.
    FirmwareImage sized;
    sized.dwImageSize = 4660;
    sized.wImageCrc = 0x00AB;
    EXPECT_EQ(HexLoadText({HexLoadOk, 0}, sized),
              QStringLiteral("HEX File load is ok!!.[Size : 0x001234, 4660 Byte][CRC : 0x00AB]"));

    struct Case {
        QString path;
        std::uint8_t code;
        const char* text;
    };
    // An empty path, a path that does not exist and a directory path each map to their own code
    // and message.
    const Case cases[] = {
        {QString(), HexPathEmpty, "[ ERROR ] : HEX file directory is Wrong."},
        {dir.filePath(QStringLiteral("gone.hex")), HexFileMissing,
         "[ ERROR ] : HEX file does not exist ."},
        {dir.path(), HexFileNotOpen, "[ ERROR ] : HEX file is not open."},
    };
    const FirmwareImage before = image;
    // No failed load changes the image's CRC or size.
    for (const auto& c : cases) {
        const auto result = LoadHexImage(c.path, image);
        EXPECT_EQ(result.code, c.code) << c.text;
        EXPECT_EQ(HexLoadText(result, image), QString::fromLatin1(c.text));
        EXPECT_EQ(image.wImageCrc, before.wImageCrc);
        EXPECT_EQ(image.dwImageSize, before.dwImageSize);
    }
    // A reload after the file was removed keeps the earlier image.
    QFile::remove(path);
    EXPECT_EQ(LoadHexImage(path, image).code, HexFileMissing);
    EXPECT_TRUE(image.ImageBuffer == before.ImageBuffer);
}

TEST(HexLoader, LoadsImagesWrittenByGnuObjcopyByteForByte) {
    // objcopy writes the HEX text on its own, with the binary shifted to 0x4000; the test is
    // skipped when objcopy is not installed.
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
    if (objcopy.isEmpty())
        GTEST_SKIP() << "objcopy (binutils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 70001 bytes from 0x4000 on cross the 64 KB boundary at 0x10000.
    const auto data = kalv::test::randomBytes(70001, 11);
    const QString bin = dir.filePath(QStringLiteral("fw.bin"));
    const QString hex = dir.filePath(QStringLiteral("fw.hex"));
    {
        QFile f(bin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(data.data()), qint64(data.size()));
    }
    QProcess tool;
    tool.start(objcopy, {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"),
                         QStringLiteral("ihex"), QStringLiteral("--change-addresses"),
                         QStringLiteral("0x4000"), bin, hex});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    FirmwareImage image;
    const auto result = LoadHexImage(hex, image);
    ASSERT_EQ(result.code, HexLoadOk) << "line " << result.line;
    // 70001 bytes pad to 70008, which is 8751 × 8.
    EXPECT_EQ(image.dwImageSize, 70008u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), image.ImageBuffer.begin()));
    EXPECT_TRUE(allFF(image, data.size()));
    std::vector<std::uint8_t> padded = data;
    padded.resize(70008, 0xFF);
    EXPECT_EQ(image.wImageCrc, referenceCrc(padded.data(), padded.size()));
}
