#include "platform/settings_ini.h"

#include <algorithm>
#include <cstring>
#include <ini.h>

namespace kalv {

namespace {

// The parser's defaults would change values that users write; its switches
// are set once for the process, before the first parse.
void configureParser() {
    static const bool configured = [] {
        ini_allow_multiline = false;       // an indented line is a key of its own
        ini_allow_inline_comments = false; // "a ;b" is a value, not "a" and a comment
        ini_use_stack = false;             // lines of any length up to 1 MiB, read whole
        ini_allow_realloc = true;
        ini_max_line = int(SettingsIni::kLongestLine + 1);
        return true;
    }();
    (void)configured;
}

bool takenWhole(const QByteArray& line) {
    return line.size() <= SettingsIni::kLongestLine && !line.contains('\0');
}

// Feeds the lines to the parser in pieces of at most size - 1 bytes and notes
// which line the last piece came from. A line that the parser cannot take
// whole (it measures a piece with strlen and ends a line at its longest) goes
// as an empty line, so that none of its pieces is read as a key.
struct LineStream {
    const QList<QByteArray>& lines;
    qsizetype next = 0;
    qsizetype offset = 0;
    qsizetype current = -1;
    std::optional<qsizetype> firstNotWhole;
};

char* readPiece(char* buffer, int size, void* stream) {
    auto& s = *static_cast<LineStream*>(stream);
    if (s.next >= s.lines.size() || size < 2)
        return nullptr;
    const QByteArray& line = s.lines[s.next];
    s.current = s.next;
    if (s.offset == 0 && !takenWhole(line)) {
        if (!s.firstNotWhole)
            s.firstNotWhole = s.next;
        ++s.next;
        std::memcpy(buffer, "\n", 2);
        return buffer;
    }
    const qsizetype n = std::min<qsizetype>(size - 1, line.size() - s.offset);
    std::memcpy(buffer, line.constData() + s.offset, size_t(n));
    buffer[n] = '\0';
    s.offset += n;
    if (s.offset == line.size()) {
        ++s.next;
        s.offset = 0;
    }
    return buffer;
}

bool sameName(QByteArrayView written, QByteArrayView wanted) {
    return written.trimmed().toByteArray().compare(wanted, Qt::CaseInsensitive) == 0;
}

constexpr char kBom[] = "\xEF\xBB\xBF";

// The section that a header line "[name]" opens, read as the parser reads it.
std::optional<QByteArray> headerSection(QByteArray line, bool firstLine) {
    if (firstLine && line.startsWith(kBom))
        line.remove(0, qsizetype(std::strlen(kBom)));
    line = line.trimmed();
    const qsizetype close = line.indexOf(']');
    if (!line.startsWith('[') || close < 0)
        return std::nullopt;
    return line.mid(1, close - 1);
}

QByteArray lineEnd(const QByteArray& line) {
    if (line.endsWith("\r\n"))
        return "\r\n";
    return line.endsWith('\n') ? "\n" : "";
}

// A value wholly in one pair of double quotes reads as the text between them.
QByteArray unquoted(const QByteArray& written) {
    if (written.size() >= 2 && written.startsWith('"') && written.endsWith('"'))
        return written.mid(1, written.size() - 2);
    return written;
}

// The value as written so that it reads back as given: the reader trims a
// value and takes the quotes off one that stands wholly in quotes.
QByteArray quotedWhereNeeded(QByteArrayView value) {
    const bool needsQuotes = !value.isEmpty() && (value.front() == '"' || value.back() == '"' ||
                                                  value.trimmed().size() != value.size());
    return needsQuotes ? '"' + value.toByteArray() + '"' : value.toByteArray();
}

// The line with its value replaced: what stands before the value (indent,
// key, '=' and the blanks after it) and the line end stay.
QByteArray withValue(const QByteArray& line, QByteArrayView value) {
    qsizetype start = 0;
    while (start < line.size() && line[start] != '=' && line[start] != ':')
        ++start;
    ++start;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    return line.left(start) + value.toByteArray() + lineEnd(line);
}

} // namespace

SettingsIni::SettingsIni(const QByteArray& text) {
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = text.indexOf('\n', from);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        lines_.append(text.mid(from, next - from));
        from = next;
    }
    parse();
}

void SettingsIni::parse() {
    configureParser();
    entries_.clear();
    LineStream stream{lines_, 0, 0, -1, std::nullopt};
    struct Context {
        LineStream& stream;
        std::vector<Entry>& entries;
    } context{stream, entries_};
    auto onEntry = [](void* user, const char* section, const char* key, const char* value) {
        auto& c = *static_cast<Context*>(user);
        c.entries.push_back({section, key, value, c.stream.current});
        return 1;
    };
    ini_parse_stream(readPiece, &stream, onEntry, &context);
    firstLineNotTakenWhole_.reset();
    if (stream.firstNotWhole)
        firstLineNotTakenWhole_ = *stream.firstNotWhole + 1;
}

std::optional<qsizetype> SettingsIni::firstLineNotTakenWhole() const {
    return firstLineNotTakenWhole_;
}

const SettingsIni::Entry* SettingsIni::find(QByteArrayView section, QByteArrayView key) const {
    const auto last = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& e) {
        return sameName(e.section, section) && sameName(e.key, key);
    });
    return last == entries_.rend() ? nullptr : &*last;
}

std::optional<QByteArray> SettingsIni::value(QByteArrayView section, QByteArrayView key) const {
    if (const Entry* e = find(section, key))
        return unquoted(e->value);
    return std::nullopt;
}

// The line after the last key or header of the section; nullopt when the
// text has no such section.
std::optional<qsizetype> SettingsIni::lineAfterSection(QByteArrayView section) const {
    std::optional<qsizetype> after;
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (const auto name = headerSection(lines_[i], i == 0); name && sameName(*name, section))
            after = i + 1;
    for (const Entry& e : entries_)
        if (sameName(e.section, section) && (!after || e.line >= *after))
            after = e.line + 1;
    return after;
}

void SettingsIni::insertLine(qsizetype at, const QByteArray& content) {
    if (at > 0 && lineEnd(lines_[at - 1]).isEmpty())
        lines_[at - 1] += newline();
    lines_.insert(at, content + newline());
}

QByteArray SettingsIni::newline() const {
    return !lines_.isEmpty() && lines_.first().endsWith("\r\n") ? "\r\n" : "\n";
}

void SettingsIni::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    const QByteArray written = quotedWhereNeeded(value);
    const QByteArray line = key.toByteArray() + '=' + written;
    if (const Entry* e = find(section, key)) {
        lines_[e->line] = withValue(lines_[e->line], written);
    } else if (const auto at = lineAfterSection(section)) {
        insertLine(*at, line);
    } else {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            insertLine(lines_.size(), {});
        insertLine(lines_.size(), '[' + section.toByteArray() + ']');
        insertLine(lines_.size(), line);
    }
    parse();
}

QByteArray SettingsIni::text() const {
    return lines_.join();
}

} // namespace kalv
