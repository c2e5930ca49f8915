/*
 * Implements the firmware page: it loads a HEX file into a shared image, runs one worker job per
 * START and mirrors the worker's reports into its widgets. Reports arrive on the page's thread.
 * There the busy-state slot writes g_nBusyState, and UpdateControls derives the controls from
 * g_nBusyState, m_bThreadBusy, the link mode and the mode radio. START sets the busy state and
 * m_bThreadBusy before handing the worker a copy of the image, and onWorkerFinished joins the
 * worker and clears m_bThreadBusy. STOP raises the stop flag and runs a two-step timer sequence
 * guarded by session_.
 */
#include "download/dialog/firmwaredlg.h"

#include "download/dialog/firmware_page.h"
#include "download/dialog/link_choice.h"
#include "platform/message_box.h"
#include "ui_firmwaredlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

namespace kalv::download {

namespace {
const char* const kHexFileFilter = "Intel HEX File (*.hex)";
const char* const kBoxTitle = "KALV_2730C_Download";
} // namespace

CFirmwareDlg::CFirmwareDlg(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CFirmwareDlg>()) {
    ui_->setupUi(this);
    // The default chooser is a file dialog filtered to HEX files; setFileChooser replaces it.
    chooseFile_ = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QString::fromLatin1(kHexFileFilter));
    };
    connect(ui_->radioBootRequest, &QRadioButton::clicked, this,
            &CFirmwareDlg::OnBnClickedModeBootRequest);
    connect(ui_->radioApplication, &QRadioButton::clicked, this,
            &CFirmwareDlg::OnBnClickedModeApplication);
    connect(ui_->btnBrowse, &QPushButton::clicked, this, &CFirmwareDlg::OnBnClickedBrowse);
    connect(ui_->btnReload, &QPushButton::clicked, this, &CFirmwareDlg::OnBnClickedReload);
    connect(ui_->btnStart, &QPushButton::clicked, this, &CFirmwareDlg::OnBnClickedStart);
    connect(ui_->btnStop, &QPushButton::clicked, this, &CFirmwareDlg::OnBnClickedStop);

    // What the worker reports, delivered on this thread.
    connect(&worker_, &PageWorker::statusText, ui_->lblStatus, &QLabel::setText);
    // The worker sends only a maximum; the bar's minimum stays 0.
    connect(&worker_, &PageWorker::progressRangeChanged, this,
            [this](int maximum) { ui_->progressDownload->setRange(0, maximum); });
    connect(&worker_, &PageWorker::progressChanged, ui_->progressDownload, &QProgressBar::setValue);
    // Controls are looked up by object name, such as "btnStop", and a name with no matching child
    // is ignored.
    connect(&worker_, &PageWorker::enabledChanged, this, [this](const QString& name, bool on) {
        if (auto* control = findChild<QWidget*>(name))
            control->setEnabled(on);
    });
    connect(&worker_, &PageWorker::busyChanged, this, [this](int busyState) {
        g_nBusyState = busyState; // written on this thread only
        busyChangedHere();
    });
    connect(&worker_, &PageWorker::messageBox, this, &CFirmwareDlg::onWorkerMessage);
    connect(&worker_, &PageWorker::question, this, &CFirmwareDlg::onWorkerQuestion);
    connect(&worker_, &PageWorker::finished, this, &CFirmwareDlg::onWorkerFinished);
    // Runs after every connection is made, installing the key filter and setting the initial
    // control state.
    OnInitDialog();
}

CFirmwareDlg::~CFirmwareDlg() {
    // The owner normally waits for workerEnded() before it goes. The worker
    // needs nothing of this thread to end; what it sent meanwhile is still
    // delivered while the page waits.
    worker_.endSession();
    // Each join attempt waits at most 10 ms, and pending events are run between attempts.
    while (!worker_.join(10))
        QCoreApplication::processEvents();
    // The worker's last report of the busy state may not have arrived.
    if (m_bThreadBusy && (g_nBusyState == BusyBootRequest || g_nBusyState == BusyApplication))
        g_nBusyState = BusyIdle;
}

void CFirmwareDlg::SetOwnerDialog(QWidget* owner) {
    // A null owner leaves the previous owner in place.
    if (owner)
        m_pOwner = owner;
}

void CFirmwareDlg::OnInitDialog() {
    installEventFilter(this);
    InitControls();
}

bool CFirmwareDlg::eventFilter(QObject* watched, QEvent* event) {
    // Return, Enter and Escape presses are consumed here and go no further.
    if (IsSwallowedKey(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CFirmwareDlg::setFileControlsEnabled(bool enabled) {
    ui_->editFilePath->setEnabled(enabled);
    ui_->btnBrowse->setEnabled(enabled);
    ui_->btnReload->setEnabled(enabled);
    ui_->lblFileMessage->setEnabled(enabled);
}

void CFirmwareDlg::InitControls() {
    // In the initial state only the file controls are usable, START waits for a file, and
    // Application is the checked mode.
    ui_->radioBootRequest->setChecked(false);
    ui_->radioApplication->setChecked(true);
    setFileControlsEnabled(true);
    ui_->btnStart->setEnabled(false);
    ui_->radioBootRequest->setEnabled(false);
    ui_->radioApplication->setEnabled(false);
    ui_->btnStop->setEnabled(false);
    ui_->progressDownload->setEnabled(false);
    ui_->lblStatus->setEnabled(false);
}

void CFirmwareDlg::UpdateControls() {
    // Optional fields of the result change a check or caption only when set; unset fields leave
    // the widget as it is.
    const auto s = FirmwareControlsFor(g_nBusyState, m_bThreadBusy, g_bLanMode,
                                       ui_->radioBootRequest->isChecked());
    setFileControlsEnabled(s.fileControls);
    ui_->radioBootRequest->setEnabled(s.radioBootRequest);
    ui_->radioApplication->setEnabled(s.radioApplication);
    if (s.checkBootRequest)
        ui_->radioBootRequest->setChecked(*s.checkBootRequest);
    if (s.checkApplication)
        ui_->radioApplication->setChecked(*s.checkApplication);
    ui_->btnStart->setEnabled(s.start);
    ui_->btnStop->setEnabled(s.stop);
    ui_->progressDownload->setEnabled(s.progress);
    ui_->lblStatus->setEnabled(s.progress);
    if (s.startCaption)
        ui_->btnStart->setText(*s.startCaption);
    if (s.stopCaption)
        ui_->btnStop->setText(*s.stopCaption);
}

void CFirmwareDlg::LoadHexFileAndShow() {
    // Loads into a fresh image: a refused file leaves the current one in place.
    auto loaded = std::make_shared<FirmwareImage>();
    // The new image starts from the current base address.
    loaded->dwImageBase = image_->dwImageBase;
    const HexLoadResult result = LoadHexImage(ui_->editFilePath->text(), *loaded);
    if (result.code == HexLoadOk)
        image_ = std::move(loaded);
    // The text is built from image_, which after a refused file is still the previous image.
    ui_->lblFileMessage->setText(HexLoadText(result, *image_));
}

void CFirmwareDlg::OnBnClickedBrowse() {
    const QString path = chooseFile_ ? chooseFile_() : QString();
    // A cancelled chooser returns an empty path, which leads to nothing but the refresh below.
    if (!path.isEmpty()) {
        ui_->editFilePath->setText(path);
        LoadHexFileAndShow();
        setFileControlsEnabled(true);
        ui_->btnStart->setEnabled(true);
        ui_->btnStop->setEnabled(false);
        ui_->radioApplication->setChecked(true);
        ui_->progressDownload->setEnabled(true);
        ui_->lblStatus->setEnabled(true);
    }
    // This runs after the direct settings above, so FirmwareControlsFor has the last word.
    UpdateControls();
}

void CFirmwareDlg::OnBnClickedReload() {
    LoadHexFileAndShow();
}

void CFirmwareDlg::OnBnClickedModeBootRequest() {
    UpdateControls();
}

void CFirmwareDlg::OnBnClickedModeApplication() {
    UpdateControls();
}

void CFirmwareDlg::busyChangedHere() {
    // Every busy-state change passes through here, so the controls are refreshed before the owner
    // is told.
    UpdateControls();
    emit busyStateChanged();
}

void CFirmwareDlg::onWorkerMessage(bool error, const QString& text, bool blocking) {
    // Once the worker is closing, no box is shown.
    if (worker_.closing())
        return;
    showBox(this, error ? BoxKind::Error : BoxKind::Information, QString::fromLatin1(kBoxTitle),
            text);
    // A blocking report is acknowledged only after the box has been closed.
    if (blocking)
        worker_.messageClosed();
}

void CFirmwareDlg::onWorkerQuestion(const QString& text) {
    // A closing worker gets No without a box; otherwise only the Yes button counts as yes.
    const bool yes =
        !worker_.closing() &&
        showBox(this, BoxKind::Question, QString::fromLatin1(kBoxTitle), text) == BoxAnswer::Yes;
    worker_.answerQuestion(yes);
}

void CFirmwareDlg::OnBnClickedStart() {
    // Ignore returns silently, NeedImage shows a warning, and Start falls through to the launch.
    switch (StartActionFor(m_bThreadBusy, image_.get())) {
    case StartAction::Ignore:
        return;
    case StartAction::NeedImage:
        showBox(this, BoxKind::Warning, QString::fromLatin1(kBoxTitle),
                QStringLiteral("Please!! First load the Firmware "));
        return;
    case StartAction::Start:
        break;
    }
    // The busy state is set and reported before the worker starts, so the controls already show
    // the running mode.
    const int mode = BusyStateForStart(ui_->radioBootRequest->isChecked());
    g_nBusyState = mode;
    // The count rises with each START, so STOP timers left from an earlier download see that they
    // are stale.
    ++session_;
    m_bThreadBusy = true;
    busyChangedHere();

    DownloadRequest request;
    request.link = TakeDeviceLink(link_);
    request.mode = mode == BusyBootRequest ? DownloadMode::BootRequest : DownloadMode::Application;
    request.image = CopyOfImage(*image_);
    request.timing = timing_;
    request.pageQueuesStopRecord = true; // STOP queues it (SendStopRequest)
    // The job captures copies of threadProc_ and the request, so later changes on the page do not
    // reach a running download. With no procedure set, the job returns 0.
    worker_.start([proc = threadProc_, request = std::move(request)](PageWorker& worker) {
        return proc ? proc(request, worker) : 0;
    });
}

void CFirmwareDlg::onWorkerFinished() {
    // A finished report that arrives after m_bThreadBusy was already cleared is ignored.
    if (!m_bThreadBusy)
        return;
    // The worker is joined before m_bThreadBusy is cleared, so a new START cannot overlap it.
    worker_.join();
    m_bThreadBusy = false;
    UpdateControls();
    emit workerEnded();
}

void CFirmwareDlg::OnBnClickedStop() {
    worker_.requestStop();
    // STOP is disabled at once, so a second click cannot start a second sequence.
    ui_->btnStop->setEnabled(false);
    // Example: STOP during START number 3 records 3. If START number 4 follows within the next 500
    // ms, both steps compare 3 with 4 and do nothing.
    const unsigned session = session_;
    // Lets the block under way be answered, then asks the device to stop,
    // then returns the page to idle (stopping until the worker has ended).
    QTimer::singleShot(kStopStepMs, this, [this, session] {
        // The stop record is skipped when the worker has already ended.
        if (session != session_ || !m_bThreadBusy)
            return;
        SendStopRequest(worker_.ring());
        QTimer::singleShot(kStopStepMs, this, [this, session] {
            // The second step checks only the session, so the page goes idle even if the worker
            // ended in between.
            if (session != session_)
                return;
            // Idle is set while m_bThreadBusy may still be true; UpdateControls receives both
            // values.
            g_nBusyState = BusyIdle;
            busyChangedHere();
        });
    });
}

bool CFirmwareDlg::OnDestroy() {
    // The worker is told to finish. While it still runs, the caller waits for workerEnded().
    worker_.endSession();
    return !m_bThreadBusy;
}

} // namespace kalv::download
