// Any text as a HEX file: the loader refuses or loads, never reads or writes
// outside its buffers, and a loaded image keeps its invariants. The same text
// cut into pieces (as a file is read) gives the same result and image.
#include "download/pages/hex_loader.h"

#include <algorithm>
#include <cstdlib>

using namespace kalv::download;

namespace {

// The text in pieces of a size that its first byte chooses.
HexLoadResult parseInPieces(const std::uint8_t* data, std::size_t size, FirmwareImage& image) {
    const std::size_t piece = size == 0 ? 1 : std::size_t(data[0]) + 1;
    HexImageReader reader(image.dwImageBase);
    for (std::size_t at = 0; at < size; at += piece)
        reader.Add(QByteArrayView(reinterpret_cast<const char*>(data) + at,
                                  qsizetype(std::min(piece, size - at))));
    return reader.Finish(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FirmwareImage image;
    const auto result =
        ParseHexImage(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), image);
    if (result.code == HexLoadOk) {
        if (image.dwImageSize % kImageAlignment != 0 || image.dwImageSize > kImageBufferSize ||
            image.wImageCrc != CalcCrc16(image.ImageBuffer.data(), image.dwImageSize))
            std::abort();
    }
    static FirmwareImage pieces;
    const auto cut = parseInPieces(data, size, pieces);
    if (cut.code != result.code || cut.line != result.line ||
        (cut.code == HexLoadOk &&
         (pieces.dwImageSize != image.dwImageSize || pieces.ImageBuffer != image.ImageBuffer)))
        std::abort();
    return 0;
}
