// No caption of the download tool's windows is clipped at their default sizes.
#include "download/dialog/aboutdlg.h"
#include "download/dialog/kalv_2730c_downloaddlg.h"
#include "download/pages/device_type_dialog.h"
#include "download/pages/write_value_dialog.h"
#include "tests/support/captions.h"
#include "tests/support/listed_ports.h"

#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::download;

TEST(Captions, NoWindowOfTheDownloadToolClipsACaption) {
    CKALV_2730C_DownloadDlg dialog(kalv::test::ListedPorts());
    CAboutDlg about;
    CSetParaDlg setPara;
    CSelectDlg select;
    const QStringList clipped = test::clippedCaptions(&dialog) + test::clippedCaptions(&about) +
                                test::clippedCaptions(&setPara) + test::clippedCaptions(&select);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}
