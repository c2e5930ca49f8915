#pragma once
// What the register page's GUI thread hands its worker: the texts of the
// three edits as they stand (updated on every change, read at every read)
// and the write accepted in the write-value dialog (taken once by the
// worker). Locked, since the two threads use it at once.
#include "download/pages/register_monitor.h"

#include <mutex>

namespace kalv::download {

class RegisterPageInputsShared {
public:
    void setEdits(MonitorEdits edits);
    MonitorEdits edits() const;

    // The double-click's write: the address and value first, the request last.
    void requestWrite(RegisterWrite write);
    std::optional<RegisterWrite> takeWrite();
    // READ START: a write accepted while no polling ran is dropped.
    void clearWrite();

    // The protocol's view of these (valid while this object lives).
    RegisterPageInputs inputs();

private:
    mutable std::mutex mutex_;
    MonitorEdits edits_;
    std::optional<RegisterWrite> write_;
};

// The write of a double-clicked row: its "Address" and "Value(HEX)" cells
// read as unsigned hex numbers; nothing without a selected row.
std::optional<RegisterWrite> RowWriteTarget(bool rowSelected, const QString& addressCell,
                                            const QString& valueCell);

} // namespace kalv::download
