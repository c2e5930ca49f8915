#pragma once
// The firmware download as a protocol machine, without threads, sleeps or
// clock reads: the worker feeds it what the link delivers and the time, and
// carries out what it asks for (bytes to queue, a speed switch, a question,
// progress, message boxes, the end).
//
// On the serial link the running application is first asked to hand over to
// its boot-loader with the enter-boot-loader frame (P QMRB) at 57600 baud;
// its answer P 1 switches to 115200 baud. Then, on both links, the boot-loader
// records: info request 0x13 (answer 0xA3), image announcement 0x16 (0xA6),
// data blocks 0x17 of up to 100 bytes (0xA7 each), end 0x18 (0xA8 with the
// result), stop 0x19 (0xA9), and the answer 0xA2 to the device's request 0x12.
//
// Only a well-formed reply of the code that the current state awaits counts;
// a corrupt, duplicate or unexpected one changes nothing. Every wait is
// bounded: after a silence of resendMs the last unit is sent again (on TCP only
// the info request), and after maxResends silent periods the download ends.
#include "download/link/session_protocol.h"
#include "download/pages/firmware_image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kalv::download {

// The two download modes, by their busy-state values.
enum class DownloadMode { BootRequest = 1, Application = 2 };
enum class LinkKind { Serial, Lan };

// The worker's own copy of the image, taken at START.
struct ImageCopy {
    std::uint32_t base = kImageBase; // g_dwImageBase: flash address of bytes[0]
    std::vector<std::uint8_t> bytes; // g_ImageBuffer from the base on; its size is g_dwImageSize
    std::uint16_t crc = 0xFFFF;      // g_wImageCrc
};

struct DownloadTiming {
    std::uint32_t resendMs = 3000; // silence after which the last unit is sent again
    int maxResends = 5;            // resends before the download gives up
};

constexpr int FW_BLOCK_SIZE = 100;
// The boot-loader's stop command; the page's STOP queues it too.
constexpr std::uint8_t FW_CMD_STOP = 0x19;

enum class DownloadOutcome {
    Running,
    Completed,    // 0xA8 result 0
    NameMismatch, // 0xA8 result 1
    DeviceFailed, // 0xA8 with another result
    Stopped,      // 0xA9, or STOP before the boot-loader ran
    Declined,     // same firmware and the user said No
    NoResponse,   // the bound of resends ran out
    LinkLost,     // hang-up, TCP close or reset
    NotOpened,    // the port, the socket or the connection did not open
};

using MessageBox = SessionMessage;

// What one call asks the worker to do, in this order (toSend, progress,
// status, messages, the end, the question).
struct DownloadEffects : SessionEffects {
    bool switchToBootPhase = false; // serial: close, reopen at 115200, then SwitchDone
};

// Texts of the download, as the user sees them.
namespace texts {
inline constexpr const char* kSameFirmware =
    "Existing firmware and Now is Same!!.\nDo you want to download?";
inline constexpr const char* kComplete = "COMPLETE UPDATE.";
inline constexpr const char* kNameMismatch =
    "Fail to update.. Because the device name of the firmware is different from the device "
    "name of the target.";
inline constexpr const char* kStopped = "STOP UPDATE!";
inline constexpr const char* kAccessFail = "Device access Fail";
inline constexpr const char* kNoResponse = "Fail to update.. The device does not answer.";
inline constexpr const char* kLinkLost = "Fail to update.. The connection to the device was lost.";
QString deviceFailed(int code);
QString progress(std::uint32_t sent, std::uint32_t total);
} // namespace texts

// The 8 bytes of the enter-boot-loader frame: STX P Q M R B ETX checksum.
std::vector<std::uint8_t> EnterBootloaderFrame();

// Application-phase receiver: STX/ETX frames with their checksum byte.
class AppFrameReader {
public:
    struct Frame {
        char letter = 0;
        std::string data;
        bool checksumOk = true;
    };
    // One byte; the frame when this byte (its checksum byte) completed one.
    std::optional<Frame> PushByte(std::uint8_t b);
    void Reset() { *this = AppFrameReader{}; }

private:
    std::string buffer_; // letter and data
    bool inFrame_ = false;
    bool wantChecksum_ = false;
    unsigned sum_ = 0;
};

class DownloadProtocol {
public:
    DownloadProtocol(DownloadMode mode, LinkKind link, ImageCopy image, DownloadTiming timing = {});

    // The link is open: queues the enter-boot-loader frame in application mode.
    DownloadEffects Start(std::uint32_t now);
    // TCP: the connection is up; the info request follows the frame.
    DownloadEffects Connected(std::uint32_t now);
    // Serial, application phase: one received byte.
    DownloadEffects AppByte(std::uint8_t b, std::uint32_t now);
    // Serial: the port is open again at 115200 baud.
    DownloadEffects SwitchDone(std::uint32_t now);
    // One complete colon line from the line assembly (':' to LF).
    DownloadEffects Line(std::span<const std::uint8_t> line, std::uint32_t now);
    // A pass with nothing received: resends and the silence bound.
    DownloadEffects Idle(std::uint32_t now);
    // STOP was pressed. queueRecord false: the page has queued the stop record
    // itself; it is still resent from here on silence.
    DownloadEffects Stop(std::uint32_t now, bool queueRecord = true);
    // The answer to the question of the last effects (No also when closing).
    DownloadEffects AnswerQuestion(bool yes, std::uint32_t now);
    // The link went away.
    DownloadEffects LinkLost();

    DownloadOutcome outcome() const { return outcome_; }
    // m_bBootPhase: the boot-loader speaks (serial: from the answer P 1 on,
    // which switches the port to 115200 baud; TCP: from the connection on).
    bool inBootPhase() const { return state_ != State::AppPhase && state_ != State::Idle; }
    std::uint32_t nextAddress() const { return m_dwNextAddress; }

private:
    enum class State {
        Idle,
        AppPhase,
        InfoRequested,
        Asking,
        ImageAnnounced,
        SendingBlocks,
        EndingTransfer,
        Stopping,
        Done
    };
    enum class Unit { None, Frame, Record };

    void queue(DownloadEffects& fx, std::vector<std::uint8_t> bytes, Unit unit, std::uint32_t now);
    void sendRecord(DownloadEffects& fx, std::vector<std::uint8_t> payload, std::uint32_t now);
    void SendEnterBootloader(DownloadEffects& fx, std::uint32_t now);
    void SendInfoRequest(DownloadEffects& fx, std::uint32_t now);
    void SendImageInfo(DownloadEffects& fx, std::uint32_t now);
    void SendNextBlock(DownloadEffects& fx, std::uint32_t now);
    void SendRequestAnswer(DownloadEffects& fx, std::uint8_t answer, std::uint32_t now);
    void SendEndOfData(DownloadEffects& fx, std::uint32_t now);
    void finish(DownloadEffects& fx, DownloadOutcome outcome, std::optional<MessageBox> box);
    // Checks one colon line and dispatches it by its command code.
    void HandleBootRecord(DownloadEffects& fx, std::span<const std::uint8_t> line,
                          std::uint32_t now);
    void OnDeviceFirmwareInfo(DownloadEffects& fx, const std::uint8_t* p, std::size_t n,
                              std::uint32_t now);
    void OnDeviceFirmwareRequest(DownloadEffects& fx, const std::uint8_t* p, std::size_t n,
                                 std::uint32_t now);
    void OnDeviceReady(DownloadEffects& fx, std::uint32_t now);
    void OnBlockAck(DownloadEffects& fx, std::uint32_t now);
    void OnEndResult(DownloadEffects& fx, const std::uint8_t* p, std::size_t n);
    bool sameAsImage(const std::uint8_t* p) const;
    std::uint32_t sent() const { return m_dwNextAddress - image_.base; }
    std::uint32_t size() const { return std::uint32_t(image_.bytes.size()); }

    DownloadMode mode_;
    LinkKind link_;
    ImageCopy image_;
    DownloadTiming timing_;
    State state_ = State::Idle;
    DownloadOutcome outcome_ = DownloadOutcome::Running;
    AppFrameReader frameReader_;
    bool askedFromRequest_ = false; // the question came from the device's 0x12
    bool m_bStopRequested = false;  // STOP was pressed
    bool stopRecordQueued_ = false;
    bool endSent_ = false;
    std::uint32_t m_dwNextAddress = 0;
    // The last frame or record queued, written again after a silence, and the
    // silence timer.
    std::vector<std::uint8_t> nTempBuffRet;
    Unit lastUnit_ = Unit::None;
    bool m_bAwaitingReply = false;
    std::uint32_t m_dwLastSendTime = 0;
    int resends_ = 0;
    std::uint8_t lastCode_ = 0; // command code of the last record sent
};

} // namespace kalv::download
