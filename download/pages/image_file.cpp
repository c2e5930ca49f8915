#include "download/pages/image_file.h"

#include <QFileInfo>

namespace kalv::download {

std::uint8_t OpenImageFile(const QString& path, QFile& file) {
    if (path.isEmpty())
        return ImagePathEmpty;
    const QFileInfo info(path);
    if (!info.exists())
        return ImageFileMissing;
    file.setFileName(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return ImageFileNotOpen;
    return ImageLoadOk;
}

QString ImageLoadText(std::uint8_t code, const ImageLoadTexts& texts, const FirmwareImage& image) {
    switch (code) {
    case ImageLoadOk:
        return QString::asprintf(texts.ok, unsigned(image.dwImageSize), int(image.dwImageSize),
                                 unsigned(image.wImageCrc));
    case ImagePathEmpty:
        return QString::fromLatin1(texts.pathEmpty);
    case ImageFileMissing:
        return QString::fromLatin1(texts.fileMissing);
    case ImageFileNotOpen:
        return QString::fromLatin1(texts.fileNotOpen);
    }
    return {};
}

} // namespace kalv::download
