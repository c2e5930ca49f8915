// Any received byte stream through line assembly and the record parser: lines
// stay within 2048 bytes, and every record that passes re-encodes to its line.
#include "download/link/colon_record.h"
#include "download/link/line_assembly.h"
#include "download/link/record_parser.h"

#include <cctype>
#include <cstdlib>

using namespace kalv::download;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LineAssembly assembly;
    assembly.Reset();
    std::uint8_t decoded[kRecordBufferSize];
    char encoded[kRecordBufferSize];
    assembly.Feed({data, size}, [&](std::span<const std::uint8_t> line) {
        if (line.size() > kRecordBufferSize || line.empty() || line[0] != ':')
            std::abort();
        const std::size_t n = ParseRecord(line, decoded, sizeof decoded);
        if (n == 0)
            return;
        const std::size_t length = EncodeRecord(decoded, n - 1, encoded, sizeof encoded);
        if (length != line.size())
            std::abort();
        for (std::size_t i = 0; i < length; ++i)
            if (std::toupper(encoded[i]) != std::toupper(line[i]))
                std::abort();
    });
    return 0;
}
