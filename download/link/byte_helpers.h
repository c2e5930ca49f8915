#pragma once
// Hex-text and big-endian helpers of the colon records and the HEX loader.
//
// The decoders do not check their input: a character that is not a hex digit
// decodes by the rule of HexDigitValue. Callers that must refuse such input
// test it first with IsHexDigit.
#include <cstdint>

namespace kalv::download {

// '0'-'9' give 0-9, 'a'-'f' give 10-15, any other c gives c - 55 (so 'A'-'F' give 10-15).
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 55;
}
constexpr int HexDigitValueW(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return int(c) - 55;
}

constexpr bool IsHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Two characters, high nibble first, modulo 256.
constexpr std::uint8_t HexToByte(const char* s) {
    return std::uint8_t(16 * HexDigitValue(s[0]) + HexDigitValue(s[1]));
}
constexpr std::uint16_t HexToU16(const char* s) {
    return std::uint16_t(HexToByte(s) << 8 | HexToByte(s + 2));
}
constexpr std::uint32_t HexToU32(const char* s) {
    return std::uint32_t(HexToU16(s)) << 16 | HexToU16(s + 4);
}

constexpr std::uint8_t HexToByteW(const char16_t* s) {
    return std::uint8_t(16 * HexDigitValueW(s[0]) + HexDigitValueW(s[1]));
}
constexpr std::uint16_t HexToU16W(const char16_t* s) {
    return std::uint16_t(HexToByteW(s) << 8 | HexToByteW(s + 2));
}
constexpr std::uint32_t HexToU24W(const char16_t* s) {
    return std::uint32_t(HexToU16W(s)) << 8 | HexToByteW(s + 4);
}
constexpr std::uint32_t HexToU32W(const char16_t* s) {
    return std::uint32_t(HexToU16W(s)) << 16 | HexToU16W(s + 4);
}

// The low four bits as '0'-'9' or 'A'-'F'.
constexpr char NibbleToHexChar(std::uint8_t b) {
    return "0123456789ABCDEF"[b & 0x0F];
}

constexpr std::uint16_t ReadU16BE(const std::uint8_t* p) {
    return std::uint16_t(p[0] << 8 | p[1]);
}
constexpr std::uint32_t ReadU24BE(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}
constexpr std::uint32_t ReadU32BE(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

constexpr void WriteU16BE(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}
constexpr void WriteU24BE(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 16);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v);
}
constexpr void WriteU32BE(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

} // namespace kalv::download
