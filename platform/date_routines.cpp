#include "platform/date_routines.h"

#include <QLocale>
#include <QRegularExpression>

namespace kalv {

QString shortDateFormat() {
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString longTimeFormat() {
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Drop the time-zone token and the blanks around it.
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return format.trimmed();
}

QString dateTimeToStr(const QDateTime& t) {
    const QString date = QLocale::system().toString(t.date(), shortDateFormat());
    if (t.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + QLocale::system().toString(t.time(), longTimeFormat());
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
