// Any text as a HEX file: the loader refuses or loads, never reads or writes
// outside its buffers, and a loaded image keeps its invariants.
#include "download/pages/hex_loader.h"

#include <cstdlib>

using namespace kalv::download;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FirmwareImage image;
    const auto result =
        ParseHexImage(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), image);
    if (result.code == HexLoadOk) {
        if (image.dwImageSize % kImageAlignment != 0 || image.dwImageSize > kImageBufferSize ||
            image.wImageCrc != CalcCrc16(image.ImageBuffer.data(), image.dwImageSize))
            std::abort();
    }
    return 0;
}
