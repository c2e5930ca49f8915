#include "download/pages/hex_loader.h"

#include "download/link/byte_helpers.h"

#include <QFile>
#include <array>
#include <cstring>

namespace kalv::download {

namespace {

// ':' count(2) address(4) type(2) data(2n) checksum(2), n at most 255.
constexpr std::size_t kMaxRecordChars = 11 + 2 * 255;

enum RecordType : std::uint8_t {
    Data = 0x00,
    EndOfFile = 0x01,
    ExtendedSegment = 0x02,
    ExtendedLinear = 0x04,
};

// Older tools close a HEX file with one end-of-file byte (Ctrl-Z).
constexpr char kEndOfFileMark = 0x1A;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text without one end-of-file byte that stands last but for blanks and
// line ends, on a line of its own or straight after the last record. Any
// other byte of that kind stays and refuses its line.
QByteArrayView withoutEndOfFileMark(QByteArrayView text) {
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    if (end > 0 && text[end - 1] == kEndOfFileMark)
        return text.first(end - 1);
    return text;
}

// Parses the lines of one file into a scratch image.
class HexParser {
public:
    explicit HexParser(std::uint32_t base) { image_.dwImageBase = base; }

    // One line without regard to its end; false when the file is refused.
    bool addLine(QByteArrayView text) {
        ++lineNumber_;
        while (!text.isEmpty() && isBlank(text.back()))
            text.chop(1);
        if (text.isEmpty())
            return true;
        return record(text);
    }

    HexLoadResult finish(FirmwareImage& out) {
        if (failedLine_ != 0)
            return {HexFileCorrupt, failedLine_};
        if (!ended_)
            return {HexFileCorrupt, 0};
        FinishImage(image_);
        out = std::move(image_);
        return {HexLoadOk, 0};
    }

    bool failed() const { return failedLine_ != 0; }

private:
    bool refuse() {
        failedLine_ = lineNumber_;
        return false;
    }

    bool record(QByteArrayView text) {
        const std::size_t length = std::size_t(text.size());
        if (text[0] != ':' || length < 11 || length > kMaxRecordChars || length % 2 == 0)
            return refuse();
        std::array<std::uint8_t, (kMaxRecordChars - 1) / 2> bytes{};
        const std::size_t count = (length - 1) / 2;
        unsigned sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char* pair = text.data() + 1 + 2 * i;
            if (!IsHexDigit(std::uint8_t(pair[0])) || !IsHexDigit(std::uint8_t(pair[1])))
                return refuse();
            bytes[i] = HexToByte(pair);
            sum += bytes[i];
        }
        const std::size_t n = bytes[0];
        if (count != n + 5 || (sum & 0xFF) != 0)
            return refuse();
        const std::uint32_t address = ReadU16BE(&bytes[1]);
        const std::uint8_t* data = &bytes[4];
        switch (bytes[3]) {
        case Data:
            return storeData(upper_ + address, data, n);
        case EndOfFile:
            // Joined files carry one end record each: reading goes on after it.
            ended_ = true;
            return true;
        case ExtendedSegment:
            if (n != 2)
                return refuse();
            upper_ = std::uint32_t(ReadU16BE(data)) << 4;
            return true;
        case ExtendedLinear:
            if (n != 2)
                return refuse();
            upper_ = std::uint32_t(ReadU16BE(data)) << 16;
            return true;
        default:
            return true; // start addresses and other types carry no image data
        }
    }

    bool storeData(std::uint64_t flash, const std::uint8_t* data, std::size_t n) {
        if (n == 0)
            return true;
        const std::uint64_t base = image_.dwImageBase;
        if (flash + n <= base)
            return true; // the boot-loader's own area
        if (flash < base || flash - base + n > kImageBufferSize)
            return refuse();
        const std::size_t offset = std::size_t(flash - base);
        std::memcpy(image_.ImageBuffer.data() + offset, data, n);
        image_.dwImageSize = std::max<std::uint32_t>(image_.dwImageSize, std::uint32_t(offset + n));
        return true;
    }

    FirmwareImage image_;
    std::uint32_t upper_ = 0;
    int lineNumber_ = 0;
    int failedLine_ = 0;
    bool ended_ = false;
};

} // namespace

HexLoadResult ParseHexImage(QByteArrayView text, FirmwareImage& image) {
    HexParser parser(image.dwImageBase);
    text = withoutEndOfFileMark(text);
    while (!text.isEmpty() && !parser.failed()) {
        const qsizetype end = text.indexOf('\n');
        const qsizetype take = end < 0 ? text.size() : end + 1;
        parser.addLine(text.first(take));
        text = text.sliced(take);
    }
    return parser.finish(image);
}

HexLoadResult LoadHexImage(const QString& path, FirmwareImage& image) {
    QFile file;
    if (const std::uint8_t code = OpenImageFile(path, file); code != ImageLoadOk)
        return {code, 0};
    // The file goes through the same parser as HEX text held in memory.
    if (file.size() > 0) {
        if (const uchar* mapped = file.map(0, file.size()))
            return ParseHexImage(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()),
                                 image);
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {HexFileNotOpen, 0};
    return ParseHexImage(text, image);
}

QString HexLoadText(const HexLoadResult& result, const FirmwareImage& image) {
    static constexpr ImageLoadTexts kTexts{
        "HEX File load is ok!!.[Size : 0x%06X, %d Byte][CRC : 0x%04X]",
        "[ ERROR ] : HEX file directory is Wrong.",
        "[ ERROR ] : HEX file does not exist .",
        "[ ERROR ] : HEX file is not open.",
    };
    if (result.code != HexFileCorrupt)
        return ImageLoadText(result.code, kTexts, image);
    if (result.line == 0)
        return QStringLiteral("[ ERROR ] : HEX file is corrupt (no end record).");
    return QStringLiteral("[ ERROR ] : HEX file is corrupt (line %1).").arg(result.line);
}

} // namespace kalv::download
