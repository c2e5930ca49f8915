// Feeds arbitrary battery-test records ('L' replies) and initial-charge
// captions to the battery discharge-test form's logic, then evaluates and
// saves: nothing throws, and a saved 'G' record always keeps its width.
#include "monitor/forms/batt_disch_set.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv::monitor;
    if (size < 1)
        return 0;
    const std::size_t recordLength = std::min<std::size_t>(data[0] % 24, size - 1);
    const auto* text = reinterpret_cast<const char*>(data + 1);
    MonitorState s;
    s.BattTestSettings = QByteArray(text, qsizetype(recordLength));
    const QString caption =
        QString::fromLatin1(text + recordLength, qsizetype(size - 1 - recordLength));
    BattDischSet f;
    f.Timer1Timer(s, QDateTime(QDate(2026, 12, 16), QTime(10, 0)), caption);
    f.btnDTsetClick();
    f.IntervalBoxChange();
    if (!f.btnSettingClick(s)) {
        const auto length = s.SetupPayload.size();
        if (length != 21 && length != 22)
            std::abort();
    }
    return 0;
}
