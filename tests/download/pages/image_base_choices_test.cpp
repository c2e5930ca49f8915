// The firmware page's choices by image base: filter, loader, the radio after
// a load, and the mode radios and START caption of the idle page on each link.
#include "download/link/link_choice.h"
#include "download/pages/firmware_page_states.h"
#include "download/pages/image_base_choices.h"

#include <gtest/gtest.h>

using namespace kalv::download;

namespace {

// kKept marks a check box that the idle page leaves as it is, so FirmwareControlsFor must return
// no value for it; every serial row uses it for both checks.
constexpr std::optional<bool> kKept = std::nullopt;

// IdleRow holds one expected idle page for a base and a link: which mode radios are enabled, and
// what each check box is set to, or kKept where it is left alone.
struct IdleRow {
    const char* what;
    std::uint32_t base;
    bool lan;
    bool bootRequestEnabled;
    bool applicationEnabled;
    std::optional<bool> checkBootRequest;
    std::optional<bool> checkApplication;
};

} // namespace

// Of these four bases, only 0x10000 picks a binary file with the binary filter, and only 0x2000
// turns the boot request radio on after a load; 0x8000 gets the same choices as 0x4000.
TEST(ImageBaseChoices, FilterLoaderAndRadioAfterALoad) {
    struct Row {
        std::uint32_t base;
        bool binary;
        const char* filter;
        bool bootRequestAfterLoad;
    };
    const Row rows[] = {
        {0x4000, false, "Intel HEX File (*.hex)|*.hex||", false},
        {0x2000, false, "Intel HEX File (*.hex)|*.hex||", true},
        {0x10000, true, "Binary File (*.bin)|*.bin||", false},
        {0x8000, false, "Intel HEX File (*.hex)|*.hex||", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.base);
        const ImageBaseChoices c = ImageBaseChoicesFor(r.base);
        EXPECT_EQ(c.binaryFile, r.binary);
        EXPECT_STREQ(c.fileFilter, r.filter);
        EXPECT_EQ(c.bootRequestAfterLoad, r.bootRequestAfterLoad);
    }
}

// Each row runs with the boot request check both cleared and set. That shows a kKept row keeping
// whatever the user had, while a TCP row forces its own values: 0x4000 TCP always clears boot
// request and checks application.
TEST(ImageBaseChoices, IdleModeRadiosOnBothLinks) {
    const IdleRow rows[] = {
        {"0x4000 serial", 0x4000, false, true, true, kKept, kKept},
        {"0x4000 TCP", 0x4000, true, false, true, false, true},
        {"0x2000 serial", 0x2000, false, true, false, kKept, kKept},
        {"0x2000 TCP", 0x2000, true, true, false, true, false},
        {"0x10000 serial", 0x10000, false, false, true, kKept, kKept},
        {"0x10000 TCP", 0x10000, true, false, true, false, true},
    };
    for (const IdleRow& r : rows) {
        for (bool bootChecked : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << r.what << ", boot request checked " << bootChecked);
            // The second argument, false here, is the flag that the stopping case further down
            // sets to true.
            const auto s = FirmwareControlsFor(BusyIdle, false, r.lan, bootChecked, r.base);
            EXPECT_EQ(s.radioBootRequest, r.bootRequestEnabled);
            EXPECT_EQ(s.radioApplication, r.applicationEnabled);
            EXPECT_EQ(s.checkBootRequest, r.checkBootRequest);
            EXPECT_EQ(s.checkApplication, r.checkApplication);
            // The boot-request mode is the check the idle page leaves.
            EXPECT_EQ(s.bootRequestMode, r.checkBootRequest.value_or(bootChecked));
            // Every idle row, whatever its base or link, shows the file controls, START and
            // progress, and hides STOP.
            EXPECT_TRUE(s.fileControls && s.start && s.progress && !s.stop);
        }
    }
}

// The caption changes only for base 0x4000 on a serial link with the boot request checked. On TCP
// the page clears that check, as the 0x4000 TCP idle row above shows, so START comes back even
// when bootChecked is true.
TEST(ImageBaseChoices, OnlyBase4000WaitsForTheRequest) {
    struct Row {
        std::uint32_t base;
        bool lan;
        bool bootChecked;
        const char* caption;
    };
    const Row rows[] = {
        {0x4000, false, true, "Wait for Firmware Request"},
        {0x4000, false, false, "START"},
        {0x4000, true, true, "START"}, // TCP unchecks the boot-loader request
        {0x2000, false, true, "START"},
        {0x2000, true, false, "START"},
        {0x10000, false, true, "START"},
        {0x8000, false, true, "START"},
    };
    for (const Row& r : rows) {
        // std::hex makes the trace print the base as 4000 rather than 16384.
        SCOPED_TRACE(::testing::Message() << std::hex << r.base << " lan " << r.lan);
        const auto s = FirmwareControlsFor(BusyIdle, false, r.lan, r.bootChecked, r.base);
        EXPECT_EQ(s.startCaption, QString::fromLatin1(r.caption));
        EXPECT_EQ(s.stopCaption, QStringLiteral("STOP"));
    }
}

// While a boot request or application load runs, the page shows only STOP and progress on every
// base. Stopping while idle locks the radios and START, and a busy state from outside this page
// hides the radios and the progress.
TEST(ImageBaseChoices, BusyAndStoppingStatesDoNotDependOnTheBase) {
    for (std::uint32_t base : {0x4000u, 0x2000u, 0x10000u}) {
        SCOPED_TRACE(base);
        for (int busy : {int(BusyBootRequest), int(BusyApplication)}) {
            const auto s = FirmwareControlsFor(busy, true, false, false, base);
            EXPECT_FALSE(s.radioBootRequest || s.radioApplication || s.start || s.fileControls);
            EXPECT_TRUE(s.stop && s.progress);
            // Both are optionals here, so this checks that neither holds a value.
            EXPECT_FALSE(s.bootRequestMode || s.startCaption);
        }
        const auto stopping = FirmwareControlsFor(BusyIdle, true, false, true, base);
        EXPECT_FALSE(stopping.radioBootRequest || stopping.radioApplication || stopping.start);
        EXPECT_FALSE(stopping.bootRequestMode.has_value());
        const auto foreign = FirmwareControlsFor(BusyMonitorLan, false, true, false, base);
        EXPECT_FALSE(foreign.radioBootRequest || foreign.radioApplication || foreign.progress);
    }
}

// DialogFileFilter turns a pipe-separated filter into the Qt dialog's form. Each name|pattern pair
// becomes "name (patterns)", the ";" inside a pattern becomes a space, pairs are joined by ";;",
// the trailing "||" is dropped, and an empty filter stays empty.
TEST(ImageBaseChoices, FiltersAsTheFileDialogShowsThem) {
    struct Row {
        const char* filter;
        const char* shown;
    };
    const Row rows[] = {
        {kHexFileFilter, "Intel HEX File (*.hex)"},
        {kBinFileFilter, "Binary File (*.bin)"},
        {"Images|*.hex;*.bin|All Files (*.*)|*.*||", "Images (*.hex *.bin);;All Files (*.*)"},
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DialogFileFilter(QString::fromLatin1(r.filter)), QString::fromLatin1(r.shown))
            << r.filter;
}
