#include "platform/com_port.h"

#include "platform/com_names.h"
#include "platform/port_error_reason.h"
#include "platform/stale_lock.h"

#include <QFile>
#include <QSerialPort>
#include <QStringList>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kalv {

QString portLockFileName(const QString& devicePath) {
    // The serial port library's folders, in its order: the first one that can
    // be read and that holds the file or can be written.
    static const QStringList folders = {
        QStringLiteral("/var/lock"),
        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),
        QStringLiteral("/tmp"),
        QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"),
        QStringLiteral("/run/lock"),
    };
    QString name = devicePath.startsWith(QLatin1String("/dev/")) ? devicePath.mid(5) : devicePath;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString& folder : folders) {
        const QString file = folder + QStringLiteral("/LCK..") + name;
        if (::access(QFile::encodeName(folder).constData(), R_OK) == 0 &&
            (QFile::exists(file) || ::access(QFile::encodeName(folder).constData(), W_OK) == 0))
            return file;
    }
    return {};
}

ComPort::ComPort(QObject* parent)
    : QObject(parent), port_(new QSerialPort(this)), errors_(new PortErrorReason(*port_)) {
    connect(port_, &QSerialPort::readyRead, this, &ComPort::onReadyRead);
    connect(port_, &QSerialPort::bytesWritten, this, &ComPort::txChar);
    connect(port_, &QSerialPort::errorOccurred, this, &ComPort::onError);
}

ComPort::~ComPort() = default;

void ComPort::setDeviceName(const QString& comName) {
    deviceName_ = comName;
}

QString ComPort::devicePath() const {
    return devicePathForCom(deviceName_);
}

bool ComPort::open() {
    if (port_->isOpen())
        return true;
    const QString path = devicePath();
    if (path.isEmpty()) {
        lastError_ = QStringLiteral("%1: not a valid port name.").arg(deviceName_);
        return false;
    }
    port_->setPortName(path);
    port_->setBaudRate(baudRate_);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        lastError_ = portRefusal(deviceName_, path, *errors_).message;
        port_->clearError();
        return false;
    }
    lastError_.clear();
    openedPath_ = path;
    return true;
}

namespace {

// The lock file of the device at path when no running program holds it.
std::optional<QString> lockLeftBehind(const QString& path) {
    const QString lockName = portLockFileName(path);
    struct stat lock {};
    if (lockName.isEmpty() || ::lstat(QFile::encodeName(lockName).constData(), &lock) != 0 ||
        lockFileIsHeld(lockName))
        return std::nullopt;
    return lockName;
}

PortRefusal refusal(const QString& comName, const QString& path, const QString& why,
                    bool lockLeftBehind) {
    return {QStringLiteral("%1 (%2) cannot be opened: %3").arg(comName, path, why), lockLeftBehind};
}

} // namespace

PortRefusal portRefusal(const QString& comName, const QString& path,
                        const PortErrorReason& errors) {
    if (errors.error() != QSerialPort::PermissionError)
        return refusal(comName, path, errors.text(), false);
    const auto lockName = lockLeftBehind(path);
    if (!lockName)
        return refusal(comName, path, QStringLiteral("the port is in use or access is denied."),
                       false);
    const QString why =
        lockLeftByAnEndedProgram(*lockName, whyLockFileCannotBeTakenOver(*lockName));
    return refusal(comName, path, why + QLatin1Char('.'), true);
}

void ComPort::close() {
    if (port_->isOpen())
        port_->close();
    port_->clearError();
}

bool ComPort::isOpen() const {
    return port_->isOpen();
}

// The serial port announces no bytes that arrive while a receive handler runs
// a nested event loop (a modal box): they are delivered here once it returns,
// as one chunk, as long as the handler reads what it is told of.
void ComPort::onReadyRead() {
    do {
        readSinceRxChar_ = false;
        emit rxChar(port_->bytesAvailable());
    } while (readSinceRxChar_ && port_->isOpen() && port_->bytesAvailable() > 0);
}

QByteArray ComPort::readAll() {
    if (!port_->isOpen())
        return {};
    readSinceRxChar_ = true;
    const QByteArray bytes = port_->readAll();
    if (!bytes.isEmpty())
        emit afterRead(bytes);
    return bytes;
}

bool ComPort::write(const QByteArray& bytes) {
    if (!port_->isOpen())
        return false;
    return port_->write(bytes) == bytes.size();
}

namespace {

// Why an open port went away. A read or write that fails once the device is
// gone leaves only a stale system error behind, so those errors are named by
// what they mean; the port's own text stands where it says more.
QString linkLostCause(QSerialPort::SerialPortError error, const QString& portText) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        return QStringLiteral("the device was disconnected or stopped answering.");
    default:
        return portText;
    }
}

} // namespace

void ComPort::onError() {
    const auto error = port_->error();
    if (error == QSerialPort::NoError || !port_->isOpen())
        return;
    // A timeout is not a fault; every other error while open means the link is gone.
    if (error == QSerialPort::TimeoutError)
        return;
    const QString message =
        QStringLiteral("%1 (%2): %3")
            .arg(deviceName_, openedPath_, linkLostCause(error, errors_->text()));
    port_->close();
    port_->clearError();
    emit linkLost(message);
}

} // namespace kalv
