/*
 * Logic of the charger setting form: FormCreate builds the combos' lists and picks the items that
 * match the cached device values, BitBtn3Click picks fixed defaults, and ChargerSettingPayload
 * turns the picks, texts and ticks into the payload that btnSettingClick submits. Each list is
 * built with a base and a step. FormCreate picks index (value - base) / step, and stepped() turns
 * an index back into base + step x index.
 */
#include "monitor/forms/charger_setting.h"

#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"

namespace kalv::monitor {

namespace {

// base + step x the chosen item, or nullopt when none is chosen.
std::optional<int> stepped(const ComboModel& combo, int base, int step) {
    // Index 4 of cbLVD_V gives 400 + 5 x 4 = 420.
    if (auto i = combo.chosen())
        return base + step * *i;
    return std::nullopt;
}

int bitIf(const CheckModel& box, int bit) {
    return box.checked ? bit : 0;
}

} // namespace

ChargerSetting::ChargerSetting() {
    rgCH_Limit.onClick = [this] { rgCH_LimitClick(); };
}

void ChargerSetting::FormCreate(const MonitorState& s) {
    // The level is 1-based: level 2 picks index 1, "20%", which stepped(cbBoxBoost_Entry, 1, 1)
    // sends as 2 again. A level of 0 leaves the combo as it is.
    if (s.BoostEntryLevel != 0)
        cbBoxBoost_Entry.setItemIndex(s.BoostEntryLevel - 1);
    LabTemp = s.ExtBattCount != 0 && s.TempCompOn != 0
                  ? QStringLiteral("Temp Mode ON")
                  : QStringLiteral("Temp Mode : OFF(No External Batteries)");
    const bool large = s.BattTypeIndex == 1;
    BL_Label = large ? QStringLiteral("(4~56)") : QStringLiteral("(4~32)");
    cbCHLimit.items = numberItems(4, large ? 56 : 32, 4);
    if (s.ChargeLimitAmp != 0) {
        // ChargeLimitAmp 12 gives (12 - 1) / 4 = 2; a zero limit picks the OFF choice instead.
        cbCHLimit.setItemIndex((s.ChargeLimitAmp - 1) / 4);
    } else {
        cbCHLimit.setItemIndex(0);
        rgCH_Limit.setItemIndex(0);
    }
    // FloatVolt 540 gives (540 - 440) / 5 = 20, which is also the index BitBtn3Click picks.
    cbFLV.items = tenthsItems(440, 575, 5);
    if (s.FloatVolt != 0)
        cbFLV.setItemIndex((s.FloatVolt - 440) / 5);
    cbBoxCH_Mode.setItemIndex(s.ChargeMode == 1 ? 0 : 1);
    // The three combos share one list, so all of them use base 400 and step 5 in both directions.
    cbLVD_V.items = cbDCH_ARM.items = cbDCH_ABT.items = tenthsItems(400, 500, 5);
    if (s.LvdOpenVolt != 0)
        cbLVD_V.setItemIndex((s.LvdOpenVolt - 400) / 5);
    if (s.DischAbortVolt != 0)
        cbDCH_ABT.setItemIndex((s.DischAbortVolt - 400) / 5);
    if (s.DischAlarmVolt != 0)
        cbDCH_ARM.setItemIndex((s.DischAlarmVolt - 400) / 5);
    cbLVD_Time.items = numberItems(1, 60, 1);
    if (s.LvdDelaySec != 0)
        cbLVD_Time.setItemIndex(s.LvdDelaySec - 1);
    cbDCH_T.items = numberItems(10, 120, 10);
    if (s.DischTimeMin != 0)
        cbDCH_T.setItemIndex((s.DischTimeMin - 10) / 10);
    cbAF_MD.setItemIndex(s.AcFailMode);
}

PayloadWriter ChargerSetting::ChargerSettingPayload() const {
    PayloadWriter w;
    // A text that is no integer stops the handler before anything is written.
    std::optional<int> limit = 0;
    // With the OFF choice the limit stays 0, and the combo's text ("OFF" after rgCH_LimitClick) is
    // never parsed.
    if (rgCH_Limit.itemIndex != 0)
        limit = decimalValue(cbCHLimit.text);
    const auto delay = decimalValue(cbLVD_Time.text);
    const auto dischTime = decimalValue(cbDCH_T.text);
    // Checked in the order limit, delay, time; the first failure names that combo's text and
    // returns a writer with nothing written.
    for (const auto& [value, combo] : {std::pair{limit, &cbCHLimit}, std::pair{delay, &cbLVD_Time},
                                       std::pair{dischTime, &cbDCH_T}})
        if (!value) {
            w.fail(notAnIntegerMessage(combo->text));
            return w;
        }

    // Fields go in a fixed order, each with its value, its enable tick and the name an error uses;
    // the literal texts go between them unchanged.
    w.decimal(stepped(cbFLV, 440, 5), cbFL.checked, QStringLiteral("FL Volt"));
    w.text("565");
    w.decimal(limit, cbCH_Limit.checked, QStringLiteral("Charge Limit"));
    w.hexDigit(cbBoxCH_Mode.chosen(), cbCH_Mode.checked, QStringLiteral("Charge Mode"));
    w.text("0");
    w.hexDigit(stepped(cbBoxBoost_Entry, 1, 1), cbBoost_En.checked, QStringLiteral("Boost Entry"));
    w.text("000000000000");
    w.decimal(stepped(cbLVD_V, 400, 5), cbLVD.checked, QStringLiteral("LVD Open Volt"));
    w.decimal(delay, cbLVD_T.checked, QStringLiteral("LVD Delay Time"));
    w.text("000000");
    w.hexDigit(cbAF_MD.chosen(), cbAF.checked, QStringLiteral("AC Fail Mode"));
    w.text("000");
    w.decimal(dischTime, cbDCHT.checked, QStringLiteral("DISCH. Time"));
    w.decimal(stepped(cbDCH_ARM, 400, 5), cbDCHARM.checked, QStringLiteral("DISCH. ALARM"));
    w.decimal(stepped(cbDCH_ABT, 400, 5), cbDCHABT.checked, QStringLiteral("DISCH. Abort"));
    // Each mask digit holds enable bits; for example, when only cbFL and cbCH_Limit of these four
    // are ticked, the digit is 1 | 4 = 5.
    w.mask(bitIf(cbFL, 1) | bitIf(cbEQ, 2) | bitIf(cbCH_Limit, 4) | bitIf(cbCH_Mode, 8));
    w.mask(bitIf(cbBoost_En, 2) | bitIf(cbEQ_A, 4) | bitIf(cbEQ_End_A, 8));
    w.mask(bitIf(cbEQ_Day, 2) | bitIf(cbAF, 4) | bitIf(cbEQT, 8));
    w.mask(bitIf(cbLVD, 1) | bitIf(cbLVD_T, 2) | bitIf(cbAFD_V, 4) | bitIf(cbAFD_T, 8));
    w.mask(bitIf(cbDCHT, 1) | bitIf(cbDCHARM, 2) | bitIf(cbDCHABT, 4));
    return w;
}

std::optional<QString> ChargerSetting::btnSettingClick(MonitorState& s) {
    return submit(s, KindCharger, ChargerSettingPayload()); // every box is an enable box
}

// Defaults by index: FL volt 540, LVD open volt 420, alarm and abort 440, and the limit at the top
// of its range with the ON choice.
void ChargerSetting::BitBtn3Click(const MonitorState& s) {
    cbFLV.setItemIndex(20);
    cbCHLimit.setText(s.BattTypeIndex == 1 ? QStringLiteral("56") : QStringLiteral("32"));
    rgCH_Limit.setItemIndex(1);
    cbBoxCH_Mode.setItemIndex(0);
    cbLVD_V.setItemIndex(4);
    cbLVD_Time.setItemIndex(4);
    cbAF_MD.setItemIndex(1);
    cbDCH_T.setItemIndex(5);
    cbDCH_ARM.setItemIndex(8);
    cbDCH_ABT.setItemIndex(8);
    cbBoxBoost_Entry.setItemIndex(0);
}

void ChargerSetting::rgCH_LimitClick() {
    if (rgCH_Limit.itemIndex == 0)
        cbCHLimit.setText(QStringLiteral("OFF"));
}

} // namespace kalv::monitor
