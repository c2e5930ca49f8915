// The firmware page's download worker: one whole download on the page's ring
// and flags, reported through the page's DownloadEvents.
#include "download/dialog/download_thread_proc.h"

#include "download/dialog/link_choice.h"

namespace kalv::download {

namespace {

class PageReporter : public DownloadReporter {
public:
    explicit PageReporter(DownloadEvents& events) : events_(events) {}

    void status(const std::string& text) override {
        emit events_.statusChanged(QString::fromStdString(text));
    }
    void progressRange(int maximum) override { emit events_.progressRangeChanged(maximum); }
    void progressPosition(int position) override { emit events_.progressChanged(position); }
    void message(bool error, const std::string& text) override {
        const BoxKind kind = error ? BoxKind::Error : BoxKind::Information;
        const QString qtext = QString::fromStdString(text);
        if (text == texts::kAccessFail) {
            // The worker goes on waiting for the hand-over meanwhile.
            DownloadEvents* events = &events_;
            QMetaObject::invokeMethod(
                events, [events, kind, qtext] { events->ask(kind, qtext); }, Qt::QueuedConnection);
            return;
        }
        events_.ask(kind, qtext); // the worker waits while the box is open
    }
    bool ask(const std::string& text) override {
        return events_.ask(BoxKind::Question, QString::fromStdString(text)) == BoxAnswer::Yes;
    }
    void stopEnabled(bool enabled) override { emit events_.stopButtonEnabled(enabled); }
    void idle() override {
        g_nBusyState = BusyIdle;
        emit events_.busyStateChanged();
    }

private:
    DownloadEvents& events_;
};

} // namespace

DownloadThreadProc DownloadThreadProcWith(DownloadProcOptions options) {
    return [options](const DownloadStart& start) {
        DownloadRequest request;
        request.link = start.link.bLanMode ? LinkKind::Lan : LinkKind::Serial;
        request.comPort = start.link.nComPort;
        request.deviceIp = start.link.dwDeviceIp;
        request.lanPort = options.lanPort;
        // The mode is the one START chose, whatever the busy state is now.
        request.mode = start.nBusyState == BusyBootRequest ? DownloadMode::BootRequest
                                                           : DownloadMode::Application;
        if (start.image)
            request.image = CopyOfImage(*start.image);
        request.timing = options.timing;
        request.waits = options.waits;
        DownloadControl control{start.shared->m_TxRing, start.shared->m_bSessionEnd,
                                start.shared->m_bStopRequested};
        control.pageQueuesStopRecord = true; // STOP queues it (SendStopRequest)
        DownloadEvents* events = start.events;
        control.closing = [events] { return events->closing(); };
        PageReporter reporter(*events);
        RunDownload(request, control, reporter);
    };
}

DownloadThreadProc DefaultDownloadThreadProc() {
    return DownloadThreadProcWith({});
}

} // namespace kalv::download
