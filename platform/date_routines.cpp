#include "platform/date_routines.h"

#include <QLocale>
#include <QRegularExpression>

namespace kalv {

namespace {

// format with change made to its unquoted parts; quoted text stands as it is.
template <typename Change> QString changedOutsideQuotes(const QString& format, Change change) {
    QString out;
    qsizetype at = 0;
    while (at < format.size()) {
        const bool quoted = format[at] == u'\'';
        qsizetype end = format.indexOf(u'\'', at + 1);
        end = end < 0 ? format.size() : end + (quoted ? 1 : 0);
        const QString part = format.mid(at, end - at);
        out += quoted ? part : change(part);
        at = end;
    }
    return out;
}

// Takes the time-zone field out of the unquoted parts of a time format,
// together with what only sets it apart: the brackets that enclose it
// ("H:mm:ss (t)", "h:mm:ss [t]"), a comma before or after it ("HH:mm:ss, t")
// and the blanks around it.
QString withoutTimeZone(const QString& format) {
    static const QRegularExpression zone(
        QStringLiteral("\\s*,?\\s*(\\(\\s*t+\\s*\\)|\\[\\s*t+\\s*\\]|t+)\\s*,?\\s*"));
    return changedOutsideQuotes(
               format, [](QString part) { return part.replace(zone, QStringLiteral(" ")); })
        .trimmed();
}

// A locale's day period ("B": 上午, 下午) is no field of Qt's formats and
// would stand as a letter, with h counting the hours to 23. Qt's AM/PM field
// gives the locale's words for the two halves of the day and makes h count
// them 1 to 12, as the locale writes its time.
QString withAmPmForDayPeriod(const QString& format) {
    static const QRegularExpression dayPeriod(QStringLiteral("B+"));
    return changedOutsideQuotes(
        format, [](QString part) { return part.replace(dayPeriod, QStringLiteral("AP")); });
}

} // namespace

QString shortDateFormat(const QLocale& locale) {
    return locale.dateFormat(QLocale::ShortFormat);
}

QString longTimeFormat(const QLocale& locale) {
    return withAmPmForDayPeriod(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString dateTimeToStr(const QDateTime& t, const QLocale& locale) {
    const QString date = locale.toString(t.date(), shortDateFormat(locale));
    if (t.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(t.time(), longTimeFormat(locale));
}

std::optional<QDate> encodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

std::optional<QDate> encodeDateOrDay28(int year, int month, int day) {
    if (const auto date = encodeDate(year, month, day))
        return date;
    return encodeDate(year, month, 28);
}

} // namespace kalv
