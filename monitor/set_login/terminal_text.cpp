/*
 * Turns bytes typed at the terminal into text, and explains a refusal. missingLocale finds the
 * locale that the environment names for the character set and reports it only when the system
 * cannot load it. terminalText decodes as UTF-8 when such a missing name says UTF-8, and otherwise
 * in the process locale's character set. whyNotTerminalText repeats the same check to pick its
 * message, so the two must keep splitting the cases alike.
 */
#include "monitor/set_login/terminal_text.h"

#include "platform/process_locale.h"

#include <QRegularExpression>
#include <cstdlib>
#include <locale.h>

namespace kalv::monitor {

namespace {

// The parts of a locale's name "language[.charset][@modifier]".
struct LocaleNameParts {
    QString language;
    QString charset;
    QString modifier;
};

LocaleNameParts partsOf(const QString& name) {
    // Example: "xx_YY.utf8@euro" gives language "xx_YY", charset "utf8" and modifier "euro"; a
    // name without '.' leaves the charset empty, and one without '@' leaves the modifier empty.
    static const QRegularExpression parts(QStringLiteral("^([^.@]*)(?:\\.([^@]*))?(?:@(.*))?$"));
    const QRegularExpressionMatch match = parts.match(name);
    return {match.captured(1), match.captured(2), match.captured(3)};
}

// The tool's advice for making a locale that the system lacks.
QString howToMake(const QString& name) {
    const QString reconfigure = QStringLiteral("choose it in \"dpkg-reconfigure locales\"");
    const LocaleNameParts parts = partsOf(name);
    // Without a character set there is nothing to pass to localedef's -f, so only the reconfigure
    // advice is given.
    if (parts.charset.isEmpty())
        return reconfigure;
    // Example: "xx_YY.UTF-8@euro" gives "localedef -i xx_YY@euro -f UTF-8 xx_YY.UTF-8@euro".
    const QString source =
        parts.modifier.isEmpty() ? parts.language : parts.language + '@' + parts.modifier;
    return QStringLiteral("make it, as root, with \"localedef -i %1 -f %2 %3\", or %4")
        .arg(source, parts.charset, name, reconfigure);
}

} // namespace

std::optional<NamedLocale> missingLocale() {
    // Only the first variable that is set and non-empty decides: if its locale loads, nothing
    // counts as missing, even when a later variable names a locale the system lacks.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (!name || !*name)
            continue;
        // Only the character-type category is loaded, as a test; the result is freed at once.
        const locale_t locale = ::newlocale(LC_CTYPE_MASK, name, locale_t(nullptr));
        if (locale != locale_t(nullptr)) {
            ::freelocale(locale);
            return std::nullopt;
        }
        return NamedLocale{QString::fromLatin1(variable), QString::fromLocal8Bit(name)};
    }
    return std::nullopt;
}

bool namesUtf8(const QString& localeName) {
    const QString charset = partsOf(localeName).charset;
    return charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
           charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> terminalText(const QByteArray& typed) {
    const auto missing = missingLocale();
    if (missing && namesUtf8(missing->name))
        return fromCharset(typed, "UTF-8");
    return fromLocaleCharset(typed);
}

QString whyNotTerminalText(const QString& what) {
    const auto missing = missingLocale();
    if (missing && !namesUtf8(missing->name))
        return QStringLiteral("the %1 holds a letter beyond ASCII, and the terminal's character "
                              "set is not known: the locale %2 that %3 names is not installed (%4)")
            .arg(what, missing->name, missing->variable, howToMake(missing->name));
    // When the missing locale names UTF-8, terminalText decoded in UTF-8, so the message names
    // UTF-8 rather than the C library's fallback.
    const QString charset = missing ? QStringLiteral("UTF-8") : localeCharsetName();
    return QStringLiteral("the %1 is not valid text in the terminal's character set (%2)")
        .arg(what, charset);
}

} // namespace kalv::monitor
