/*
 * Grabs the main form's window from the screen, once for each tab sheet after its lamps go dark.
 * It then grabs the first sheet once more after a frame lights the receive lamp. Waits are
 * bounded, so a lamp that never changes still yields a picture.
 */
#include "bench/monitor_status/screenshots.h"

#include "monitor/main/main_form.h"
#include "platform/com_signal.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <algorithm>

namespace kalv::bench {

namespace {

bool anyLampLit(const monitor::TMain_Form& form) {
    const auto lamps = form.findChildren<ComSignal*>();
    return std::any_of(lamps.begin(), lamps.end(), [](const ComSignal* s) { return s->isLit(); });
}

// Lets the form paint and the X server draw what it was sent.
void settle() {
    // About 50 ms: five rounds of events, each followed by a 10 ms sleep.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

void waitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(2000);
    // Returns after at most 2 s even when the condition never held.
    while (!condition() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void save(monitor::TMain_Form& form, const QString& path) {
    // Grabbed from the screen, so the picture shows what was drawn, not a render of the widget.
    form.screen()->grabWindow(form.winId()).save(path);
}

} // namespace

void saveScreenshots(monitor::TMain_Form& form, const QString& folder,
                     const std::function<void()>& sendFrame) {
    QDir().mkpath(folder);
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        waitUntil([&] { return !anyLampLit(form); });
        settle();
        save(form, QDir(folder).filePath(QStringLiteral("main_form_tab%1.png").arg(i)));
    }
    if (tabs)
        tabs->setCurrentIndex(0);
    waitUntil([&] { return !anyLampLit(form); });
    sendFrame();
    waitUntil([&] { return anyLampLit(form); });
    // Only one round of events, not settle's five, passes before the grab, so it comes soon after
    // the lamp lit.
    QApplication::processEvents();
    save(form, QDir(folder).filePath(QStringLiteral("main_form_rx_lit.png")));
}

} // namespace kalv::bench
