#pragma once
// The history record that the controller sends in an 'H' frame: its flags
// digit and record number, and its 52 characters laid out as the 36 columns
// of the history grid.
#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace kalv::monitor {

// The data of an 'H' frame from the controller: one record of the alarm history.
using HistoryRecord = QByteArray;

inline constexpr int kHistoryColumns = 36;
inline constexpr int kHistoryRecordChars = 52;
// Bit of the flags digit that marks the last record.
inline constexpr int kHistoryLastFlag = 8;

struct HistoryRecordHead {
    int flags = 0;
    int number = 0;
};

// The flags digit (position 1) and the record number (positions 2 to 4) as
// decimal numbers; nullopt when either is not a number.
std::optional<HistoryRecordHead> readHistoryHead(const HistoryRecord& data);

// Cells of one grid row in the order of the record, up to a field that could
// not be read (an alarm digit that is missing or not hex), which sets error.
struct HistoryRow {
    std::vector<std::pair<int, QString>> cells; // column, text
    std::optional<QString> error;
};

// Lays out a record whose head was read: column 0 is the record number
// without leading zeros, the measurements are the received characters, the
// alarm bits "F" (set) or "N".
HistoryRow decodeHistoryRow(const HistoryRecord& data, int number);

// The request for one record: "H" and the number as three digits.
QByteArray HistoryRequest(int index);

} // namespace kalv::monitor
