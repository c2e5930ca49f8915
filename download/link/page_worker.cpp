/*
 * Runs one job at a time on its own QThread and acts as the session's reporter, turning each
 * report into a signal for the page. The worker blocks in waitForPage until a question is answered
 * or a blocking message is closed; answerQuestion and messageClosed release it under mutex_, and
 * endSession sets closing_ so that every wait and pause ends. stop_ and closing_ are cleared in
 * start, after the previous thread has been joined.
 */
#include "download/link/page_worker.h"

#include "download/link/link_session.h"

#include <QDeadlineTimer>
#include <QThread>

namespace kalv::download {

PageWorker::PageWorker(QObject* parent) : QObject(parent) {}

PageWorker::~PageWorker() {
    // Closing first releases a worker that is blocked on a question or a pause, so the join can
    // return.
    endSession();
    join();
}

bool PageWorker::start(Job job) {
    if (running_)
        return false;
    // Waits for and deletes the thread of a finished job before a new one replaces it.
    join();
    stop_ = false;
    closing_ = false;
    {
        std::lock_guard lock(mutex_);
        answer_.reset();
    }
    running_ = true;
    thread_.reset(QThread::create([this, job = std::move(job)] {
        const int result = job ? job(*this) : 0;
        running_ = false;
        emit finished(result);
    }));
    thread_->start();
    return true;
}

void PageWorker::requestStop() {
    stop_ = true;
    wake_.wake();
}

void PageWorker::endSession() {
    {
        std::lock_guard lock(mutex_);
        // closing_ is set under the mutex so waitForPage cannot test its predicate between the
        // store and the notify and then miss the wake-up.
        closing_ = true;
    }
    wake_.wake();
    answered_.notify_all();
}

void PageWorker::answerQuestion(bool yes) {
    {
        std::lock_guard lock(mutex_);
        answer_ = yes;
    }
    answered_.notify_all();
}

void PageWorker::messageClosed() {
    answerQuestion(true);
}

void PageWorker::join() {
    // A thread cannot wait for itself, so a join called from the job's own thread does nothing.
    if (thread_ && thread_.get() != QThread::currentThread()) {
        thread_->wait();
        thread_.reset();
    }
}

bool PageWorker::join(int timeoutMs) {
    if (thread_ && thread_.get() != QThread::currentThread()) {
        if (!thread_->wait(QDeadlineTimer(timeoutMs)))
            return false;
        thread_.reset();
    }
    return true;
}

void PageWorker::status(const QString& text) {
    emit statusText(text);
}

void PageWorker::progressRange(int maximum) {
    emit progressRangeChanged(maximum);
}

void PageWorker::progressPosition(int position) {
    emit progressChanged(position);
}

void PageWorker::rows(const SessionRows& rows) {
    emit rowsChanged(rows);
}

void PageWorker::field(const QString& name, const QString& text) {
    emit fieldText(name, text);
}

void PageWorker::enable(const QString& name, bool enabled) {
    emit enabledChanged(name, enabled);
}

void PageWorker::busy(int busyState) {
    emit busyChanged(busyState);
}

bool PageWorker::waitForPage() {
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return answer_.has_value() || closing_.load(); });
    // An answer that arrives together with closing counts as no.
    const bool answer = answer_.value_or(false) && !closing_;
    answer_.reset();
    return answer;
}

void PageWorker::message(const SessionMessage& box) {
    if (closing_)
        return; // the page goes: nobody is there to read it
    {
        std::lock_guard lock(mutex_);
        // An old answer is cleared before the signal, so only a reply to this box ends the wait.
        answer_.reset();
    }
    emit messageBox(box.error, box.text, box.blocksWorker);
    if (box.blocksWorker)
        waitForPage();
}

bool PageWorker::ask(const QString& text) {
    if (closing_)
        return false;
    {
        std::lock_guard lock(mutex_);
        answer_.reset();
    }
    emit question(text);
    return waitForPage();
}

bool PageWorker::pause(int ms) {
    return PauseUnlessClosing(closing_, ms);
}

void PageWorker::setInput(const QString& name, const QString& value) {
    std::lock_guard lock(inputsMutex_);
    inputs_[name] = value;
}

QString PageWorker::input(const QString& name) const {
    std::lock_guard lock(inputsMutex_);
    const auto it = inputs_.find(name);
    return it == inputs_.end() ? QString() : it->second;
}

} // namespace kalv::download
