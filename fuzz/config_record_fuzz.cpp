// Any bytes as the payload of a configuration read reply: the session either
// drops the reply or applies a record whose rewrite reads back the same (the
// description keeps its bytes, whatever they are, as far as a write takes them).
#include "download/link/colon_record.h"
#include "download/pages/config_session.h"
#include "download/pages/description_text.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

using namespace kalv::download;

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
    ConfigSession session(true, "COM1", [](const QString&) { return QString(); });
    session.Connected(0);
    const SessionEffects fx =
        session.LineReceived({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, 1);
    if (fx.fields.empty())
        return 0;
    std::map<QString, QString> shown;
    for (const SessionField& f : fx.fields)
        shown[f.name] = f.text;
    const ConfigFields applied =
        ConfigFromControls([&](const QString& name) { return shown[name]; });
    // Read back, the rebuilt record gives the same controls and, within the
    // 40 bytes of a write, the same description bytes.
    const std::vector<std::uint8_t> record = BuildConfigRecord(applied);
    if (ParseConfigRecord(record) != applied && data[2] <= kDescriptionMaxBytes)
        std::abort();
    const std::size_t written = record[0];
    if ((data[2] <= kDescriptionMaxBytes && written != data[2]) ||
        !std::equal(record.begin() + 1, record.begin() + 1 + long(written), data + 3))
        std::abort();
    return 0;
}
