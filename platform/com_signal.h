#pragma once
// Signal lamp of a serial port (tcomsignal1): lights a lamp for 100 ms after
// each transmitted or received chunk, its idle colour otherwise.
#include <QColor>
#include <QObject>
#include <QPointer>

class QTimer;

namespace kalv {

class ComPort;
class SignalLamp;

class ComSignal : public QObject {
    Q_OBJECT
public:
    enum class Kind { Transmit, Receive };
    ComSignal(ComPort* port, Kind kind, SignalLamp* lamp, QColor onColor, QColor offColor,
              QObject* parent = nullptr);

    bool isLit() const;
    static constexpr int kDelayMs = 100;

private:
    void light();
    void paint(QColor color);

    QPointer<SignalLamp> lamp_;
    QColor on_;
    QColor off_;
    QTimer* timer_;
};

} // namespace kalv
