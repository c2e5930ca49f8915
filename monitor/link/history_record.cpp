/*
 * Turns one 'H' record into grid cells by fixed positions: date, time, then eight measurements
 * from a position table, then eight alarm hex digits whose bits become "F" or "N" cells through a
 * column table. Measurement and date texts are copied as received, so a short record gives short
 * or empty cells. Only the head and the alarm digits are converted, and the first unreadable alarm
 * digit ends the row with an error.
 */
#include "monitor/link/history_record.h"

#include "monitor/link/field_convert.h"
#include "monitor/link/integer_text.h"
#include "monitor/link/text_format.h"

#include <array>

namespace kalv::monitor {

namespace {

// Field of the record by its 1-based position; short or empty past the end.
QString field(const QByteArray& data, int pos, int width) {
    // mid() clips at the end of the data, so a short record gives a short or empty cell instead of
    // failing.
    return QString::fromLatin1(data.mid(pos - 1, width));
}

// A value in tenths: the leading characters, a point and the last one.
QString tenths(const QByteArray& data, int pos, int intWidth, const char* unit) {
    // Example: pos 19, intWidth 2 and the characters "545" give "54.5 V ".
    return field(data, pos, intWidth) + u'.' + field(data, pos + intWidth, 1) + QLatin1String(unit);
}

struct Measurement {
    int column;
    int pos;
    int intWidth; // characters before the point; 0 for a whole value
    // Characters of a whole value; a tenths value reads intWidth + 1 characters instead.
    int width;
    const char* unit;
};

// Column, 1-based position, digits before the point, width and unit. The positions run on without
// gaps (19+3=22 … 42+3=45), so the alarm digits start at 45.
constexpr std::array<Measurement, 8> kMeasurements{{
    {3, 19, 2, 3, " V "},
    {4, 22, 0, 3, " A "},
    {5, 25, 0, 4, " A "},
    {6, 29, 3, 4, " C "},
    {7, 33, 2, 3, " V "},
    {8, 36, 2, 3, " V "},
    {9, 39, 2, 3, " V "},
    {10, 42, 2, 3, " V "},
}};

// Grid column of each bit (value 1, 2, 4, 8) of the alarm digits 1 to 8;
// -1 for bits not shown. Digit 3 (the units) goes into one cell.
constexpr int kUnitDigit = 2;
// Rows 3 and 4 hold no columns: digit 3 goes into the single cell of column 19, and digit 4 fills
// no cell. Bit value 2 of digit 5 fills column 35.
constexpr std::array<std::array<int, 4>, 8> kAlarmColumns{{
    {11, 12, 13, 14},
    {15, 16, 17, 18},
    {-1, -1, -1, -1},
    {-1, -1, -1, -1},
    {20, 35, 21, 22},
    {23, 24, 25, 26},
    {27, 28, 29, 30},
    {31, 32, 33, 34},
}};
constexpr int kFirstAlarmPos = 45;

// Example: digit 0xA (binary 1010) gives N for bits 0 and 2 and F for bits 1 and 3.
QString bitText(int digit, int bit) {
    return (digit >> bit & 1) ? QStringLiteral("F") : QStringLiteral("N");
}

// All four bits in one cell, low bit first, three spaces apart: digit 5 gives "F   N   F   N".
QString unitCell(int digit) {
    QString text;
    for (int bit = 0; bit < 4; ++bit) {
        if (bit > 0)
            text += QStringLiteral("   ");
        text += bitText(digit, bit);
    }
    return text;
}

} // namespace

std::optional<HistoryRecordHead> readHistoryHead(const HistoryRecord& data) {
    // Both head fields go through decimalField, so a sign is accepted and a blank is not.
    const auto flags = decimalField(data.mid(0, 1));
    const auto number = decimalField(data.mid(1, 3));
    if (!flags || !number)
        return std::nullopt;
    return HistoryRecordHead{*flags, *number};
}

HistoryRow decodeHistoryRow(const HistoryRecord& record, int number) {
    // Characters past the 52nd are ignored.
    const QByteArray data = record.left(kHistoryRecordChars);
    HistoryRow row;
    // Column 0 shows the number as an int, so "007" is shown as "7".
    row.cells.emplace_back(0, QString::number(number));
    row.cells.emplace_back(1, field(data, 5, 4) + u'/' + field(data, 9, 2) + u'/' +
                                  field(data, 11, 2));
    row.cells.emplace_back(2, field(data, 13, 2) + u':' + field(data, 15, 2) + u':' +
                                  field(data, 17, 2));
    for (const Measurement& m : kMeasurements) {
        row.cells.emplace_back(m.column, m.intWidth > 0
                                             ? tenths(data, m.pos, m.intWidth, m.unit)
                                             : field(data, m.pos, m.width) + QLatin1String(m.unit));
    }
    for (int d = 0; d < int(kAlarmColumns.size()); ++d) {
        // 1-based position 45 + d. Past the end mid() gives an empty field, which hexField
        // rejects, so a record shorter than 52 characters ends with an error at its first missing
        // digit.
        const QByteArray text = data.mid(kFirstAlarmPos - 1 + d, 1);
        const auto converted = hexField(text);
        if (!converted) {
            row.error = QStringLiteral("history record: alarm digit %1: %2")
                            .arg(d + 1)
                            .arg(notAnIntegerMessage(QString::fromLatin1(text)));
            return row;
        }
        const int digit = *converted;
        // The continue skips the per-bit loop for this digit.
        if (d == kUnitDigit) {
            row.cells.emplace_back(19, unitCell(digit));
            continue;
        }
        for (int bit = 0; bit < 4; ++bit) {
            if (kAlarmColumns[d][bit] >= 0)
                row.cells.emplace_back(kAlarmColumns[d][bit], bitText(digit, bit));
        }
    }
    return row;
}

QByteArray HistoryRequest(int index) {
    // Example: index 7 gives "H007".
    return QByteArrayLiteral("H") + ZeroPad(index, 3).toLatin1();
}

} // namespace kalv::monitor
