// Any bytes as the payload of a configuration read reply: the session either
// drops the reply or applies a record whose rewrite reads back the same (the
// description keeps its bytes, whatever they are, as far as a write takes them).
#include "download/link/colon_record.h"
#include "download/pages/config_session.h"
#include "download/pages/description_text.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace kalv::download;

namespace {

struct Page : ConfigPageEvents {
    void showVersion(const QString&) override {}
    void applyRecord(const ConfigFields& f) override { applied.push_back(f); }
    void clearFields() override {}
    std::vector<ConfigFields> applied;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1000)
        return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    if (EncodeDescription(DecodeDescription(bytes), size) !=
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
        std::abort();

    std::vector<std::uint8_t> payload{0x01, 0xB2};
    payload.insert(payload.end(), data, data + size);
    std::vector<char> line(RecordLength(payload.size()));
    EncodeRecord(payload.data(), payload.size(), line.data(), line.size());
    Page page;
    ConfigSession session(true, page, [] { return ConfigFields{}; });
    session.Start(0);
    session.Line({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, 1);
    if (page.applied.empty())
        return 0;
    // Read back, the rebuilt record gives the same controls and, within the
    // 40 bytes of a write, the same description bytes.
    const std::vector<std::uint8_t> record = BuildConfigRecord(page.applied[0]);
    if (ParseConfigRecord(record) != page.applied[0] && data[2] <= kDescriptionMaxBytes)
        std::abort();
    const std::size_t written = record[0];
    if ((data[2] <= kDescriptionMaxBytes && written != data[2]) ||
        !std::equal(record.begin() + 1, record.begin() + 1 + long(written), data + 3))
        std::abort();
    return 0;
}
