#pragma once
// The text of the settings file as users write it. A value is the text after
// the first '=' of its line, trimmed, with commas, quotes and semicolons kept;
// a value wholly in one pair of double quotes is the text between them. A
// line whose first non-blank is ';' or '#' is a comment. Section and key
// names match regardless of case; when a key stands twice, its last line
// counts. Setting a key changes only its own line (or adds one), so every
// other byte of the text stays as it was.
//
// A line the parser cannot take whole (longer than kLongestLine bytes with
// its line end, or holding a NUL byte) is read as an empty line, so that no
// piece of it becomes a key; the first such line is noted.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <vector>

namespace kalv {

class SettingsIni {
public:
    static constexpr qsizetype kLongestLine = (1 << 20) - 1; // 1 MiB with the parser's NUL

    explicit SettingsIni(const QByteArray& text = {});

    // The value of key in section as read; nullopt when the key is absent.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;

    // Replaces the value on the key's line, or adds the line at the end of its
    // section's keys, or adds the section at the end of the text. A value that
    // begins or ends with a blank or a double quote is written inside one more
    // pair of double quotes, so that it reads back as given; one with a line
    // break or a NUL byte cannot be written (it is the caller's to refuse).
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    // The number (from 1) of the first line that was read as empty because
    // the parser cannot take it whole; nullopt when there is none.
    std::optional<qsizetype> firstLineNotTakenWhole() const;

    QByteArray text() const;

private:
    struct Entry {
        QByteArray section;
        QByteArray key;
        QByteArray value;
        qsizetype line = 0;
    };

    void parse();
    const Entry* find(QByteArrayView section, QByteArrayView key) const;
    std::optional<qsizetype> lineAfterSection(QByteArrayView section) const;
    void insertLine(qsizetype at, const QByteArray& content);
    QByteArray newline() const;

    QList<QByteArray> lines_; // each with its own line end; the last one may have none
    std::vector<Entry> entries_;
    std::optional<qsizetype> firstLineNotTakenWhole_;
};

} // namespace kalv
