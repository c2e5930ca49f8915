/*
 * Drives the write-value dialog as a user would: each test opens it modally, acts on its controls
 * once it is shown, then checks the dialog result and GetValue. Return and OK take the typed text
 * as hex, while Escape and Cancel keep the value set before opening.
 */
#include "download/pages/write_value_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kalv::download;

namespace {

// Controls are looked up by object name, so the tests depend on the names editAddress, editValue,
// btnOk and btnCancel.
QLineEdit* Edit(CSetParaDlg& dlg, const char* name) {
    return dlg.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* Button(CSetParaDlg& dlg, const char* name) {
    return dlg.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Runs the dialog modally and does `act` once it shows.
int RunWith(CSetParaDlg& dlg, std::function<void()> act) {
    // The zero-delay shot is delivered once DoModal's event loop runs, so `act` sees the shown
    // dialog; the visibility check skips `act` if the dialog is not visible by then.
    QTimer::singleShot(0, &dlg, [&dlg, act] {
        if (dlg.isVisible())
            act();
    });
    return dlg.DoModal();
}

TEST(SetParaDlg, OpensWithAddressAndValueInHexAndTakesTheTypedValueOnEnter) {
    CSetParaDlg dlg;
    dlg.SetAddress(0x1F);
    dlg.SetValue(0);
    const int result = RunWith(dlg, [&dlg] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("데이터 쓰기"));
        EXPECT_EQ(Edit(dlg, "editAddress")->text(), QStringLiteral("0x001F"));
        EXPECT_TRUE(Edit(dlg, "editAddress")->isReadOnly());
        EXPECT_EQ(Edit(dlg, "editValue")->text(), QStringLiteral("0x0000"));
        // Leading blanks and lower-case digits are accepted: "  1a2b" comes back as 0x1A2B.
        Edit(dlg, "editValue")->setText(QStringLiteral("  1a2b"));
        Edit(dlg, "editValue")->setFocus();
        QTest::keyClick(Edit(dlg, "editValue"), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.GetValue(), 0x1A2Bu);
}

TEST(SetParaDlg, EscapeAndCancelKeepTheValue) {
    for (const bool escape : {true, false}) {
        CSetParaDlg dlg;
        dlg.SetValue(0x55);
        const int result = RunWith(dlg, [&dlg, escape] {
            Edit(dlg, "editValue")->setText(QStringLiteral("77"));
            if (escape)
                QTest::keyClick(Edit(dlg, "editValue"), Qt::Key_Escape);
            else
                Button(dlg, "btnCancel")->click();
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(dlg.GetValue(), 0x55u);
    }
}

// The dialog reads hex up to the first non-hex character, so "12G4" yields 0x12, and OK still
// accepts rather than refusing the text.
TEST(SetParaDlg, OkTakesWhatItCanAndRefusesNothing) {
    CSetParaDlg dlg;
    dlg.SetValue(0x55);
    RunWith(dlg, [&dlg] {
        Edit(dlg, "editValue")->setText(QStringLiteral("12G4"));
        Button(dlg, "btnOk")->click();
    });
    EXPECT_EQ(dlg.GetValue(), 0x12u);
}

} // namespace
