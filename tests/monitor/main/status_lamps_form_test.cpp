// The main form's alarm lamps and unit panels follow K and U frames from the
// simulated controller.
#include "monitor/link/lamp.h"
#include "monitor/main/main_form.h"
#include "monitor/view/record_view_applier.h"
#include "monitor/view/status_lamp_widget.h"
#include "platform/com_port.h"
#include "tests/support/own_environment.h"
#include "tests/support/wait.h"
#include "tools/sim/alarm_unit_records.h"
#include "tools/sim/monitor_sim.h"
#include "tools/sim/rectifier_record.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;
using kalv::test::waitFor;

namespace {

// Builds the main form over a session whose COM1 is the simulator's device, and reads lamps and
// panels back by object name.
struct StatusLampsForm : ::testing::Test {
    void SetUp() override {
        // The variable must be set before the form and session open the port, because it decides
        // which device COM1 names.
        qputenv("KALV_PORT_COM1", QFile::encodeName(test::portOfItsOwn(sim.devicePath())));
        sim.start();
        form = std::make_unique<TMain_Form>(session);
        ASSERT_TRUE(session.comPort().open());
    }
    void TearDown() override {
        // The form is destroyed before the override is removed.
        form.reset();
        qunsetenv("KALV_PORT_COM1");
    }
    // The name must be that of a StatusLamp child, as the result of findChild is used unchecked; a
    // colour that matches none of the three shades is reported as Window.
    Lamp lamp(const char* name) {
        const QColor c = form->findChild<StatusLamp*>(name)->brushColor();
        for (Lamp l : {Lamp::Red, Lamp::Lime, Lamp::Gray})
            if (shadeColour(l) == c)
                return l;
        return Lamp::Window;
    }
    QString text(const char* name) { return form->findChild<QLabel*>(name)->text(); }

    sim::MonitorSimulator sim;
    // A fixed clock keeps any time the session shows the same on every run.
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12))};
    MonitorSession session{clock};
    // Held by pointer so the form is built in SetUp, after the port override is in place, and
    // destroyed in TearDown.
    std::unique_ptr<TMain_Form> form;
};

} // namespace

TEST_F(StatusLampsForm, LampsFollowAlarmBitsAndUnitStatusFrames) {
    EXPECT_EQ(lamp("BTEMP1"), Lamp::Lime); // as the form resource has it
    sim.sendFrame('K', sim::AlarmBitsRecord().set(12, 4).set(10, 1).set(5, 4).set(3, 2).text());
    // The wait ends only once this frame has been applied, so the checks that follow see the same
    // frame.
    ASSERT_TRUE(waitFor([&] { return text("pnlAC1") == "IN "; }));
    EXPECT_EQ(lamp("BTEMP1"), Lamp::Red);
    EXPECT_EQ(lamp("UF2"), Lamp::Red);
    EXPECT_EQ(lamp("UF3"), Lamp::Gray);
    EXPECT_EQ(text("pnlAC2"), "OUT ");

    // Only the first unit is set, and it shows on the panels numbered 1; the other three keep
    // their defaults.
    std::array<sim::UnitReading, 4> units;
    units[0].statusBits = 0x20;
    units[0].acVolt = 231;
    sim.sendFrame('U', sim::unitStatusRecord(units));
    ASSERT_TRUE(waitFor([&] { return text("pnlACVolt1") == "231V "; }));
    EXPECT_EQ(lamp("OT1"), Lamp::Red);
    EXPECT_EQ(lamp("OT3"), Lamp::Gray);
    EXPECT_EQ(text("pnlVolt1"), "54.0 V ");

    // A damaged alarm bits frame changes nothing; the next good one is read.
    sim.sendFrame('K', "0000000000000Z");
    sim.sendFrame('K', sim::AlarmBitsRecord().set(12, 4 | 8).text());
    ASSERT_TRUE(waitFor([&] { return text("pnlAC2") == "IN "; }));
    EXPECT_EQ(lamp("BTEMP1"), Lamp::Gray);
}

TEST_F(StatusLampsForm, NoTemperatureSensorBlanksTheBatteryTemperatureOfTheNextStatusRecord) {
    sim::RectifierRecord r;
    sim.sendFrame('R', r.data());
    // Waits for any text first, so the blank value checked at the end can only come from the
    // second record.
    ASSERT_TRUE(waitFor([&] { return text("pnlBATTTEMP1") != ""; }));
    EXPECT_NE(text("pnlBATTTEMP1"), " ");
    sim.sendFrame('K', sim::AlarmBitsRecord().set(12, 4).text()); // sensor not fitted
    // The lamp turning gray shows the alarm frame was read before the second record is sent.
    ASSERT_TRUE(waitFor([&] { return lamp("BTEMP1") == Lamp::Gray; }));
    sim.sendFrame('R', r.data());
    ASSERT_TRUE(waitFor([&] { return text("pnlBATTTEMP1") == " "; }));
}
