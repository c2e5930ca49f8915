/*
 * Runs the firmware page: it wires the buttons and the worker's reports to the widgets, holds the
 * loaded image and starts one download at a time through its PageSide. The image sits behind a
 * shared pointer to const and is only ever replaced, and only when a load succeeds. START gives
 * the worker a request holding its own copy of the image. STOP runs a timed sequence that session_
 * ties to the download it was pressed for. UpdateControls takes every enable, check and caption
 * from FirmwareControlsFor, using the shared busy state and LAN flag.
 */
#include "download/pages/firmware_page.h"

#include "download/link/link_choice.h"
#include "download/pages/firmware_page_states.h"
#include "platform/message_box.h"
#include "ui_firmware_page.h"

#include <QFileDialog>
#include <QTimer>

namespace kalv::download {

CFirmwareDlg::CFirmwareDlg(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CFirmwareDlg>()) {
    ui_->setupUi(this);
    // The default chooser opens a file dialog with the filter that the last "..." set;
    // setFileChooser replaces it.
    chooseFile_ = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            DialogFileFilter(fileFilter_));
    };
    connect(ui_->radioBootRequest, &QRadioButton::clicked, this,
            &CFirmwareDlg::OnBnClickedModeBootRequest);
    connect(ui_->radioApplication, &QRadioButton::clicked, this,
            &CFirmwareDlg::OnBnClickedModeApplication);
    connect(ui_->btnBrowse, &QPushButton::clicked, this, &CFirmwareDlg::OnBnClickedBrowse);
    connect(ui_->btnReload, &QPushButton::clicked, this, &CFirmwareDlg::OnBnClickedReload);
    connect(ui_->btnStart, &QPushButton::clicked, this, &CFirmwareDlg::OnBnClickedStart);
    connect(ui_->btnStop, &QPushButton::clicked, this, &CFirmwareDlg::OnBnClickedStop);

    // The page's own views of what the worker reports; the side shows the rest.
    PageWorker& worker = side_.worker();
    connect(&worker, &PageWorker::statusText, ui_->lblStatus, &QLabel::setText);
    connect(&worker, &PageWorker::progressRangeChanged, this,
            [this](int maximum) { ui_->progressDownload->setRange(0, maximum); });
    connect(&worker, &PageWorker::progressChanged, ui_->progressDownload, &QProgressBar::setValue);
    // Controls are refreshed before the signal is passed on, so the main dialog sees this page
    // already updated.
    connect(&side_, &PageSide::busyStateChanged, this, [this] {
        UpdateControls();
        emit busyStateChanged();
    });
    connect(&side_, &PageSide::ended, this, &CFirmwareDlg::onWorkerEnded);
    OnInitDialog();
}

// The owner normally waits for workerEnded() before it goes; else the side
// ends the download and joins its worker.
CFirmwareDlg::~CFirmwareDlg() = default;

void CFirmwareDlg::OnInitDialog() {
    installEventFilter(this);
    InitControls();
}

bool CFirmwareDlg::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the event, so keys that IsSwallowedKey picks never reach the page's
    // widgets.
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

// Start state: only the file controls work, and START stays off until a file is chosen.
void CFirmwareDlg::InitControls() {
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
    // The optional fields are applied only when set, so busy states leave radio checks and
    // captions as they were.
    const auto s = FirmwareControlsFor(g_nBusyState, side_.threadBusy(), g_bLanMode,
                                       ui_->radioBootRequest->isChecked(), image_->dwImageBase);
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
    // Only the idle state without a running worker sets this, so bootRequestMode_ keeps its last
    // idle value while busy.
    if (s.bootRequestMode)
        bootRequestMode_ = *s.bootRequestMode;
}

void CFirmwareDlg::setImageBase(std::uint32_t base) {
    // Replaces any loaded image with an empty one at the new base; the path edit and file message
    // are left as they are.
    auto empty = std::make_shared<FirmwareImage>();
    empty->dwImageBase = base;
    image_ = std::move(empty);
}

void CFirmwareDlg::loadFresh(const std::function<bool(FirmwareImage&)>& load) {
    // A refused file leaves the current image in place.
    auto loaded = std::make_shared<FirmwareImage>();
    loaded->dwImageBase = image_->dwImageBase;
    // image_ is repointed, never changed in place, so anyone still holding the old image() pointer
    // keeps the old contents.
    if (load(*loaded))
        image_ = std::move(loaded);
}

void CFirmwareDlg::LoadHexFileAndShow() {
    HexLoadResult result;
    loadFresh([&](FirmwareImage& image) {
        result = LoadHexImage(ui_->editFilePath->text(), image);
        return result.code == HexLoadOk;
    });
    // The message is built against image_ after the load, so a refused file is reported beside the
    // image that stayed.
    ui_->lblFileMessage->setText(HexLoadText(result, *image_));
}

void CFirmwareDlg::LoadBinFileAndShow() {
    std::uint8_t code = BinLoadOk;
    loadFresh([&](FirmwareImage& image) {
        code = LoadBinImage(ui_->editFilePath->text(), image);
        return code == BinLoadOk;
    });
    ui_->lblFileMessage->setText(BinLoadText(code, *image_));
}

void CFirmwareDlg::loadWithLoaderOf(const ImageBaseChoices& choices) {
    // The image base's choices decide the loader, the same way for "..." and RELOAD.
    if (choices.binaryFile)
        LoadBinFileAndShow();
    else
        LoadHexFileAndShow();
}

void CFirmwareDlg::OnBnClickedBrowse() {
    const ImageBaseChoices choices = ImageBaseChoicesFor(image_->dwImageBase);
    fileFilter_ = QString::fromLatin1(choices.fileFilter);
    // An unset chooser counts as a cancelled dialog.
    const QString path = chooseFile_ ? chooseFile_() : QString();
    // On cancel only UpdateControls runs, and the current file and image stay.
    if (!path.isEmpty()) {
        ui_->editFilePath->setText(path);
        loadWithLoaderOf(choices);
        setFileControlsEnabled(true);
        ui_->btnStart->setEnabled(true);
        ui_->btnStop->setEnabled(false);
        QRadioButton* loadedMode =
            choices.bootRequestAfterLoad ? ui_->radioBootRequest : ui_->radioApplication;
        loadedMode->setChecked(true);
        ui_->progressDownload->setEnabled(true);
        ui_->lblStatus->setEnabled(true);
    }
    // This applies the busy state's enables over the ones set above; the mode check set above
    // stays unless the idle mode radios force one.
    UpdateControls();
}

void CFirmwareDlg::OnBnClickedReload() {
    // Reloads whatever path the edit holds now, with the loader for the current base.
    loadWithLoaderOf(ImageBaseChoicesFor(image_->dwImageBase));
}

void CFirmwareDlg::OnBnClickedModeBootRequest() {
    UpdateControls();
}

void CFirmwareDlg::OnBnClickedModeApplication() {
    UpdateControls();
}

void CFirmwareDlg::OnBnClickedStart() {
    // Ignore comes while the previous worker still runs; NeedImage when no image is loaded.
    switch (StartActionFor(side_.threadBusy(), image_.get())) {
    case StartAction::Ignore:
        return;
    case StartAction::NeedImage:
        showBox(this, BoxKind::Warning, QString::fromLatin1(kBoxTitle),
                QStringLiteral("Please!! First load the Firmware "));
        return;
    case StartAction::Start:
        break;
    }
    const int mode = BusyStateForStart(ui_->radioBootRequest->isChecked());
    // A new session number makes timers left by an earlier STOP find a mismatch and do nothing to
    // this download.
    ++session_;
    side_.setBusy(mode);

    DownloadRequest request;
    request.link = side_.link();
    request.mode = mode == BusyBootRequest ? DownloadMode::BootRequest : DownloadMode::Application;
    // The worker gets its own bytes, so loads on the page during the download leave it unchanged.
    request.image = CopyOfImage(*image_);
    request.timing = timing_;
    // The download then calls the protocol's Stop with false, leaving the stop record to this
    // page's STOP sequence.
    request.pageQueuesStopRecord = true; // STOP queues it (SendStopRequest)
    // threadProc_ is captured as it is now; an empty proc ends the job at once with 0.
    side_.start([proc = threadProc_, request = std::move(request)](PageWorker& worker) {
        return proc ? proc(request, worker) : 0;
    });
}

void CFirmwareDlg::onWorkerEnded() {
    UpdateControls();
    emit workerEnded();
}

void CFirmwareDlg::OnBnClickedStop() {
    // The stop flag is set at once; the session can answer a question with it before any record is
    // sent.
    side_.worker().requestStop();
    ui_->btnStop->setEnabled(false);
    const unsigned session = session_;
    // Lets the block under way be answered, then asks the device to stop,
    // then returns the page to idle (stopping until the worker has ended).
    QTimer::singleShot(kStopStepMs, this, [this, session] {
        // If the worker has already ended, it has reported idle in its own end steps, so nothing
        // more is sent or set.
        if (session != session_ || !side_.threadBusy())
            return;
        SendStopRequest(side_.worker().ring());
        QTimer::singleShot(kStopStepMs, this, [this, session] {
            // Idle is set even if the worker still runs; FirmwareControlsFor then shows the
            // stopping state until it ends.
            if (session != session_)
                return;
            side_.setBusy(BusyIdle);
        });
    });
}

bool CFirmwareDlg::OnDestroy() {
    return side_.OnDestroy();
}

} // namespace kalv::download
