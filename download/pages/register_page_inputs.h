#pragma once
// What the register page's GUI thread hands its worker besides the edits
// (which go by name through the page worker's inputs): the write accepted in
// the write-value dialog, taken once by the worker. Locked, since the two
// threads use it at once.
#include "download/pages/register_monitor.h"

#include <QString>
#include <functional>
#include <mutex>

namespace kalv::download {

// Names of the page's three edits, as the worker reads them.
inline constexpr const char* kPeriodEdit = "editReadPeriod";
inline constexpr const char* kAddressEdit = "editReadAddress";
inline constexpr const char* kQuantityEdit = "editQuantity";
// The status line, as the session shows it.
inline constexpr const char* kStatusEdit = "editStatus";

// The edits' texts by their names.
MonitorEdits EditsFrom(const std::function<QString(const QString&)>& text);

class RegisterWriteSlot {
public:
    void requestWrite(RegisterWrite write);
    std::optional<RegisterWrite> takeWrite();
    // READ START: a write accepted while no polling ran is dropped.
    void clear();

private:
    std::mutex mutex_;
    // m_bWriteRequested: a write is held; its m_dwWriteAddress and
    // m_dwWriteValue are the address and value.
    std::optional<RegisterWrite> write_;
};

// The write of a double-clicked row: its "Address" and "Value(HEX)" cells
// read as unsigned hex numbers; nothing without a selected row.
std::optional<RegisterWrite> RowWriteTarget(bool rowSelected, const QString& addressCell,
                                            const QString& valueCell);

} // namespace kalv::download
