#pragma once
// The seam between the firmware page and its download worker.
//
// START takes a snapshot (link choice, the mode it chose, the loaded image)
// and runs the download thread procedure on a worker thread of its own. The
// worker shares the page's transmit ring and flags (FirmwareShared) and
// reports through DownloadEvents: its signals reach the page queued, and
// ask() has the page show a box and waits for the answer. The worker never
// touches a widget. It sets g_nBusyState itself at its end and then emits
// busyStateChanged(); when its procedure returns, the page counts the worker
// as ended.
#include "download/dialog/firmware_image.h"
#include "download/dialog/link_choice.h"
#include "download/link/tx_ring.h"
#include "platform/box_types.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace kalv::download {

// What the page and its worker share for one download.
struct FirmwareShared {
    TxRing m_TxRing;
    std::atomic<bool> m_bSessionEnd{false};    // leave the loop once the ring is empty
    std::atomic<bool> m_bStopRequested{false}; // STOP: no further data block
    std::atomic<bool> m_bAwaitingReply{false}; // a record went out, no line came back yet
};

class DownloadEvents : public QObject {
    Q_OBJECT
public:
    using BoxHandler = std::function<BoxAnswer(BoxKind, const QString&)>;

    // The page's way of showing a box (runs on the page's thread).
    void setBoxHandler(BoxHandler handler) { boxHandler_ = std::move(handler); }
    // While the page closes, boxes are not shown: questions are answered No.
    void setClosing(bool closing) { closing_ = closing; }
    bool closing() const { return closing_; }

    // Callable from the worker thread: shows a box on the page's thread and
    // waits for its answer.
    BoxAnswer ask(BoxKind kind, const QString& text);

signals:
    void statusChanged(const QString& text);
    void progressRangeChanged(int maximum);
    void progressChanged(int value);
    void stopButtonEnabled(bool enabled);
    // g_nBusyState was changed by the worker.
    void busyStateChanged();

private:
    BoxHandler boxHandler_;
    std::atomic<bool> closing_{false};
};

struct DownloadStart {
    LinkSnapshot link;
    int nBusyState = BusyApplication; // the mode START chose
    std::shared_ptr<const FirmwareImage> image;
    FirmwareShared* shared = nullptr;
    DownloadEvents* events = nullptr;
};

// One whole download, run on the worker thread; returns after the download's
// normal or failure end.
using DownloadThreadProc = std::function<void(const DownloadStart&)>;

// The download worker of this build.
DownloadThreadProc DefaultDownloadThreadProc();

// Queues the stop record (address, code 0x19) whole into the page's ring.
void SendStopRequest(FirmwareShared& shared);

} // namespace kalv::download
