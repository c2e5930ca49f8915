/*
 * Checks how COM names are parsed and turned into device paths, where a KALV_PORT_COMn variable
 * wins over the settings entry, which wins over the default, and how a device path is turned back
 * into a COM name, together with two date routines. The fixture points XDG_CONFIG_HOME at an empty
 * temporary folder and clears the override variables the tests set, so each test starts with no
 * stored ports and no overrides.
 */
#include "platform/com_names.h"
#include "platform/date_routines.h"
#include "platform/settings.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace kalv;

namespace {

class ComNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Settings() below stores its COM devices under this folder, so each test reads back only
        // what it wrote.
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        for (int n : {1, 2, 3, 12})
            qunsetenv(qPrintable(QStringLiteral("KALV_PORT_COM%1").arg(n)));
    }
    QTemporaryDir home;
};

} // namespace

// Names are trimmed and case-insensitive; zero, a leading zero ("COM01"), trailing letters, a bare
// "COM", three digits and the empty string all give no number.
TEST_F(ComNamesTest, ComNumberAcceptsOnlyComNames) {
    EXPECT_EQ(comNumber("COM1"), 1);
    EXPECT_EQ(comNumber("com12"), 12);
    EXPECT_EQ(comNumber(" COM3 "), 3);
    for (const char* bad : {"COM0", "COM", "COM1a", "/dev/ttyS0", "COM01", "COM999", ""})
        EXPECT_FALSE(comNumber(bad)) << bad;
}

TEST_F(ComNamesTest, EnvironmentThenSettingThenDefault) {
    // With nothing set, COMn maps to /dev/ttyS(n-1): COM12 gives /dev/ttyS11.
    EXPECT_EQ(devicePathForCom("COM1"), "/dev/ttyS0");
    EXPECT_EQ(devicePathForCom("COM12"), "/dev/ttyS11");
    Settings().setComDevice(1, "/dev/ttyUSB0");
    EXPECT_EQ(devicePathForCom("COM1"), "/dev/ttyUSB0");
    qputenv("KALV_PORT_COM1", "/dev/pts/7");
    EXPECT_EQ(devicePathForCom("COM1"), "/dev/pts/7");
    // A name that is not a COM name maps to an empty path even with overrides present.
    EXPECT_EQ(devicePathForCom("LPT1"), "");
}

TEST_F(ComNamesTest, RelativeDevicePathsAreTakenFromTheCurrentFolder) {
    const QString here = QDir::currentPath();
    Settings().setComDevice(2, "links/ttyB");
    EXPECT_EQ(devicePathForCom("COM2"), here + "/links/ttyB");
    // Clearing the entry leaves only the variable to decide in the cases below.
    Settings().setComDevice(2, "");
    // Relative paths are joined to the current folder and cleaned, so "../ttyX" loses its ".."
    // segment; an absolute path is kept as it is.
    for (const auto& [env, expected] : std::vector<std::pair<const char*, QString>>{
             {"some/dir/ttyX", here + "/some/dir/ttyX"},
             {"./ttyX", here + "/ttyX"},
             {"../ttyX", QDir::cleanPath(here + "/../ttyX")},
             {"/dev/pts/3", "/dev/pts/3"}}) {
        qputenv("KALV_PORT_COM1", env);
        EXPECT_EQ(devicePathForCom("COM1"), expected) << env;
    }
}

// COM12 is set before COM3, yet the list is ordered by number; a device without an override still
// maps back through the default rule, /dev/ttyS1 to COM2.
TEST_F(ComNamesTest, OverriddenPortsAreListedInOrderAndFoundByDevice) {
    qputenv("KALV_PORT_COM12", "/dev/pts/9");
    qputenv("KALV_PORT_COM3", "/dev/pts/8");
    EXPECT_EQ(overriddenComNames(), (QStringList{"COM3", "COM12"}));
    EXPECT_EQ(comNameForDevice("/dev/pts/9"), "COM12");
    EXPECT_EQ(comNameForDevice("/dev/ttyS1"), "COM2");
    EXPECT_FALSE(comNameForDevice("/dev/kalv-unknown"));
}

// A date that does not exist, or a year outside 1 to 9999, gives no value; a leap day passes only
// in a leap year.
TEST(DateRoutines, EncodeDateRefusesDatesThatDoNotExist) {
    EXPECT_EQ(encodeDate(2024, 2, 29), QDate(2024, 2, 29));
    EXPECT_FALSE(encodeDate(2025, 2, 29));
    EXPECT_FALSE(encodeDate(2025, 13, 1));
    EXPECT_FALSE(encodeDate(0, 1, 1));
    EXPECT_FALSE(encodeDate(10000, 1, 1));
    EXPECT_EQ(encodeDate(9999, 12, 31), QDate(9999, 12, 31));
}

// A time of exactly midnight is left out, while one second later adds a space and the long time
// format.
TEST(DateRoutines, TimeIsLeftOutAtMidnight) {
    const QDate d(2026, 12, 16);
    const QString midnight = dateTimeToStr(QDateTime(d, QTime(0, 0)));
    const QString later = dateTimeToStr(QDateTime(d, QTime(0, 0, 1)));
    EXPECT_EQ(midnight, QLocale::system().toString(d, shortDateFormat()));
    EXPECT_EQ(later, midnight + ' ' + QLocale::system().toString(QTime(0, 0, 1), longTimeFormat()));
    // In Qt's format strings 't' stands for the time zone, which must not appear.
    EXPECT_FALSE(longTimeFormat().contains('t'));
}
