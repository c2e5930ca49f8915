#pragma once
// The one parser of numbers that the user types into the settings pages.
//
// It reads as the platform's unsigned long conversion did: leading white space
// is skipped; in base 16 an optional "0x" or "0X" follows; then digits of the
// base up to the first other character. There is no sign ("-5" gives 0), a
// text without digits gives 0, and a value past 32 bits saturates at
// 0xFFFFFFFF. Callers cut the result to their field's width.
#include <QStringView>
#include <cstdint>

namespace kalv::download {

std::uint32_t ParseUInt32(QStringView text, int base);

inline std::uint32_t ParseDecimal(QStringView text) {
    return ParseUInt32(text, 10);
}
inline std::uint32_t ParseHex(QStringView text) {
    return ParseUInt32(text, 16);
}

} // namespace kalv::download
