/*
 * Connects a page's PageWorker to the page on the GUI thread. The constructor routes field texts,
 * enable states, boxes, questions, busy reports and the finish signal to this object.
 * m_bThreadBusy is set by a successful start and cleared only in onFinished after the join.
 * busySet_ records whether this page last wrote a non-idle busy state, so the destructor can
 * restore idle.
 */
#include "download/pages/page_side.h"

#include "download/link/link_choice.h"
#include "platform/message_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace kalv::download {

// Lookup order is edit, then button (checked only for exactly "1"), then label.
void ShowFieldText(QWidget& page, const QString& name, const QString& text) {
    if (auto* edit = page.findChild<QLineEdit*>(name))
        edit->setText(text);
    else if (auto* box = page.findChild<QAbstractButton*>(name))
        box->setChecked(text == QLatin1String("1"));
    else if (auto* label = page.findChild<QLabel*>(name))
        label->setText(text);
}

PageSide::PageSide(QWidget& page, const LinkWaits& waits) : page_(page) {
    link_.waits = waits;
    connect(&worker_, &PageWorker::fieldText, this,
            [this](const QString& name, const QString& text) { ShowFieldText(page_, name, text); });
    connect(&worker_, &PageWorker::enabledChanged, this, [this](const QString& name, bool on) {
        if (auto* control = page_.findChild<QWidget*>(name))
            control->setEnabled(on);
    });
    connect(&worker_, &PageWorker::messageBox, this, &PageSide::showMessage);
    connect(&worker_, &PageWorker::question, this, &PageSide::askUser);
    connect(&worker_, &PageWorker::busyChanged, this, &PageSide::setBusy);
    connect(&worker_, &PageWorker::finished, this, &PageSide::onFinished);
}

PageSide::~PageSide() {
    // The session ends before the join, so a worker held on a question or box is released and the
    // join can return.
    worker_.endSession();
    worker_.join();
    // The worker's own report of the idle state is not delivered any more.
    if (busySet_)
        g_nBusyState = BusyIdle;
}

DeviceLink PageSide::link() const {
    return TakeDeviceLink(link_);
}

bool PageSide::start(PageWorker::Job job) {
    if (m_bThreadBusy)
        return false;
    // The flag takes start's result, so a refused start leaves the page not busy.
    m_bThreadBusy = worker_.start(std::move(job));
    return m_bThreadBusy;
}

void PageSide::setBusy(int busyState) {
    g_nBusyState = busyState;
    busySet_ = busyState != BusyIdle;
    emit busyStateChanged();
}

bool PageSide::OnDestroy() {
    worker_.endSession();
    // Ending the session lets a running worker finish; ended() then arrives through onFinished.
    return !m_bThreadBusy;
}

void PageSide::showMessage(bool error, const QString& text, bool blocking) {
    if (!worker_.closing())
        showBox(&page_, error ? BoxKind::Error : BoxKind::Information,
                QString::fromLatin1(kBoxTitle), text);
    if (blocking)
        worker_.messageClosed();
}

void PageSide::askUser(const QString& text) {
    // While closing, no box is shown and the answer is No.
    const bool yes =
        !worker_.closing() &&
        showBox(&page_, BoxKind::Question, QString::fromLatin1(kBoxTitle), text) == BoxAnswer::Yes;
    worker_.answerQuestion(yes);
}

void PageSide::onFinished(int result) {
    // A finish with no recorded start is ignored.
    if (!m_bThreadBusy)
        return;
    // The thread is joined before the flag clears, so start() cannot begin a new job on a thread
    // not yet joined.
    worker_.join();
    m_bThreadBusy = false;
    emit ended(result);
}

} // namespace kalv::download
