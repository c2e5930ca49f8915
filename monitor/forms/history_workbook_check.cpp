/*
 * Inspects the bytes of a written workbook as a ZIP archive and returns the first problem found as
 * a message, or nullopt. directoryOf finds the end record and the central directory, and partsOf
 * reads every directory entry. contentOf follows each entry to its local header, unpacks the data
 * and checks its CRC-32. XML parts must close their first element at the end, and sheet parts must
 * hold numeric values in their number cells. Messages name the part or cell when one is known.
 */
#include "monitor/forms/history_workbook_check.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>
#include <zlib.h>

namespace kalv::monitor {

namespace {

// ZIP signatures of the end record, the central directory entries and the local headers, compared
// as little-endian 32-bit values.
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kDirectorySignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kDirectoryEntrySize = 46;
constexpr qsizetype kLocalHeaderSize = 30;
// The end record's comment is at most this long, which bounds the backward search for the record.
constexpr qsizetype kLongestComment = 0xFFFF;
constexpr int kStored = 0;
constexpr int kDeflated = 8;
// Deflate packs at most about 1032 to 1; a larger size is a damaged entry.
constexpr qint64 kLargestPackRatio = 1032;

// Little-endian fields, read only where the bytes hold them.
class Fields {
public:
    explicit Fields(const QByteArray& bytes) : bytes_(bytes) {}
    // Written as at <= size - length so that a large length cannot overflow a sum. u16 and u32 do
    // no bounds check themselves, so callers test holds or the position first.
    bool holds(qint64 at, qint64 length) const {
        return at >= 0 && length >= 0 && at <= qint64(bytes_.size()) - length;
    }
    quint32 u16(qint64 at) const { return byte(at) | byte(at + 1) << 8; }
    quint32 u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }
    QByteArray bytes(qint64 at, qint64 length) const { return bytes_.mid(at, length); }

private:
    quint32 byte(qint64 at) const { return quint8(bytes_[qsizetype(at)]); }
    const QByteArray& bytes_;
};

struct Part {
    QByteArray name;
    int method = 0;
    quint32 checksum = 0;
    qint64 packedSize = 0;
    qint64 size = 0;
    qint64 localHeader = 0;
};

struct Directory {
    qint64 at = 0;
    qint64 size = 0;
    qint64 entries = 0;
};

QString incomplete(const QString& what) {
    return QStringLiteral("the written workbook is incomplete (%1), as when a disk is full")
        .arg(what);
}

// The end record: the last one whose comment reaches the end of the bytes.
std::optional<Directory> directoryOf(const QByteArray& bytes) {
    const Fields f(bytes);
    const qint64 last = qint64(bytes.size()) - kEndSize;
    // Searches backward from the last position where a 22-byte end record fits, at most the
    // longest comment further back. A match counts only if its comment length reaches exactly the
    // end of the bytes, so extra bytes after it make the search fail.
    for (qint64 at = last; at >= 0 && at >= last - kLongestComment; --at) {
        if (f.u32(at) == kEndSignature && at + kEndSize + f.u16(at + 20) == bytes.size()) {
            // Fields 16, 12 and 10 of the end record give the directory's offset, its size and its
            // entry count. The directory must end exactly where the end record starts.
            const Directory d{f.u32(at + 16), f.u32(at + 12), f.u16(at + 10)};
            if (d.at + d.size != at)
                return std::nullopt;
            return d;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<Part>> partsOf(const QByteArray& bytes, const Directory& d) {
    const Fields f(bytes);
    std::vector<Part> parts;
    qint64 at = d.at;
    // Each entry is read at a running offset and must carry its signature and fit wholly within
    // the bytes.
    for (qint64 i = 0; i < d.entries; ++i) {
        if (!f.holds(at, kDirectoryEntrySize) || f.u32(at) != kDirectorySignature)
            return std::nullopt;
        const qint64 nameLength = f.u16(at + 28);
        // An entry is the fixed 46 bytes plus its name, extra field and comment, whose lengths sit
        // at 28, 30 and 32.
        const qint64 entryLength =
            kDirectoryEntrySize + nameLength + f.u16(at + 30) + f.u16(at + 32);
        if (!f.holds(at, entryLength))
            return std::nullopt;
        // From the entry: method at 10, CRC at 16, packed size at 20, unpacked size at 24 and
        // local header offset at 42.
        parts.push_back({f.bytes(at + kDirectoryEntrySize, nameLength), int(f.u16(at + 10)),
                         f.u32(at + 16), f.u32(at + 20), f.u32(at + 24), f.u32(at + 42)});
        at += entryLength;
    }
    // The entries must fill the directory exactly, leaving no bytes over and running no bytes past
    // it.
    if (at != d.at + d.size)
        return std::nullopt;
    return parts;
}

std::optional<QByteArray> inflated(const QByteArray& packed, qint64 size) {
    // Sizes beyond the ratio are refused before any allocation; for example, 100 packed bytes
    // allow at most 103264 unpacked. A damaged size field therefore cannot demand a huge buffer.
    if (size > kLargestPackRatio * packed.size() + 64)
        return std::nullopt;
    QByteArray out(qsizetype(size), '\0');
    z_stream z{};
    // Negative window bits select raw deflate without a zlib header, the form in which ZIP entries
    // store it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    // The buffer is exactly the recorded size, so the stream must end and fill it exactly; a
    // shorter stream, or one needing more room, fails.
    const bool whole = result == Z_STREAM_END && qint64(z.total_out) == size;
    inflateEnd(&z);
    return whole ? std::optional(out) : std::nullopt;
}

std::optional<QByteArray> contentOf(const QByteArray& bytes, const Part& p) {
    const Fields f(bytes);
    if (!f.holds(p.localHeader, kLocalHeaderSize) || f.u32(p.localHeader) != kLocalSignature)
        return std::nullopt;
    // The data starts after the local header's own name and extra lengths, which may differ from
    // the directory entry's, so they are read here.
    const qint64 data =
        p.localHeader + kLocalHeaderSize + f.u16(p.localHeader + 26) + f.u16(p.localHeader + 28);
    if (!f.holds(data, p.packedSize))
        return std::nullopt;
    const QByteArray packed = f.bytes(data, p.packedSize);
    std::optional<QByteArray> content;
    // Stored data must be exactly its stated size. Any method other than stored or deflate leaves
    // no content and fails.
    if (p.method == kStored && p.packedSize == p.size)
        content = packed;
    else if (p.method == kDeflated)
        content = inflated(packed, p.size);
    // The content's CRC-32 must equal the directory's checksum.
    if (!content || crc32(0, reinterpret_cast<const Bytef*>(content->constData()),
                          uInt(content->size())) != p.checksum)
        return std::nullopt;
    return content;
}

// True when the XML text ends by closing the element it opens first.
bool rootClosesAtEnd(const QByteArray& xml) {
    qsizetype open = xml.indexOf('<');
    // Skips the declaration, comments and other markup that begins with <? or <!, to reach the
    // first element.
    while (open >= 0 && open + 1 < xml.size() && (xml[open + 1] == '?' || xml[open + 1] == '!'))
        open = xml.indexOf('<', open + 1);
    if (open < 0)
        return false;
    qsizetype end = open + 1;
    // XML's blanks, not the locale's.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // The element name runs up to the first blank, > or /.
    while (end < xml.size() && !isBlank(xml[end]) && xml[end] != '>' && xml[end] != '/')
        ++end;
    const QByteArray root = xml.mid(open + 1, end - open - 1);
    // For example, a part beginning <?xml ...?><worksheet xmlns=...> passes only if its trimmed
    // text ends with </worksheet>.
    return !root.isEmpty() && xml.trimmed().endsWith("</" + root + '>');
}

bool isXml(const QByteArray& name) {
    // Relationship parts ending in .rels are XML too.
    return name.endsWith(".xml") || name.endsWith(".rels");
}

bool isSheet(const QByteArray& name) {
    return name.startsWith("xl/worksheets/") && name.endsWith(".xml");
}

// A number as a sheet's XML writes it: the decimal sign a point, whatever the
// writer's locale.
bool isXmlNumber(const QByteArray& text) {
    // Accepts values such as 3, -0.5, .5, 2. and 1e-3; a comma decimal such as 3,5 fails.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return number.match(QString::fromLatin1(text)).hasMatch();
}

QByteArray attribute(const QByteArray& tag, const QByteArray& name) {
    // The leading space makes the name match only as a whole attribute name, not the tail of a
    // longer one. An absent attribute gives an empty array.
    const QByteArray opening = ' ' + name + "=\"";
    const qsizetype at = tag.indexOf(opening);
    if (at < 0)
        return {};
    const qsizetype from = at + opening.size();
    return tag.mid(from, tag.indexOf('"', from) - from);
}

// The first number cell (one without a type, or of type n) whose value is not
// a number, as its reference and value.
std::optional<std::pair<QByteArray, QByteArray>> cellNotANumber(const QByteArray& sheet) {
    // Searching for <c followed by a space matches cell tags only, not <col or <cols.
    for (qsizetype at = sheet.indexOf("<c "); at >= 0; at = sheet.indexOf("<c ", at + 1)) {
        const qsizetype tagEnd = sheet.indexOf('>', at);
        if (tagEnd < 0)
            return std::nullopt;
        const QByteArray tag = sheet.mid(at, tagEnd - at);
        const QByteArray type = attribute(tag, "t");
        // Self-closing cells hold no value, and cells typed other than n hold values that need not
        // be numbers, so both are skipped.
        if (tag.endsWith('/') || !(type.isEmpty() || type == "n"))
            continue;
        const qsizetype end = sheet.indexOf("</c>", tagEnd);
        const qsizetype value = sheet.indexOf("<v>", tagEnd);
        // A cell without a value of its own is skipped; a <v> that comes after the cell's </c>
        // belongs to a later cell.
        if (value < 0 || (end >= 0 && value > end))
            continue;
        const qsizetype valueEnd = sheet.indexOf("</v>", value);
        const QByteArray text = sheet.mid(value + 3, valueEnd - value - 3);
        if (!isXmlNumber(text))
            return std::pair(attribute(tag, "r"), text);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> workbookFault(const QByteArray& workbook) {
    const auto directory = directoryOf(workbook);
    if (!directory)
        return incomplete(QStringLiteral("its zip directory is missing or damaged"));
    const auto parts = partsOf(workbook, *directory);
    if (!parts || parts->empty())
        return incomplete(QStringLiteral("its zip directory is damaged"));
    for (const Part& p : *parts) {
        const auto content = contentOf(workbook, p);
        if (!content)
            return incomplete(
                QStringLiteral("its part %1 is damaged").arg(QString::fromUtf8(p.name)));
        if (isXml(p.name) && !rootClosesAtEnd(*content))
            return incomplete(
                QStringLiteral("its part %1 is cut short").arg(QString::fromUtf8(p.name)));
        if (!isSheet(p.name))
            continue;
        // Only sheet parts get the number check, and its message names the cell's reference and
        // the value it holds.
        if (const auto cell = cellNotANumber(*content))
            return QStringLiteral("the written workbook is not valid (its cell %1 holds \"%2\" "
                                  "where a number belongs)")
                .arg(QString::fromUtf8(cell->first), QString::fromUtf8(cell->second));
    }
    return std::nullopt;
}

} // namespace kalv::monitor
