#pragma once
// The register-monitoring exchange as a protocol machine, without threads,
// sleeps or clock reads: the session feeds it the lines that arrive and its
// idle passes with the millisecond clock, and sends and shows what it returns.
//
// One request is out at a time: a pending read or write blocks everything
// else until its reply or until more than 1000 ms have passed (then it is
// counted as failed). A requested write goes before the next periodic read;
// a read goes out once more than the period has passed since the previous
// read was queued. The period edit is read afresh at every read, and the
// address (hex) and quantity (decimal) edits are parsed afresh for it.
// Replies are not matched to requests: a late one still fills the list and
// counts as a success. Times are unsigned 32-bit differences (wrap-safe).
#include "download/pages/list_resize.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kalv::download {

constexpr std::uint8_t MON_CMD_READ_REGS = 0x04;
constexpr std::uint8_t MON_CMD_WRITE_REG = 0x06;

// The page keeps the values of one reply in an array of this many entries.
constexpr std::size_t kMaxRegisterValues = 100;
// A request without a reply after more than this is abandoned.
constexpr std::uint32_t kRegisterReplyTimeoutMs = 1000;

// The texts of the three edits of the page at the moment of a read.
struct MonitorEdits {
    QString period = QStringLiteral("100");
    QString address = QStringLiteral("0x01");
    QString quantity = QStringLiteral("1");
};

// A write accepted in the write-value dialog.
struct RegisterWrite {
    std::uint32_t address = 0;
    std::uint32_t value = 0;
};

// What the protocol takes from the page when it needs it.
struct RegisterPageInputs {
    std::function<MonitorEdits()> readEdits = [] { return MonitorEdits{}; };
    // Takes the requested write, if any (the request is then no longer pending).
    std::function<std::optional<RegisterWrite>()> takeWrite = [] {
        return std::optional<RegisterWrite>{};
    };
};

struct RegisterRow {
    QString address; // "0x%04X"
    QString hex;     // "0x%04X"
    QString dec;     // "%d", 0 to 65535
};

struct RegisterEffects {
    std::vector<std::uint8_t> request; // the payload of the record to send; empty: none
    // A read reply: the list's new rows (every row rewritten).
    std::optional<std::vector<RegisterRow>> rows;
    std::optional<QString> status; // status line
};

// "Total Request : %d,   Success Count : %d,   Fail Count : %d"
QString RegisterStatusText(int successCount, int failCount);

// The row texts of a read reply's values from the start address on.
std::vector<RegisterRow> RegisterRows(std::uint32_t startAddress,
                                      std::span<const std::uint16_t> values);

// The 6-byte payloads of the two requests (low 16 bits of each field).
std::vector<std::uint8_t> ReadRegistersPayload(std::uint32_t address, std::uint32_t quantity);
std::vector<std::uint8_t> WriteRegisterPayload(std::uint32_t address, std::uint32_t value);

class RegisterMonitorProtocol {
public:
    explicit RegisterMonitorProtocol(RegisterPageInputs inputs);

    // The link is up: the period is read and its first interval starts now.
    void Start(std::uint32_t now);
    // One complete colon line (':' to LF).
    RegisterEffects Line(std::span<const std::uint8_t> line);
    // One checked reply payload (address, code, fields; no checksum byte).
    RegisterEffects Reply(std::span<const std::uint8_t> payload);
    // A pass with nothing received and nothing to send.
    RegisterEffects Idle(std::uint32_t now);
    // Milliseconds from now until the next idle pass that has work without a
    // reply or a requested write (the page wakes the session for that): the
    // pending request's abandonment, else the next read. At least 1.
    std::uint32_t MsUntilDue(std::uint32_t now) const;

    int successCount() const { return m_nSuccessCount; }
    int failCount() const { return m_nFailCount; }
    bool readPending() const { return m_bReadPending; }
    bool writePending() const { return m_bWritePending; }

private:
    void OnReadRegistersReply(RegisterEffects& fx, const std::uint8_t* p, std::size_t length);
    void OnWriteRegisterReply(RegisterEffects& fx);
    void RequestReadRegisters(RegisterEffects& fx, const MonitorEdits& edits, std::uint32_t now);
    void RequestWriteRegister(RegisterEffects& fx, const RegisterWrite& write, std::uint32_t now);
    void abandonIfLate(RegisterEffects& fx, bool& pending, std::uint32_t sentAt, std::uint32_t now);
    void UpdateStatusText(RegisterEffects& fx) const;

    RegisterPageInputs inputs_;
    std::uint32_t m_dwStartAddress = 0;
    std::uint32_t m_dwQuantity = 0;
    std::uint32_t period_ = 0;   // P: milliseconds between reads
    std::uint32_t lastRead_ = 0; // T: when the last read was queued (or the start)
    bool m_bReadPending = false;
    std::uint32_t m_dwReadSentTime = 0;
    bool m_bWritePending = false;
    std::uint32_t m_dwWriteSentTime = 0;
    int m_nSuccessCount = 0;
    int m_nFailCount = 0;
};

} // namespace kalv::download
