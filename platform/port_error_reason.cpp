#include "platform/port_error_reason.h"

#include "platform/file_replacement.h"

#include <cerrno>

namespace kalv {

PortErrorReason::PortErrorReason(QSerialPort& port) : QObject(&port), port_(port) {
    // Direct: errno is read while the port reports the error, before any
    // other call changes it.
    connect(&port, &QSerialPort::errorOccurred, this, &PortErrorReason::noteSystemError,
            Qt::DirectConnection);
}

void PortErrorReason::noteSystemError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::NoError)
        systemError_ = errno;
}

QString PortErrorReason::text() const {
    const QString portText = port_.errorString();
    if (systemError_ != 0 && portText == qt_error_string(systemError_))
        return systemReason(systemError_);
    return portText;
}

} // namespace kalv
