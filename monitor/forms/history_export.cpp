/*
 * Exports the history grid to an .xlsx workbook through libxlsxwriter and builds the paths and
 * messages around it. writeHistoryWorkbook opens a file replacement and has writeWorkbookAs write
 * into its temporary name. It commits over the path only when the writing succeeded. Each failure
 * comes back as a message; nullopt means the workbook was saved. fillSheet turns each grid cell
 * into a SheetCell, writes it one row below the title, then sets fitted widths and the title.
 */
#include "monitor/forms/history_export.h"

#include "monitor/forms/history_workbook_check.h"
#include "monitor/link/history_record.h"
#include "monitor/link/serfunc.h"
#include "platform/file_replacement.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <xlsxwriter.h>

namespace kalv::monitor {

namespace {

constexpr int kOrdColumn = 0;
constexpr int kDateColumn = 1;
constexpr int kTimeColumn = 2;
// Sheet row 0 holds the title, so grid row r lands at sheet index r + 1.
constexpr int kFirstSheetRow = 1; // grid row 0 goes into sheet row 2 (index 1)
constexpr const char* kTitle = "KALV-2730 Alarm Data";
constexpr const char* kDateFormat = "yyyy/mm/dd";
constexpr const char* kTimeFormat = "hh:mm:ss";

std::optional<QDate> readDate(const QString& text) {
    // Exactly four, two and two digits with slashes; QDate then rejects impossible days such as
    // 2023/02/30.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2})$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Sheet dates begin in 1900.
    if (!d.isValid() || d.year() < 1900)
        return std::nullopt;
    return d;
}

std::optional<double> readTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt(), mi = m.captured(2).toInt(), s = m.captured(3).toInt();
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    // A fraction of a day, the form in which the sheet keeps times: 12:00:00 gives 43200/86400 =
    // 0.5.
    return (h * 3600 + mi * 60 + s) / 86400.0;
}

std::optional<double> readWholeNumber(const QString& text) {
    // At most nine digits keeps the value exact in a double; "0012" becomes 12, while "1.5" or
    // "+3" stay text.
    static const QRegularExpression pattern(QStringLiteral("^-?\\d{1,9}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

// Characters that the sheet shows for a cell.
int shownLength(const SheetCell& cell) {
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        return 0;
    case SheetCell::Kind::Text:
        return int(cell.text.size());
    case SheetCell::Kind::Number:
        // A number counts as printed with no decimals: 12345 counts 5 and -7 counts 2.
        return int(QString::number(cell.number, 'f', 0).size());
    case SheetCell::Kind::Date:
        // Dates and times count by their format string, 10 and 8 characters, not by the grid text.
        return int(std::char_traits<char>::length(kDateFormat));
    case SheetCell::Kind::Time:
        return int(std::char_traits<char>::length(kTimeFormat));
    }
    return 0;
}

int lastExportedRow(const HistoryGrid& grid, int HistoryIndex) {
    // The export runs through grid row HistoryIndex + 1, clamped to the grid: HistoryIndex 4 in a
    // 20-row grid gives 5, and an index past the end gives the last row.
    return std::clamp(HistoryIndex + 1, 0, grid.rowCount() - 1);
}

struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const { workbook_close(wb); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookCloser>;

QString failedAt(const QString& path, const QString& cause) {
    return QStringLiteral("The history workbook could not be saved as %1: %2")
        .arg(QDir::toNativeSeparators(path), cause);
}

lxw_error writeCell(lxw_worksheet* ws, int row, int column, const SheetCell& cell,
                    lxw_format* dateFormat, lxw_format* timeFormat, lxw_format* columnFormat) {
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        // An empty cell is written as a blank only when it needs a format; otherwise the sheet
        // cell stays empty.
        return columnFormat ? worksheet_write_blank(ws, row, column, columnFormat) : LXW_NO_ERROR;
    case SheetCell::Kind::Text:
        return worksheet_write_string(ws, row, column, cell.text.toUtf8().constData(),
                                      columnFormat);
    case SheetCell::Kind::Number:
        return worksheet_write_number(ws, row, column, cell.number, columnFormat);
    case SheetCell::Kind::Date: {
        lxw_datetime dt{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0};
        return worksheet_write_datetime(ws, row, column, &dt, dateFormat);
    }
    case SheetCell::Kind::Time:
        // readTime already made the value a day fraction, so it goes in as a number shown through
        // the time format.
        return worksheet_write_number(ws, row, column, cell.number, timeFormat);
    }
    return LXW_NO_ERROR;
}

// Fills the sheet; returns the first error of the library.
lxw_error fillSheet(lxw_workbook* wb, lxw_worksheet* ws, const HistoryGrid& grid,
                    int HistoryIndex) {
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, kDateFormat);
    lxw_format* timeFormat = workbook_add_format(wb);
    format_set_num_format(timeFormat, kTimeFormat);
    const int lastRow = lastExportedRow(grid, HistoryIndex);
    // Grid rows whose DATE cell carries the date format (sheet rows 3 to HistoryIndex + 4).
    const auto dated = [&](int r) { return r >= 1 && r <= HistoryIndex + 2; };
    // Only the first failing call's error is kept; later writes still run.
    lxw_error error = LXW_NO_ERROR;
    const auto keep = [&](lxw_error e) {
        if (error == LXW_NO_ERROR)
            error = e;
    };
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c < kHistoryColumns; ++c) {
            // Only the DATE column of dated rows gets a column format; a DATE cell that parsed as
            // a date carries the date format through writeCell anyway.
            lxw_format* columnFormat = c == kDateColumn && dated(r) ? dateFormat : nullptr;
            keep(writeCell(ws, kFirstSheetRow + r, c, sheetCell(c, grid.cell(r, c)), dateFormat,
                           timeFormat, columnFormat));
        }
    }
    // Dated rows past lastRow still get a formatted blank DATE cell: with HistoryIndex 4 and a
    // 20-row grid, lastRow is 5, so grid row 6 gets one at sheet index 7.
    for (int r = lastRow + 1; dated(r); ++r)
        keep(worksheet_write_blank(ws, kFirstSheetRow + r, kDateColumn, dateFormat));
    const auto widths = fittedColumnWidths(grid, lastRow);
    for (int c = 0; c < kHistoryColumns; ++c) {
        if (widths[c])
            keep(worksheet_set_column(ws, c, c, *widths[c], nullptr));
    }
    // The title goes in after the fit, so it does not widen column A.
    keep(worksheet_write_string(ws, 0, 0, kTitle, nullptr));
    return error;
}

// The library's reason, with the system's where the library met a failed
// file operation (a full disk, a file size limit).
QString libraryFailure(lxw_error e, int systemError) {
    const QString reason = QString::fromLatin1(lxw_strerror(e));
    const bool fileOperation = e == LXW_ERROR_CREATING_XLSX_FILE ||
                               e == LXW_ERROR_CREATING_TMPFILE || e == LXW_ERROR_ZIP_FILE_OPERATION;
    // The system reason is added only for the three file-operation errors, and only when errno was
    // set.
    if (!fileOperation || systemError == 0)
        return reason;
    return QStringLiteral("%1 (%2)").arg(reason, systemReason(systemError));
}

// Writes the workbook of path into the file of the given name; the
// failure's message.
std::optional<QString> writeWorkbookAs(const QByteArray& name, const QString& path,
                                       const HistoryGrid& grid, int HistoryIndex) {
    // The workbook is written under the temporary name that the caller gives; path appears only in
    // messages.
    Workbook wb(workbook_new(name.constData()));
    if (!wb)
        return historyExportUnknownFailureText();
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), nullptr);
    if (!ws)
        return historyExportUnknownFailureText();
    if (lxw_error e = fillSheet(wb.get(), ws, grid, HistoryIndex))
        return failedAt(path, QString::fromLatin1(lxw_strerror(e)));
    // errno is cleared just before the close, which writes the file, so any value found afterwards
    // comes from that close.
    errno = 0;
    // release hands the workbook to workbook_close, so WorkbookCloser does not close it a second
    // time.
    if (lxw_error e = workbook_close(wb.release()))
        return failedAt(path, libraryFailure(e, errno));
    return std::nullopt;
}

} // namespace

QString historyWorkbookName(const QTime& exportTime) {
    return QStringLiteral("KALV(") + IntToZeroStr(exportTime.hour(), 2) +
           IntToZeroStr(exportTime.minute(), 2) + QStringLiteral(").xlsx");
}

QString historyExportFolder(const QString& setting, const QString& programFolder,
                            const QString& home) {
    // A setting of only spaces counts as none; a relative setting is made absolute against the
    // current directory.
    if (!setting.trimmed().isEmpty())
        return QDir(setting).absolutePath();
    const QFileInfo program(programFolder);
    // With no setting, the program folder is used when it is a writable directory; otherwise the
    // home folder is used.
    if (program.isDir() && program.isWritable())
        return programFolder;
    return home;
}

QString historyWorkbookPath(const QString& folder, const QTime& exportTime) {
    return QDir(folder).filePath(historyWorkbookName(exportTime));
}

QString historyReplaceQuestion(const QString& path) {
    return QStringLiteral("%1 already exists.\nReplace it?").arg(QDir::toNativeSeparators(path));
}

QString historySavedText(const QString& path) {
    return QStringLiteral("The alarm history was saved as %1.").arg(QDir::toNativeSeparators(path));
}

SheetCell sheetCell(int column, const QString& text) {
    SheetCell cell;
    if (text.isEmpty())
        return cell;
    if (column == kOrdColumn) {
        if (auto n = readWholeNumber(text)) {
            cell.kind = SheetCell::Kind::Number;
            cell.number = *n;
            return cell;
        }
    } else if (column == kDateColumn) {
        if (auto d = readDate(text)) {
            cell.kind = SheetCell::Kind::Date;
            cell.date = *d;
            return cell;
        }
    } else if (column == kTimeColumn) {
        if (auto t = readTime(text)) {
            cell.kind = SheetCell::Kind::Time;
            cell.number = *t;
            return cell;
        }
    }
    // Any text that did not parse for its column, and all text in the other columns, is written as
    // text.
    cell.kind = SheetCell::Kind::Text;
    cell.text = text;
    return cell;
}

std::vector<std::optional<double>> fittedColumnWidths(const HistoryGrid& grid, int lastRow) {
    std::vector<std::optional<double>> widths(kHistoryColumns);
    for (int c = 0; c < kHistoryColumns; ++c) {
        int longest = 0;
        for (int r = 0; r <= lastRow; ++r)
            longest = std::max(longest, shownLength(sheetCell(c, grid.cell(r, c))));
        // One character of margin, as a fitted column leaves beside its text.
        if (longest > 0)
            widths[c] = std::min(longest + 1.0, 255.0);
    }
    return widths;
}

std::optional<QString> writeHistoryWorkbook(const HistoryGrid& grid, int HistoryIndex,
                                            const QString& path) {
    FileReplacement part(path, FileReplacement::Ownership::OfItsWriter);
    if (const auto failure = part.open())
        return failedAt(path, *failure);
    // A writing failure comes back as it is, already naming the path, and nothing is committed.
    if (auto failure = writeWorkbookAs(part.temporaryName(), path, grid, HistoryIndex))
        return failure;
    if (const auto failure = part.commit(std::nullopt, workbookFault))
        return failedAt(path, *failure);
    return std::nullopt;
}

QString historyExportUnknownFailureText() {
    // Returned when the library cannot create the workbook or its sheet, the two cases that give
    // no library error to report.
    return QString::fromUtf8("Excel이 설치되어 있지 않습니다.");
}

} // namespace kalv::monitor
