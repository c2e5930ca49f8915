#pragma once
// The alarm-history exchange as a protocol machine, without threads, sleeps
// or clock reads. A read session asks for the record count, then for each
// record in turn (one at a time, each after the reply to the one before); a
// clear session sends one clear request. The exchange ends on the last reply
// or on a count of 0 (the session that runs it also ends it after a silence).
#include "download/pages/list_resize.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kalv::download {

constexpr std::uint8_t ALM_CMD_COUNT = 0x30;
constexpr std::uint8_t ALM_RSP_COUNT = 0xC0;
constexpr std::uint8_t ALM_CMD_RECORD = 0x31;
constexpr std::uint8_t ALM_RSP_RECORD = 0xC1;
constexpr std::uint8_t ALM_CMD_CLEAR = 0x35;
constexpr std::uint8_t ALM_RSP_CLEAR = 0xC5;

// One stored alarm event, payload bytes 2 to 11 of the record reply.
struct SAlarmHistoryRecord {
    std::uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::array<std::uint8_t, 4> alarm{}; // alarm bits, bytes 0 to 3
};
constexpr std::size_t kAlarmRecordSize = 10;

SAlarmHistoryRecord DecodeAlarmRecord(const std::uint8_t* bytes);

// "%d-%d-%d %d:%d:%d" of year, month, day, hour, minute, second.
QString AlarmDateText(const SAlarmHistoryRecord& record);
// The texts of the set alarm bits in the page's order, without separators.
QString AlarmBitsText(const std::array<std::uint8_t, 4>& alarm);

namespace alarm_texts {
inline const QString kCountFormat = QStringLiteral("Alarm History Count : %1 / %2");
inline const QString kScanning = QStringLiteral("Scanning...");
inline const QString kNoHistory = QStringLiteral("알람이력이 존재하지 않습니다.");
inline const QString kCleared = QStringLiteral("알람이력이 초기화되었습니다.");
} // namespace alarm_texts

enum class AlarmMode { Read = 0, Clear = 1 };

struct AlarmRow {
    int row = 0;
    QString index, date, alarm;
};

struct AlarmEffects {
    std::vector<std::uint8_t> request;   // the payload of the record to send; empty: none
    std::optional<QString> countText;    // static 1055
    std::optional<QString> scanningText; // static 1056
    std::optional<std::size_t> rowCount; // bring the list to this many rows
    std::optional<AlarmRow> row;
    std::optional<QString> message; // an information box with an OK button
    bool finished = false;          // the session is to end once the queued bytes are out
};

class AlarmHistoryProtocol {
public:
    explicit AlarmHistoryProtocol(AlarmMode mode) : m_nMode(mode) {}

    // The link is up: the first request of the mode.
    AlarmEffects Start();
    // One complete colon line (':' to LF).
    AlarmEffects Line(std::span<const std::uint8_t> line);
    // One checked reply payload (address, code, fields; no checksum byte).
    AlarmEffects Reply(std::span<const std::uint8_t> payload);

    bool sessionEnd() const { return m_bSessionEnd; }
    std::uint16_t totalCount() const { return m_wTotalCount; }
    std::uint16_t recordIndex() const { return m_wRecordIndex; }

private:
    void OnHistoryCountReply(AlarmEffects& fx, const std::uint8_t* p, std::size_t length);
    void OnHistoryRecordReply(AlarmEffects& fx, const std::uint8_t* p, std::size_t length);
    void OnHistoryClearReply(AlarmEffects& fx);
    void RequestHistoryCount(AlarmEffects& fx) const;
    void RequestHistoryRecord(AlarmEffects& fx) const;
    void RequestHistoryClear(AlarmEffects& fx) const;
    void end(AlarmEffects& fx);

    AlarmMode m_nMode;
    std::uint16_t m_wTotalCount = 0;
    std::uint16_t m_wRecordIndex = 0;
    bool scanning_ = false;
    bool m_bSessionEnd = false;
};

} // namespace kalv::download
