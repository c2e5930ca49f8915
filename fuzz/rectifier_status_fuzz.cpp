// Feeds arbitrary record data to the rectifier status decoder, twice over the
// same state so that the rules reading the previous record run too; the
// decoder must never throw or read outside the record.
#include "monitor/link/rectifier_status.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv::monitor;
    if (size == 0)
        return 0;
    const QByteArray record(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    MonitorState s;
    s.Batt1TempLampGrey = (data[0] & 1) != 0;
    try {
        for (int pass = 0; pass < 2; ++pass)
            decodeRectifierStatus(record, s);
    } catch (...) {
        std::abort();
    }
    return 0;
}
