/*
 * Drives the download tool's main dialog and its firmware page through their Qt widgets, checking
 * captions, control states, the shared globals they set and the messages they show. The fixture
 * points XDG_CONFIG_HOME at a temporary folder for the whole suite and resets the busy and LAN
 * globals around each test. It also replaces message boxes with an interceptor that records each
 * text and returns the answer the test chose. FakeWorker stands in for the download thread: it
 * reports status and progress to the page, may ask a question, then spins until the page says it
 * is closing or the test releases it, so each test decides when a download ends.
 */
#include "download/dialog/aboutdlg.h"
#include "download/dialog/download_app.h"
#include "download/dialog/kalv_2730c_downloaddlg.h"
#include "download/link/link_choice.h"
#include "download/pages/config_page.h"
#include "download/pages/firmware_page.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "tests/support/hex_file.h"
#include "tests/support/listed_ports.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <thread>

using namespace kalv;
using namespace kalv::download;

namespace {

// Looks the control up by object name among all descendants; a missing one is recorded as a
// nonfatal failure naming it and comes back null.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        ADD_FAILURE() << "no control " << name;
    return w;
}

// The controls of the firmware page and of the main dialog, by name.
struct PageUi {
    // All controls are looked up once, here, so a PageUi is made only after the page exists; each
    // name must match the page's object name or the lookup reports it.
    explicit PageUi(QWidget* p)
        : editFilePath(child<QLineEdit>(p, "editFilePath")),
          btnBrowse(child<QPushButton>(p, "btnBrowse")),
          btnReload(child<QPushButton>(p, "btnReload")),
          btnStart(child<QPushButton>(p, "btnStart")), btnStop(child<QPushButton>(p, "btnStop")),
          radioApplication(child<QRadioButton>(p, "radioApplication")),
          radioBootRequest(child<QRadioButton>(p, "radioBootRequest")),
          progressDownload(child<QProgressBar>(p, "progressDownload")),
          lblStatus(child<QLabel>(p, "lblStatus")),
          lblFileMessage(child<QLabel>(p, "lblFileMessage")) {}
    QLineEdit* editFilePath;
    QPushButton *btnBrowse, *btnReload, *btnStart, *btnStop;
    QRadioButton *radioApplication, *radioBootRequest;
    QProgressBar* progressDownload;
    QLabel *lblStatus, *lblFileMessage;
};

struct DlgUi {
    // Resolves the link controls and the tab widget of the main dialog; tests also build it as a
    // temporary for a single lookup, which searches the dialog again each time.
    explicit DlgUi(QWidget* d)
        : radioSerial(child<QRadioButton>(d, "radioSerial")),
          radioLan(child<QRadioButton>(d, "radioLan")),
          comboComPort(child<QComboBox>(d, "comboComPort")),
          editDeviceIp(child<QLineEdit>(d, "editDeviceIp")),
          tabMain(child<QTabWidget>(d, "tabMain")) {}
    QRadioButton *radioSerial, *radioLan;
    QComboBox* comboComPort;
    QLineEdit* editDeviceIp;
    QTabWidget* tabMain;
};

// Builds one listed port entry; the listing test shows the COM number is taken from the friendly
// name, and the path defaults to /dev/null.
SSerInfo port(const QString& friendly, const QString& path = "/dev/null") {
    SSerInfo e;
    e.strFriendlyName = friendly;
    e.strDevPath = path;
    return e;
}

// The image of the written file is n bytes long: the load test writes 0x1230 and expects
// dwImageSize 0x1230.
QString writeHex(const QTemporaryDir& dir, const QString& name, int n) {
    return test::writeHexFile(dir.filePath(name), n);
}

class DownloadDialogTest : public ::testing::Test {
protected:
    // The folder is a function-local static so it outlives this call and stays in place for every
    // test of the suite; the variable is set before any test builds a Settings.
    static void SetUpTestSuite() {
        // Settings written here stay out of the user's own.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    // The dialogs read and write these globals, so each test starts idle and on serial. The
    // interceptor keeps every box from showing, records its text in order and returns answer,
    // which a test may change before the box is raised.
    void SetUp() override {
        g_nBusyState = BusyIdle;
        g_bLanMode = false;
        setBoxInterceptor([this](const BoxRequest& box) {
            boxes.push_back(box.text);
            return answer;
        });
    }
    // The interceptor captures this fixture, so it is removed before the fixture goes; resetting
    // the busy state keeps a test that ended busy from affecting the next.
    void TearDown() override {
        setBoxInterceptor({});
        g_nBusyState = BusyIdle;
    }

    // Texts of the boxes raised, in order; answer is what every box returns; dir holds the hex
    // files a test writes and is removed with the fixture.
    std::vector<QString> boxes;
    BoxAnswer answer = BoxAnswer::Ok;
    QTemporaryDir dir;
};

// A stand-in worker: reports, then runs until the session is to end.
struct FakeWorker {
    // runs counts calls of the procedure, release lets the test end a run, and question stays -1
    // until the worker's question has been answered; all three are read across threads.
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    std::atomic<int> question{-1};
    bool ask = false;

    // The procedure captures this, so the FakeWorker must outlive every run the page starts. It
    // reports the status, a range equal to the image's byte count and position 100, in that order,
    // so a test that waits for position 100 has seen all three.
    CFirmwareDlg::DownloadProc proc() {
        return [this](const DownloadRequest& request, PageWorker& w) {
            ++runs;
            w.status("Firmware downloading...");
            w.progressRange(int(request.image.bytes.size()));
            w.progressPosition(100);
            if (ask)
                question = int(w.ask("Same?") ? BoxAnswer::Yes : BoxAnswer::No);
            // Busy-waits rather than blocks: the run ends only when the page asks it to close or
            // the test sets release.
            while (!w.closing() && !release)
                std::this_thread::yield();
            // The global is already idle by the time the busy report is sent.
            g_nBusyState = BusyIdle;
            w.busy(BusyIdle);
            return 0;
        };
    }
};

} // namespace

TEST_F(DownloadDialogTest, NoPortsStartsOnLanWithSerialDisabled) {
    CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts());
    DlgUi ui(&dlg);
    EXPECT_EQ(dlg.windowTitle(), "KALV_2730C_Download_V1.1");
    // With no port listed the link falls back to LAN: the serial choice and port list are disabled
    // and the IP field is the one enabled.
    EXPECT_TRUE(ui.radioLan->isChecked());
    EXPECT_FALSE(ui.radioSerial->isChecked());
    EXPECT_FALSE(ui.radioSerial->isEnabled());
    EXPECT_FALSE(ui.comboComPort->isEnabled());
    EXPECT_TRUE(ui.editDeviceIp->isEnabled());
    EXPECT_FALSE(g_bSerialAvailable);
    EXPECT_TRUE(g_bLanMode);
    // ASSERT so that the tab indexes read below exist.
    ASSERT_EQ(ui.tabMain->count(), 4);
    EXPECT_EQ(ui.tabMain->tabText(0), "Update F/W");
    EXPECT_EQ(ui.tabMain->tabText(1), "Registers");
    EXPECT_EQ(ui.tabMain->tabText(2), "Config");
    EXPECT_EQ(ui.tabMain->widget(2), &dlg.configPage());
    EXPECT_EQ(ui.tabMain->tabText(3), "Alarm History");
    // The page keeps its first captions until its controls are first updated.
    PageUi page(&dlg.firmwarePage());
    EXPECT_EQ(page.btnStart->text(), "[ START ]");
    EXPECT_FALSE(page.btnStart->isEnabled());
}

TEST_F(DownloadDialogTest, PortsFillTheListAndChooseTheComNumber) {
    // Only names with a (COMn) part become items, so "no com name" is dropped; the first item is
    // chosen, which sets g_nComPort to 1 and selects serial.
    CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts(
        {port("Adapter (COM1)"), port("no com name"), port("USB Serial (COM12)", "/dev/ttyUSB0")}));
    DlgUi ui(&dlg);
    ASSERT_EQ(ui.comboComPort->count(), 2);
    EXPECT_EQ(ui.comboComPort->itemText(0), "COM1");
    EXPECT_EQ(ui.comboComPort->itemText(1), "COM12");
    EXPECT_EQ(g_nComPort, 1);
    EXPECT_TRUE(ui.radioSerial->isChecked());
    EXPECT_TRUE(ui.comboComPort->isEnabled());
    EXPECT_FALSE(ui.editDeviceIp->isEnabled());
    EXPECT_FALSE(g_bLanMode);
    // Changing the selection sets g_nComPort to the new item's number, 12, and shows that port's
    // device path as the tool tip.
    ui.comboComPort->setCurrentIndex(1);
    EXPECT_EQ(g_nComPort, 12);
    EXPECT_EQ(ui.comboComPort->toolTip(), "/dev/ttyUSB0");
    // Choosing LAN sets the global and swaps which of the IP field and the port list is enabled.
    ui.radioLan->click();
    EXPECT_TRUE(g_bLanMode);
    EXPECT_TRUE(ui.editDeviceIp->isEnabled());
    EXPECT_FALSE(ui.comboComPort->isEnabled());
}

TEST_F(DownloadDialogTest, AFailedListingOffersThePortsFoundBeforeIt) {
    const PortListFailure failure{QStringLiteral("Could not read from HKLM\\Enum")};
    {
        // The listing failed after finding two ports: both are offered and the first, COM2, is
        // chosen, and no box reports the failure.
        CKALV_2730C_DownloadDlg dlg(
            kalv::test::ListedPorts({port("Adapter (COM2)"), port("B (COM5)")}, failure));
        DlgUi ui(&dlg);
        ASSERT_EQ(ui.comboComPort->count(), 2);
        EXPECT_EQ(ui.comboComPort->itemText(1), "COM5");
        EXPECT_TRUE(ui.radioSerial->isChecked());
        EXPECT_EQ(g_nComPort, 2);
        EXPECT_TRUE(boxes.empty());
    }
    // Failing at once leaves no port: the dialog starts on LAN.
    CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts({}, failure));
    DlgUi ui(&dlg);
    EXPECT_EQ(ui.comboComPort->count(), 0);
    EXPECT_TRUE(ui.radioLan->isChecked());
    EXPECT_FALSE(g_bSerialAvailable);
}

TEST_F(DownloadDialogTest, DeviceAddressComesFromTheSettingAndFollowsTheControl) {
    // Written before the dialog is built, since the dialog takes the address from the setting when
    // constructed.
    Settings().setDeviceAddress(QStringLiteral("10.1.2.3"));
    {
        CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts());
        EXPECT_EQ(DlgUi(&dlg).editDeviceIp->text(), "10.1.2.3");
        EXPECT_EQ(g_dwDeviceIp, 0x0A010203u);
        DlgUi(&dlg).editDeviceIp->setText("192.168..7");
        EXPECT_EQ(g_dwDeviceIp, 0xC0A80007u);
    }
    // Anything but four dotted octets gives the default, never 0.0.0.0 or 10.0.0.0.
    for (const char* stored : {"not an address", "", "10", "10.1.2", "10..1.2"}) {
        Settings().setDeviceAddress(QString::fromLatin1(stored));
        CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts());
        EXPECT_EQ(DlgUi(&dlg).editDeviceIp->text(), CKALV_2730C_DownloadDlg::kDefaultDeviceAddress)
            << '"' << stored << '"';
        EXPECT_EQ(g_dwDeviceIp, 0xC0A80064u) << '"' << stored << '"';
    }
}

TEST_F(DownloadDialogTest, AddressFieldsTakeOnlyZeroTo255InEachField) {
    // A stored address with an octet above 255 is invalid: the default is shown.
    Settings().setDeviceAddress(QStringLiteral("10.1.2.300"));
    CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts());
    QLineEdit* deviceIp = DlgUi(&dlg).editDeviceIp;
    EXPECT_EQ(deviceIp->text(), CKALV_2730C_DownloadDlg::kDefaultDeviceAddress);
    EXPECT_EQ(g_dwDeviceIp, 0xC0A80064u);

    // A keystroke that would make a field above 255 is refused, not turned into 255.
    QLineEdit* manager = dlg.configPage().findChild<QLineEdit*>(QStringLiteral("ipManager1"));
    ASSERT_TRUE(manager);
    for (QLineEdit* field : {deviceIp, manager}) {
        field->clear();
        QTest::keyClicks(field, "10.256.1.2999");
        EXPECT_EQ(field->text(), "10.25.1.29") << field->objectName().toStdString();
    }
    EXPECT_EQ(g_dwDeviceIp, 0x0A19011Du);
}

TEST_F(DownloadDialogTest, BusyDisablesTheLinkAndRefusesTabChangesUntilIdle) {
    CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts({port("A (COM1)")}));
    DlgUi ui(&dlg);
    // Setting the global alone does not refresh the controls; UpdateLinkControls applies it.
    g_nBusyState = BusyApplication;
    dlg.UpdateLinkControls();
    EXPECT_FALSE(ui.radioSerial->isEnabled() || ui.radioLan->isEnabled() ||
                 ui.comboComPort->isEnabled() || ui.editDeviceIp->isEnabled());
    // A true return refuses the tab change while busy, so the selection stays on the first page.
    EXPECT_TRUE(dlg.OnTcnSelchangingTab());
    ui.tabMain->setCurrentIndex(1);
    EXPECT_EQ(ui.tabMain->currentIndex(), 0);

    g_nBusyState = BusyIdle;
    dlg.UpdateLinkControls();
    EXPECT_TRUE(ui.radioSerial->isEnabled() && ui.radioLan->isEnabled() &&
                ui.comboComPort->isEnabled());
    ui.tabMain->setCurrentIndex(1);
    EXPECT_EQ(ui.tabMain->currentIndex(), 1);
}

TEST_F(DownloadDialogTest, EnterAndEscapeDoNothing) {
    CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    PageUi page(&dlg.firmwarePage());
    page.btnStart->setEnabled(true);
    page.btnStart->setFocus();
    // Each key goes to the focused START button, the IP field and the dialog. The dialog must stay
    // open, and because START without a loaded image raises a box, an empty box list shows no key
    // pressed it.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(page.btnStart, Qt::Key(key));
        QTest::keyClick(DlgUi(&dlg).editDeviceIp, Qt::Key(key));
        QTest::keyClick(&dlg, Qt::Key(key));
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(boxes.empty()) << "START was pressed by a key";
}

TEST_F(DownloadDialogTest, AboutBoxFromTheCornerButtonAndTheSystemCommand) {
    CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts());
    QString title, version;
    int shown = 0;
    // The about box is modal, so the check runs on a zero timer that fires inside its event loop,
    // reads caption and version and accepts it. The timer fires once, so it is armed again before
    // each opening.
    auto closeAbout = [&] {
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            ++shown;
            title = about->windowTitle();
            version = about->findChild<QLabel*>("lblVersion")->text();
            about->accept();
        });
    };
    closeAbout();
    dlg.OnSysCommand(CKALV_2730C_DownloadDlg::IDM_ABOUTBOX);
    EXPECT_EQ(title, "About KALV_2730C_Download");
    EXPECT_EQ(version, "KALV_2730C_Download, Version 1.1");
    auto* button = dlg.findChild<QToolButton*>("btnAbout");
    ASSERT_NE(button, nullptr);
    closeAbout();
    button->click();
    EXPECT_EQ(shown, 2);
    dlg.OnSysCommand(0xF060); // another system command opens nothing
    EXPECT_EQ(shown, 2);
}

TEST_F(DownloadDialogTest, SocketLayerFailureShowsOnlyItsMessage) {
    CKALV_2730C_DownloadApp app;
    // The socket layer is made to fail at start: InitInstance returns false with exit code 1 after
    // exactly one box, and no dialog is left open.
    app.setSocketStarter([] { return false; });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.exitCode(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Windows sockets initialization failed.");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DownloadDialogTest, PageCaptionsAndLoadResults) {
    // A page made on its own, outside the dialog, with its controls not yet updated.
    CFirmwareDlg page;
    PageUi ui(&page);
    EXPECT_EQ(ui.btnStart->text(), "[ START ]");
    EXPECT_EQ(ui.btnStop->text(), "[ STOP ]");
    EXPECT_FALSE(ui.btnStart->isEnabled());
    EXPECT_TRUE(ui.radioApplication->isChecked());
    EXPECT_FALSE(ui.radioApplication->isVisible());

    // "..." cancelled still brings the captions and START.
    page.setFileChooser([] { return QString(); });
    ui.btnBrowse->click();
    EXPECT_EQ(ui.btnStart->text(), "START");
    EXPECT_EQ(ui.btnStop->text(), "STOP");
    EXPECT_TRUE(ui.btnStart->isEnabled());
    EXPECT_FALSE(ui.btnStop->isEnabled());

    // RELOAD with no path: the error, no change of control states.
    ui.btnReload->click();
    EXPECT_EQ(ui.lblFileMessage->text(), "[ ERROR ] : HEX file directory is Wrong.");
    EXPECT_TRUE(ui.btnStart->isEnabled());

    // 0x1230 is 4656 bytes; the message gives the size as six hex digits and in decimal, and the
    // CRC as four hex digits of the loaded image's value.
    const QString good = writeHex(dir, "fw.hex", 0x1230);
    page.setFileChooser([&] { return good; });
    ui.btnBrowse->click();
    EXPECT_EQ(ui.editFilePath->text(), good);
    // Kept to check that each failed reload below leaves this same image in place.
    const auto image = page.image();
    ASSERT_EQ(image->dwImageSize, 0x1230u);
    EXPECT_EQ(ui.lblFileMessage->text(),
              QString::asprintf("HEX File load is ok!!.[Size : 0x001230, 4656 Byte][CRC : 0x%04X]",
                                image->wImageCrc));

    struct Case {
        QString path;
        const char* text;
    };
    QFile corrupt(dir.filePath("bad.hex"));
    corrupt.open(QIODevice::WriteOnly);
    // One data line and an end line; the load reports the first line as corrupt, counting lines
    // from 1.
    corrupt.write(":10400000000102030405060708090A0B0C0D0E0F77\r\n:00000001FF\r\n");
    corrupt.close();
    // A missing file, a folder that exists but cannot be opened as a file, and the corrupt file,
    // each with its own message.
    const Case cases[] = {
        {dir.filePath("gone.hex"), "[ ERROR ] : HEX file does not exist ."},
        {dir.path(), "[ ERROR ] : HEX file is not open."},
        {corrupt.fileName(), "[ ERROR ] : HEX file is corrupt (line 1)."},
    };
    for (const auto& c : cases) {
        ui.editFilePath->setText(c.path);
        ui.btnReload->click();
        EXPECT_EQ(ui.lblFileMessage->text(), c.text);
        EXPECT_EQ(page.image(), image) << "a failed load keeps the image";
    }
}

TEST_F(DownloadDialogTest, StartWithoutImageAsksForIt) {
    CFirmwareDlg page;
    FakeWorker worker;
    page.setDownloadThreadProc(worker.proc());
    // Updating the controls enables START; pressing it with no image raises one box, stays idle
    // and never calls the worker.
    page.UpdateControls();
    PageUi(&page).btnStart->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Please!! First load the Firmware ");
    EXPECT_EQ(g_nBusyState, BusyIdle);
    EXPECT_EQ(worker.runs, 0);
}

TEST_F(DownloadDialogTest, DownloadStopAndWorkerEndDriveTheControls) {
    // A serial port is listed so the link controls start enabled and their disabling by START can
    // be seen.
    CKALV_2730C_DownloadDlg dlg(kalv::test::ListedPorts({port("A (COM4)")}));
    auto& page = dlg.firmwarePage();
    PageUi ui(&page);
    FakeWorker worker;
    page.setDownloadThreadProc(worker.proc());
    const QString good = writeHex(dir, "fw.hex", 256);
    page.setFileChooser([&] { return good; });
    ui.btnBrowse->click();

    ui.btnStart->click();
    EXPECT_EQ(g_nBusyState, BusyApplication);
    EXPECT_FALSE(ui.btnStart->isEnabled());
    EXPECT_FALSE(ui.btnBrowse->isEnabled());
    EXPECT_TRUE(ui.btnStop->isEnabled());
    EXPECT_FALSE(DlgUi(&dlg).radioSerial->isEnabled());
    EXPECT_FALSE(DlgUi(&dlg).comboComPort->isEnabled());
    // The worker's three reports arrive in order; wait for the last of them.
    ASSERT_TRUE(test::waitFor([&] { return ui.progressDownload->value() == 100; }));
    EXPECT_EQ(ui.lblStatus->text(), "Firmware downloading...");
    // The range is the byte count of the 256-byte image.
    EXPECT_EQ(ui.progressDownload->maximum(), 256);

    // A second START while the worker runs does nothing.
    ui.btnStart->setEnabled(true);
    ui.btnStart->click();
    EXPECT_EQ(worker.runs, 1);

    // STOP sets the worker's stop flag and queues a stop record in the transmit ring; the fake
    // worker never drains the ring, so the test does. The record carries 01 19, whose sum 0x1A
    // gives checksum 0xE6.
    ui.btnStop->click();
    EXPECT_TRUE(page.worker().stopFlag());
    ASSERT_TRUE(test::waitFor([&] { return !page.worker().ring().IsEmpty(); }, 3000));
    std::uint8_t batch[64];
    const auto n = page.worker().ring().Drain(batch, sizeof batch);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(batch), n), ":0119E6\r\n");
    // Idle arrives while the fake worker still spins, release not yet set, which is why file
    // choice and START stay off below.
    ASSERT_TRUE(test::waitFor([&] { return g_nBusyState == BusyIdle; }, 3000));
    // Stopping: idle, but no file choice and no START until the worker has ended.
    EXPECT_TRUE(DlgUi(&dlg).radioSerial->isEnabled());
    EXPECT_FALSE(ui.btnStart->isEnabled());
    EXPECT_FALSE(ui.btnBrowse->isEnabled());
    EXPECT_FALSE(ui.btnStop->isEnabled());

    worker.release = true; // the device confirmed the stop
    // Once the worker thread has ended, the page enables START and the file choice again, with the
    // plain caption.
    ASSERT_TRUE(test::waitFor([&] { return !page.threadBusy(); }));
    EXPECT_TRUE(ui.btnStart->isEnabled());
    EXPECT_TRUE(ui.btnBrowse->isEnabled());
    EXPECT_EQ(ui.btnStart->text(), "START");
}

TEST_F(DownloadDialogTest, WorkerQuestionsAreAnsweredOnThePageThread) {
    CFirmwareDlg page;
    FakeWorker worker;
    // With ask set, the worker calls w.ask from its own thread; the box is raised on the page's
    // thread, where the interceptor answers Yes.
    worker.ask = true;
    page.setDownloadThreadProc(worker.proc());
    const QString good = writeHex(dir, "fw.hex", 64);
    page.setFileChooser([&] { return good; });
    PageUi(&page).btnBrowse->click();
    answer = BoxAnswer::Yes;
    PageUi(&page).btnStart->click();
    // Polls until the worker stores the answer, then checks that the question's text reached the
    // interceptor.
    ASSERT_TRUE(test::waitFor([&] { return worker.question != -1; }));
    EXPECT_EQ(worker.question, int(BoxAnswer::Yes));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Same?");
    worker.release = true;
    ASSERT_TRUE(test::waitFor([&] { return !page.threadBusy(); }));

    // While the page closes a question is answered No without a box.
    page.worker().endSession();
    boxes.clear();
    EXPECT_FALSE(page.worker().ask("Same?"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DownloadDialogTest, PageFollowsOtherBusyStatesAndTheTcpLink) {
    CFirmwareDlg page;
    PageUi ui(&page);
    // A busy state of another kind disables every control of the page, not just START.
    g_nBusyState = BusyMonitorLan;
    page.UpdateControls();
    EXPECT_FALSE(ui.btnStart->isEnabled() || ui.btnStop->isEnabled() || ui.btnBrowse->isEnabled() ||
                 ui.progressDownload->isEnabled() || ui.radioApplication->isEnabled());

    g_nBusyState = BusyIdle;
    // On a serial link the boot-request choice stays and renames START; on LAN it is not offered,
    // the page falls back to the application choice and the caption returns to START.
    ui.radioBootRequest->setChecked(true);
    g_bLanMode = false;
    page.UpdateControls();
    EXPECT_EQ(ui.btnStart->text(), "Wait for Firmware Request");
    EXPECT_TRUE(ui.radioBootRequest->isEnabled());
    g_bLanMode = true;
    page.UpdateControls();
    EXPECT_TRUE(ui.radioApplication->isChecked());
    EXPECT_FALSE(ui.radioBootRequest->isEnabled());
    EXPECT_EQ(ui.btnStart->text(), "START");
}

TEST_F(DownloadDialogTest, ClosingDuringADownloadWaitsForTheWorker) {
    auto dlg =
        std::make_unique<CKALV_2730C_DownloadDlg>(kalv::test::ListedPorts({port("A (COM4)")}));
    FakeWorker worker;
    auto& page = dlg->firmwarePage();
    page.setDownloadThreadProc(worker.proc());
    const QString good = writeHex(dir, "fw.hex", 64);
    page.setFileChooser([&] { return good; });
    PageUi(&page).btnBrowse->click();
    dlg->show();
    PageUi(&page).btnStart->click();
    ASSERT_TRUE(page.threadBusy());
    // The dialog does not hide at once: the page first tells the worker to finish.
    dlg->close();
    // The page told the worker to finish; the fake one does at once, and the
    // dialog closes when it has ended, the event loop running meanwhile.
    EXPECT_TRUE(page.worker().closing());
    // waitFor keeps the event loop running, which lets the worker's end reach the page and the
    // dialog finish closing.
    ASSERT_TRUE(test::waitFor([&] { return !dlg->isVisible(); }));
    EXPECT_FALSE(page.threadBusy());
}
