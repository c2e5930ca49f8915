#include "download/dialog/download_worker.h"

#include "download/link/line_assembly.h"
#include "download/link/serial_manager.h"

#include <QThread>
#include <array>
#include <cstring>

namespace kalv::download {

namespace {
constexpr std::uint32_t kApplicationBaud = 57600;
constexpr std::uint32_t kBootLoaderBaud = 115200;
constexpr std::size_t kBufferSize = 2048;
} // namespace

// The worker's view of its link: read what has arrived, write a batch whole,
// wait a little for input, notice a lost link.
class FirmwareDownloadWorker::Link {
public:
    virtual ~Link() = default;
    virtual std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) = 0;
    virtual bool write(const std::uint8_t* bytes, std::uint32_t count) = 0;
    virtual bool lost() = 0;
    virtual void waitReadable(int timeoutMs) = 0;
    virtual void close() = 0;
};

class FirmwareDownloadWorker::SerialLink : public Link {
public:
    bool open(int port, std::uint32_t baud) { return serial.Open(port, baud, 0, 8, 0); }
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) override {
        return serial.Read(buffer, capacity);
    }
    bool write(const std::uint8_t* bytes, std::uint32_t count) override {
        return serial.Write(bytes, count) == count;
    }
    bool lost() override { return serial.LinkLost(); }
    void waitReadable(int timeoutMs) override { serial.WaitReadable(timeoutMs); }
    void close() override { serial.Close(); }

    CSerialManager serial;
};

class FirmwareDownloadWorker::LanLink : public Link {
public:
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) override {
        lan.PumpMessage(0);
        if (!lan.ReceiveData(&lan_data))
            return 0;
        const auto n = std::min<std::uint32_t>(std::uint32_t(lan_data.nLength), capacity);
        std::memcpy(buffer, lan_data.byData, n);
        return n;
    }
    bool write(const std::uint8_t* bytes, std::uint32_t count) override {
        lan_data.nLength = int(std::min<std::size_t>(count, sizeof lan_data.byData));
        std::memcpy(lan_data.byData, bytes, std::size_t(lan_data.nLength));
        return lan.SendData(&lan_data);
    }
    bool lost() override { return lan.IsLost() || (!lan.IsConnected() && connectedOnce); }
    void waitReadable(int timeoutMs) override { lan.WaitReadable(timeoutMs); }
    void close() override { lan.CloseAll(); }

    CLANManager lan;
    SLanData lan_data;
    bool connectedOnce = false;
};

ImageCopy CopyOfImage(const FirmwareImage& image) {
    ImageCopy copy;
    copy.base = image.dwImageBase;
    const std::size_t size = std::min<std::size_t>(image.dwImageSize, image.ImageBuffer.size());
    copy.bytes.assign(image.ImageBuffer.begin(), image.ImageBuffer.begin() + long(size));
    copy.crc = image.wImageCrc;
    return copy;
}

FirmwareDownloadWorker::FirmwareDownloadWorker(QObject* parent) : QObject(parent) {}

FirmwareDownloadWorker::~FirmwareDownloadWorker() {
    endSession();
    wait();
}

bool FirmwareDownloadWorker::start(DownloadRequest request) {
    if (m_bThreadBusy)
        return false;
    wait();
    request_ = std::move(request);
    protocol_.emplace(request_.mode, request_.link, request_.image, request_.timing);
    m_bSessionEnd = false;
    m_bStopRequested = false;
    closing_ = false;
    outcome_ = DownloadOutcome::Running;
    answer_.reset();
    started_ = std::chrono::steady_clock::now();
    m_bThreadBusy = true;
    thread_.reset(QThread::create([this] { DownloadThreadProc(); }));
    thread_->start();
    return true;
}

void FirmwareDownloadWorker::requestStop() {
    m_bStopRequested = true;
    wake_.notify_all();
}

void FirmwareDownloadWorker::endSession() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        m_bSessionEnd = true;
    }
    wake_.notify_all();
}

void FirmwareDownloadWorker::answerQuestion(bool yes) {
    {
        std::lock_guard lock(mutex_);
        answer_ = yes;
    }
    wake_.notify_all();
}

void FirmwareDownloadWorker::wait() {
    if (thread_ && thread_.get() != QThread::currentThread()) {
        thread_->wait();
        thread_.reset();
    }
}

std::uint32_t FirmwareDownloadWorker::now() const {
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started_)
                             .count());
}

bool FirmwareDownloadWorker::pause(int ms) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return closing_.load(); });
}

bool FirmwareDownloadWorker::askUser(const std::string& text) {
    std::unique_lock lock(mutex_);
    answer_.reset();
    if (closing_)
        return false;
    lock.unlock();
    emit question(QString::fromStdString(text));
    lock.lock();
    wake_.wait(lock, [this] { return answer_.has_value() || closing_.load(); });
    return answer_.value_or(false) && !closing_;
}

bool FirmwareDownloadWorker::apply(const DownloadEffects& fx) {
    if (!fx.toSend.empty())
        m_TxRing.PutTxBytes(fx.toSend.data(), fx.toSend.size());
    if (fx.progressRange)
        emit progressRange(*fx.progressRange);
    if (fx.progressPosition)
        emit progressPosition(*fx.progressPosition);
    if (fx.status)
        emit statusText(QString::fromStdString(*fx.status));
    for (const MessageBox& box : fx.messages)
        emit messageBox(box.error, QString::fromStdString(box.text));
    if (fx.finished) {
        outcome_ = protocol_->outcome();
        m_bSessionEnd = true;
    }
    if (fx.question) {
        const bool yes = askUser(*fx.question);
        return apply(protocol_->AnswerQuestion(yes, now())) || fx.switchToBootPhase;
    }
    return fx.switchToBootPhase;
}

void FirmwareDownloadWorker::DownloadThreadProc() {
    if (request_.link == LinkKind::Lan)
        RunLanDownload();
    else
        RunSerialDownload();
}

void FirmwareDownloadWorker::failureEnd(const char* text) {
    if (text)
        emit messageBox(true, QString::fromUtf8(text));
    outcome_ = DownloadOutcome::NotOpened;
    emit busyChanged(0);
    emit stopEnabled(false);
    m_bThreadBusy = false;
    emit finished(int(DownloadOutcome::NotOpened));
}

void FirmwareDownloadWorker::normalEnd(Link& link) {
    link.close();
    emit stopEnabled(false);
    pause(request_.waits.endMs);
    emit busyChanged(0);
    pause(request_.waits.lastStepMs);
    m_bThreadBusy = false;
    emit finished(int(outcome_.load()));
}

bool FirmwareDownloadWorker::switchSpeed(Link& link) {
    auto& serial = static_cast<SerialLink&>(link);
    serial.close();
    if (!pause(request_.waits.beforeReopenMs))
        return true; // closing: the loop ends at once
    if (!serial.open(request_.comPort, kBootLoaderBaud))
        return false;
    pause(request_.waits.afterReopenMs);
    apply(protocol_->SwitchDone(now()));
    return true;
}

bool FirmwareDownloadWorker::runLoop(Link& link, bool serial) {
    std::array<std::uint8_t, kBufferSize> nTempBuff{};
    LineAssembly lines;
    bool stopHandled = false;
    while (!(m_bSessionEnd && m_TxRing.IsEmpty())) {
        if (m_bStopRequested && !stopHandled && !m_bSessionEnd) {
            stopHandled = true;
            apply(protocol_->Stop(now()));
        }
        const std::uint32_t n = link.read(nTempBuff.data(), nTempBuff.size());
        if (n > 0) {
            for (std::uint32_t i = 0; i < n && !m_bSessionEnd; ++i) {
                if (serial && !protocol_->inBootPhase()) {
                    if (apply(protocol_->AppByte(nTempBuff[i], now())) && !switchSpeed(link))
                        return false;
                } else if (lines.PushByte(nTempBuff[i])) {
                    apply(protocol_->Line(lines.line(), now()));
                }
            }
            continue;
        }
        if (link.lost()) {
            apply(protocol_->LinkLost());
            break; // nothing more can go out
        }
        if (!m_TxRing.IsEmpty()) {
            std::array<std::uint8_t, kBufferSize> batch{};
            const std::size_t count = m_TxRing.Drain(batch.data(), batch.size());
            if (!link.write(batch.data(), std::uint32_t(count)))
                apply(protocol_->LinkLost());
            continue;
        }
        apply(protocol_->Idle(now()));
        if (m_TxRing.IsEmpty() && !m_bSessionEnd)
            link.waitReadable(1);
    }
    return true;
}

void FirmwareDownloadWorker::RunSerialDownload() {
    SerialLink link;
    if (!link.open(request_.comPort, kApplicationBaud)) {
        failureEnd(worker_texts::kSerialOpenFail);
        return;
    }
    m_TxRing.Reset();
    apply(protocol_->Start(now()));
    if (!runLoop(link, true)) {
        link.close();
        failureEnd(worker_texts::kSerialOpenFail);
        return;
    }
    normalEnd(link);
}

void FirmwareDownloadWorker::RunLanDownload() {
    InitSocketThreadState();
    LanLink link;
    if (!link.lan.OpenClient(request_.deviceIp, request_.lanPort)) {
        failureEnd(worker_texts::kSocketOpenFail);
        return;
    }
    m_TxRing.Reset();
    apply(protocol_->Start(now()));
    for (int tests = 1; !link.lan.IsConnected(); ++tests) {
        if (m_bSessionEnd) {
            m_TxRing.Reset();
            normalEnd(link);
            return;
        }
        if (tests >= request_.waits.connectTests) {
            link.close();
            failureEnd(worker_texts::kNotConnected);
            return;
        }
        link.lan.PumpMessage(request_.waits.connectStepMs);
    }
    link.connectedOnce = true;
    apply(protocol_->Connected(now()));
    runLoop(link, false);
    normalEnd(link);
}

} // namespace kalv::download
