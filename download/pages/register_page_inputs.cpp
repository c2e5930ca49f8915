/*
 * Joins the register page to its worker: the three edits are read by name, the accepted write sits
 * in a single mutex-guarded slot, and a double-clicked row becomes a write target.
 */
#include "download/pages/register_page_inputs.h"

#include "download/link/number_parse.h"

namespace kalv::download {

MonitorEdits EditsFrom(const std::function<QString(const QString&)>& text) {
    return {text(kPeriodEdit), text(kAddressEdit), text(kQuantityEdit)};
}

void RegisterWriteSlot::requestWrite(RegisterWrite write) {
    std::lock_guard lock(mutex_);
    write_ = write;
}

std::optional<RegisterWrite> RegisterWriteSlot::takeWrite() {
    std::lock_guard lock(mutex_);
    // The slot is emptied as it is read, so each write is taken once; a newer requestWrite before
    // the take replaces the older one.
    return std::exchange(write_, std::nullopt);
}

void RegisterWriteSlot::clear() {
    std::lock_guard lock(mutex_);
    write_.reset();
}

std::optional<RegisterWrite> RowWriteTarget(bool rowSelected, const QString& addressCell,
                                            const QString& valueCell) {
    if (!rowSelected)
        return std::nullopt;
    return RegisterWrite{ParseHex(addressCell), ParseHex(valueCell)};
}

} // namespace kalv::download
