#pragma once
// What both firmware loaders share: opening the chosen file with the result
// codes of a load, and the line of the firmware page that reports a load.
#include "download/pages/firmware_image.h"

#include <QFile>
#include <QString>
#include <cstdint>

namespace kalv::download {

enum ImageLoadCode : std::uint8_t {
    ImageLoadOk = 0,
    ImagePathEmpty = 1,
    ImageFileMissing = 2,
    ImageFileNotOpen = 3, // exists but is no regular file or does not open for reading
};

// Opens file on path for reading, unbuffered: ImageLoadOk, or the code that
// refuses it. Anything but a regular file (a FIFO, a device, a directory) is
// refused at once: the open never waits, and a device is never read.
std::uint8_t OpenImageFile(const QString& path, QFile& file);

// The texts of one loader for the codes above; ok is a format that takes the
// size, the size again and the CRC.
struct ImageLoadTexts {
    const char* ok;
    const char* pathEmpty;
    const char* fileMissing;
    const char* fileNotOpen;
};

// The text for code 0 to 3; empty for any other code.
QString ImageLoadText(std::uint8_t code, const ImageLoadTexts& texts, const FirmwareImage& image);

} // namespace kalv::download
