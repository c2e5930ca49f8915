#pragma once
// The firmware image: the flash contents from the image base on, in one
// 512 KB buffer, with its length and CRC-16. A load fills a fresh image and
// replaces the page's image only when it succeeded.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalv::download {

constexpr std::uint32_t kImageBufferSize = 0x80000;
// Flash address of image byte 0: the boot-loader keeps the area below it.
constexpr std::uint32_t kImageBase = 0x4000;
// Image lengths are rounded up to a multiple of this, with 0xFF.
constexpr std::uint32_t kImageAlignment = 8;

// The image globals g_ImageBuffer, g_dwImageBase, g_dwImageSize and
// g_wImageCrc are the members of one image, held by the firmware page.
struct FirmwareImage {
    // g_ImageBuffer: byte i is flash address dwImageBase + i; 0xFF where the
    // file gives no data.
    std::vector<std::uint8_t> ImageBuffer = std::vector<std::uint8_t>(kImageBufferSize, 0xFF);
    // g_dwImageBase: flash address of buffer byte 0.
    std::uint32_t dwImageBase = kImageBase;
    // g_dwImageSize: from the base to the end of the highest data, a multiple
    // of 8; 0: nothing loaded.
    std::uint32_t dwImageSize = 0;
    // g_wImageCrc: CRC-16 of the first dwImageSize buffer bytes.
    std::uint16_t wImageCrc = 0xFFFF;

    bool empty() const { return dwImageSize == 0; }
};

// CRC-16 with initial value 0xFFFF, reflected polynomial 0xA001 and no final
// XOR; "123456789" gives 0x4B37, no bytes give 0xFFFF.
std::uint16_t CalcCrc16(const std::uint8_t* data, std::size_t length);

// Pads the size up to the alignment with 0xFF and computes the CRC.
void FinishImage(FirmwareImage& image);

} // namespace kalv::download
