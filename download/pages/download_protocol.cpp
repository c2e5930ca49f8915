/*
 * Runs the firmware download as a state machine that the worker drives through Start, Connected,
 * AppByte, SwitchDone, Line, Idle, Stop, AnswerQuestion and LinkLost, each returning the effects
 * to carry out. Every frame or record leaves through queue, which keeps it for resending and
 * restarts the silence timer. state_ decides which reply code is acted on, and each handler moves
 * it on to the next step. finish is the single way to Done, and Idle enforces the silence bound on
 * whatever is awaited.
 */
#include "download/pages/download_protocol.h"

#include "download/link/byte_helpers.h"
#include "download/link/colon_record.h"
#include "download/link/record_parser.h"
#include "platform/serial_frame.h"

#include <algorithm>
#include <array>

namespace kalv::download {

namespace {

// PushByte drops a frame whose letter and data pass 2047 bytes before the ETX.
constexpr std::size_t kFrameLimit = 2048;

enum : std::uint8_t {
    FW_EVT_REQUEST = 0x12,
    FW_CMD_INFO_REQ = 0x13,
    FW_CMD_IMAGE_INFO = 0x16,
    FW_CMD_DATA = 0x17,
    FW_CMD_END = 0x18,
    FW_CMD_REQUEST_ANSWER = 0xA2,
    FW_RSP_INFO = 0xA3,
    FW_RSP_IMAGE_INFO = 0xA6,
    FW_RSP_DATA = 0xA7,
    FW_RSP_END = 0xA8,
    FW_RSP_STOP = 0xA9,
};

// Payload bytes (address, code, fields) that each reply must carry.
constexpr std::size_t kFirmwareFields = 8; // length (4) and CRC (2)
constexpr std::size_t kResultFields = 3;   // result byte

} // namespace

QString texts::deviceFailed(int code) {
    return QStringLiteral("Fail to update.. The device reported result code %1.").arg(code);
}

QString texts::progress(std::uint32_t sent, std::uint32_t total) {
    return QStringLiteral("Firmware downloading... [ Size : %1 / %2 Byte ]").arg(sent).arg(total);
}

std::vector<std::uint8_t> EnterBootloaderFrame() {
    // The command P with the controller's code word QMR and B.
    const QByteArray frame = SerialFrame("PQMRB");
    // Copied into a byte vector so that queue can send it and keep it for resending, like a
    // record.
    return {frame.begin(), frame.end()};
}

// Sums each byte between STX and ETX; the byte after ETX is checked against the low 8 bits of that
// sum. An STX seen outside the checksum position restarts the frame and drops what was gathered.
std::optional<AppFrameReader::Frame> AppFrameReader::PushByte(std::uint8_t b) {
    if (wantChecksum_) {
        // The checksum byte may take any value, STX and ETX included.
        wantChecksum_ = false;
        // STX then ETX with nothing between gives no frame, but the checksum byte is still
        // consumed.
        if (buffer_.empty())
            return std::nullopt;
        // For STX 'P' '1' ETX 0x81 the result is letter 'P', data "1" and checksumOk, since 0x50 +
        // 0x31 = 0x81.
        return Frame{buffer_[0], buffer_.substr(1), (sum_ & 0xFF) == b};
    }
    if (b == STX) {
        buffer_.clear();
        sum_ = 0;
        inFrame_ = true;
        return std::nullopt;
    }
    if (!inFrame_)
        return std::nullopt;
    if (b == ETX) {
        inFrame_ = false;
        wantChecksum_ = true;
        return std::nullopt;
    }
    if (buffer_.size() + 1 >= kFrameLimit) {
        inFrame_ = false; // a frame this long is noise
        buffer_.clear();
        return std::nullopt;
    }
    buffer_ += char(b);
    sum_ += b;
    return std::nullopt;
}

DownloadProtocol::DownloadProtocol(DownloadMode mode, LinkKind link, ImageCopy image,
                                   DownloadTiming timing)
    : mode_(mode), link_(link), image_(std::move(image)), timing_(timing) {
    // With the next address at the base, sent() starts at 0.
    m_dwNextAddress = image_.base;
}

// Keeps the bytes in nTempBuffRet for Idle and resets the resend count, so each new unit gets its
// own full budget of maxResends.
void DownloadProtocol::queue(DownloadEffects& fx, std::vector<std::uint8_t> bytes, Unit unit,
                             std::uint32_t now) {
    fx.toSend.insert(fx.toSend.end(), bytes.begin(), bytes.end());
    nTempBuffRet = std::move(bytes);
    lastUnit_ = unit;
    m_bAwaitingReply = true;
    m_dwLastSendTime = now;
    resends_ = 0;
}

void DownloadProtocol::sendRecord(DownloadEffects& fx, std::vector<std::uint8_t> payload,
                                  std::uint32_t now) {
    std::array<char, kRecordBufferSize> record{};
    const std::size_t length =
        EncodeRecord(payload.data(), payload.size(), record.data(), record.size());
    queue(fx, std::vector<std::uint8_t>(record.begin(), record.begin() + long(length)),
          Unit::Record, now);
    // Taken from payload[1], so every payload must hold at least the address and the code. Idle
    // uses it to recognise the info request on TCP.
    lastCode_ = payload[1];
}

void DownloadProtocol::SendEnterBootloader(DownloadEffects& fx, std::uint32_t now) {
    queue(fx, EnterBootloaderFrame(), Unit::Frame, now);
}

void DownloadProtocol::SendInfoRequest(DownloadEffects& fx, std::uint32_t now) {
    sendRecord(fx, {DEVICE_ADDRESS, FW_CMD_INFO_REQ}, now);
    state_ = State::InfoRequested;
}

void DownloadProtocol::SendImageInfo(DownloadEffects& fx, std::uint32_t now) {
    std::vector<std::uint8_t> buff(8);
    buff[0] = DEVICE_ADDRESS;
    buff[1] = FW_CMD_IMAGE_INFO;
    WriteU32BE(&buff[2], size());
    WriteU16BE(&buff[6], image_.crc);
    sendRecord(fx, std::move(buff), now);
    state_ = State::ImageAnnounced;
}

void DownloadProtocol::SendRequestAnswer(DownloadEffects& fx, std::uint8_t answer,
                                         std::uint32_t now) {
    sendRecord(fx, {DEVICE_ADDRESS, FW_CMD_REQUEST_ANSWER, answer}, now);
    m_bAwaitingReply = false; // the answer itself gets no reply
}

void DownloadProtocol::SendEndOfData(DownloadEffects& fx, std::uint32_t now) {
    sendRecord(fx, {DEVICE_ADDRESS, FW_CMD_END}, now);
    state_ = State::EndingTransfer;
    endSent_ = true;
}

void DownloadProtocol::SendNextBlock(DownloadEffects& fx, std::uint32_t now) {
    // Blocks hold at most FW_BLOCK_SIZE bytes: a 250-byte image goes out as 100, 100 and 50.
    const std::uint32_t n = std::min<std::uint32_t>(size() - sent(), FW_BLOCK_SIZE);
    std::vector<std::uint8_t> buff(8 + n);
    buff[0] = DEVICE_ADDRESS;
    buff[1] = FW_CMD_DATA;
    WriteU32BE(&buff[2], m_dwNextAddress);
    WriteU16BE(&buff[6], n);
    // The offset sent() is read before m_dwNextAddress advances below.
    std::copy_n(image_.bytes.begin() + long(sent()), n, buff.begin() + 8);
    sendRecord(fx, std::move(buff), now);
    m_dwNextAddress += n;
    // Counted after the advance, so for a 250-byte image the first block already reads 100 / 250.
    fx.status = texts::progress(sent(), size());
    fx.progressPosition = int(sent());
    state_ = State::SendingBlocks;
}

// Clearing m_bAwaitingReply stops Idle from resending or timing out after the end.
void DownloadProtocol::finish(DownloadEffects& fx, DownloadOutcome outcome,
                              std::optional<MessageBox> box) {
    state_ = State::Done;
    outcome_ = outcome;
    m_bAwaitingReply = false;
    fx.finished = true;
    if (box)
        fx.messages.push_back(std::move(*box));
}

DownloadEffects DownloadProtocol::Start(std::uint32_t now) {
    DownloadEffects fx;
    // A second Start does nothing.
    if (state_ != State::Idle)
        return fx;
    // Serial begins in the application phase, where AppByte reads frames; TCP stays Idle until
    // Connected sends the info request.
    if (link_ == LinkKind::Serial)
        state_ = State::AppPhase;
    if (mode_ == DownloadMode::Application) {
        SendEnterBootloader(fx, now);
        // Over TCP the frame gets no answer; the info request follows it.
        if (link_ == LinkKind::Lan)
            m_bAwaitingReply = false;
    } else if (link_ == LinkKind::Serial) {
        // Nothing to send: the wait for the device is bounded all the same.
        m_bAwaitingReply = true;
        m_dwLastSendTime = now;
        // With Unit::None, Idle counts the silent periods but sends nothing again.
        lastUnit_ = Unit::None;
    }
    return fx;
}

DownloadEffects DownloadProtocol::Connected(std::uint32_t now) {
    DownloadEffects fx;
    // Only from Idle, so a repeated call sends no second info request.
    if (link_ == LinkKind::Lan && state_ == State::Idle)
        SendInfoRequest(fx, now);
    return fx;
}

DownloadEffects DownloadProtocol::AppByte(std::uint8_t b, std::uint32_t) {
    DownloadEffects fx;
    if (state_ != State::AppPhase)
        return fx;
    const auto frame = frameReader_.PushByte(b);
    // The application streams its status frames meanwhile: only P answers count.
    if (!frame || frame->letter != 'P')
        return fx;
    // Moving to InfoRequested with nothing awaited is the exact condition SwitchDone needs to send
    // the info request once the port has been reopened.
    if (frame->checksumOk && !frame->data.empty() && frame->data[0] == '1') {
        m_bAwaitingReply = false;
        state_ = State::InfoRequested;
        fx.switchToBootPhase = true;
    } else {
        // The worker goes on waiting for a good answer while the box is open.
        fx.messages.push_back({true, texts::kAccessFail, false});
    }
    return fx;
}

DownloadEffects DownloadProtocol::SwitchDone(std::uint32_t now) {
    DownloadEffects fx;
    if (state_ == State::InfoRequested && !m_bAwaitingReply)
        SendInfoRequest(fx, now);
    return fx;
}

bool DownloadProtocol::sameAsImage(const std::uint8_t* p) const {
    return ReadU32BE(p + 2) == size() && ReadU16BE(p + 6) == image_.crc;
}

void DownloadProtocol::OnDeviceFirmwareInfo(DownloadEffects& fx, const std::uint8_t* p,
                                            std::size_t n, std::uint32_t now) {
    // A reply shorter than 8 bytes is ignored and the wait goes on, so Idle may resend the
    // request.
    if (n < kFirmwareFields)
        return;
    m_bAwaitingReply = false;
    // The same length and CRC leave the choice to the user, which AnswerQuestion continues;
    // otherwise the image is announced at once.
    if (sameAsImage(p)) {
        askedFromRequest_ = false;
        state_ = State::Asking;
        fx.question = texts::kSameFirmware;
        return;
    }
    SendImageInfo(fx, now);
}

void DownloadProtocol::OnDeviceFirmwareRequest(DownloadEffects& fx, const std::uint8_t* p,
                                               std::size_t n, std::uint32_t now) {
    if (n < kFirmwareFields)
        return;
    m_bAwaitingReply = false;
    if (sameAsImage(p)) {
        askedFromRequest_ = true;
        state_ = State::Asking;
        fx.question = texts::kSameFirmware;
        return;
    }
    // The answer gets no reply, so the announcement queued after it becomes the unit that is
    // awaited and resent; both are in toSend.
    SendRequestAnswer(fx, 1, now);
    SendImageInfo(fx, now);
}

void DownloadProtocol::OnDeviceReady(DownloadEffects& fx, std::uint32_t now) {
    m_dwNextAddress = image_.base;
    // Progress runs from 0 to the image size in bytes; an empty image goes straight to the end
    // record.
    fx.progressRange = int(size());
    if (size() == 0) {
        SendEndOfData(fx, now);
        return;
    }
    SendNextBlock(fx, now);
}

void DownloadProtocol::OnBlockAck(DownloadEffects& fx, std::uint32_t now) {
    // Each 0xA7 acknowledges the last block; once sent() reaches size(), the end record follows
    // instead of a block.
    if (sent() >= size()) {
        SendEndOfData(fx, now);
        return;
    }
    SendNextBlock(fx, now);
}

void DownloadProtocol::OnEndResult(DownloadEffects& fx, const std::uint8_t* p, std::size_t n) {
    if (n < kResultFields)
        return;
    // The result byte follows the address and the code.
    switch (p[2]) {
    case 0:
        finish(fx, DownloadOutcome::Completed, MessageBox{false, texts::kComplete});
        break;
    case 1:
        finish(fx, DownloadOutcome::NameMismatch, MessageBox{true, texts::kNameMismatch});
        break;
    default:
        finish(fx, DownloadOutcome::DeviceFailed, MessageBox{true, texts::deviceFailed(p[2])});
        break;
    }
}

DownloadEffects DownloadProtocol::Line(std::span<const std::uint8_t> line, std::uint32_t now) {
    DownloadEffects fx;
    HandleBootRecord(fx, line, now);
    return fx;
}

void DownloadProtocol::HandleBootRecord(DownloadEffects& fx, std::span<const std::uint8_t> line,
                                        std::uint32_t now) {
    std::array<std::uint8_t, kRecordBufferSize> data{};
    // A malformed line yields 0 and is ignored; otherwise n counts the address, the code, the
    // fields and the trailing checksum byte.
    const std::size_t n = ParseRecord(line, data.data(), data.size());
    if (n == 0)
        return;
    const std::uint8_t* p = data.data();
    const std::size_t payload = n - 1; // without the checksum byte
    switch (p[1]) {
    case FW_RSP_INFO:
        // Handling the info clears m_bAwaitingReply, so a duplicate 0xA3 is ignored.
        if (state_ == State::InfoRequested && m_bAwaitingReply)
            OnDeviceFirmwareInfo(fx, p, payload, now);
        break;
    case FW_EVT_REQUEST:
        // Only the boot-loader-request mode waits for the device's request.
        if (state_ == State::InfoRequested && mode_ == DownloadMode::BootRequest)
            OnDeviceFirmwareRequest(fx, p, payload, now);
        break;
    case FW_RSP_IMAGE_INFO:
        if (state_ == State::ImageAnnounced)
            OnDeviceReady(fx, now);
        break;
    case FW_RSP_DATA:
        if (state_ == State::SendingBlocks)
            OnBlockAck(fx, now);
        break;
    case FW_RSP_END:
        // After a STOP that came once the END was out, the device's result still counts.
        if (state_ == State::EndingTransfer || (state_ == State::Stopping && endSent_))
            OnEndResult(fx, p, payload);
        break;
    case FW_RSP_STOP:
        // Only after Stop or AnswerQuestion has moved to Stopping.
        if (state_ == State::Stopping) {
            fx.progressPosition = 0;
            finish(fx, DownloadOutcome::Stopped, MessageBox{false, texts::kStopped});
        }
        break;
    default:
        break;
    }
}

DownloadEffects DownloadProtocol::Idle(std::uint32_t now) {
    DownloadEffects fx;
    if (!m_bAwaitingReply || state_ == State::Done)
        return fx;
    // Unsigned subtraction keeps the test right across a wrap of the clock: with the last send at
    // 0xFFFFFFF0 and now at 5, the silence is 21.
    if (std::uint32_t(now - m_dwLastSendTime) <= timing_.resendMs)
        return fx;
    // With the defaults of 3000 ms and 5 resends, the sixth silent period ends the download, about
    // 18 s after the last unit.
    if (resends_ >= timing_.maxResends) {
        finish(fx, DownloadOutcome::NoResponse, MessageBox{true, texts::kNoResponse});
        return fx;
    }
    ++resends_;
    m_dwLastSendTime = now;
    // On TCP nothing is lost on the way; only the info request is asked again.
    const bool resend =
        lastUnit_ != Unit::None &&
        (link_ == LinkKind::Serial || (lastUnit_ == Unit::Record && lastCode_ == FW_CMD_INFO_REQ));
    // The stored bytes go out unchanged. queue is not called here, so resends_ keeps counting.
    if (resend)
        fx.toSend = nTempBuffRet;
    return fx;
}

DownloadEffects DownloadProtocol::Stop(std::uint32_t now, bool queueRecord) {
    DownloadEffects fx;
    // A second STOP does nothing.
    if (m_bStopRequested)
        return fx;
    m_bStopRequested = true;
    // Records whether the page already sent the stop record, for AnswerQuestion.
    stopRecordQueued_ = !queueRecord;
    switch (state_) {
    case State::Idle:
    case State::AppPhase:
        // The boot-loader does not run yet: there is nothing to stop on the device.
        fx.progressPosition = 0;
        finish(fx, DownloadOutcome::Stopped, MessageBox{false, texts::kStopped});
        break;
    case State::InfoRequested:
    case State::ImageAnnounced:
    case State::SendingBlocks:
    case State::EndingTransfer:
        // The record is stored for resending either way; when the page has already queued it, only
        // these bytes are dropped from toSend.
        sendRecord(fx, {DEVICE_ADDRESS, FW_CMD_STOP}, now);
        if (!queueRecord)
            fx.toSend.clear();
        state_ = State::Stopping;
        break;
    case State::Asking: // the answer sends the stop record
    case State::Stopping:
    case State::Done:
        break;
    }
    return fx;
}

DownloadEffects DownloadProtocol::AnswerQuestion(bool yes, std::uint32_t now) {
    DownloadEffects fx;
    if (state_ != State::Asking)
        return fx;
    // Only a question raised by the device's request awaits the 0xA2 answer. A STOP pressed while
    // the question was open turns Yes into answer 0.
    if (askedFromRequest_)
        SendRequestAnswer(fx, (yes && !m_bStopRequested) ? 1 : 0, now);
    if (!yes) {
        finish(fx, DownloadOutcome::Declined, std::nullopt);
        return fx;
    }
    if (m_bStopRequested) {
        // Only the stop record's bytes are cut, and the request answer queued before them stays.
        const std::size_t before = fx.toSend.size();
        sendRecord(fx, {DEVICE_ADDRESS, FW_CMD_STOP}, now);
        if (stopRecordQueued_)
            fx.toSend.resize(before);
        state_ = State::Stopping;
        return fx;
    }
    SendImageInfo(fx, now);
    return fx;
}

DownloadEffects DownloadProtocol::LinkLost() {
    DownloadEffects fx;
    // After the end a lost link changes nothing, so the earlier outcome stands.
    if (state_ != State::Done)
        finish(fx, DownloadOutcome::LinkLost, MessageBox{true, texts::kLinkLost});
    return fx;
}

} // namespace kalv::download
