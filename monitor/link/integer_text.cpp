/*
 * Parses typed integer text with a digit loop that allows leading blanks and one sign but nothing
 * after the digits. It also supplies the error text that the record field converters report.
 */
#include "monitor/link/integer_text.h"

#include <limits>

namespace kalv::monitor {

std::optional<int> decimalValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    // Empty text, blanks only, or a bare sign leaves no digits, which gives nullopt.
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checking after every digit stops the accumulator long before long long could overflow.
        // The check allows one more than int max, so "-2147483648" still parses.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

QString notAnIntegerMessage(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

} // namespace kalv::monitor
