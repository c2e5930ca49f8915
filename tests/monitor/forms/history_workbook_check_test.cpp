// The check of a written workbook: a whole one passes; one cut short or
// changed anywhere does not.
#include "monitor/forms/history_export.h"
#include "monitor/forms/history_workbook_check.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kalv::monitor {
namespace {

QByteArray writtenWorkbook() {
    HistoryGrid grid;
    grid.writeHeaders();
    QTemporaryDir dir;
    const QString path = dir.filePath("KALV(1405).xlsx");
    EXPECT_FALSE(writeHistoryWorkbook(grid, 0, path));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WorkbookCheck, AWholeWorkbookPassesAndACutOrChangedOneDoesNot) {
    const QByteArray whole = writtenWorkbook();
    ASSERT_GT(whole.size(), 1000);
    EXPECT_EQ(workbookFault(whole), std::nullopt);
    const auto changedAt = [&](qsizetype at) {
        QByteArray changed = whole;
        changed[at] = char(changed[at] ^ 0x20);
        return changed;
    };
    // The zip directory's offset stands in the end record, 22 bytes from the end.
    const auto byteAt = [&](qsizetype at) { return qsizetype(quint8(whole[at])); };
    const qsizetype endRecord = whole.size() - 22;
    const qsizetype directory = byteAt(endRecord + 16) | byteAt(endRecord + 17) << 8 |
                                byteAt(endRecord + 18) << 16 | byteAt(endRecord + 19) << 24;
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", {}},
        {"its last byte cut", whole.left(whole.size() - 1)},
        {"cut at half", whole.left(whole.size() / 2)},
        {"a byte of the first part's data changed", changedAt(60)},
        {"a byte of its directory changed", changedAt(whole.size() - 40)},
        {"the checksum of its first part changed", changedAt(directory + 16)},
        {"a byte more at the end", whole + 'x'},
    };
    for (const auto& c : cases) {
        const auto fault = workbookFault(c.bytes);
        ASSERT_TRUE(fault) << c.what;
        EXPECT_TRUE(fault->contains("incomplete")) << c.what << ": " << fault->toStdString();
    }
}

} // namespace
} // namespace kalv::monitor
