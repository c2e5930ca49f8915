// No caption of the monitor's windows is clipped at their default sizes.
#include "monitor/main/main_form.h"
#include "platform/date_routines.h"
#include "tests/support/captions.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace kalv;

TEST(Captions, NoWindowOfTheMonitorClipsACaption) {
    // A fixed clock makes any date or time the windows show the same on every run, so the measured
    // caption widths do not vary.
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12))};
    monitor::MonitorSession session(clock);
    monitor::TMain_Form form(session);
    form.createStartupForms();
    QStringList clipped = test::clippedCaptions(&form);
    // Dialog children are checked too and their findings appended, so one failure message lists
    // every clipped caption.
    for (QDialog* dialog : form.findChildren<QDialog*>())
        clipped << test::clippedCaptions(dialog);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}
