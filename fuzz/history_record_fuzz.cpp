// Feeds arbitrary 'H' records to a running history download: the handler
// never throws, writes only the requested row's 36 columns with bounded
// texts, and moves the download on by at most one record.
#include "monitor/link/history_download.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv::monitor;
    if (size < 1)
        return 0;
    MonitorState s;
    Alarm_HistoryStart(s);
    s.HistoryIndex = 1 + data[0] % 201;
    const int index = s.HistoryIndex;
    const QByteArray record(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const HistoryEffects e = History_Display(s, record);
    if (!e.cells.empty() && e.row != index)
        std::abort();
    for (const auto& [column, text] : e.cells)
        if (column < 0 || column >= kHistoryColumns || text.size() > 16)
            std::abort();
    if (s.HistoryIndex != index && s.HistoryIndex != index + 1)
        std::abort();
    return 0;
}
