#include "download/pages/hex_loader.h"

#include "download/link/byte_helpers.h"

#include <QFile>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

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

QByteArrayView withoutTrailingBlanks(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Parses the lines of one file into a scratch image.
class HexParser {
public:
    explicit HexParser(std::uint32_t base) { image_.dwImageBase = base; }

    // One line without regard to its end; false when the file is refused.
    //
    // One end-of-file byte may stand last in the file but for blanks and line
    // ends, on a line of its own or straight after the last record: its line
    // is read without it, and a later line that is not blank refuses the
    // file at the line of that byte.
    bool addLine(QByteArrayView text) {
        // A file of more lines than an int counts (blank ones, gigabytes of
        // them) keeps naming the last line it can.
        if (lineNumber_ < std::numeric_limits<int>::max())
            ++lineNumber_;
        text = withoutTrailingBlanks(text);
        if (text.isEmpty())
            return true;
        if (endOfFileMarkLine_ != 0) {
            failedLine_ = endOfFileMarkLine_;
            return false;
        }
        if (text.back() == kEndOfFileMark) {
            endOfFileMarkLine_ = lineNumber_;
            text = withoutTrailingBlanks(text.chopped(1));
            if (text.isEmpty())
                return true;
        }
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
    int endOfFileMarkLine_ = 0;
    bool ended_ = false;
};

// Stands in for a line too long for any record: refused like it.
const std::string kOverlongLine(kMaxRecordChars + 1, '0');

// A line that spans pieces of the text. Its first characters are kept, as
// many as the longest record has; of the rest only where its last two
// non-blank characters stand, which is all the parser can need of them:
// trailing blanks are dropped, and one end-of-file byte after them.
class SpanningLine {
public:
    SpanningLine() { kept_.reserve(kMaxRecordChars + 1); }

    void append(QByteArrayView piece) {
        for (const char c : piece) {
            if (kept_.size() < kMaxRecordChars)
                kept_.push_back(c);
            ++length_;
            if (!isBlank(c)) {
                beforeLastEnd_ = lastEnd_;
                lastEnd_ = length_;
                last_ = c;
            }
        }
    }

    bool empty() const { return length_ == 0; }

    // True when whatever follows, the line is too long for a record.
    bool overlong() const { return beforeLastEnd_ > kMaxRecordChars; }

    // The text the parser takes as it would take the whole line.
    QByteArrayView text() {
        if (lastEnd_ <= kept_.size())
            return QByteArrayView(kept_).first(qsizetype(lastEnd_));
        if (last_ == kEndOfFileMark && beforeLastEnd_ <= kMaxRecordChars) {
            kept_.resize(beforeLastEnd_);
            kept_.push_back(kEndOfFileMark);
            return QByteArrayView(kept_);
        }
        return QByteArrayView(kOverlongLine);
    }

    void clear() {
        kept_.clear();
        length_ = lastEnd_ = beforeLastEnd_ = 0;
        last_ = 0;
    }

private:
    std::string kept_;
    std::size_t length_ = 0;
    // Lengths up to and including the last and the last but one non-blank character.
    std::size_t lastEnd_ = 0;
    std::size_t beforeLastEnd_ = 0;
    char last_ = 0;
};

// Pieces of a file read at a time: the loader's memory stays bounded whatever
// the file's size.
constexpr qint64 kReadChunk = 64 * 1024;

} // namespace

struct HexImageReader::State {
    explicit State(std::uint32_t base) : parser(base) {}
    HexParser parser;
    SpanningLine spanning;
};

HexImageReader::HexImageReader(std::uint32_t imageBase)
    : state_(std::make_unique<State>(imageBase)) {}

HexImageReader::~HexImageReader() = default;

bool HexImageReader::Add(QByteArrayView piece) {
    HexParser& parser = state_->parser;
    SpanningLine& spanning = state_->spanning;
    while (!piece.isEmpty() && !parser.failed()) {
        const qsizetype end = piece.indexOf('\n');
        if (end < 0) {
            spanning.append(piece);
            if (spanning.overlong())
                parser.addLine(kOverlongLine);
            break;
        }
        const QByteArrayView line = piece.first(end + 1);
        piece = piece.sliced(end + 1);
        if (spanning.empty()) {
            parser.addLine(line);
            continue;
        }
        spanning.append(line);
        parser.addLine(spanning.text());
        spanning.clear();
    }
    return !parser.failed();
}

HexLoadResult HexImageReader::Finish(FirmwareImage& image) {
    if (!state_->parser.failed() && !state_->spanning.empty())
        state_->parser.addLine(state_->spanning.text());
    state_->spanning.clear();
    return state_->parser.finish(image);
}

HexLoadResult ParseHexImage(QByteArrayView text, FirmwareImage& image) {
    HexImageReader reader(image.dwImageBase);
    reader.Add(text);
    return reader.Finish(image);
}

// The file is read piece by piece as it stands at each moment, never mapped:
// a file cut short while it loads reads short instead of faulting.
HexLoadResult LoadHexImage(const QString& path, FirmwareImage& image) {
    QFile file;
    if (const std::uint8_t code = OpenImageFile(path, file); code != ImageLoadOk)
        return {code, 0};
    HexImageReader reader(image.dwImageBase);
    std::vector<char> chunk(kReadChunk);
    for (;;) {
        const qint64 got = file.read(chunk.data(), kReadChunk);
        if (got < 0)
            return {HexFileNotOpen, 0};
        if (got == 0 || !reader.Add(QByteArrayView(chunk.data(), got)))
            break;
    }
    return reader.Finish(image);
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
