/*
 * Builds the register page's read and write requests and turns device replies into rows and
 * counters. RegisterMonitorProtocol runs a poll. Start reads the period and stamps the time. Idle,
 * called repeatedly, either times out the pending request, sends a queued write, or sends a read
 * once the period has passed. Line parses a received record, and Reply clears the pending flag,
 * counts a success and fills rows. MsUntilDue tells the caller how long Idle has nothing to do.
 * Idle sends nothing while a read or write is pending, so it issues one request at a time.
 */
#include "download/pages/register_monitor.h"

#include "download/link/byte_helpers.h"
#include "download/link/colon_record.h"
#include "download/link/number_parse.h"
#include "download/link/record_parser.h"
#include "download/pages/write_value_model.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kalv::download {

namespace {

std::vector<std::uint8_t> SixBytePayload(std::uint8_t code, std::uint32_t first,
                                         std::uint32_t second) {
    // The layout is device address, command, then two big-endian 16-bit values. Only the low 16
    // bits are sent, so address 0x12345 goes out as 0x2345.
    std::vector<std::uint8_t> buff(6);
    buff[0] = DEVICE_ADDRESS;
    buff[1] = code;
    WriteU16BE(&buff[2], first & 0xFFFF);
    WriteU16BE(&buff[4], second & 0xFFFF);
    return buff;
}

// The milliseconds from now until more than span have passed since since; at
// least 1, the pass's own wait.
std::uint32_t MsUntilMoreThan(std::uint32_t span, std::uint32_t since, std::uint32_t now) {
    // The sum is in 64 bits so a span of UINT32_MAX cannot overflow. With span 1000, since 5000
    // and now 5400, elapsed is 400 and 601 ms are left. The unsigned subtraction below also works
    // across a wrap of the millisecond counter.
    const std::uint64_t due = std::uint64_t(span) + 1;
    const std::uint32_t elapsed = now - since;
    const std::uint64_t left = due > elapsed ? due - elapsed : 1;
    return std::uint32_t(std::min<std::uint64_t>(left, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

QString RegisterStatusText(int successCount, int failCount) {
    // The total is the sum of the two counters, not a counter of its own.
    return QStringLiteral("Total Request : %1,   Success Count : %2,   Fail Count : %3")
        .arg(successCount + failCount)
        .arg(successCount)
        .arg(failCount);
}

std::vector<RegisterRow> RegisterRows(std::uint32_t startAddress,
                                      std::span<const std::uint16_t> values) {
    std::vector<RegisterRow> rows;
    rows.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.push_back({FormatRegisterHex(startAddress + std::uint32_t(i)),
                        FormatRegisterHex(values[i]), QString::number(values[i])});
    return rows;
}

std::vector<std::uint8_t> ReadRegistersPayload(std::uint32_t address, std::uint32_t quantity) {
    return SixBytePayload(MON_CMD_READ_REGS, address, quantity);
}

std::vector<std::uint8_t> WriteRegisterPayload(std::uint32_t address, std::uint32_t value) {
    return SixBytePayload(MON_CMD_WRITE_REG, address, value);
}

RegisterMonitorProtocol::RegisterMonitorProtocol(RegisterPageInputs inputs)
    : inputs_(std::move(inputs)) {}

void RegisterMonitorProtocol::Start(std::uint32_t now) {
    // The period is read here and again before each read, so an edited period takes effect at the
    // next poll.
    period_ = ParseDecimal(inputs_.readEdits().period);
    lastRead_ = now;
}

RegisterEffects RegisterMonitorProtocol::Line(std::span<const std::uint8_t> line) {
    std::array<std::uint8_t, kRecordBufferSize> nRecvData{};
    const std::size_t n = ParseRecord(line, nRecvData.data(), nRecvData.size());
    // A zero length from ParseRecord ends the line with no effects.
    if (n == 0)
        return {};
    return Reply(std::span(nRecvData.data(), n - 1)); // without the checksum byte
}

RegisterEffects RegisterMonitorProtocol::Reply(std::span<const std::uint8_t> payload) {
    RegisterEffects fx;
    // Byte 0 is the device address and byte 1 the command; replies with any other command give no
    // effects.
    if (payload.size() < 2)
        return fx;
    if (payload[1] == MON_CMD_READ_REGS)
        OnReadRegistersReply(fx, payload.data(), payload.size());
    else if (payload[1] == MON_CMD_WRITE_REG)
        OnWriteRegisterReply(fx);
    return fx;
}

void RegisterMonitorProtocol::OnReadRegistersReply(RegisterEffects& fx, const std::uint8_t* p,
                                                   std::size_t length) {
    if (length < 4)
        return; // no byte count
    // The byte count at bytes 2 and 3 is halved into values. For example, an announced 8 bytes
    // means 4 values, but a 10-byte payload holds (10-4)/2 = 3, so 3 rows are shown. An odd
    // trailing byte is dropped.
    const std::size_t announced = ReadU16BE(p + 2) / 2u;
    const std::size_t arrived = (length - 4) / 2;
    const std::size_t count = std::min({announced, arrived, kMaxRegisterValues});
    std::array<std::uint16_t, kMaxRegisterValues> values{};
    for (std::size_t i = 0; i < count; ++i)
        values[i] = ReadU16BE(p + 4 + 2 * i);
    // Row addresses start at the address of the last read request, not at anything in the reply.
    fx.rows = RegisterRows(m_dwStartAddress, std::span(values.data(), count));
    m_bReadPending = false;
    ++m_nSuccessCount;
    UpdateStatusText(fx);
}

void RegisterMonitorProtocol::OnWriteRegisterReply(RegisterEffects& fx) {
    m_bWritePending = false;
    ++m_nSuccessCount;
    UpdateStatusText(fx);
}

RegisterEffects RegisterMonitorProtocol::Idle(std::uint32_t now) {
    RegisterEffects fx;
    // Pending requests come first, so a queued write or a new read waits until the reply arrives
    // or the timeout passes.
    if (m_bReadPending) {
        abandonIfLate(fx, m_bReadPending, m_dwReadSentTime, now);
    } else if (m_bWritePending) {
        abandonIfLate(fx, m_bWritePending, m_dwWriteSentTime, now);
    } else if (const auto write = inputs_.takeWrite()) {
        RequestWriteRegister(fx, *write, now);
    } else if (now - lastRead_ > period_) {
        // The edits are read again at each poll, so a changed address, quantity or period applies
        // from this read on.
        const MonitorEdits edits = inputs_.readEdits();
        period_ = ParseDecimal(edits.period);
        lastRead_ = now;
        RequestReadRegisters(fx, edits, now);
    }
    return fx;
}

std::uint32_t RegisterMonitorProtocol::MsUntilDue(std::uint32_t now) const {
    // The checks follow Idle's order, so the wait always matches the branch Idle will take.
    if (m_bReadPending)
        return MsUntilMoreThan(kRegisterReplyTimeoutMs, m_dwReadSentTime, now);
    if (m_bWritePending)
        return MsUntilMoreThan(kRegisterReplyTimeoutMs, m_dwWriteSentTime, now);
    return MsUntilMoreThan(period_, lastRead_, now);
}

void RegisterMonitorProtocol::abandonIfLate(RegisterEffects& fx, bool& pending,
                                            std::uint32_t sentAt, std::uint32_t now) {
    // A reply counts as late only after more than kRegisterReplyTimeoutMs; exactly the timeout
    // still waits.
    if (now - sentAt <= kRegisterReplyTimeoutMs)
        return;
    pending = false;
    ++m_nFailCount;
    UpdateStatusText(fx);
}

void RegisterMonitorProtocol::RequestReadRegisters(RegisterEffects& fx, const MonitorEdits& edits,
                                                   std::uint32_t now) {
    // The address is parsed as hex and the quantity as decimal; only the low 16 bits of each reach
    // the payload.
    m_dwStartAddress = ParseHex(edits.address);
    m_dwQuantity = ParseDecimal(edits.quantity);
    fx.request = ReadRegistersPayload(m_dwStartAddress, m_dwQuantity);
    m_bReadPending = true;
    m_dwReadSentTime = now;
}

void RegisterMonitorProtocol::RequestWriteRegister(RegisterEffects& fx, const RegisterWrite& write,
                                                   std::uint32_t now) {
    fx.request = WriteRegisterPayload(write.address, write.value);
    m_bWritePending = true;
    m_dwWriteSentTime = now;
}

void RegisterMonitorProtocol::UpdateStatusText(RegisterEffects& fx) const {
    fx.status = RegisterStatusText(m_nSuccessCount, m_nFailCount);
}

} // namespace kalv::download
