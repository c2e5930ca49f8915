#pragma once
// The history workbook: the grid's rows written into the first sheet of an
// Office Open XML workbook, with the title in A1, the headers in row 2 and
// record n in row n + 2.
#include "monitor/forms/history_grid.h"

#include <QString>
#include <QTime>
#include <optional>

namespace kalv::monitor {

// "KALV(" + hour and minute as two digits each + ").xlsx".
QString historyWorkbookName(const QTime& exportTime);

// The folder of the workbook: the setting when given, else the program's
// folder when it is writable, else the user's home.
QString historyExportFolder(const QString& setting, const QString& programFolder,
                            const QString& home);

// The workbook's full path in folder for an export at exportTime.
QString historyWorkbookPath(const QString& folder, const QTime& exportTime);
// The question before a workbook of the same name is replaced, and the
// message after a workbook was saved.
QString historyReplaceQuestion(const QString& path);
QString historySavedText(const QString& path);

// A grid text as the sheet holds it: Ord a number, DATE a date, TIME a time
// of day; every other cell, and a text that does not read as its column's
// kind, the exact text.
struct SheetCell {
    enum class Kind { Empty, Text, Number, Date, Time };
    Kind kind = Kind::Empty;
    QString text;      // Text
    double number = 0; // Number, or the fraction of a day for Time
    QDate date;        // Date
};
SheetCell sheetCell(int column, const QString& text);

// Width of each of the 36 sheet columns fitted to the exported cells' texts as
// the sheet shows them (nullopt: nothing to fit, the default width stays).
std::vector<std::optional<double>> fittedColumnWidths(const HistoryGrid& grid, int lastRow);

// Writes the grid rows 0 to HistoryIndex + 1 (clamped to the grid) and the
// date format on B3 to B(HistoryIndex + 4) into a workbook at path. The file
// is written beside its name and moved into place only when complete, so
// nothing partial is left; an existing file of that name is replaced.
// Returns the failure's message, which names the path, or nullopt.
std::optional<QString> writeHistoryWorkbook(const HistoryGrid& grid, int HistoryIndex,
                                            const QString& path);

// The message of a failure without a known cause.
QString historyExportUnknownFailureText();

} // namespace kalv::monitor
