#pragma once
// The firmware page "Update F/W": file choice, load result, progress, status,
// START and STOP. Runs one download at a time on its page worker and shows
// what the worker reports; tells the main dialog of busy-state changes by
// busyStateChanged().
#include "download/link/swallowed_key.h"
#include "download/pages/bin_loader.h"
#include "download/pages/firmware_download.h"
#include "download/pages/hex_loader.h"
#include "download/pages/image_base_choices.h"
#include "download/pages/page_side.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class CFirmwareDlg;
}

namespace kalv::download {

class CFirmwareDlg : public QWidget {
    Q_OBJECT
public:
    // Pause of the STOP sequence before the stop record and again before idle.
    static constexpr int kStopStepMs = 500;

    explicit CFirmwareDlg(QWidget* parent = nullptr);
    ~CFirmwareDlg() override;

    void UpdateControls();
    // Load the file named in the path edit with the HEX or the raw binary
    // loader and show the result in the file message.
    void LoadHexFileAndShow();
    void LoadBinFileAndShow();

    // The page is to close: the worker, if one runs, is told to finish.
    // True when the page may go now; otherwise workerEnded() follows.
    bool OnDestroy();

    // Chooses the file to load ("...") with fileFilter(); empty when cancelled.
    void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }
    // What START runs on the worker (DownloadThreadProc; tests put a stand-in there).
    using DownloadProc = std::function<int(const DownloadRequest&, PageWorker&)>;
    void setDownloadThreadProc(DownloadProc proc) { threadProc_ = std::move(proc); }
    // The device's TCP port (LAN_PORT), the waits and the resend timing of the
    // downloads (tests shorten them).
    void setLanPort(int port) { side_.setLanPort(port); }
    void setLinkWaits(const LinkWaits& waits) { side_.setWaits(waits); }
    void setTiming(const DownloadTiming& timing) { timing_ = timing; }

    // Gives the page an empty image at another flash base, whose choices
    // (ImageBaseChoicesFor) it then offers. The program keeps kImageBase;
    // only tests use the others.
    void setImageBase(std::uint32_t base);

    const QString& fileFilter() const { return fileFilter_; }
    bool bootRequestMode() const { return bootRequestMode_; }
    bool threadBusy() const { return side_.threadBusy(); }
    std::shared_ptr<const FirmwareImage> image() const { return image_; }
    PageWorker& worker() { return side_.worker(); }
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
    // g_nBusyState was changed by this page or its worker.
    void busyStateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void InitControls();
    void onWorkerEnded();
    void setFileControlsEnabled(bool enabled);
    void loadWithLoaderOf(const ImageBaseChoices& choices);
    // Runs load on a fresh image of the page's base and keeps that image
    // when load says it succeeded.
    void loadFresh(const std::function<bool(FirmwareImage&)>& load);

    std::unique_ptr<Ui::CFirmwareDlg> ui_;
    std::shared_ptr<const FirmwareImage> image_ = std::make_shared<FirmwareImage>();
    DownloadProc threadProc_ = &DownloadThreadProc;
    DownloadTiming timing_;
    std::function<QString()> chooseFile_;
    // g_pszFileFilter: the filter "..." chose by the image base (empty until
    // then), as description|pattern pairs.
    QString fileFilter_;
    // g_bBootRequestMode: the boot-loader-request radio's check as the last
    // idle UpdateControls left it.
    bool bootRequestMode_ = false;
    unsigned session_ = 0; // counts STARTs, so that a late STOP step does not touch a new one
    PageSide side_{*this, kFirmwareWaits}; // last: joins the worker before the rest goes
};

} // namespace kalv::download
