/*
 * Builds the CRC-16 table at compile time and finishes a loaded image by padding its length to the
 * alignment and then computing the CRC.
 */
#include "download/pages/firmware_image.h"

#include <algorithm>
#include <array>

namespace kalv::download {

namespace {

constexpr std::array<std::uint16_t, 256> makeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // Each entry is byte i shifted through eight steps of the polynomial, so CalcCrc16 handles
        // one whole byte per lookup.
        std::uint16_t reg = std::uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? std::uint16_t((reg >> 1) ^ 0xA001) : std::uint16_t(reg >> 1);
        table[i] = reg;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();

} // namespace

std::uint16_t CalcCrc16(const std::uint8_t* data, std::size_t length) {
    std::uint16_t reg = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i)
        reg = std::uint16_t((reg >> 8) ^ kCrcTable[(reg ^ data[i]) & 0xFF]);
    return reg;
}

void FinishImage(FirmwareImage& image) {
    const std::uint32_t rest = image.dwImageSize % kImageAlignment;
    if (rest != 0) {
        // For example, size 13: rest 5, padded 16, bytes 13 to 15 become 0xFF. dwImageSize must
        // not exceed the buffer; the buffer is a multiple of 8, so the padding stays inside it.
        const std::uint32_t padded = image.dwImageSize + (kImageAlignment - rest);
        std::fill(image.ImageBuffer.begin() + image.dwImageSize, image.ImageBuffer.begin() + padded,
                  std::uint8_t(0xFF));
        image.dwImageSize = padded;
    }
    // Taken after padding, so the CRC covers the padded length now in dwImageSize.
    image.wImageCrc = CalcCrc16(image.ImageBuffer.data(), image.dwImageSize);
}

} // namespace kalv::download
