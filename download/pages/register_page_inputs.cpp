#include "download/pages/register_page_inputs.h"

#include "download/link/number_parse.h"

namespace kalv::download {

void RegisterPageInputsShared::setEdits(MonitorEdits edits) {
    std::lock_guard lock(mutex_);
    edits_ = std::move(edits);
}

MonitorEdits RegisterPageInputsShared::edits() const {
    std::lock_guard lock(mutex_);
    return edits_;
}

void RegisterPageInputsShared::requestWrite(RegisterWrite write) {
    std::lock_guard lock(mutex_);
    write_ = write;
}

std::optional<RegisterWrite> RegisterPageInputsShared::takeWrite() {
    std::lock_guard lock(mutex_);
    return std::exchange(write_, std::nullopt);
}

void RegisterPageInputsShared::clearWrite() {
    std::lock_guard lock(mutex_);
    write_.reset();
}

RegisterPageInputs RegisterPageInputsShared::inputs() {
    return {[this] { return edits(); }, [this] { return takeWrite(); }};
}

std::optional<RegisterWrite> RowWriteTarget(bool rowSelected, const QString& addressCell,
                                            const QString& valueCell) {
    if (!rowSelected)
        return std::nullopt;
    return RegisterWrite{ParseHex(addressCell), ParseHex(valueCell)};
}

} // namespace kalv::download
