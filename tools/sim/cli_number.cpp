/*
 * Parses command-line numbers. wholeNumber reads a whole text as an unsigned value with
 * std::from_chars. optionNumber wraps it for int options and prints a rejected value to stderr.
 */
#include "tools/sim/cli_number.h"

#include <charconv>
#include <iostream>

namespace kalv::sim {

std::optional<unsigned long> wholeNumber(std::string_view text, Digits digits, unsigned long max) {
    int base = digits == Digits::Hex ? 16 : 10;
    // The prefix is stripped only when a digit follows it. "0x" alone stays as it is and fails,
    // because from_chars stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign, blank or prefix of its own.
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end || value > max)
        return std::nullopt;
    return value;
}

bool optionNumber(std::string_view option, const char* text, int min, int max, int& out) {
    // Passing max as the ceiling rejects large values before the int cast, and min is checked
    // here. For example, "0x1F" gives 31.
    const auto value = wholeNumber(text, Digits::Decimal, unsigned(max));
    if (value && *value >= unsigned(min)) {
        out = int(*value);
        return true;
    }
    std::cerr << "kalv-sim: " << option << " takes a whole number from " << min << " to " << max
              << ", not '" << text << "'\n";
    return false;
}

} // namespace kalv::sim
