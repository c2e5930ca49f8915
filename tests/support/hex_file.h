#pragma once
// Writes Intel HEX test images: n data bytes from flash address 0x4000 on, in
// 16-byte data records, then the end record.
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>

namespace kalv::test {

using ImageByte = std::function<std::uint8_t(int index)>;

inline std::uint8_t countingByte(int index) {
    return std::uint8_t(index & 0xFF);
}

inline QString hexImageText(int n, const ImageByte& byteAt = countingByte) {
    QString text;
    for (int at = 0; at < n; at += 16) {
        const int count = std::min(16, n - at);
        const unsigned address = 0x4000 + unsigned(at);
        unsigned sum = unsigned(count) + (address >> 8) + (address & 0xFF);
        text += QString::asprintf(":%02X%04X00", count, address);
        for (int i = 0; i < count; ++i) {
            const unsigned b = byteAt(at + i);
            sum += b;
            text += QString::asprintf("%02X", b);
        }
        text += QString::asprintf("%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    }
    return text + QStringLiteral(":00000001FF\r\n");
}

// Writes the image to path and returns the path.
inline QString writeHexFile(const QString& path, int n, const ImageByte& byteAt = countingByte) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(hexImageText(n, byteAt).toLatin1());
    return path;
}

} // namespace kalv::test
