#pragma once
// Signal lamp of a serial port: colours a widget for 100 ms after each
// transmitted or received chunk, its idle colour otherwise.
#include <QColor>
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

namespace kalv {

class ComPort;

class ComSignal : public QObject {
    Q_OBJECT
public:
    enum class Kind { Transmit, Receive };
    ComSignal(ComPort* port, Kind kind, QWidget* lamp, QColor onColor, QColor offColor,
              QObject* parent = nullptr);

    bool isLit() const;
    static constexpr int kDelayMs = 100;

private:
    void light();
    void paint(QColor color);

    QPointer<QWidget> lamp_;
    QColor on_;
    QColor off_;
    QTimer* timer_;
};

} // namespace kalv
