#pragma once
// Reads a raw binary file into a firmware image: file byte i is image byte i,
// the rest of the 512 KB stays 0xFF, the size is padded to a multiple of 8.
// A file longer than the image is refused (BinFileNotOpen), as is one that
// does not open or read; a refused file leaves the caller's image untouched.
#include "download/pages/firmware_image.h"
#include "download/pages/image_file.h"

#include <QString>
#include <cstdint>

namespace kalv::download {

enum BinLoadCode : std::uint8_t {
    BinLoadOk = ImageLoadOk,
    BinPathEmpty = ImagePathEmpty,
    BinFileMissing = ImageFileMissing,
    BinFileNotOpen = ImageFileNotOpen,
};

// Loads the file at path; on success replaces image (its base is kept).
std::uint8_t LoadBinImage(const QString& path, FirmwareImage& image);

// The line of the firmware page that reports a load: the size and CRC on success.
QString BinLoadText(std::uint8_t code, const FirmwareImage& image);

} // namespace kalv::download
