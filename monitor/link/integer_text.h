#pragma once
// Integer conversion of a text the user typed or a combo holds, as the
// platform's conversion does it.
#include <QString>
#include <optional>

namespace kalv::monitor {

// Optional leading blanks, an optional sign, then one or more digits and
// nothing else; nullopt when the text is no such number or leaves the int range.
std::optional<int> decimalValue(const QString& text);

// The platform's conversion error for a text that is not an integer.
QString notAnIntegerMessage(const QString& text);

} // namespace kalv::monitor
