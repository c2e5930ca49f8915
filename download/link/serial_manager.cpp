#include "download/link/serial_manager.h"

#include "download/link/wake_signal.h"
#include "platform/com_names.h"
#include "platform/com_port.h"
#include "platform/port_error_reason.h"

#include <QSerialPort>
#include <algorithm>
#include <cstring>

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace kalv::download {

namespace {

bool toParity(std::uint8_t parity, QSerialPort::Parity& out) {
    static constexpr QSerialPort::Parity table[] = {
        QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    if (parity >= std::size(table))
        return false;
    out = table[parity];
    return true;
}

bool toStopBits(std::uint8_t stopBits, QSerialPort::StopBits& out) {
    static constexpr QSerialPort::StopBits table[] = {
        QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    if (stopBits >= std::size(table))
        return false;
    out = table[stopBits];
    return true;
}

// Errors after which the port is of no further use.
bool isLinkFailure(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
        return false;
    default:
        return true;
    }
}

// Asks the driver to hand received bytes over at once: a USB adapter's default
// latency timer (16 ms) would otherwise hold back every acknowledgement. Best
// effort: drivers without the setting (pseudo-terminals among them) ignore it.
void requestLowLatency([[maybe_unused]] QSerialPort& port) {
#ifdef __linux__
    const int fd = int(port.handle());
    serial_struct info{};
    if (fd >= 0 && ::ioctl(fd, TIOCGSERIAL, &info) == 0) {
        info.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &info);
    }
#endif
}

} // namespace

CSerialManager::CSerialManager() = default;

CSerialManager::~CSerialManager() {
    Close();
}

bool CSerialManager::Open(int port, std::uint32_t baud, std::uint8_t parity, std::uint8_t byteSize,
                          std::uint8_t stopBits) {
    Close();
    linkLost_ = false;
    lockLeftBehind_ = false;
    const QString comName = QStringLiteral("COM%1").arg(port);
    const QString path = devicePathForCom(comName);
    QSerialPort::Parity qParity{};
    QSerialPort::StopBits qStop{};
    if (path.isEmpty() || byteSize < 5 || byteSize > 8 || !toParity(parity, qParity) ||
        !toStopBits(stopBits, qStop)) {
        lastError_ = QStringLiteral("%1: not a valid port or line setting.").arg(comName);
        return false;
    }
    // The line setting (g_dcb): the caller's speed, parity, data and stop bits,
    // no flow control; the port is opened raw (termios without echo or CR/LF
    // translation). The time-outs (g_timeouts): a write fails when it stalls
    // for kWriteTimeoutMs; a read takes only what has arrived.
    auto serial = std::make_unique<QSerialPort>();
    auto* errors = new PortErrorReason(*serial);
    serial->setPortName(path);
    serial->setBaudRate(qint32(baud));
    serial->setParity(qParity);
    serial->setDataBits(QSerialPort::DataBits(byteSize));
    serial->setStopBits(qStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!serial->open(QIODevice::ReadWrite)) {
        const PortRefusal refusal = portRefusal(comName, path, *errors);
        lastError_ = refusal.message;
        lockLeftBehind_ = refusal.lockLeftBehind;
        return false;
    }
    serial->clear(QSerialPort::AllDirections);
    requestLowLatency(*serial);
    m_hComm = std::move(serial);
    errors_ = errors;
    m_nPort = port;
    m_bIoError = false;
    lastError_.clear();
    return true;
}

bool CSerialManager::IsOpen() const {
    return m_hComm != nullptr;
}

void CSerialManager::Close() {
    leftover_.clear();
    if (!m_hComm)
        return;
    m_hComm->close();
    errors_ = nullptr;
    m_hComm.reset();
}

void CSerialManager::Purge() {
    leftover_.clear();
    if (m_hComm)
        m_hComm->clear(QSerialPort::AllDirections);
}

void CSerialManager::loseLink(const QString& what) {
    m_bIoError = true;
    linkLost_ = true;
    lastError_ = QStringLiteral("COM%1 (%2): %3: %4")
                     .arg(m_nPort)
                     .arg(m_hComm->portName(), what, errors_->text());
    // Bytes the port took in before the failure (a write waits with reading)
    // are handed out by Read before the loss counts.
    QByteArray arrived = m_hComm->readAll();
    Close();
    leftover_ = std::move(arrived);
}

std::uint32_t CSerialManager::readLeftover(void* buffer, std::uint32_t capacity) {
    const auto n = std::min<qsizetype>(leftover_.size(), qsizetype(capacity));
    std::memcpy(buffer, leftover_.constData(), std::size_t(n));
    leftover_.remove(0, n);
    return std::uint32_t(n);
}

std::uint32_t CSerialManager::Write(const void* buffer, std::uint32_t count) {
    if (!m_hComm)
        return 0;
    m_bIoError = false;
    if (count == 0)
        return 0;
    const qint64 queued = m_hComm->write(static_cast<const char*>(buffer), count);
    if (queued != qint64(count)) {
        loseLink(QStringLiteral("write failed"));
        return 0;
    }
    // No event loop is needed: the write is carried out here, in this thread.
    while (m_hComm->bytesToWrite() > 0) {
        if (!m_hComm->waitForBytesWritten(kWriteTimeoutMs)) {
            loseLink(QStringLiteral("write failed"));
            return 0;
        }
    }
    return count;
}

std::uint32_t CSerialManager::Read(void* buffer, std::uint32_t capacity) {
    if (!m_hComm)
        return readLeftover(buffer, capacity);
    m_bIoError = false;
    if (m_hComm->bytesAvailable() == 0) {
        if (!driverHasInput())
            return 0; // nothing came: the library's own wait would cost far more
        // Takes what the driver holds without waiting.
        m_hComm->waitForReadyRead(0);
        const auto error = m_hComm->error();
        if (isLinkFailure(error)) {
            loseLink(QStringLiteral("read failed"));
            return 0;
        }
        m_hComm->clearError();
    }
    const qint64 got = m_hComm->read(static_cast<char*>(buffer), capacity);
    if (got < 0) {
        loseLink(QStringLiteral("read failed"));
        return 0;
    }
    return std::uint32_t(got);
}

bool CSerialManager::driverHasInput() const {
    return WaitForInput(int(m_hComm->handle()), -1, 0);
}

bool CSerialManager::WaitReadable(int timeoutMs, int wakeFd) {
    if (!m_hComm)
        return false;
    // What the port took in already is not on the descriptor any more.
    if (m_hComm->bytesAvailable() > 0)
        return true;
    // Read takes what came, and notices a hang-up or an error.
    return WaitForInput(int(m_hComm->handle()), wakeFd, timeoutMs);
}

} // namespace kalv::download
