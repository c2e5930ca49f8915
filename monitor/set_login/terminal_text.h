#pragma once
// What is typed at the terminal, read in the character set that the user
// chose: the locale's. Where the environment names a locale that the system
// lacks, the C library knows ASCII alone, a set that the user never chose; a
// name that says UTF-8 is then taken at its word, as the monitor reads what
// the same user types.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv::monitor {

// The locale that the environment names for the character set (LC_ALL, else
// LC_CTYPE, else LANG, the first one set) when the system lacks it.
struct NamedLocale {
    QString variable; // "LANG"
    QString name;     // "xx_YY.UTF-8"
};
std::optional<NamedLocale> missingLocale();

// Whether a locale's name gives UTF-8 as its character set ("xx_YY.UTF-8",
// "xx_YY.utf8@euro").
bool namesUtf8(const QString& localeName);

// A typed line as text; nullopt when it is not valid in the terminal's
// character set (a replacement character counts as not valid).
std::optional<QString> terminalText(const QByteArray& typed);

// Why terminalText refused the line of what ("ID", "password"): "the ID is
// not valid text in the terminal's character set (EUC-KR)", or that the
// locale named is not installed and how to make it.
QString whyNotTerminalText(const QString& what);

} // namespace kalv::monitor
