#include "download/pages/image_file.h"

#include <QFileInfo>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kalv::download {

namespace {

#ifndef _WIN32
// Opens path without waiting (a FIFO would block the open until a writer came)
// and keeps the descriptor only when it is a regular file: the path may name
// something else by now than when it was looked at. Reads then block as usual.
int openRegularFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool openForReading(const QString& path, QFile& file) {
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}
#else
bool openForReading(const QString& path, QFile& file) {
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}
#endif

} // namespace

std::uint8_t OpenImageFile(const QString& path, QFile& file) {
    if (path.isEmpty())
        return ImagePathEmpty;
    const QFileInfo info(path);
    if (!info.exists())
        return ImageFileMissing;
    // Only a regular file is an image: a FIFO or a device would block the
    // open or never end, and a device might act on being opened.
    if (!info.isFile() || !openForReading(path, file))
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
