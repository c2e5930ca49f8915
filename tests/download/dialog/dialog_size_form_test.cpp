// The main dialog opens near its designed size (364 x 258 dialog units of an
// 8-point dialog font) and every page's contents fit the tab area whole, so
// that a page laid out larger than its contents need shows as a failure here.
#include "download/dialog/kalv_2730c_downloaddlg.h"
#include "tests/support/listed_ports.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::download;

namespace {

// Pixels of one dialog unit: a quarter of the average character width across,
// an eighth of the line height down (the 8-point dialog font: 1.5 by 1.625).
QSizeF dialogUnit(const QFont& font) {
    const QFontMetricsF metrics(font);
    return {metrics.averageCharWidth() / 4.0, metrics.height() / 8.0};
}

} // namespace

TEST(DialogSize, StaysNearItsDesignedSizeWithEveryPageWhole) {
    CKALV_2730C_DownloadDlg dlg(test::ListedPorts({}));
    dlg.show();
    auto* tabs = dlg.findChild<QTabWidget*>(QStringLiteral("tabMain"));
    ASSERT_TRUE(tabs);
    const QSizeF unit = dialogUnit(dlg.font());
    const QSize area = tabs->findChild<QStackedWidget*>()->contentsRect().size();
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        const QSize needed = tabs->widget(i)->minimumSizeHint();
        EXPECT_LE(needed.width(), area.width());
        EXPECT_LE(needed.height(), area.height());
        // Each page is laid out within its own 340 x 280 units.
        EXPECT_LE(needed.width(), 340 * unit.width());
        EXPECT_LE(needed.height(), 280 * unit.height());
    }
    EXPECT_NEAR(dlg.width(), 364 * unit.width(), 36 * unit.width());
    // The tab area of the design gives a page 167 units; the configuration
    // page takes 280, and the dialog grows by that much at most.
    EXPECT_LE(dlg.height(), (258 + 280 - 167) * unit.height());
}
