#pragma once
// Waits for a condition with a deadline while the Qt event loop runs.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace kalv::test {

template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace kalv::test
