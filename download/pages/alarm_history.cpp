/*
 * Drives the alarm-history exchange and decodes its replies. Start picks the first request from
 * the mode, and Line checks a colon line and hands its payload to Reply, which dispatches on the
 * reply code in byte 1. A count reply stores the total and asks for record 0. Each record reply
 * fills the row at m_wRecordIndex and asks for the next record until the total is reached, and a
 * clear reply ends the session. Every call returns AlarmEffects for the caller to carry out.
 */
#include "download/pages/alarm_history.h"

#include "download/link/byte_helpers.h"
#include "download/link/colon_record.h"
#include "download/link/record_parser.h"

namespace kalv::download {

namespace {

// byte indexes the four alarm bytes and bit is the bit within that byte.
struct AlarmBit {
    int byte;
    int bit;
    const char* text;
};

// The order in which the texts are tested and written, not that of the bits.
constexpr AlarmBit kAlarmBits[] = {
    {0, 0, "[AC FAIL]"},         {0, 7, "[POWER CUT]"},    {0, 1, "[DC HIGH Volt]"},
    {0, 2, "[DC LOW Volt]"},     {0, 5, "[OVER CURRENT]"}, {0, 6, "[BATT. DISCONNECT]"},
    {2, 1, "[BATT. DISCHARGE]"}, {1, 0, "[UNIT]"},         {2, 7, "[HEATER FAIL]"},
    {3, 3, "[DOOR Open]"},
};

} // namespace

SAlarmHistoryRecord DecodeAlarmRecord(const std::uint8_t* b) {
    // The caller must supply kAlarmRecordSize bytes; OnHistoryRecordReply checks the length before
    // it calls this.
    return {b[0], b[1], b[2], b[3], b[4], b[5], {b[6], b[7], b[8], b[9]}};
}

QString AlarmDateText(const SAlarmHistoryRecord& r) {
    // Numbers are not zero-padded: 24, 3, 5, 9, 7, 0 gives "24-3-5 9:7:0".
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(r.year)
        .arg(r.month)
        .arg(r.day)
        .arg(r.hour)
        .arg(r.minute)
        .arg(r.second);
}

QString AlarmBitsText(const std::array<std::uint8_t, 4>& alarm) {
    QString text;
    // With alarm byte 0 = 0x81, bits 0 and 7 are set, giving "[AC FAIL][POWER CUT]" in table
    // order.
    for (const AlarmBit& bit : kAlarmBits)
        if (alarm[std::size_t(bit.byte)] & (1u << bit.bit))
            text += QLatin1String(bit.text);
    return text;
}

AlarmEffects AlarmHistoryProtocol::Start() {
    AlarmEffects fx;
    if (m_nMode == AlarmMode::Clear)
        RequestHistoryClear(fx);
    else
        RequestHistoryCount(fx);
    m_bSessionEnd = false;
    return fx;
}

AlarmEffects AlarmHistoryProtocol::Line(std::span<const std::uint8_t> line) {
    std::uint8_t nRecvData[kRecordBufferSize];
    const std::size_t n = ParseRecord(line, nRecvData, sizeof nRecvData);
    // A return of 0 means ParseRecord rejected the line, and the line is dropped with no effect.
    if (n == 0)
        return {};
    return Reply(std::span(nRecvData, n - 1)); // without the checksum byte
}

AlarmEffects AlarmHistoryProtocol::Reply(std::span<const std::uint8_t> payload) {
    AlarmEffects fx;
    // A reply needs at least the address byte and the code byte.
    if (payload.size() < 2)
        return fx;
    switch (payload[1]) {
    case ALM_RSP_COUNT:
        OnHistoryCountReply(fx, payload.data(), payload.size());
        break;
    case ALM_RSP_RECORD:
        OnHistoryRecordReply(fx, payload.data(), payload.size());
        break;
    case ALM_RSP_CLEAR:
        OnHistoryClearReply(fx);
        break;
    default:
        break;
    }
    return fx;
}

void AlarmHistoryProtocol::OnHistoryCountReply(AlarmEffects& fx, const std::uint8_t* p,
                                               std::size_t length) {
    if (length < 6)
        return; // the two figures did not arrive
    // Bytes 2-3 hold the total that drives the scan; bytes 4-5 are only shown after the slash.
    m_wTotalCount = ReadU16BE(p + 2);
    fx.countText = alarm_texts::kCountFormat.arg(m_wTotalCount).arg(ReadU16BE(p + 4));
    // With a total of 0 no record is requested: the box is shown and the session ends.
    if (m_wTotalCount == 0) {
        fx.message = alarm_texts::kNoHistory;
        end(fx);
        return;
    }
    // rowCount makes the list match the total before any row is filled.
    m_wRecordIndex = 0;
    scanning_ = true;
    fx.rowCount = m_wTotalCount;
    fx.scanningText = alarm_texts::kScanning;
    RequestHistoryRecord(fx);
}

void AlarmHistoryProtocol::OnHistoryRecordReply(AlarmEffects& fx, const std::uint8_t* p,
                                                std::size_t length) {
    // The reply carries no index: it fills the row last asked for, and only then.
    if (length < 2 + kAlarmRecordSize || !scanning_ || m_wRecordIndex >= m_wTotalCount)
        return;
    const SAlarmHistoryRecord record = DecodeAlarmRecord(p + 2);
    fx.row = AlarmRow{m_wRecordIndex, QString::number(m_wRecordIndex), AlarmDateText(record),
                      AlarmBitsText(record.alarm)};
    // With a total of 3, the replies fill rows 0, 1 and 2. After the third reply the index is 3,
    // so scanning stops, the scanning text is cleared and the session ends.
    ++m_wRecordIndex;
    if (m_wRecordIndex < m_wTotalCount) {
        RequestHistoryRecord(fx);
        return;
    }
    scanning_ = false;
    fx.scanningText = QString();
    end(fx);
}

void AlarmHistoryProtocol::OnHistoryClearReply(AlarmEffects& fx) {
    fx.message = alarm_texts::kCleared;
    end(fx);
}

void AlarmHistoryProtocol::RequestHistoryCount(AlarmEffects& fx) const {
    fx.request = {DEVICE_ADDRESS, ALM_CMD_COUNT};
}

void AlarmHistoryProtocol::RequestHistoryRecord(AlarmEffects& fx) const {
    // The request is the address, the command and the index big-endian: index 258 gives the bytes
    // 1, 2.
    fx.request = {DEVICE_ADDRESS, ALM_CMD_RECORD, 0, 0};
    WriteU16BE(&fx.request[2], m_wRecordIndex);
}

void AlarmHistoryProtocol::RequestHistoryClear(AlarmEffects& fx) const {
    fx.request = {DEVICE_ADDRESS, ALM_CMD_CLEAR};
}

void AlarmHistoryProtocol::end(AlarmEffects& fx) {
    m_bSessionEnd = true;
    fx.finished = true;
}

} // namespace kalv::download
