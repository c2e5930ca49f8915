#include "download/dialog/firmwaredlg.h"
#include "platform/message_box.h"

#include "download/dialog/firmware_page.h"
#include "download/dialog/kalv_2730c_downloaddlg.h"
#include "download/dialog/link_choice.h"
#include "ui_firmwaredlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QThread>
#include <QTimer>

namespace kalv::download {

namespace {
const char* const kHexFileFilter = "Intel HEX File (*.hex)";
const char* const kBoxTitle = "KALV_2730C_Download";
} // namespace

CFirmwareDlg::CFirmwareDlg(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CFirmwareDlg>()) {
    ui_->setupUi(this);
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
    connect(&events_, &DownloadEvents::statusChanged, ui_->lblStatus, &QLabel::setText);
    connect(&events_, &DownloadEvents::progressRangeChanged, this,
            [this](int maximum) { ui_->progressDownload->setRange(0, maximum); });
    connect(&events_, &DownloadEvents::progressChanged, ui_->progressDownload,
            &QProgressBar::setValue);
    connect(&events_, &DownloadEvents::stopButtonEnabled, ui_->btnStop, &QPushButton::setEnabled);
    connect(&events_, &DownloadEvents::busyStateChanged, this, [this] {
        UpdateControls();
        updateOwnerLinkControls();
    });
    events_.setBoxHandler([this](BoxKind kind, const QString& text) {
        return showBox(this, kind, QString::fromLatin1(kBoxTitle), text);
    });
    OnInitDialog();
}

CFirmwareDlg::~CFirmwareDlg() {
    if (worker_) {
        // Last resort: the owner normally waits for workerEnded() before it goes.
        shared_.m_bSessionEnd = true;
        events_.setClosing(true);
        // The events processed here may include the worker's end, which
        // releases worker_.
        while (worker_ && !worker_->wait(10))
            QCoreApplication::processEvents();
    }
}

void CFirmwareDlg::SetOwnerDialog(CKALV_2730C_DownloadDlg* owner) {
    if (owner)
        m_pOwner = owner;
}

void CFirmwareDlg::OnInitDialog() {
    installEventFilter(this);
    InitControls();
}

bool CFirmwareDlg::eventFilter(QObject* watched, QEvent* event) {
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
    loaded->dwImageBase = image_->dwImageBase;
    const HexLoadResult result = LoadHexImage(ui_->editFilePath->text(), *loaded);
    if (result.code == HexLoadOk)
        image_ = std::move(loaded);
    ui_->lblFileMessage->setText(HexLoadText(result, *image_));
}

void CFirmwareDlg::OnBnClickedBrowse() {
    const QString path = chooseFile_ ? chooseFile_() : QString();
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

void CFirmwareDlg::updateOwnerLinkControls() {
    if (m_pOwner)
        m_pOwner->UpdateLinkControls();
}

void CFirmwareDlg::OnBnClickedStart() {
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
    const int mode = BusyStateForStart(ui_->radioBootRequest->isChecked());
    g_nBusyState = mode;
    shared_.m_bStopRequested = false;
    shared_.m_bSessionEnd = false;
    shared_.m_bAwaitingReply = false;
    ++session_;
    m_bThreadBusy = true;
    UpdateControls();
    updateOwnerLinkControls();

    DownloadStart start;
    start.link = TakeLinkSnapshot();
    start.nBusyState = mode;
    start.image = image_;
    start.shared = &shared_;
    start.events = &events_;
    worker_.reset(QThread::create([proc = threadProc_, start] {
        if (proc)
            proc(start);
    }));
    connect(worker_.get(), &QThread::finished, this, &CFirmwareDlg::onWorkerFinished,
            Qt::QueuedConnection);
    worker_->start();
}

void CFirmwareDlg::onWorkerFinished() {
    if (!worker_)
        return;
    worker_->wait();
    worker_.reset();
    m_bThreadBusy = false;
    UpdateControls();
    emit workerEnded();
}

void CFirmwareDlg::OnBnClickedStop() {
    shared_.m_bStopRequested = true;
    ui_->btnStop->setEnabled(false);
    const unsigned session = session_;
    // Lets the block under way be answered, then asks the device to stop,
    // then returns the page to idle (stopping until the worker has ended).
    QTimer::singleShot(kStopStepMs, this, [this, session] {
        if (session != session_ || !m_bThreadBusy)
            return;
        SendStopRequest(shared_);
        QTimer::singleShot(kStopStepMs, this, [this, session] {
            if (session != session_)
                return;
            g_nBusyState = BusyIdle;
            UpdateControls();
            updateOwnerLinkControls();
        });
    });
}

bool CFirmwareDlg::OnDestroy() {
    shared_.m_bSessionEnd = true;
    events_.setClosing(true);
    return !m_bThreadBusy;
}

} // namespace kalv::download
