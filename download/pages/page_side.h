#pragma once
// The page side of a page worker, one for every download-tool page: starts the
// page's job, shows on the page what the worker reports (a control's text or
// check by its name, a control's enable state, message boxes and Yes/No
// questions, neither while the page is closing), writes the busy state on the
// GUI thread, and joins the worker when it has ended and when the page goes.
// Lists and progress are the page's own: it connects them to worker().
//
//   PageSide side_{*this};                  // the page's last member
//   side_.start([link = side_.link()](PageWorker& w) { ...; return 0; });
//   connect(&side_, &PageSide::ended, this, &Page::onEnded);
//   ~Page: the side ends the session and joins; no event loop runs meanwhile.
//
// The worker needs nothing of the GUI thread to end: a closing page answers
// every question No and releases every wait (PageWorker::endSession).
#include "download/link/device_link.h"
#include "download/link/page_worker.h"

#include <QObject>
#include <QString>
#include <QWidget>

namespace kalv::download {

// The caption of every box a page shows.
inline constexpr const char* kBoxTitle = "KALV_2730C_Download";

// Sets the text of the page's edit or label of that name, or checks its check
// box ("1"); other names change nothing.
void ShowFieldText(QWidget& page, const QString& name, const QString& text);

class PageSide : public QObject {
    Q_OBJECT
public:
    // waits: the page's own (the settings pages' by default).
    explicit PageSide(QWidget& page, const LinkWaits& waits = {});
    ~PageSide() override;

    PageWorker& worker() { return worker_; }
    // The page's link with the main dialog's choice of this moment.
    DeviceLink link() const;
    // The device's TCP port (LAN_PORT) and the waits (tests shorten them).
    void setLanPort(int port) { link_.lanPort = port; }
    void setWaits(const LinkWaits& waits) { link_.waits = waits; }

    // Starts the job; false (nothing happens) while the page's worker still runs.
    bool start(PageWorker::Job job);
    // From the start until the worker has ended and is joined.
    bool threadBusy() const { return m_bThreadBusy; }
    // Writes g_nBusyState and announces it (busyStateChanged); the worker's
    // reports of it come here too.
    void setBusy(int busyState);
    // The page is to close: the session ends. True when no worker runs;
    // otherwise ended() follows.
    bool OnDestroy();

signals:
    void busyStateChanged();
    // The worker has ended, with the job's result, and is joined.
    void ended(int result);

private:
    void showMessage(bool error, const QString& text, bool blocking);
    void askUser(const QString& text);
    void onFinished(int result);

    QWidget& page_;
    DeviceLink link_;
    bool m_bThreadBusy = false;
    bool busySet_ = false; // the busy state this page wrote last is not idle
    PageWorker worker_;
};

} // namespace kalv::download
