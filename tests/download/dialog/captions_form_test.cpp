// No caption of the download tool's windows is clipped at their default sizes.
#include "download/dialog/aboutdlg.h"
#include "download/dialog/kalv_2730c_downloaddlg.h"
#include "download/pages/device_type_dialog.h"
#include "download/pages/write_value_dialog.h"
#include "tests/support/captions.h"
#include "tests/support/listed_ports.h"
#include "tests/support/own_environment.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <system_error>

using namespace kalv;
using namespace kalv::download;

TEST(Captions, NoWindowOfTheDownloadToolClipsACaption) {
    CKALV_2730C_DownloadDlg dialog(kalv::test::ListedPorts());
    CAboutDlg about;
    CSetParaDlg setPara;
    CSelectDlg select;
    // Each call returns the clipped captions of one window; the four lists are joined so one
    // failure message names them all, one per line.
    const QStringList clipped = test::clippedCaptions(&dialog) + test::clippedCaptions(&about) +
                                test::clippedCaptions(&setPara) + test::clippedCaptions(&select);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}

// A picture that cannot be saved fails the test with the reason: here the
// screenshot folder, below a file, cannot be made.
TEST(Captions, APictureThatIsNotSavedSaysWhy) {
    // A plain file is made first so that the screenshot folder set below it cannot be created, and
    // the system reports ENOTDIR.
    const QString file = QDir(test::ownFolder()).filePath(QStringLiteral("a file"));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const QString folder = file + QStringLiteral("/shots");
    // Both the old value and whether the variable was set at all are kept, so the restore can tell
    // an unset variable from an empty one.
    const QByteArray before = qgetenv("KALV_SCREENSHOT_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("KALV_SCREENSHOT_DIR");
    qputenv("KALV_SCREENSHOT_DIR", QFile::encodeName(folder));
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    const std::string reason = "the folder " + folder.toStdString() + " cannot be made (" +
                               std::generic_category().message(ENOTDIR) + ")";
    // The save must report exactly one nonfatal failure whose message contains this reason.
    EXPECT_NONFATAL_FAILURE(test::saveScreenshot(&window, QString()), reason);
    if (wasSet)
        qputenv("KALV_SCREENSHOT_DIR", before);
    else
        qunsetenv("KALV_SCREENSHOT_DIR");
}
