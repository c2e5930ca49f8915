#pragma once
// The text of the settings file as users write it. A value is the text after
// the first '=' of its line, trimmed, with commas, quotes and semicolons kept;
// a line whose first non-blank is ';' or '#' is a comment. Section and key
// names match regardless of case; when a key stands twice, its last line
// counts. Setting a key changes only its own line (or adds one), so every
// other byte of the text stays as it was.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <vector>

namespace kalv {

class SettingsIni {
public:
    explicit SettingsIni(const QByteArray& text = {});

    // The value of key in section as written; nullopt when the key is absent.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;

    // Replaces the value on the key's line, or adds the line at the end of its
    // section's keys, or adds the section at the end of the text.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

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
};

} // namespace kalv
