/*
 * Lights a lamp on each port chunk and lets a single-shot timer turn it off 100 ms after the last
 * chunk, since every chunk restarts it.
 */
#include "platform/com_signal.h"

#include "platform/com_port.h"
#include "platform/signal_lamp_widget.h"

#include <QTimer>

namespace kalv {

ComSignal::ComSignal(ComPort* port, Kind kind, SignalLamp* lamp, QColor onColor, QColor offColor,
                     QObject* parent)
    : QObject(parent), lamp_(lamp), on_(onColor), off_(offColor), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, [this] { paint(off_); });
    if (kind == Kind::Transmit)
        connect(port, &ComPort::txChar, this, &ComSignal::light);
    else
        connect(port, &ComPort::afterRead, this, &ComSignal::light);
    paint(off_);
}

bool ComSignal::isLit() const {
    return timer_->isActive();
}

void ComSignal::light() {
    paint(on_);
    timer_->start();
}

void ComSignal::paint(QColor color) {
    // lamp_ becomes null once the lamp widget is destroyed, so painting then does nothing.
    if (lamp_)
        lamp_->setColor(color);
}

} // namespace kalv
