// The device-type dialog: the checked radio button's index, OK and Escape.
#include "download/pages/device_type_dialog.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using kalv::download::CSelectDlg;

namespace {

// Finds a button by its object name, so the tests work through the form's own controls. A missing
// name is reported as a failure that gives the name.
QAbstractButton* control(CSelectDlg& dlg, const char* name) {
    auto* button = dlg.findChild<QAbstractButton*>(QString::fromLatin1(name));
    EXPECT_TRUE(button) << name;
    return button;
}

TEST(SelectDevice, OkAtOnceGivesTheFirstDevice) {
    CSelectDlg dlg;
    dlg.open();
    EXPECT_EQ(dlg.windowTitle(), "Select Device");
    EXPECT_TRUE(control(dlg, "radioK60Mqx")->isChecked());
    QTest::mouseClick(control(dlg, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nDevice, 0);
}

// The index changes as soon as a button is clicked, before OK: K60 USB gives 2 and K10 non-OS
// gives 1. Escape closes the dialog as rejected and keeps the last value in m_nDevice.
TEST(SelectDevice, AClickIsRecordedAtOnceAndEscapeKeepsIt) {
    CSelectDlg dlg;
    dlg.open();
    QTest::mouseClick(control(dlg, "radioK60Usb"), Qt::LeftButton);
    EXPECT_EQ(dlg.m_nDevice, 2);
    QTest::mouseClick(control(dlg, "radioK10NonOs"), Qt::LeftButton);
    EXPECT_EQ(dlg.m_nDevice, 1);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_nDevice, 1);
}

// Return works as the default button, so the dialog is accepted with the preset index 2 unchanged.
TEST(SelectDevice, EnterPressesOk) {
    CSelectDlg dlg;
    dlg.m_nDevice = 2; // set before opening: the group shows it
    dlg.open();
    EXPECT_TRUE(control(dlg, "radioK60Usb")->isChecked());
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nDevice, 2);
}

} // namespace
