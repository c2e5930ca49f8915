#include "platform/date_routines.h"

#include <QLocale>
#include <QRegularExpression>

namespace kalv {

namespace {

// Takes the time-zone field out of the unquoted parts of a time format,
// together with what only sets it apart: the brackets that enclose it
// ("H:mm:ss (t)", "h:mm:ss [t]"), a comma before or after it ("HH:mm:ss, t")
// and the blanks around it. Quoted text stands as it is.
QString withoutTimeZone(const QString& format) {
    static const QRegularExpression zone(
        QStringLiteral("\\s*,?\\s*(\\(\\s*t+\\s*\\)|\\[\\s*t+\\s*\\]|t+)\\s*,?\\s*"));
    QString out;
    qsizetype at = 0;
    while (at < format.size()) {
        const bool quoted = format[at] == u'\'';
        qsizetype end = format.indexOf(u'\'', at + 1);
        end = end < 0 ? format.size() : end + (quoted ? 1 : 0);
        const QString part = format.mid(at, end - at);
        out += quoted ? part : QString(part).replace(zone, QStringLiteral(" "));
        at = end;
    }
    return out.trimmed();
}

} // namespace

QString shortDateFormat(const QLocale& locale) {
    return locale.dateFormat(QLocale::ShortFormat);
}

QString longTimeFormat(const QLocale& locale) {
    return withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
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
