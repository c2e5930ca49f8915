// Every control name that a status decoder or a form's table emits is a
// control of its .ui file (of the kind the table binds it to).
#include "monitor/forms/alarm_setting.h"
#include "monitor/forms/batt_disch_set.h"
#include "monitor/forms/calibration_setting.h"
#include "monitor/forms/charger_setting.h"
#include "monitor/forms/history_clear.h"
#include "monitor/forms/initial_charge.h"
#include "monitor/forms/lvd_control.h"
#include "monitor/forms/network_setting.h"
#include "monitor/forms/set_date.h"
#include "monitor/forms/set_time.h"
#include "monitor/link/alarm_unit_decoder.h"
#include "monitor/link/rectifier_status.h"
#include "tests/support/form_widgets.h"
#include "tests/support/gcc_restrict.h"
#include "tools/sim/alarm_unit_records.h"
#include "tools/sim/rectifier_record.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace kalv::monitor;

namespace {

using kalv::test::widgetsOf;

// The main form and the sheets, boxes and lamps placed on it.
std::map<QString, QString> mainFormWidgets() {
    // widgetsOf gives each control name with its class. merge only adds names not already in the
    // map, so if a view file repeats a name, the main form's entry (or the earlier file's) is the
    // one kept.
    std::map<QString, QString> all = widgetsOf("monitor/main/main_form.ui");
    // Every .ui file in monitor/view, found from the source root, is read in the order entryList
    // returns them.
    const QDir view(kalv::test::sourceRoot().filePath("monitor/view"));
    for (const QString& ui : view.entryList({"*.ui"}))
        all.merge(widgetsOf("monitor/view/" + ui));
    return all;
}

// Only the names in a decoded view are gathered. Each per-control map gives its keys and the
// values are ignored, so a control named by several maps counts once in the set.
void collect(std::set<QString>& names, const RecordView& v) {
    for (const auto& [name, _] : v.texts)
        names.insert(name);
    for (const auto& [name, _] : v.checks)
        names.insert(name);
    for (const auto& [name, _] : v.colours)
        names.insert(name);
    for (const auto& [name, _] : v.fontSizes)
        names.insert(name);
    for (const auto& [name, _] : v.visible)
        names.insert(name);
}

// The sim records come as std::string, while the decoders take QByteArray.
QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// Records that between them take every branch that names a control.
KALV_GCC12_RESTRICT_OFF
std::set<QString> decodedNames() {
    // The same MonitorState goes to every decode below. The flag set on it later is what sends the
    // third rectifier decode down other branches than the second.
    std::set<QString> names;
    MonitorState s;
    kalv::sim::RectifierRecord r;
    // A default record comes first, then the same record with four fields changed, to reach
    // branches that the defaults alone leave untaken.
    collect(names, decodeRectifierStatus(bytes(r.data()), s));
    r.initChargeRunning = "1";
    r.manualTest = "1";
    r.bbuBits = "F";
    r.dischargeDisplay = "2";
    collect(names, decodeRectifierStatus(bytes(r.data()), s));
    // The record is unchanged here and only this state flag differs, so any new names come from
    // branches that read the state.
    s.Batt1TempLampGrey = true;
    collect(names, decodeRectifierStatus(bytes(r.data()), s));
    // Decoding once with every digit 0 and once with every digit F shows each alarm bit first
    // clear and then set.
    for (const char* digits : {"00000000000000", "FFFFFFFFFFFFFF"})
        collect(names, decodeAlarmBits(s, s, digits));
    std::array<kalv::sim::UnitReading, 4> units;
    // Every unit's status bits are set to 0x00 and then to 0xFF, the same clear-then-set pair for
    // the unit record.
    for (int bits : {0x00, 0xFF}) {
        for (auto& unit : units)
            unit.statusBits = bits;
        collect(names, decodeUnitStatus(s, s, bytes(kalv::sim::unitStatusRecord(units))));
    }
    return names;
}
// Ends the region that KALV_GCC12_RESTRICT_OFF opened before decodedNames.
KALV_GCC12_RESTRICT_ON

QString classOf(const DateControlEntry& entry) {
    // These names must match the class strings in the .ui files exactly, namespace included. Any
    // model that is neither spin nor combo is expected to be the calendar.
    if (std::holds_alternative<SpinModel*>(entry.model))
        return "kalv::monitor::SpinEdit";
    if (std::holds_alternative<ComboModel*>(entry.model))
        return "QComboBox";
    return "kalv::monitor::TEngCalendar";
}

// The checks run in this order, and any other model is expected to be a QLabel.
QString classOf(const ControlEntry& entry) {
    if (std::holds_alternative<ComboModel*>(entry.model))
        return "QComboBox";
    if (std::holds_alternative<CheckModel*>(entry.model))
        return "QCheckBox";
    if (std::holds_alternative<RadioModel*>(entry.model))
        return "kalv::monitor::RadioGroupWidget";
    if (std::holds_alternative<EditModel*>(entry.model))
        return "QLineEdit";
    return "QLabel";
}

// A failed ASSERT returns only from this helper, so after a missing name the calling test still
// goes on to the next form.
template <typename Logic> void expectTableInUi(const Logic& logic, const QString& uiFile) {
    const auto widgets = widgetsOf(uiFile);
    // Without this check, a form with an empty table would pass without checking anything.
    EXPECT_FALSE(logic.controls().empty());
    for (const auto& entry : logic.controls()) {
        const auto it = widgets.find(entry.name);
        ASSERT_NE(it, widgets.end()) << uiFile.toStdString() << ": " << entry.name.toStdString();
        EXPECT_EQ(it->second, classOf(entry)) << entry.name.toStdString();
    }
}

} // namespace

TEST(ControlNames, EveryNameTheStatusDecodersEmitIsOnTheMainForm) {
    const auto widgets = mainFormWidgets();
    const auto names = decodedNames();
    // The lower bound stops the test from passing when the decoders emit only a few names.
    EXPECT_GT(names.size(), 150u);
    for (const QString& name : names)
        EXPECT_TRUE(widgets.count(name)) << name.toStdString();
}

TEST(ControlNames, EveryControlOfASettingFormsTableIsInItsUi) {
    expectTableInUi(ChargerSetting{}, "monitor/forms/charger_setting_form.ui");
    expectTableInUi(AlarmSetting{}, "monitor/forms/alarm_setting_form.ui");
    expectTableInUi(CalibrationSetting{}, "monitor/forms/calibration_setting_form.ui");
    expectTableInUi(HistoryClear{}, "monitor/forms/history_clear_form.ui");
    expectTableInUi(LvdControl{}, "monitor/forms/lvd_control_form.ui");
    // NetworkSetting is built from a callable that yields its defaults. Default-constructed ones
    // are enough here because only the control names are checked.
    expectTableInUi(NetworkSetting{[] { return NetworkDefaults{}; }},
                    "monitor/forms/network_setting_form.ui");
    expectTableInUi(InitialCharge{}, "monitor/forms/initial_charge_form.ui");
    expectTableInUi(BattDischSet{}, "monitor/forms/batt_disch_form.ui");
}

TEST(ControlNames, EveryControlOfADateFormsTableIsInItsUi) {
    // SetTime is held in a named variable so its table size can be checked before its names.
    const SetTime clock;
    EXPECT_EQ(clock.controls().size(), 6u); // year, month, calendar, hour, minute, second
    expectTableInUi(clock, "monitor/forms/set_time_form.ui");
    expectTableInUi(SetDate{}, "monitor/forms/set_date_form.ui");
}
