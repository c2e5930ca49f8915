// The initial-charge form: the choice rules (handlers also run on changes by
// code) and the two-digit payload.
#include "monitor/forms/initial_charge.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kalv::monitor;

// Each case starts from a fresh state and a fresh form. The cases choose as a user or as code
// would, and the payload that Setting writes is then checked.
TEST(InitialChargeTest, ChoicesGiveTheirPayloads) {
    struct Case {
        const char* what;
        int tempCompOn;
        std::function<void(InitialCharge&)> choose;
        const char* payload;
    } cases[] = {
        {"Default, compensation off", 0, [](auto& f) { f.BitBtn3Click({}); }, "13"},
        {"Default, compensation on", 1, [](auto& f) { f.BitBtn3Click({}); }, "15"},
        {"24H~48H EQ", 0, [](auto& f) { f.cb24h.setChecked(true); }, "42"},
        {"12H~24H EQ after float", 0,
         [](auto& f) {
             f.cbFloat.setChecked(true);
             f.cb12h.setChecked(true);
         },
         "22"},
        {"12H~24H EQ after float, on", 1,
         [](auto& f) {
             f.cbFloat.setChecked(true);
             f.cb12h.setChecked(true);
         },
         "24"},
        {"72H~144H EQ after 24H", 0,
         [](auto& f) {
             f.cb24h.setChecked(true);
             f.cb72h.setChecked(true);
         },
         "82"},
        {"nothing", 0, [](auto&) {}, "02"},
        {"cached value outside the list", 5, [](auto& f) { f.BitBtn3Click({}); }, "11"},
        {"compensation ticks float", 0, [](auto& f) { f.cbComp.setChecked(true); }, "13"},
        {"unticking the choice keeps compensation", 0,
         [](auto& f) {
             f.cbFloat.setChecked(true);
             f.cbFloat.setChecked(false);
         },
         "03"},
    };
    for (const auto& c : cases) {
        MonitorState s;
        s.TempCompOn = c.tempCompOn;
        InitialCharge f;
        f.FormCreate(s);
        c.choose(f);
        // Setting writes the payload and sets the request kind.
        f.btnSettingClick(s);
        EXPECT_EQ(s.CommandPayload, c.payload) << c.what;
        EXPECT_EQ(s.RequestKind, KindInitialCharge) << c.what;
        // Setting clears every tick, so a choice is never carried over to the next Setting.
        EXPECT_FALSE(f.cbFloat.checked || f.cb12h.checked || f.cb24h.checked || f.cb72h.checked ||
                     f.cbComp.checked)
            << c.what;
        // A second Setting without a new choice.
        f.btnSettingClick(s);
        // Without a new choice, the payload starts with "0".
        EXPECT_EQ(s.CommandPayload.left(1), "0") << c.what;
    }
}

TEST(InitialChargeTest, FloatAlwaysCarriesCompensationAndEqualizeNever) {
    InitialCharge f;
    // Ticking Float ticks compensation too.
    f.cbFloat.setChecked(true);
    EXPECT_TRUE(f.cbComp.checked);
    // An equalize choice unticks both Float and compensation.
    f.cb72h.setChecked(true);
    EXPECT_FALSE(f.cbFloat.checked || f.cbComp.checked);
    // Ticking compensation brings Float back and drops the equalize choice.
    f.cbComp.setChecked(true);
    EXPECT_TRUE(f.cbFloat.checked);
    EXPECT_FALSE(f.cb72h.checked);
    f.cbFloat.setChecked(false);
    EXPECT_TRUE(f.cbComp.checked); // unticking by hand leaves the flag
    EXPECT_EQ(f.InitialChargePayload(), "01");
}

// Close does not end a request that is still running; Exit returns the session to idle and marks a
// send as pending.
TEST(InitialChargeTest, ExitReturnsToIdleAndCloseOnlyEndsAPause) {
    MonitorState s;
    InitialCharge f;
    f.btnSettingClick(s);
    // Close only ends a pause, so after a Setting the request stays in place.
    f.FormClose(s);
    EXPECT_EQ(s.RequestKind, KindInitialCharge);
    f.btnExitClick(s);
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.SendPending, 1);
}
