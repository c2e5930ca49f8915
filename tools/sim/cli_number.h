#pragma once
// Whole numbers on the simulator's command line.
#include <optional>
#include <string_view>

namespace kalv::sim {

enum class Digits {
    Decimal, // decimal, or hex after 0x (a leading zero is still decimal)
    Hex,     // hex, with or without 0x
};

// The whole text as a number of at most max: nothing for an empty text, a
// sign, a blank, trailing letters or a number beyond max.
std::optional<unsigned long> wholeNumber(std::string_view text, Digits digits, unsigned long max);

// The value of option as a whole number (Digits::Decimal) from min to max
// (0 <= min <= max); false, after a line on stderr that names the option and
// the text, for anything else.
bool optionNumber(std::string_view option, const char* text, int min, int max, int& out);

} // namespace kalv::sim
