/*
 * Converts the controller's record fields to integers with one digit loop per base, so a field
 * converts only in the shapes the header allows; an empty, overlong or stray-character field gives
 * nullopt.
 */
#include "monitor/link/field_convert.h"

#include "monitor/link/integer_text.h"

namespace kalv::monitor {

namespace {

// Wider than any field of the records; keeps the value far from overflow.
constexpr qsizetype kMaxDigits = 9;

// Value of one hex digit of either case, or -1 for any other character, which makes hexField fail
// the field.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<int> decimalField(QByteArrayView field) {
    qsizetype i = 0;
    const bool negative = !field.isEmpty() && field[0] == '-';
    if (!field.isEmpty() && (field[0] == '-' || field[0] == '+'))
        i = 1;
    // A bare sign or empty field leaves no digits (i equals size). More than nine digits is
    // refused before the loop, so the largest value, 999999999, cannot overflow an int. Example:
    // "-12" starts at i = 1, reads 12 and returns -12.
    if (i == field.size() || field.size() - i > kMaxDigits)
        return std::nullopt;
    int value = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<int> hexField(QByteArrayView field) {
    // Seven hex digits at most (kMaxDigits - 2), so the largest accepted value, 0xFFFFFFF, stays
    // below the int limit.
    if (field.isEmpty() || field.size() > kMaxDigits - 2)
        return std::nullopt;
    int value = 0;
    for (const char c : field) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + d;
    }
    return value;
}

QString fieldErrorMessage(QByteArrayView field) {
    return notAnIntegerMessage(QString::fromUtf8(field));
}

} // namespace kalv::monitor
