/*
 * Keeps the initial-charge check boxes consistent with each other and turns them into a two-digit
 * command payload. The constructor hooks each box's onClick to its handler. Float and compensation
 * tick each other and clear the three equalize choices. An equalize choice clears every other box,
 * compensation included. btnSettingClick queues the payload built from the current boxes and then
 * unticks them all.
 */
#include "monitor/forms/initial_charge.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

namespace {

// Gives the bit or zero, so that the ticked boxes can be ORed into one mask.
int bitIf(bool on, int bit) {
    return on ? bit : 0;
}

} // namespace

InitialCharge::InitialCharge() {
    cbFloat.onClick = [this] { cbFloatClick(); };
    cb12h.onClick = [this] { cb12hClick(); };
    cb24h.onClick = [this] { cb24hClick(); };
    cb72h.onClick = [this] { cb72hClick(); };
    cbComp.onClick = [this] { cbCompClick(); };
}

void InitialCharge::FormCreate(const MonitorState& s) {
    // The stored TempCompOn value is used directly as the combo's item index.
    cbTemp_Comp.setItemIndex(s.TempCompOn);
}

void InitialCharge::cbFloatClick() {
    if (!cbFloat.checked)
        return;
    cb12h.setChecked(false);
    cb24h.setChecked(false);
    cb72h.setChecked(false);
    cbComp.setChecked(true);
}

// Loops over the four choices and leaves the caller's own box alone, so the three equalize
// handlers share one rule.
void InitialCharge::chooseEqualize(CheckModel& own) {
    if (!own.checked)
        return;
    for (CheckModel* other : {&cbFloat, &cb12h, &cb24h, &cb72h})
        if (other != &own)
            other->setChecked(false);
    cbComp.setChecked(false);
}

void InitialCharge::cb12hClick() {
    chooseEqualize(cb12h);
}

void InitialCharge::cb24hClick() {
    chooseEqualize(cb24h);
}

void InitialCharge::cb72hClick() {
    chooseEqualize(cb72h);
}

void InitialCharge::cbCompClick() {
    if (!cbComp.checked)
        return;
    cb12h.setChecked(false);
    cb24h.setChecked(false);
    cb72h.setChecked(false);
    cbFloat.setChecked(true);
}

// Restores the start choice: float with compensation, and no equalize box.
void InitialCharge::BitBtn3Click(const MonitorState&) {
    cbComp.setChecked(true);
    cb12h.setChecked(false);
    cb24h.setChecked(false);
    cb72h.setChecked(false);
    cbFloat.setChecked(true);
}

QByteArray InitialCharge::InitialChargePayload() const {
    // Each mask is at most 15 (mode) or 7 (flags), so each one prints as a single upper-case hex
    // digit. For example, float and compensation ticked with temp item 1 give mode 1 and flags 1|4
    // = 5, which is "15". 12h alone with temp item 0 gives "22".
    const int mode = bitIf(cbFloat.checked, 1) | bitIf(cb12h.checked, 2) | bitIf(cb24h.checked, 4) |
                     bitIf(cb72h.checked, 8);
    const auto temp = cbTemp_Comp.chosen();
    // If the combo's choice is neither 0 nor 1, neither temperature bit is set.
    const int flags = bitIf(cbComp.checked, 1) | bitIf(temp == 0, 2) | bitIf(temp == 1, 4);
    return QByteArray::number(mode, 16).toUpper() + QByteArray::number(flags, 16).toUpper();
}

std::optional<QString> InitialCharge::btnSettingClick(MonitorState& s) {
    // The payload must be built before the boxes are cleared, because it reads them.
    queueCommand(s, KindInitialCharge, InitialChargePayload());
    for (CheckModel* box : {&cbFloat, &cb12h, &cb24h, &cb72h, &cbComp})
        box->setChecked(false);
    return std::nullopt;
}

} // namespace kalv::monitor
