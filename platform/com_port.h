#pragma once
// Serial-port component of the monitor (tcomport2): one port by COM name,
// 57600 8N1, opened raw and exclusively, receive events on the GUI thread.
#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

namespace kalv {

class PortErrorReason;

// The lock file that the serial port library makes for the device while a
// program holds it open: "LCK..<name>" (the path after /dev/, each '/' as
// '_') in the first system lock folder that may be used.
QString portLockFileName(const QString& devicePath);

// Why a port did not open the device at path: the system's reason, or, where
// the port was refused for want of rights or for its lock, the lock file to
// remove when no running program holds it (a program that ended left it).
struct PortRefusal {
    QString message;             // "COM1 (/dev/ttyUSB0) cannot be opened: <why>"
    bool lockLeftBehind = false; // the message names the lock file to remove
};
PortRefusal portRefusal(const QString& comName, const QString& path, const PortErrorReason& errors);

class ComPort : public QObject {
    Q_OBJECT
public:
    explicit ComPort(QObject* parent = nullptr);
    ~ComPort() override;

    // System port name ("COM1".."COMn"); the device behind it comes from the COM-name map.
    void setDeviceName(const QString& comName);
    QString deviceName() const { return deviceName_; }
    QString devicePath() const;
    void setBaudRate(int baud) { baudRate_ = baud; }
    int baudRate() const { return baudRate_; }

    // Opens the port when it is closed. On failure returns false and sets
    // lastError() to a text that names the COM port and its device, and the
    // lock file to remove where a program that ended left it.
    bool open();
    void close();
    bool isOpen() const;
    QString lastError() const { return lastError_; }

    // Everything waiting in the input queue; emits afterRead with the bytes read.
    QByteArray readAll();
    // Queues the bytes for writing without waiting; false when the port is closed.
    bool write(const QByteArray& bytes);

signals:
    void rxChar(qint64 count);               // bytes are waiting
    void afterRead(const QByteArray& bytes); // a read returned these bytes
    void txChar(qint64 count);               // bytes were handed to the device
    // The device went away; the port is closed. The message names the COM
    // port, its device and the cause.
    void linkLost(const QString& message);

private:
    void onError();
    void onReadyRead();

    QSerialPort* port_;
    PortErrorReason* errors_; // owned by port_
    QString deviceName_ = QStringLiteral("COM1");
    int baudRate_ = 57600;
    QString lastError_;
    QString openedPath_; // the device the port was opened on
    bool readSinceRxChar_ = false;
};

} // namespace kalv
