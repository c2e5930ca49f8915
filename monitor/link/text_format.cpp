/*
 * Turns device values into display texts: zero padding, tenths with a decimal point, and whole
 * values, each followed by a blank and the unit text.
 */
#include "monitor/link/text_format.h"

#include <QStringBuilder>

namespace kalv::monitor {

namespace {

QString unitText(char unit) {
    return unit == 'C' ? QStringLiteral(" C") : QString(QLatin1Char(unit));
}

} // namespace

QString ZeroPad(int Value, int Width) {
    const QString digits = QString::number(Value);
    if (Value < 0)
        return digits;
    return digits.rightJustified(Width > 0 ? Width : 0, u'0');
}

QString FormatTenths(int Value, char Unit) {
    // Each text is built in one piece: the status records format many values.
    const char unitChar[] = {Unit, '\0'};
    const QLatin1String u = Unit == 'C' ? QLatin1String(" C") : QLatin1String(unitChar, 1);
    const QString d = QString::number(Value);
    // With unit V, 5 gives "0.5 V" and 123 gives "12.3 V"; 0, negatives and values from 1000 up
    // fall through to the later branches.
    if (Value >= 1 && Value <= 9)
        return QStringLiteral("0.") % d % u' ' % u;
    if (Value >= 10 && Value <= 999)
        return QStringView(d).left(d.size() - 1) % u'.' % QStringView(d).right(1) % u' ' % u;
    // For C the unit text already starts with a blank, so 1234 gives "123.4  C"; any digits past
    // the fourth are dropped.
    if (Unit == 'C')
        return QStringView(d).left(3) % u'.' % QStringView(d).mid(3, 1) % u' ' % u;
    return d % u' ' % u;
}

QString FormatWithUnit(int Value, char Unit) {
    const QString u = unitText(Unit);
    const QString d = QString::number(Value);
    // Only for C is the text cut to four characters outside 1 to 999, so 12345 gives "1234  C".
    if (Unit == 'C' && (Value < 1 || Value > 999))
        return d.left(4) + u' ' + u;
    return d + u' ' + u;
}

} // namespace kalv::monitor
