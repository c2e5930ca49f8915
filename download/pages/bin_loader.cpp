#include "download/pages/bin_loader.h"

#include <QFile>

namespace kalv::download {

namespace {

// Reads the whole file into buffer byte 0 on; false when it does not read or
// holds more than the buffer.
bool readWhole(QFile& file, FirmwareImage& image) {
    char* const buffer = reinterpret_cast<char*>(image.ImageBuffer.data());
    qint64 length = 0;
    while (length < qint64(kImageBufferSize)) {
        const qint64 got = file.read(buffer + length, qint64(kImageBufferSize) - length);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        length += got;
    }
    char extra;
    if (length == qint64(kImageBufferSize) && file.read(&extra, 1) != 0)
        return false; // longer than the image (or a read error)
    image.dwImageSize = std::uint32_t(length);
    return true;
}

} // namespace

std::uint8_t LoadBinImage(const QString& path, FirmwareImage& image) {
    QFile file;
    if (const std::uint8_t code = OpenImageFile(path, file); code != ImageLoadOk)
        return code;
    FirmwareImage loaded;
    loaded.dwImageBase = image.dwImageBase;
    if (!readWhole(file, loaded))
        return BinFileNotOpen;
    FinishImage(loaded);
    image = std::move(loaded);
    return BinLoadOk;
}

QString BinLoadText(std::uint8_t code, const FirmwareImage& image) {
    static constexpr ImageLoadTexts kTexts{
        "Bin File load is ok!!.[Size : 0x%06X, %d Byte][CRC : 0x%04X]",
        "[ ERROR ] : Bin file directory is Wrong.",
        "[ ERROR ] : Bin file does not exist .",
        "[ ERROR ] : Bin file is not open.",
    };
    return ImageLoadText(code, kTexts, image);
}

} // namespace kalv::download
