#pragma once
// The firmware page "Update F/W": file choice, load result, progress, status,
// START and STOP. Runs one download worker at a time through the download
// thread procedure and shows what the worker reports.
#include "download/dialog/download_session.h"
#include "download/dialog/hex_loader.h"

#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <memory>

class QThread;

namespace Ui {
class CFirmwareDlg;
}

namespace kalv::download {

class CKALV_2730C_DownloadDlg;

// Enter and Escape neither close a dialog nor press a button.
inline bool IsSwallowedKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

class CFirmwareDlg : public QWidget {
    Q_OBJECT
public:
    // Pause of the STOP sequence before the stop record and again before idle.
    static constexpr int kStopStepMs = 500;

    explicit CFirmwareDlg(QWidget* parent = nullptr);
    ~CFirmwareDlg() override;

    void SetOwnerDialog(CKALV_2730C_DownloadDlg* owner);
    void UpdateControls();
    void LoadHexFileAndShow();

    // The page is to close: the worker, if one runs, is told to finish.
    // True when the page may go now; otherwise workerEnded() follows.
    bool OnDestroy();

    // Chooses the HEX file to load ("..."); empty when cancelled.
    void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }
    void setDownloadThreadProc(DownloadThreadProc proc) { threadProc_ = std::move(proc); }

    bool threadBusy() const { return m_bThreadBusy; }
    std::shared_ptr<const FirmwareImage> image() const { return image_; }
    FirmwareShared& shared() { return shared_; }
    DownloadEvents& events() { return events_; }
    Ui::CFirmwareDlg& ui() { return *ui_; }

public slots:
    void OnBnClickedModeBootRequest();
    void OnBnClickedModeApplication();
    void OnBnClickedBrowse();
    void OnBnClickedReload();
    void OnBnClickedStart();
    void OnBnClickedStop();

signals:
    // The page's worker has ended.
    void workerEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void InitControls();
    void onWorkerFinished();
    void setFileControlsEnabled(bool enabled);
    void updateOwnerLinkControls();

    std::unique_ptr<Ui::CFirmwareDlg> ui_;
    CKALV_2730C_DownloadDlg* m_pOwner = nullptr;
    bool m_bThreadBusy = false;
    FirmwareShared shared_;
    DownloadEvents events_;
    std::shared_ptr<const FirmwareImage> image_ = std::make_shared<FirmwareImage>();
    std::unique_ptr<QThread> worker_;
    DownloadThreadProc threadProc_ = DefaultDownloadThreadProc();
    std::function<QString()> chooseFile_;
    unsigned session_ = 0; // counts STARTs, so that a late STOP step does not touch a new one
};

} // namespace kalv::download
