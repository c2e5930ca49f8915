#pragma once
// The C library's locale of the process. The application object sets it from
// the environment, so that the C library then formats and reads numbers with
// the user's decimal sign, and its texts (strerror, the terminal's input) come
// in the user's character set.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv {

// Called right after the application object is made: the numbers of the C
// library (printf's %f and %g, strtod) take the C locale's '.' in the whole
// process. libxlsxwriter writes a workbook's numbers so, and nothing that goes
// into a file or onto a link follows the locale. What the screen shows keeps
// the user's formats through QLocale, which reads the environment; the
// character set (LC_CTYPE) stays the user's. The whole process rather than
// the export's thread alone: no number of the C library is meant for the
// screen, so none needs the user's decimal sign, and no later writer (a
// library, a thread of its own) can miss it.
void keepCNumbers();

// Bytes in the character set of the locale (a terminal's input, a text of the
// C library) as text; nullopt when they are not valid in it.
std::optional<QString> fromLocaleCharset(const QByteArray& bytes);

// Bytes in the named character set as text; nullopt when they are not valid
// in it, or the set is not known.
std::optional<QString> fromCharset(const QByteArray& bytes, const QByteArray& charset);

// Text in the character set of the locale, for a terminal; a character that
// the set lacks becomes a near one or '?'.
QByteArray toLocaleCharset(const QString& text);

// The name of the locale's character set, e.g. "EUC-KR".
QString localeCharsetName();

} // namespace kalv
