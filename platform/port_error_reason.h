#pragma once
// The reason for a serial port's last error, in the locale's character set.
// The serial port library reads the C library's text for a system error as
// UTF-8 whatever the locale is; this takes the error number that it saw, as
// the port reports the error, and gives the system's own reason for it.
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace kalv {

class PortErrorReason : public QObject {
public:
    // Watches port's errors; the port owns it.
    explicit PortErrorReason(QSerialPort& port);

    QSerialPort::SerialPortError error() const { return port_.error(); }
    // The port's last error: the system's reason where the port's text is the
    // system's text for the error number it saw; the port's own text otherwise.
    QString text() const;

private:
    void noteSystemError(QSerialPort::SerialPortError error);

    QSerialPort& port_;
    int systemError_ = 0; // errno as the last error was reported
};

} // namespace kalv
