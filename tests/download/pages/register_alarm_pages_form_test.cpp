/*
 * Checks the register and alarm pages as forms, with no link. It covers their starting texts and
 * control states, how the register page's worker reads the edits by name, how showRows and
 * showListChange reshape the lists, and how a double-click on a register row becomes a queued
 * write through an injected value dialog. The pages get row changes built by RegisterListRows and
 * AlarmListRows, the same shapes the sessions produce. The last test ties the control names the
 * sessions address to the forms.
 */
#include "download/pages/alarm_history_page.h"
#include "download/pages/alarm_session.h"
#include "download/pages/register_page.h"
#include "download/pages/register_page_inputs.h"
#include "download/pages/register_session.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kalv::download;

namespace {

// A missing control also records a failure naming it, then returns null.
template <typename T> T* Child(QWidget& page, const char* name) {
    T* w = page.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Collects one column's texts from top to bottom, with an empty string for each cell that has no
// item.
QStringList Column(QTableWidget* list, int column) {
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << (list->item(r, column) ? list->item(r, column)->text() : QString());
    return texts;
}

// The defaults are 100 ms, address 0x01 and quantity 1, and only READ START is enabled before
// polling.
TEST(CParameterDlg, StartsWithTheDefaultEditsAndOnlyReadStartEnabled) {
    CParameterDlg page;
    EXPECT_EQ(Child<QLineEdit>(page, "editReadPeriod")->text(), QStringLiteral("100"));
    EXPECT_EQ(Child<QLineEdit>(page, "editReadAddress")->text(), QStringLiteral("0x01"));
    EXPECT_EQ(Child<QLineEdit>(page, "editQuantity")->text(), QStringLiteral("1"));
    EXPECT_TRUE(Child<QPushButton>(page, "btnReadStart")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(page, "btnReadStop")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(page, "editStatus")->text().isEmpty());
    auto* list = Child<QTableWidget>(page, "listResult");
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Address"));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Value(HEX)"));
    EXPECT_EQ(list->horizontalHeaderItem(2)->text(), QStringLiteral("Value(DEC)"));
}

TEST(CParameterDlg, TheWorkerSeesTheEditsAsTheyStand) {
    CParameterDlg page;
    Child<QLineEdit>(page, "editReadPeriod")->setText(QStringLiteral("250"));
    Child<QLineEdit>(page, "editReadAddress")->setText(QStringLiteral("10"));
    // The worker reads each edit by name at call time. The untouched quantity keeps its default
    // "1".
    const MonitorEdits edits =
        EditsFrom([&page](const QString& name) { return page.worker().input(name); });
    EXPECT_EQ(edits.period, QStringLiteral("250"));
    EXPECT_EQ(edits.address, QStringLiteral("10"));
    EXPECT_EQ(edits.quantity, QStringLiteral("1"));
}

TEST(CParameterDlg, EachReplyShowsExactlyItsRows) {
    CParameterDlg page;
    auto* list = Child<QTableWidget>(page, "listResult");
    const std::uint16_t three[] = {1, 2, 0xFFFF};
    // Each showRows replaces the whole list: three rows, then one, then none. Hex cells show four
    // digits, so 0x1F appears as 0x001F.
    page.showRows(RegisterListRows(RegisterRows(0x10, three)));
    EXPECT_EQ(Column(list, 0), (QStringList{"0x0010", "0x0011", "0x0012"}));
    EXPECT_EQ(Column(list, 2), (QStringList{"1", "2", "65535"}));
    const std::uint16_t one[] = {0x1F};
    page.showRows(RegisterListRows(RegisterRows(0x20, one)));
    EXPECT_EQ(Column(list, 1), (QStringList{"0x001F"}));
    page.showRows(RegisterListRows({}));
    EXPECT_EQ(list->rowCount(), 0);
}

TEST(CParameterDlg, ADoubleClickWritesTheChosenRowsRegisterAndNothingWithoutARow) {
    CParameterDlg page;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> opened;
    page.setWriteValueDialog([&](std::uint32_t address, std::uint32_t value) {
        opened = {address, value};
        return std::optional<std::uint32_t>(0x12345);
    });
    const std::uint16_t values[] = {0x0A, 0x0B};
    page.showRows(RegisterListRows(RegisterRows(0x30, values)));
    // With no current cell, the double-click neither opens the dialog nor queues a write.
    page.OnNMDblclkResultList();
    EXPECT_FALSE(opened.has_value()); // no row chosen yet
    EXPECT_FALSE(page.writes().takeWrite().has_value());
    Child<QTableWidget>(page, "listResult")->setCurrentCell(1, 0);
    page.OnNMDblclkResultList();
    ASSERT_TRUE(opened.has_value());
    // Row 1 of rows starting at 0x30 is address 0x31, and the dialog receives its current value
    // 0x0B.
    EXPECT_EQ(opened->first, 0x31u);
    EXPECT_EQ(opened->second, 0x0Bu);
    const auto write = page.writes().takeWrite();
    ASSERT_TRUE(write.has_value());
    EXPECT_EQ(write->address, 0x31u);
    // The queued write keeps the full 0x12345. The cut to 16 bits happens only when the write
    // frame is built.
    EXPECT_EQ(write->value, 0x12345u);
}

TEST(CParameterDlg, ACancelledWriteValueDialogRequestsNothing) {
    CParameterDlg page;
    // A dialog answering nullopt counts as cancelled.
    page.setWriteValueDialog([](std::uint32_t, std::uint32_t) { return std::nullopt; });
    const std::uint16_t values[] = {1};
    page.showRows(RegisterListRows(RegisterRows(0, values)));
    Child<QTableWidget>(page, "listResult")->setCurrentCell(0, 0);
    page.OnNMDblclkResultList();
    EXPECT_FALSE(page.writes().takeWrite().has_value());
}

// A change that only sets the row count and fills no row.
SessionRows Resized(std::size_t rows) {
    return AlarmListRows({rows, std::nullopt});
}

TEST(CAlarmDlg, StartsWithItsButtonsColumnsAndAnEmptyCount) {
    CAlarmDlg page;
    EXPECT_EQ(Child<QPushButton>(page, "btnReadHistory")->text(),
              QStringLiteral("경보이력 읽어오기"));
    EXPECT_EQ(Child<QPushButton>(page, "btnClearHistory")->text(),
              QStringLiteral("경보이력 초기화"));
    EXPECT_EQ(Child<QLabel>(page, "lblCount")->text(),
              QStringLiteral("Alarm History Count : 0 / 0"));
    EXPECT_TRUE(Child<QLabel>(page, "lblScanning")->text().isEmpty());
    auto* list = Child<QTableWidget>(page, "listHistory");
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Index"));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Date"));
    EXPECT_EQ(list->horizontalHeaderItem(2)->text(), QStringLiteral("Alarm"));
}

TEST(CAlarmDlg, AScanGrowsTheListAtTheEndAndShrinksItFromTheTop) {
    CAlarmDlg page;
    auto* list = Child<QTableWidget>(page, "listHistory");
    page.showListChange(Resized(5));
    for (int r = 0; r < 5; ++r) {
        page.showListChange(
            AlarmListRows({std::nullopt, AlarmRow{r, QString::number(r), QStringLiteral("d"),
                                                  QStringLiteral("a")}}));
    }
    // Rows indexed 0 to 4 are shrunk to 2 from the top, then grown to 4 by appending empty rows at
    // the end, unlike the register list, which grows at the top.
    page.showListChange(Resized(2)); // the first three rows go
    EXPECT_EQ(Column(list, 0), (QStringList{"3", "4"}));
    page.showListChange(Resized(4)); // empty rows after the last
    EXPECT_EQ(Column(list, 0), (QStringList{"3", "4", "", ""}));
}

TEST(RegisterAlarmPages, TheControlNamesTheSessionsUseAreOnTheForms) {
    CParameterDlg registers;
    // The sessions name fields by these constants, so a renamed control on either form fails here.
    for (const char* name : {kPeriodEdit, kAddressEdit, kQuantityEdit, kStatusEdit})
        EXPECT_NE(registers.findChild<QLineEdit*>(QString::fromLatin1(name)), nullptr) << name;
    CAlarmDlg alarms;
    for (const char* name : {kCountStatic, kScanningStatic})
        EXPECT_NE(alarms.findChild<QLabel*>(QString::fromLatin1(name)), nullptr) << name;
}

} // namespace
