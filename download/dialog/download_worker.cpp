/*
 * Runs RunDownload on a QThread of its own and turns each DownloadReporter callback into a signal
 * of FirmwareDownloadWorker. start() resets the flags, stores the request and launches the thread.
 * When the download returns, the thread clears m_bThreadBusy and emits finished with the outcome.
 * A question holds the worker thread on a condition variable until answerQuestion() or
 * endSession() wakes it.
 */
#include "download/dialog/download_worker.h"

#include <QThread>

namespace kalv::download {

class FirmwareDownloadWorker::Reporter : public DownloadReporter {
public:
    explicit Reporter(FirmwareDownloadWorker& w) : w_(w) {}
    void status(const std::string& t) override { emit w_.statusText(QString::fromStdString(t)); }
    void progressRange(int m) override { emit w_.progressRange(m); }
    void progressPosition(int p) override { emit w_.progressPosition(p); }
    void message(bool error, const std::string& t) override {
        emit w_.messageBox(error, QString::fromStdString(t));
    }
    bool ask(const std::string& t) override { return w_.ask(t); }
    void stopEnabled(bool e) override { emit w_.stopEnabled(e); }
    // The idle report goes out as busy state 0.
    void idle() override { emit w_.busyChanged(0); }

private:
    FirmwareDownloadWorker& w_;
};

FirmwareDownloadWorker::FirmwareDownloadWorker(QObject* parent) : QObject(parent) {}

FirmwareDownloadWorker::~FirmwareDownloadWorker() {
    // The session is ended first so that a worker held in ask() is released before the join.
    endSession();
    wait();
}

bool FirmwareDownloadWorker::start(DownloadRequest request) {
    if (m_bThreadBusy)
        return false;
    // A previous thread whose download has already returned is joined and freed before the members
    // it used are reset.
    wait();
    request_ = std::move(request);
    m_bSessionEnd = false;
    m_bStopRequested = false;
    closing_ = false;
    outcome_ = DownloadOutcome::Running;
    answer_.reset();
    m_bThreadBusy = true;
    thread_.reset(QThread::create([this] {
        DownloadControl control{m_TxRing, m_bSessionEnd, m_bStopRequested};
        control.closing = [this] { return closing_.load(); };
        Reporter reporter(*this);
        outcome_ = RunDownload(request_, control, reporter);
        // This is cleared before finished is emitted, so a receiver of finished already sees
        // isRunning() false and may start again.
        m_bThreadBusy = false;
        emit finished(int(outcome_.load()));
    }));
    thread_->start();
    return true;
}

void FirmwareDownloadWorker::endSession() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        m_bSessionEnd = true;
    }
    answered_.notify_all();
}

void FirmwareDownloadWorker::answerQuestion(bool yes) {
    {
        std::lock_guard lock(mutex_);
        answer_ = yes;
    }
    answered_.notify_all();
}

bool FirmwareDownloadWorker::ask(const std::string& text) {
    std::unique_lock lock(mutex_);
    // Any earlier answer is dropped. The lock is released around the emit so that a directly
    // connected receiver can call answerQuestion() without blocking on mutex_.
    answer_.reset();
    lock.unlock();
    emit question(QString::fromStdString(text));
    lock.lock();
    // This wakes on an answer or on endSession(). Closing always yields false, even after a Yes.
    answered_.wait(lock, [this] { return answer_.has_value() || closing_.load(); });
    return answer_.value_or(false) && !closing_;
}

void FirmwareDownloadWorker::wait() {
    // The worker thread never joins itself.
    if (thread_ && thread_.get() != QThread::currentThread()) {
        thread_->wait();
        thread_.reset();
    }
}

} // namespace kalv::download
