/*
 * Logic of the alarm setting form. FormCreate fills the limit combos with their ranges and presets
 * them, and the radios, from the cached device state. AlarmSettingPayload turns the current
 * choices into the payload, which btnSettingClick submits under KindAlarm. Most combo indices map
 * to values through fixed bases (560, 400, 590, 35), while the low-temperature combos go through
 * lowTempCode instead. BitBtn3Click loads a fixed set of defaults, and each AC shelf radio forces
 * and disables its two module radios.
 */
#include "monitor/forms/alarm_setting.h"

#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"
#include "monitor/link/text_format.h"

namespace kalv::monitor {

namespace {

// Thirteen items from -40 to 20 in steps of 5; index 8 is "0".
const QStringList kLowTempItems = {"-40", "-35", "-30", "-25", "-20", "-15", "-10",
                                   "-5",  "0",   "5",   "10",  "15",  "20"};

QStringList highTempItems() {
    QStringList items;
    // Sixteen items for 35 to 50; index 15 is 50.
    for (int t = 35; t <= 50; ++t)
        items << FormatWithUnit(t, ' ');
    return items;
}

// Chooses item value - base when the cached value is not 0.
void presetFrom(ComboModel& combo, int value, int base) {
    // A cached 0 leaves the combo as it is; otherwise, for example, DcHighVolt 575 with base 560
    // picks index 15.
    if (value != 0)
        combo.setItemIndex(value - base);
}

void presetRadio(RadioModel& radio, std::uint8_t flag) {
    // A non-zero flag picks the first item (ON or IN), and zero picks the second (OFF or OUT).
    radio.setItemIndex(flag != 0 ? 0 : 1);
}

// The low-temperature code of the chosen item, or nullopt when none is chosen.
std::optional<int> chosenLowTempCode(const ComboModel& combo) {
    if (!combo.hasItem())
        return std::nullopt;
    // An item that is not a number counts as 0 and so gives code 0.
    return lowTempCode(decimalValue(combo.items.at(combo.itemIndex)).value_or(0));
}

void presetLowTemp(ComboModel& combo, int code) {
    // The first matching item wins; a code that matches no item leaves the combo unchanged.
    for (int i = 0; i < combo.items.size(); ++i)
        if (lowTempCode(decimalValue(combo.items.at(i)).value_or(0)) == code) {
            combo.setItemIndex(i);
            return;
        }
}

std::optional<int> plus(const ComboModel& combo, int base) {
    // Nothing chosen yields nullopt, which is passed on to the payload writer as a missing value.
    if (auto i = combo.chosen())
        return base + *i;
    return std::nullopt;
}

int bitIf(bool set, int bit) {
    return set ? bit : 0;
}

// The shelf rule: a shelf set OUT sets its two module radios OUT and
// disables them; otherwise they are enabled and keep their items.
void applyShelf(const RadioModel& shelf, RadioModel& a, RadioModel& b) {
    // Index 1 is OUT among the shelf radios' {"IN", "OUT"} items.
    const bool out = shelf.itemIndex == 1;
    if (out) {
        a.setItemIndex(1);
        b.setItemIndex(1);
    }
    a.enabled = b.enabled = !out;
}

} // namespace

int lowTempCode(int celsius) {
    // For example, 15 gives 15, -5 gives 25 and -40 gives 60, so codes below zero (21 to 60) never
    // meet the codes 0 to 20.
    return celsius >= 0 ? celsius : 20 - celsius;
}

AlarmSetting::AlarmSetting() {
    // The low-temperature lists are set once here, while FormCreate rebuilds the other combo lists
    // each time it runs.
    cbbBLT.items = cbbBLT2.items = kLowTempItems;
    // The AC shelf radios run the shelf rule on each click.
    rgAC1.onClick = [this] { rgAC1Click(); };
    rgAC2.onClick = [this] { rgAC2Click(); };
}

void AlarmSetting::FormCreate(const MonitorState& s) {
    cbbUV.items = tenthsItems(400, 500, 1);
    cbbOV.items = tenthsItems(560, 600, 1);
    cbbBLV.items = tenthsItems(400, 500, 1);
    cbbOV_SD.items = tenthsItems(590, 600, 1);
    presetFrom(cbbOV, s.DcHighVolt, 560);
    presetFrom(cbbUV, s.DcLowVolt, 400);
    presetFrom(cbbBLV, s.BattLowVolt, 400);
    presetFrom(cbbOV_SD, s.OvShutdownVolt, 590);
    presetRadio(rgBR1, s.Lvd1Installed);
    presetRadio(rgBF1, s.Batt1BreakerInstalled);
    presetRadio(rgBR2, s.Lvd2Installed);
    presetRadio(rgBF2, s.Batt2BreakerInstalled);
    presetRadio(rgBPB, s.BattTemp1Installed);
    presetRadio(rgAC1, s.AcUpperInstalled);
    presetRadio(rgAC2, s.AcLowerInstalled);
    presetRadio(rgRM1, s.RmInstalled[0]);
    presetRadio(rgRM2, s.RmInstalled[1]);
    presetRadio(rgRM3, s.RmInstalled[2]);
    presetRadio(rgRM4, s.RmInstalled[3]);
    // The high-temperature lists are filled before their presets, since a preset picks an index
    // into them.
    cbbBHT.items = cbbBHT2.items = highTempItems();
    presetFrom(cbbBHT, s.Batt1HighTemp, 35);
    presetFrom(cbbBHT2, s.Batt2HighTemp, 35);
    presetLowTemp(cbbBLT, s.Batt1LowTemp);
    presetLowTemp(cbbBLT2, s.Batt2LowTemp);
}

PayloadWriter AlarmSetting::AlarmSettingPayload() const {
    PayloadWriter w;
    // The order of writes fixes the payload layout: four voltage limits, battery 1 temperatures,
    // five masks, then battery 2 temperatures. Each value goes with its enable box and a name for
    // the writer's refusal.
    w.decimal(plus(cbbOV, 560), cbDCOV.checked, QStringLiteral("DC Output High Volt"));
    w.decimal(plus(cbbUV, 400), cbDCLV.checked, QStringLiteral("DC Output Low Volt"));
    w.decimal(plus(cbbBLV, 400), cbBAT_LV.checked, QStringLiteral("BATT Low Volt"));
    w.decimal(plus(cbbOV_SD, 590), cbDCOV_SD.checked, QStringLiteral("DC OV ShutDown"));
    w.decimal(plus(cbbBHT, 35), cbBHT.checked, QStringLiteral("Batt.1 High Temp"));
    w.decimal(chosenLowTempCode(cbbBLT), cbBLT.checked, QStringLiteral("Batt.1 Low Temp"));
    // Bits 1, 2, 4 and 8 follow the enable boxes in order; for example, only DC OV and BATT LV
    // checked gives 1 | 4 = 5.
    w.mask(bitIf(cbDCOV.checked, 1) | bitIf(cbDCLV.checked, 2) | bitIf(cbBAT_LV.checked, 4) |
           bitIf(cbDCOV_SD.checked, 8));
    w.mask(bitIf(rgBR1.itemIndex == 0, 1) | bitIf(rgBF1.itemIndex == 0, 2) |
           bitIf(rgBR2.itemIndex == 0, 4) | bitIf(rgBF2.itemIndex == 0, 8));
    // Bit 2 is never set in this mask.
    w.mask(bitIf(rgBPB.itemIndex == 0, 1) | bitIf(rgAC1.itemIndex == 0, 4) |
           bitIf(rgAC2.itemIndex == 0, 8));
    w.mask(bitIf(rgRM1.itemIndex == 0, 1) | bitIf(rgRM2.itemIndex == 0, 2) |
           bitIf(rgRM3.itemIndex == 0, 4) | bitIf(rgRM4.itemIndex == 0, 8));
    w.mask(bitIf(cbBHT.checked, 1) | bitIf(cbBLT.checked, 2) | bitIf(cbBHT2.checked, 4) |
           bitIf(cbBLT2.checked, 8));
    w.decimal(plus(cbbBHT2, 35), cbBHT2.checked, QStringLiteral("Batt.2 High Temp"));
    w.decimal(chosenLowTempCode(cbbBLT2), cbBLT2.checked, QStringLiteral("Batt.2 Low Temp"));
    return w;
}

std::optional<QString> AlarmSetting::btnSettingClick(MonitorState& s) {
    return submit(s, KindAlarm, AlarmSettingPayload()); // the eight enable boxes
}

void AlarmSetting::BitBtn3Click() {
    // These are fixed item indices: the high temperatures land on 50 and the low temperatures on
    // "0" in the lists above.
    cbbUV.setItemIndex(80);
    cbbOV.setItemIndex(20);
    cbbBLV.setItemIndex(40);
    cbbOV_SD.setItemIndex(10);
    cbbBHT.setItemIndex(15);
    cbbBHT2.setItemIndex(15);
    cbbBLT.setItemIndex(8);
    cbbBLT2.setItemIndex(8);
    // Every radio goes to its second item, OFF or OUT.
    for (RadioModel* r :
         {&rgBR1, &rgBF1, &rgBR2, &rgBF2, &rgBPB, &rgAC1, &rgAC2, &rgRM1, &rgRM2, &rgRM3, &rgRM4})
        r->setItemIndex(1);
}

void AlarmSetting::rgAC1Click() {
    // AC1 governs modules 1 and 2, and AC2 governs modules 3 and 4.
    applyShelf(rgAC1, rgRM1, rgRM2);
}

void AlarmSetting::rgAC2Click() {
    applyShelf(rgAC2, rgRM3, rgRM4);
}

} // namespace kalv::monitor
