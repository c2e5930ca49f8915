#pragma once
// The simulated controller's stored alarm history for the alarm-history
// page: the count (0x30, answered 0xC0 with the count and the capacity), one
// record by its index (0x31, answered 0xC1 with the 10 record bytes) and the
// clear (0x35, answered 0xC5). Thread-safe like the register file.
#include "tools/sim/settings_replies.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kalv::sim {

class SettingsSimulator;

using AlarmRecordBytes = std::array<std::uint8_t, 10>; // date and time, four alarm bytes

class AlarmHistoryStore {
public:
    static constexpr std::uint8_t kCount = 0x30, kRecord = 0x31, kClear = 0x35;
    static constexpr std::uint16_t kCapacity = 200;

    // records stored records, built by SampleAlarmRecord.
    explicit AlarmHistoryStore(int records = 0, SettingsFaults faults = {});

    std::optional<SettingsReply> handle(const Bytes& request);
    // Adds the handlers of 0x30, 0x31 and 0x35 to the settings simulator.
    void install(SettingsSimulator& sim);

    void setRecords(std::vector<AlarmRecordBytes> records);
    std::size_t size() const;

    struct Counts {
        int countRequests = 0;
        int clears = 0;
        std::vector<int> recordIndexes; // the indexes asked for, in order
    };
    Counts counts() const;

private:
    std::optional<Bytes> answer(const Bytes& request);

    mutable std::mutex mutex_;
    std::vector<AlarmRecordBytes> records_;
    SettingsFaults faults_;
    Counts counts_;
    int recordReplies_ = 0;
};

// Record i of the simulator's history: a date in 2026 ("26") and alarm bits
// that change from record to record.
AlarmRecordBytes SampleAlarmRecord(int i);

} // namespace kalv::sim
