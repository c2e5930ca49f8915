// The firmware page given another image base follows that base's choices:
// the filter "..." stores, the loader and its texts, the radio after a load
// and the idle mode radios. The program's own base is covered by the page's
// other tests.
#include "download/link/link_choice.h"
#include "download/pages/firmware_page.h"
#include "tests/support/hex_file.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::download;

namespace {

// Finds a descendant of the given type by object name, searching recursively; the widget names
// below must match the page's.
template <typename T> T* child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Each test gets a fresh page in serial mode and a valid temporary directory. browse loads a path
// through the Browse button, with the chooser answering that path.
struct PageAtBase : ::testing::Test {
    void SetUp() override {
        g_nBusyState = BusyIdle;
        g_bLanMode = false;
        ASSERT_TRUE(dir.isValid());
    }
    // One test below turns LAN mode on, and it is a global.
    void TearDown() override { g_bLanMode = false; }

    void browse(const QString& path) {
        page.setFileChooser([path] { return path; });
        child<QPushButton>(&page, "btnBrowse")->click();
    }
    QString fileMessage() { return child<QLabel>(&page, "lblFileMessage")->text(); }
    QRadioButton* radio(const char* name) { return child<QRadioButton>(&page, name); }

    QTemporaryDir dir;
    CFirmwareDlg page;
};

} // namespace

// At the program's base the page offers HEX files and starts on the application radio. Checking
// the boot-request radio and running UpdateControls switches the mode and the Start caption.
TEST_F(PageAtBase, ProgramBaseChoosesTheHexFilterAndKeepsTheRadiosOnSerial) {
    browse(test::writeHexFile(dir.filePath("fw.hex"), 64));
    EXPECT_EQ(page.fileFilter(), "Intel HEX File (*.hex)|*.hex||");
    EXPECT_TRUE(fileMessage().startsWith("HEX File load is ok!!."));
    EXPECT_TRUE(radio("radioApplication")->isChecked());
    EXPECT_FALSE(page.bootRequestMode());

    radio("radioBootRequest")->setChecked(true);
    page.UpdateControls();
    EXPECT_TRUE(page.bootRequestMode());
    EXPECT_EQ(child<QPushButton>(&page, "btnStart")->text(), "Wait for Firmware Request");
}

TEST_F(PageAtBase, Base10000LoadsRawBinaryFiles) {
    // The base is set before browsing, so the binary loader and its filter apply to this load.
    page.setImageBase(0x10000);
    const QString path = dir.filePath("fw.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4660 bytes pad to 4664, which is 0x1238; the message shows it with six hex digits.
        f.write(QByteArray(4660, '\x5A'));
    }
    browse(path);
    EXPECT_EQ(page.fileFilter(), "Binary File (*.bin)|*.bin||");
    const auto image = page.image();
    ASSERT_EQ(image->dwImageSize, 4664u);
    EXPECT_EQ(image->dwImageBase, 0x10000u);
    EXPECT_EQ(fileMessage(),
              QString::asprintf("Bin File load is ok!!.[Size : 0x001238, 4664 Byte][CRC : 0x%04X]",
                                image->wImageCrc));
    EXPECT_TRUE(radio("radioApplication")->isChecked());
    // At this base only the application radio is enabled.
    EXPECT_TRUE(radio("radioApplication")->isEnabled());
    EXPECT_FALSE(radio("radioBootRequest")->isEnabled());

    // RELOAD takes the same loader; a failed load keeps the image.
    child<QLineEdit>(&page, "editFilePath")->setText(dir.filePath("gone.bin"));
    child<QPushButton>(&page, "btnReload")->click();
    EXPECT_EQ(fileMessage(), "[ ERROR ] : Bin file does not exist .");
    // The pointer comparison shows the page still holds the same image object after the refused
    // reload.
    EXPECT_EQ(page.image(), image);
}

TEST_F(PageAtBase, Base2000ChecksTheBootLoaderRequestWithoutTheWaitingCaption) {
    page.setImageBase(0x2000);
    browse(test::writeHexFile(dir.filePath("fw.hex"), 64));
    EXPECT_EQ(page.fileFilter(), "Intel HEX File (*.hex)|*.hex||");
    // The file's data lies at 0x4000, 0x2000 above this base.
    EXPECT_EQ(page.image()->dwImageSize, 0x2040u);
    // 0x2040 is 8256 bytes; the boot-request radio is checked and is the only one enabled, and
    // Start keeps its plain caption.
    EXPECT_TRUE(fileMessage().startsWith("HEX File load is ok!!.[Size : 0x002040, 8256 Byte]"));
    EXPECT_TRUE(radio("radioBootRequest")->isChecked());
    EXPECT_TRUE(radio("radioBootRequest")->isEnabled());
    EXPECT_FALSE(radio("radioApplication")->isEnabled());
    EXPECT_TRUE(page.bootRequestMode());
    EXPECT_EQ(child<QPushButton>(&page, "btnStart")->text(), "START");

    // Over TCP the boot-loader request stays the one mode, checked.
    radio("radioApplication")->setChecked(true);
    // The application radio is checked by hand, yet UpdateControls in LAN mode moves the check
    // back to the boot request.
    g_bLanMode = true;
    page.UpdateControls();
    EXPECT_TRUE(radio("radioBootRequest")->isChecked());
    EXPECT_FALSE(radio("radioApplication")->isChecked());
    EXPECT_TRUE(page.bootRequestMode());
}
