/*
 * QChar variants of the value texts plus CutHead: zero padding is built by prepending zeros, and
 * tenths and whole values are followed by one blank and their unit text.
 */
#include "monitor/link/text_helpers.h"

namespace kalv::monitor {

namespace {
QString unitText(QChar unit) {
    return unit == QLatin1Char('C') ? QStringLiteral(" C") : QString(unit);
}
} // namespace

QByteArray CutHead(QByteArray& s, qsizetype count) {
    if (count <= 0)
        return {};
    QByteArray head = s.left(count);
    s.remove(0, count);
    return head;
}

QString ZeroPad(int value, int width) {
    const QString digits = QString::number(value);
    if (value < 0 || digits.size() >= width)
        return digits;
    // For example, 7 in width 3 gets two zeros, giving "007".
    return QString(width - digits.size(), QLatin1Char('0')) + digits;
}

QString FormatTenths(int value, QChar unit) {
    const QString u = unitText(unit);
    const QString d = QString::number(value);
    const QString sep = QStringLiteral(" ");
    if (value >= 1 && value <= 9)
        return QStringLiteral("0.") + d + sep + u;
    if (value >= 10 && value <= 999)
        return d.left(d.size() - 1) + QLatin1Char('.') + d.right(1) + sep + u;
    // With unit C, a value of 1000 or more keeps three digits, a point and the fourth digit: 1234
    // becomes "123.4  C", since the unit text brings its own blank.
    if (unit == QLatin1Char('C'))
        return d.left(3) + QLatin1Char('.') + d.mid(3, 1) + sep + u;
    return d + sep + u;
}

QString FormatWithUnit(int value, QChar unit) {
    const QString u = unitText(unit);
    const QString d = QString::number(value);
    if (value >= 1 && value <= 999)
        return d + QLatin1Char(' ') + u;
    // Outside 1 to 999, only unit C cuts the digits to four characters.
    if (unit == QLatin1Char('C'))
        return d.left(4) + QLatin1Char(' ') + u;
    return d + QLatin1Char(' ') + u;
}

} // namespace kalv::monitor
