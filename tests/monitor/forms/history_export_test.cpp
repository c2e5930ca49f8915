// The history workbook: file name and folder, the typed cells, and a
// workbook of 57 records read back by an independent reader.
#include "monitor/forms/history_export.h"
#include "monitor/forms/history_workbook_check.h"
#include "monitor/link/history_record.h"
#include "platform/file_replacement.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/under_locale.h"
#include "tests/support/without_root.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kalv::monitor {
namespace {

TEST(HistoryExport, FileNameIsHourAndMinute) {
    EXPECT_EQ(historyWorkbookName(QTime(14, 5, 59)), "KALV(1405).xlsx");
    EXPECT_EQ(historyWorkbookName(QTime(9, 7)), "KALV(0907).xlsx");
    EXPECT_EQ(historyWorkbookName(QTime(0, 0)), "KALV(0000).xlsx");
}

// A path below a regular file is a folder that nobody can write, root included.
QString folderBelowAFile(const QTemporaryDir& dir) {
    QFile blocker(dir.filePath("a file"));
    EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    return dir.filePath("a file/bin");
}

// A folder that everybody may enter and read, with the given rights of its own.
QString folderWithRights(const QTemporaryDir& dir, const QString& name,
                         QFileDevice::Permissions rights) {
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(QDir().mkpath(path));
    EXPECT_TRUE(QFile::setPermissions(path, rights));
    return path;
}

TEST(HistoryExport, FolderIsSettingThenWritableProgramFolderThenHome) {
    QTemporaryDir program, home, other;
    EXPECT_EQ(historyExportFolder(home.path(), program.path(), "/nowhere"), home.path());
    EXPECT_EQ(historyExportFolder("", program.path(), home.path()), program.path());
    EXPECT_EQ(historyExportFolder(" ", folderBelowAFile(other), home.path()), home.path());
    EXPECT_EQ(historyExportFolder("", other.filePath("no such folder"), home.path()), home.path());

    // A program folder that exists but cannot be written gives the home folder.
    QTemporaryDir folders;
    const auto everybody = QFileDevice::Permissions(0x7777); // rwx for owner, group and others
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString writable = folderWithRights(folders, "writable", everybody);
    const QString unwritable = folderWithRights(folders, "read only", readOnly);
    const QString homeFolder = folderWithRights(folders, "home", everybody);
    // Writable for its owner only: the test's user when it drops root's rights.
    const auto ownerWrites = readOnly | QFileDevice::WriteOwner; // 0755
    const QString ownersOnly = folderWithRights(folders, "owner writes", ownerWrites);
    const QString forChild = ::geteuid() == 0 ? homeFolder : ownersOnly;
    EXPECT_TRUE(test::holdsWithoutRootRights([&] {
        return historyExportFolder("", writable, homeFolder) == writable &&
               historyExportFolder("", unwritable, homeFolder) == homeFolder &&
               historyExportFolder("", ownersOnly, homeFolder) == forChild;
    }));
}

TEST(HistoryExport, CellsTypedByColumnOrKeptAsText) {
    using K = SheetCell::Kind;
    struct Case {
        int column;
        const char* text;
        K kind;
    } cases[] = {
        {0, "57", K::Number},       {0, "Ord", K::Text},
        {0, "", K::Empty},          {1, "2014/07/03", K::Date},
        {1, "2014/02/30", K::Text}, {1, "2014/07/", K::Text},
        {1, "DATE", K::Text},       {2, "14:25:30", K::Time},
        {2, "24:00:00", K::Text},   {2, "14:2:30", K::Text},
        {3, "54.0 V ", K::Text},    {4, "012 A ", K::Text},
        {11, "F", K::Text},         {19, "N   N   N   N", K::Text},
    };
    for (const Case& c : cases) {
        const SheetCell cell = sheetCell(c.column, QString::fromLatin1(c.text));
        EXPECT_EQ(cell.kind, c.kind) << c.column << " '" << c.text << "'";
        if (c.kind == K::Text) {
            EXPECT_EQ(cell.text, QString::fromLatin1(c.text));
        }
    }
    EXPECT_EQ(sheetCell(1, "2014/07/03").date, QDate(2014, 7, 3));
    EXPECT_DOUBLE_EQ(sheetCell(2, "12:00:00").number, 0.5);
    EXPECT_DOUBLE_EQ(sheetCell(0, "57").number, 57);
}

// Record n of a download: dates and times that differ per record.
QByteArray historyRecord(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "0%03d201407%02d%02d253054001%d-0050250128127129130%02X000000",
                  n, n % 28 + 1, n % 24, n % 10, n % 16);
    return QByteArray(text);
}

void fillGrid(HistoryGrid& grid, int records) {
    grid.writeHeaders();
    for (int n = 1; n <= records; ++n) {
        const QByteArray r = historyRecord(n);
        for (const auto& [column, text] : decodeHistoryRow(r, n).cells)
            grid.setCell(n, column, text);
    }
}

TEST(HistoryExport, ColumnWidthsFitTheShownTexts) {
    HistoryGrid grid;
    fillGrid(grid, 3);
    const auto widths = fittedColumnWidths(grid, 4);
    EXPECT_EQ(widths[0], 4.0);  // "Ord"
    EXPECT_EQ(widths[1], 11.0); // the date shown as yyyy/mm/dd
    EXPECT_EQ(widths[2], 9.0);  // hh:mm:ss
    EXPECT_EQ(widths[19], 14.0);
    HistoryGrid empty;
    EXPECT_FALSE(fittedColumnWidths(empty, 4)[0]);
}

// Python with openpyxl, the independent reader of the workbook.
QString workbookReader() {
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(python, {"-c", "import openpyxl"});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return {};
}

// Every cell of the first sheet: value type, value and number format.
constexpr const char* kReadScript = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=36):
    for c in row:
        if c.value is None and c.number_format == 'General':
            continue
        v = c.value
        cells[c.coordinate] = [type(v).__name__, v.isoformat() if hasattr(v, 'isoformat') else v,
                               c.number_format]
widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
print(json.dumps({'sheets': len(wb.worksheets), 'cells': cells, 'widths': widths,
                  'max_row': ws.max_row}))
)";

// The workbook as the reader sees it; nullopt (and why, on standard error)
// when the reader did not read it.
std::optional<QJsonObject> readBack(const QString& reader, const QString& path) {
    QProcess p;
    p.start(reader, {"-c", kReadScript, path});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the reader refused %s: %s\n", qPrintable(path),
                     p.readAllStandardError().constData());
        return std::nullopt;
    }
    const QJsonDocument book = QJsonDocument::fromJson(p.readAllStandardOutput());
    if (!book.isObject())
        return std::nullopt;
    return book.object();
}

TEST(HistoryExport, WorkbookOf57RecordsReadsBack) {
    const QString reader = workbookReader();
    if (reader.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl (python3-openpyxl) is not installed; "
                        "the workbook is not read back";
    HistoryGrid grid;
    fillGrid(grid, 57);
    QTemporaryDir dir;
    const QString path = dir.filePath("KALV(1405).xlsx");
    ASSERT_FALSE(writeHistoryWorkbook(grid, 57, path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"KALV(1405).xlsx"});

    const auto read = readBack(reader, path);
    ASSERT_TRUE(read) << "the workbook was not read back";
    const QJsonObject& book = *read;
    const QJsonObject cells = book["cells"].toObject();
    // A cell that is missing reads as empty parts (a const array is indexed safely).
    const auto at = [&](const QString& ref) -> const QJsonArray { return cells[ref].toArray(); };
    EXPECT_EQ(book["sheets"].toInt(), 1);
    EXPECT_EQ(at("A1")[1].toString(), "KALV-2730 Alarm Data");
    EXPECT_EQ(at("A2")[1].toString(), "Ord");
    EXPECT_EQ(at("T2")[1].toString(), "U1/U2/U3/U4");
    EXPECT_EQ(at("AJ2")[1].toString(), "B2LT");
    for (int n = 1; n <= 57; ++n) {
        const QString row = QString::number(n + 2);
        EXPECT_EQ(at("A" + row)[1].toDouble(), n);
        EXPECT_EQ(at("B" + row)[0].toString(), "datetime") << n;
        EXPECT_EQ(at("B" + row)[1].toString(),
                  QDate(2014, 7, n % 28 + 1).toString(Qt::ISODate) + "T00:00:00");
        EXPECT_EQ(at("C" + row)[0].toString(), "time") << n;
        EXPECT_EQ(at("C" + row)[1].toString(),
                  QStringLiteral("%1:25:30").arg(n % 24, 2, 10, QChar(u'0')));
        EXPECT_EQ(at("C" + row)[2].toString(), "hh:mm:ss");
        EXPECT_EQ(at("D" + row)[1].toString(), "54.0 V ");
        EXPECT_EQ(at("E" + row)[1].toString(), QStringLiteral("01%1 A ").arg(n % 10));
        EXPECT_EQ(at("F" + row)[1].toString(), "-005 A ");
        EXPECT_EQ(at("T" + row)[1].toString(), "N   N   N   N");
    }
    for (int r = 3; r <= 61; ++r)
        EXPECT_EQ(at(QStringLiteral("B%1").arg(r))[2].toString(), "yyyy/mm/dd") << r;
    EXPECT_FALSE(cells.contains("B62"));
    for (const char* ref : {"A60", "C60", "D60", "AJ60"})
        EXPECT_FALSE(cells.contains(QLatin1String(ref))) << ref;
    EXPECT_EQ(book["max_row"].toInt(), 61);
    const QJsonObject widths = book["widths"].toObject();
    // Widths as stored (the sheet adds its cell padding): the title does not widen column A.
    EXPECT_NEAR(widths["A"].toDouble(), 4.7, 0.1);
    EXPECT_NEAR(widths["B"].toDouble(), 11.7, 0.1);
}

TEST(HistoryExport, IndexPastTheGridExportsItsRowsOnly) {
    const QString reader = workbookReader();
    if (reader.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl (python3-openpyxl) is not installed";
    HistoryGrid grid;
    fillGrid(grid, 200);
    QTemporaryDir dir;
    const QString path = dir.filePath("KALV(0907).xlsx");
    ASSERT_FALSE(writeHistoryWorkbook(grid, 201, path));
    const auto read = readBack(reader, path);
    ASSERT_TRUE(read) << "the workbook was not read back";
    const QJsonObject cells = (*read)["cells"].toObject();
    EXPECT_EQ(cells["A202"].toArray().at(1).toDouble(), 200);
    EXPECT_EQ(cells["B205"].toArray().at(2).toString(), "yyyy/mm/dd");
    EXPECT_FALSE(cells.contains("B206"));
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

TEST(HistoryExport, ReplacesAnExistingFile) {
    HistoryGrid grid;
    fillGrid(grid, 2);
    QTemporaryDir dir;
    const QString path = dir.filePath("KALV(1405).xlsx");
    ASSERT_TRUE(writeText(path, "old"));
    ASSERT_FALSE(writeHistoryWorkbook(grid, 2, path));
    QFile now(path);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.read(2), "PK"); // a zip container
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// A new workbook gets the mode of a new file under the umask, a replaced one
// keeps its own: others may read it in a shared program folder.
TEST(HistoryExport, WorkbookModeFollowsTheUmaskOrTheReplacedFile) {
    HistoryGrid grid;
    fillGrid(grid, 2);
    QTemporaryDir dir;
    const mode_t before = ::umask(022);
    const QString fresh = dir.filePath("KALV(1405).xlsx");
    ASSERT_FALSE(writeHistoryWorkbook(grid, 2, fresh));
    EXPECT_EQ(modeOf(fresh), 0644u);
    ::umask(027);
    const QString group = dir.filePath("KALV(1406).xlsx");
    ASSERT_FALSE(writeHistoryWorkbook(grid, 2, group));
    EXPECT_EQ(modeOf(group), 0640u);
    ::umask(077);
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0664), 0);
    ASSERT_FALSE(writeHistoryWorkbook(grid, 2, fresh));
    EXPECT_EQ(modeOf(fresh), 0664u);
    ::umask(before);
}

TEST(HistoryExport, RefusedSaveNamesThePathAndLeavesNothing) {
    HistoryGrid grid;
    fillGrid(grid, 2);
    QTemporaryDir dir;
    const QString missing = dir.filePath("no such folder/KALV(1405).xlsx");
    const auto noFolder = writeHistoryWorkbook(grid, 2, missing);
    ASSERT_TRUE(noFolder);
    EXPECT_TRUE(noFolder->contains(missing)) << noFolder->toStdString();
    EXPECT_FALSE(noFolder->contains(historyExportUnknownFailureText()));
    // A folder in the way of the file refuses the save whatever the rights.
    const QString taken = dir.filePath("KALV(0907).xlsx");
    ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
    const auto inTheWay = writeHistoryWorkbook(grid, 2, taken);
    ASSERT_TRUE(inTheWay);
    EXPECT_TRUE(inTheWay->contains(taken)) << inTheWay->toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    // A folder that cannot be written, for root too.
    QTemporaryDir blocked;
    const QString path = folderBelowAFile(blocked) + "/KALV(1405).xlsx";
    const auto refused = writeHistoryWorkbook(grid, 2, path);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(path)) << refused->toStdString();
    EXPECT_EQ(QDir(blocked.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a file"});
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// A workbook name that is a symbolic link, say to a file of another user's:
// the link is replaced by the workbook and the file it named stays as it was.
TEST(HistoryExport, ASymbolicLinkOfTheNameIsReplacedNotFollowed) {
    HistoryGrid grid;
    fillGrid(grid, 2);
    QTemporaryDir dir;
    const QString other = dir.filePath("other.txt");
    ASSERT_TRUE(writeText(other, "another file\n"));
    // A program's mode on the file it names is not the workbook's.
    const QByteArray otherName = QFile::encodeName(other);
    ASSERT_EQ(::chmod(otherName.constData(), 04755), 0);
    const QString path = dir.filePath("KALV(1405).xlsx");
    ASSERT_TRUE(QFile::link(other, path));
    const mode_t oldMask = ::umask(022);
    const auto failure = writeHistoryWorkbook(grid, 2, path);
    ::umask(oldMask);
    ASSERT_FALSE(failure);
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(workbookFault(bytesOf(path)), std::nullopt);
    EXPECT_EQ(bytesOf(other).toStdString(), "another file\n");
    struct stat workbook {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &workbook), 0);
    EXPECT_EQ(workbook.st_mode & 07777, 0644u) << "the mode of a new file";
}

// The library fails its writes to the workbook file, but not those to its own
// temporary data: a sheet cut short there still makes a sound zip container.
TEST(HistoryExport, ACutShortWorkbookNeverReplacesAnEarlierOne) {
    HistoryGrid grid;
    fillGrid(grid, 200);
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.xlsx");
    ASSERT_FALSE(writeHistoryWorkbook(grid, 200, whole));
    const auto wholeSize = rlim_t(QFileInfo(whole).size());
    ASSERT_TRUE(QFile::remove(whole));
    const QString path = dir.filePath("KALV(1405).xlsx");
    ASSERT_FALSE(writeHistoryWorkbook(grid, 2, path));
    const QByteArray earlier = bytesOf(path);
    const struct {
        const char* what;
        rlim_t limit;
        QString reason;
    } cases[] = {
        {"the workbook file cut short", 2048, systemReason(EFBIG)},
        {"the sheet's temporary data cut short", wholeSize + 4096, "is cut short"},
    };
    for (const auto& c : cases) {
        const auto run = test::underFileSizeLimit(
            c.limit, [&] { return writeHistoryWorkbook(grid, 200, path); });
        ASSERT_TRUE(run.ended) << c.what;
        ASSERT_TRUE(run.failure) << c.what << ": the workbook was taken as saved";
        EXPECT_TRUE(run.failure->contains(path)) << run.failure->toStdString();
        EXPECT_TRUE(run.failure->contains(c.reason)) << run.failure->toStdString();
        EXPECT_TRUE(bytesOf(path) == earlier) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"KALV(1405).xlsx"})
            << c.what;
    }
}

// The workbook of a user whose locale writes numbers with a decimal comma
// (German; Turkish, which also has a dotless i) reads back as everywhere else.
TEST(HistoryExportInOtherLocales, WorkbookOf57RecordsReadsBack) {
    for (const char* locale : {"de_DE.UTF-8", "tr_TR.UTF-8"})
        test::expectToPassUnderLocale(locale,
                                      QStringLiteral("HistoryExport.WorkbookOf57RecordsReadsBack"));
}

} // namespace
} // namespace kalv::monitor
