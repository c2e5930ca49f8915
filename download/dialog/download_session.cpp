/*
 * Lets the download worker have the page show a box and wait for the answer, and queues the stop
 * record into the shared ring.
 */
#include "download/dialog/download_session.h"

#include "download/link/colon_record.h"

#include <QThread>

namespace kalv::download {

BoxAnswer DownloadEvents::ask(BoxKind kind, const QString& text) {
    // The fallback answer is No for a question and Ok for any other box. It is returned while
    // closing, when no handler is set, and when the blocking call does not run the lambda.
    const BoxAnswer declined = kind == BoxKind::Question ? BoxAnswer::No : BoxAnswer::Ok;
    if (closing_)
        return declined;
    auto show = [this, kind, &text, declined] {
        return closing_ || !boxHandler_ ? declined : boxHandler_(kind, text);
    };
    // On the page's own thread a blocking queued call would deadlock, so the box is shown
    // directly.
    if (QThread::currentThread() == thread())
        return show();
    BoxAnswer answer = declined;
    // The worker is held until the page's thread has run the lambda, which is why capturing answer
    // and text by reference holds.
    QMetaObject::invokeMethod(
        this, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
    return answer;
}

void SendStopRequest(FirmwareShared& shared) {
    constexpr std::uint8_t kStopCommand = 0x19;
    const std::uint8_t payload[] = {DEVICE_ADDRESS, kStopCommand};
    // The reply flag is raised only when the ring took the record.
    if (shared.m_TxRing.SendRecord(payload, sizeof payload))
        shared.m_bAwaitingReply = true;
}

} // namespace kalv::download
