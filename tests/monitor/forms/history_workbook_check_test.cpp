// The check of a written workbook: a whole one passes; one cut short or
// changed anywhere does not.
#include "monitor/forms/history_export.h"
#include "monitor/forms/history_workbook_check.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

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

QByteArray littleEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
    return out;
}

// A zip container, sound in itself, of one part stored as it is.
QByteArray zipOf(const QByteArray& name, const QByteArray& content) {
    const auto le16 = [](quint32 v) { return littleEndian(v, 2); };
    const auto le32 = [](quint32 v) { return littleEndian(v, 4); };
    const quint32 crc = quint32(
        crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    const quint32 size = quint32(content.size());
    // Version, flags, method (stored), time, date, checksum, packed and full size.
    const QByteArray fields = le16(20) + le16(0) + le16(0) + le16(0) + le16(0) + le32(crc) +
                              le32(size) + le32(size) + le16(quint32(name.size()));
    const QByteArray local = le32(0x04034b50) + fields + le16(0) + name + content;
    const QByteArray directory = le32(0x02014b50) + le16(20) + fields + le16(0) + le16(0) +
                                 le16(0) + le16(0) + le32(0) + le32(0) + name;
    return local + directory + le32(0x06054b50) + le16(0) + le16(0) + le16(1) + le16(1) +
           le32(quint32(directory.size())) + le32(quint32(local.size())) + le16(0);
}

// A sheet cut right after one of its rows ends in a closing tag, but not the root's.
TEST(WorkbookCheck, APartMustEndWithItsRootsClosingTag) {
    const QByteArray firstRow = "<?xml version=\"1.0\"?>\n<worksheet><sheetData>"
                                "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    const QByteArray sheet =
        firstRow + "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData></worksheet>";
    const QByteArray name = "xl/worksheets/sheet1.xml";
    EXPECT_EQ(workbookFault(zipOf(name, sheet)), std::nullopt);
    EXPECT_EQ(workbookFault(zipOf(name, sheet + "\r\n")), std::nullopt);
    for (const QByteArray& cut :
         {firstRow, sheet.left(sheet.indexOf("</worksheet>")), sheet.left(sheet.size() - 1)}) {
        const auto fault = workbookFault(zipOf(name, cut));
        ASSERT_TRUE(fault) << cut.right(20).constData();
        EXPECT_TRUE(fault->contains("sheet1.xml is cut short")) << fault->toStdString();
    }
}

// A number written with the locale's decimal comma makes a sheet that no
// reader opens; text and shared-string cells hold what they like.
TEST(WorkbookCheck, ANumberCellMustHoldANumber) {
    const QByteArray name = "xl/worksheets/sheet1.xml";
    const auto sheetWith = [](const QByteArray& cells) {
        return "<?xml version=\"1.0\"?>\n<worksheet><sheetData><row r=\"3\">" + cells +
               "</row></sheetData></worksheet>";
    };
    for (const QByteArray& sound :
         {QByteArray("<c r=\"A3\"><v>57</v></c><c r=\"C3\" s=\"2\"><v>0.0424421296</v></c>"),
          QByteArray("<c r=\"A3\" t=\"n\"><v>-1.5E-3</v></c><c r=\"B3\" s=\"1\"/>"),
          QByteArray("<c r=\"D3\" t=\"s\"><v>4</v></c><c r=\"E3\" t=\"str\"><v>0,5</v></c>"),
          QByteArray("<c r=\"F3\" t=\"inlineStr\"><is><t>1,5</t></is></c>")})
        EXPECT_EQ(workbookFault(zipOf(name, sheetWith(sound))), std::nullopt) << sound.constData();
    const struct {
        QByteArray cells;
        const char* named; // the cell and its value in the message
    } spoiled[] = {
        {"<c r=\"C3\" s=\"2\"><v>0,04244212962962963</v></c>", "C3 holds \"0,04244212962962963\""},
        {"<c r=\"A3\"><v>57</v></c><c r=\"B3\" s=\"1\"/><c r=\"C3\" t=\"n\"><v>1.</v></c>"
         "<c r=\"D3\"><v>5,0</v></c>",
         "D3 holds \"5,0\""},
        {"<c r=\"A3\"><v></v></c>", "A3 holds \"\""},
    };
    for (const auto& c : spoiled) {
        const auto fault = workbookFault(zipOf(name, sheetWith(c.cells)));
        ASSERT_TRUE(fault) << c.cells.constData();
        EXPECT_TRUE(fault->contains(QLatin1String(c.named))) << fault->toStdString();
    }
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
