#pragma once
// The C library's locale of the process. The application object sets it from
// the environment, so that the C library then formats and reads numbers with
// the user's decimal sign, and its texts (strerror, the terminal's input) come
// in the user's character set.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv {

// Called right after the application object is made: numbers of the C
// library (printf's %f and %g, strtod) take the C locale's '.' for the whole
// process, for libxlsxwriter writes its numbers so into a workbook, and what
// goes into a file or onto a link never follows the locale. What the screen
// shows keeps the user's formats through QLocale, which reads the
// environment; the character set (LC_CTYPE) stays the user's.
void keepCNumbers();

// Bytes in the character set of the locale (a terminal's input, a text of the
// C library) as text; nullopt when they are not valid in it.
std::optional<QString> fromLocaleCharset(const QByteArray& bytes);

// Text in the character set of the locale, for a terminal; a character that
// the set lacks becomes a near one or '?'.
QByteArray toLocaleCharset(const QString& text);

// The name of the locale's character set, e.g. "EUC-KR".
QString localeCharsetName();

} // namespace kalv
