#pragma once
// The device description in the Korean code page 949, as the controller
// stores it.
//
// Decoding never fails: a byte of 0x80 or above that does not start a
// character of the code page (a stray byte, half a character at the end) is
// kept as one character of a private range, U+F780 to U+F7FF, and encoding
// turns that character back into the same byte. So a description that is read
// and written back unchanged keeps its bytes exactly. A character that the code
// page lacks is written as '?'.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kalv::download {

// The most bytes of description that the configuration page writes.
constexpr std::size_t kDescriptionMaxBytes = 40;

QString DecodeDescription(std::span<const std::uint8_t> bytes);

// The text in the code page, cut after the last whole character that fits into
// maxBytes (no half of a double-byte character is written).
QByteArray EncodeDescription(const QString& text, std::size_t maxBytes = kDescriptionMaxBytes);

} // namespace kalv::download
