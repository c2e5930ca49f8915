/*
 * Holds the simulated alarm history as fixed ten-byte records and answers its count, record and
 * clear requests. handle locks the store, builds the reply in answer, and then applies the fault
 * settings (silence, late replies, stopping after some records). install registers the store with
 * a settings simulator for all three codes. The counters and the records share one mutex, so tests
 * can read them while the simulator thread answers.
 */
#include "tools/sim/alarm_history_store.h"

#include "tools/sim/settings_sim.h"

namespace kalv::sim {

// Fields in order: year 26, month 1..12, day 1..28, hour, minute, second, one bit that moves
// through eight places, and three bytes set for every 3rd, 5th and 7th index. For example, i=2
// gives {26,3,3,2,2,14,4,0,0,0} and i=0 gives {26,1,1,0,0,0,1,1,2,8}.
AlarmRecordBytes SampleAlarmRecord(int i) {
    const auto b = [](int v) { return std::uint8_t(v); };
    return {b(26),
            b(1 + i % 12),
            b(1 + i % 28),
            b(i % 24),
            b(i % 60),
            b(i * 7 % 60),
            b(1 << (i % 8)),
            b(i % 3 == 0 ? 0x01 : 0),
            b(i % 5 == 0 ? 0x02 : 0),
            b(i % 7 == 0 ? 0x08 : 0)};
}

AlarmHistoryStore::AlarmHistoryStore(int records, SettingsFaults faults) : faults_(faults) {
    for (int i = 0; i < records; ++i)
        records_.push_back(SampleAlarmRecord(i));
}

// Silence only withholds the reply. The request still updates the counters, and a clear still
// empties the store.
std::optional<SettingsReply> AlarmHistoryStore::handle(const Bytes& request) {
    std::lock_guard lock(mutex_);
    auto reply = answer(request);
    if (!reply || faults_.silent)
        return std::nullopt;
    return SettingsReply{std::move(*reply), std::chrono::milliseconds(faults_.lateReplyMs)};
}

std::optional<Bytes> AlarmHistoryStore::answer(const Bytes& request) {
    // Byte 0, the address, is not checked. The code is in byte 1.
    if (request.size() < 2)
        return std::nullopt;
    switch (request[1]) {
    case kCount: {
        ++counts_.countRequests;
        // The count is sent as 16 bits, high byte first.
        const auto n = std::uint16_t(records_.size());
        return Bytes{0x01,
                     0xC0,
                     std::uint8_t(n >> 8),
                     std::uint8_t(n),
                     std::uint8_t(kCapacity >> 8),
                     std::uint8_t(kCapacity)};
    }
    case kRecord: {
        if (request.size() < 4)
            return std::nullopt;
        // The index is big-endian: 00 02 means record 2.
        const int index = request[2] << 8 | request[3];
        // The index is logged even when the stop fault then refuses the reply.
        counts_.recordIndexes.push_back(index);
        // A negative stopAfterRecords turns the fault off. With k, the first k record requests are
        // answered and every later one is not.
        if (faults_.stopAfterRecords >= 0 && recordReplies_ >= faults_.stopAfterRecords)
            return std::nullopt;
        ++recordReplies_;
        Bytes reply{0x01, 0xC1};
        // An index past the stored records is answered with ten zero bytes, not refused.
        const AlarmRecordBytes record = std::size_t(index) < records_.size()
                                            ? records_[std::size_t(index)]
                                            : AlarmRecordBytes{};
        reply.insert(reply.end(), record.begin(), record.end());
        return reply;
    }
    case kClear:
        ++counts_.clears;
        records_.clear();
        return Bytes{0x01, 0xC5};
    default:
        return std::nullopt;
    }
}

// Each handler holds this, so the store must outlive the simulator's use of it.
void AlarmHistoryStore::install(SettingsSimulator& sim) {
    for (const std::uint8_t code : {kCount, kRecord, kClear})
        sim.addHandler(code, [this](const Bytes& request, SettingsReplier& out) {
            WriteReply(handle(request), out);
        });
}

void AlarmHistoryStore::setRecords(std::vector<AlarmRecordBytes> records) {
    std::lock_guard lock(mutex_);
    // Replaces the sample records under the same lock that handle takes.
    records_ = std::move(records);
}

std::size_t AlarmHistoryStore::size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

// Returns a copy taken under the lock, so the caller gets a consistent snapshot.
AlarmHistoryStore::Counts AlarmHistoryStore::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

} // namespace kalv::sim
