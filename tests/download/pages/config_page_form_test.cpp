// The configuration page's controls: captions, filling from a record,
// clearing, the DHCP rule, typed input and the values the worker sees.
#include "download/pages/config_controls.h"
#include "download/pages/config_page.h"

#include "tests/download/pages/config_fixture.h"
#include "tests/download/pages/config_page_controls.h"
#include "tests/support/wait.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace kalv::download;
using kalv::test::PageValues;
using kalv::test::ShowOnPage;

namespace {

// Looks up a child of type T by object name and records a non-fatal failure carrying the name when
// none is found, so a missing control is identified in the output; the pointer is returned either
// way.
template <typename T> T* control(QWidget& page, const QString& name) {
    T* c = page.findChild<T*>(name);
    EXPECT_TRUE(c) << name.toStdString();
    return c;
}

// Reads a caption by trying label text, then button text, then group box title, and only then a
// line edit, found through control<> so that an unknown name fails the test instead of returning
// an empty string.
QString textOf(QWidget& page, const QString& name) {
    if (auto* label = page.findChild<QLabel*>(name))
        return label->text();
    if (auto* button = page.findChild<QAbstractButton*>(name))
        return button->text();
    if (auto* group = page.findChild<QGroupBox*>(name))
        return group->title();
    return control<QLineEdit>(page, name)->text();
}

// The controls as the page's worker sees them.
ConfigFields workerView(CConfigDlg& page) {
    // Reads every field through the worker's input(name) instead of the widgets, so comparing the
    // result with PageValues checks that the worker sees what the controls hold.
    return ConfigFromControls([&](const QString& name) { return page.worker().input(name); });
}

// Each caption in the table must match exactly; the literals are UTF-8 narrow strings, hence
// fromUtf8, and the control name is streamed so a failure says which caption differs.
TEST(ConfigPage, CaptionsAreTheDevicesOwn) {
    CConfigDlg page;
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"lblDescription", "장비 설명(40byte)"},
        {"btnReadConfig", "환경설정 읽기"},
        {"btnWriteConfig", "환경설정 쓰기"},
        {"chkDhcp", "DHCP 사용"},
        {"lblMac", "MAC Address"},
        {"lblIpAddress", "IP Address"},
        {"lblSubnetMask", "Subnet Mask"},
        {"lblGateway", "Gateway Address"},
        {"lblNotifyServer", "IP통보 서버주소"},
        {"lblSendPeriod", "전송주기(sec)"},
        {"lblSmsServer", "SMS서버 주소"},
        {"lblManager1", "Manager 1"},
        {"lblManager5", "Manager 5"},
        {"lblHeadGet", "GET"},
        {"lblHeadSet", "SET"},
        {"lblHeadTrap", "TRAP"},
        {"groupBase", "Base"},
        {"groupEthernet", "Ethernet"},
        {"groupFirmwareVersion", "Firmware Version"},
        {"groupIpNotify", "IP Notifycation"},
        {"groupSms", "SMS Service"},
        {"groupSnmp", "SNMP Configure"}};
    for (const auto& [name, text] : captions)
        EXPECT_EQ(textOf(page, name), QString::fromUtf8(text)) << name;
    // The firmware version field is only shown to the user and cannot be typed into.
    EXPECT_TRUE(control<QLineEdit>(page, "editVersion")->isReadOnly());
}

TEST(ConfigPage, ARecordFillsTheControlsAndDhcpDisablesTheAddresses) {
    CConfigDlg page;
    // Before any record is shown the address edits start enabled, so the later disabled state
    // comes from the shown DHCP flag.
    auto* ip = control<QLineEdit>(page, "ipAddress");
    EXPECT_TRUE(ip->isEnabled());
    ShowOnPage(page, ConfigControlTexts(kalv::test::SampleConfig()));
    // Showing a record's texts and reading the controls back must give the same record, so no
    // field is lost or reformatted on the way through the widgets.
    EXPECT_EQ(PageValues(page), kalv::test::SampleConfig());
    EXPECT_EQ(ip->text(), "192.168.0.100");
    // The sample record has DHCP ticked, so the device's own address, mask and gateway are
    // disabled.
    for (const char* name : {"ipAddress", "ipSubnetMask", "ipGateway"})
        EXPECT_FALSE(control<QLineEdit>(page, name)->isEnabled()) << name;
    // The DHCP rule leaves the notify server address alone; only the three address edits above
    // follow the box.
    EXPECT_TRUE(control<QLineEdit>(page, "ipNotifyServer")->isEnabled());
    // A real click unticks DHCP, which must enable the addresses again.
    QTest::mouseClick(control<QAbstractButton>(page, "chkDhcp"), Qt::LeftButton);
    EXPECT_TRUE(ip->isEnabled());
    // After a user change, and not only after ShowOnPage, the worker's view still equals the
    // widgets.
    EXPECT_EQ(workerView(page), PageValues(page));
}

TEST(ConfigPage, DhcpRuleFollowsTheBoxHoweverTheUserChangesIt) {
    using Change = std::function<void(QAbstractButton*)>;
    // Builds a change that runs the named accessibility action on the box; the fatal assertion
    // inside the lambda ends only the lambda, and the waitFor that follows then fails for that
    // way.
    const auto accessible = [](const QString& action) {
        return [action](QAbstractButton* box) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
            ASSERT_TRUE(face && face->actionInterface());
            // A check box offers the toggle; a press is still carried out.
            EXPECT_TRUE(face->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::toggleAction()));
            face->actionInterface()->doAction(action);
        };
    };
    // Four ways to flip the box: a mouse click, the space key, and the accessibility toggle and
    // press actions.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"mouse", [](QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton); }},
        {"space key", [](QAbstractButton* box) { QTest::keyClick(box, Qt::Key_Space); }},
        {"accessible toggle", accessible(QAccessibleActionInterface::toggleAction())},
        {"accessible press", accessible(QAccessibleActionInterface::pressAction())},
    };
    for (const auto& [how, change] : changes) {
        // A fresh page for each way, so every way starts from an unticked box.
        CConfigDlg page;
        auto* box = control<QAbstractButton>(page, "chkDhcp");
        // The first change must tick the box (true) and the second untick it (false), which holds
        // only because the page starts unticked.
        for (const bool dhcp : {true, false}) {
            change(box);
            // A press is animated: the click follows on a timer.
            ASSERT_TRUE(kalv::test::waitFor([&] { return box->isChecked() == dhcp; })) << how;
            // Each address edit is enabled exactly when DHCP is off, for whichever way the box was
            // changed.
            for (const char* name : {"ipAddress", "ipSubnetMask", "ipGateway"})
                EXPECT_EQ(control<QLineEdit>(page, name)->isEnabled(), !dhcp) << how << " " << name;
            EXPECT_TRUE(control<QLineEdit>(page, "ipNotifyServer")->isEnabled()) << how;
            // The worker sees the new DHCP state as well as the widgets.
            EXPECT_EQ(workerView(page).dhcp, dhcp) << how;
        }
    }
}

TEST(ConfigPage, ClearFieldsEmptiesThePage) {
    CConfigDlg page;
    ShowOnPage(page, ConfigControlTexts(kalv::test::SampleConfig()));
    // The version field is filled by hand here because no session runs, so the clearing below has
    // something to empty.
    page.findChild<QLineEdit*>("editVersion")->setText("v1.0.0.0");
    ShowOnPage(page, ClearedControlTexts());
    EXPECT_EQ(textOf(page, "editVersion"), "");
    EXPECT_EQ(textOf(page, "editDescription"), "");
    EXPECT_EQ(textOf(page, "editMac1"), "");
    EXPECT_EQ(textOf(page, "editSendPeriod"), "");
    for (const char* name : {"ipAddress", "ipSubnetMask", "ipGateway", "ipNotifyServer",
                             "ipSmsServer", "ipManager1", "ipManager5"})
        EXPECT_EQ(textOf(page, name), "0.0.0.0") << name;
    for (const char* name : {"chkDhcp", "chkGet1", "chkSet1", "chkTrap5"})
        EXPECT_FALSE(control<QAbstractButton>(page, name)->isChecked()) << name;
    // Clearing also unticks DHCP, which enables the address edits again.
    EXPECT_TRUE(control<QLineEdit>(page, "ipGateway")->isEnabled());
    EXPECT_EQ(workerView(page), ConfigFields{});
}

TEST(ConfigPage, TypedMacLettersAreUpperCaseAndThePeriodTakesDigitsOnly) {
    CConfigDlg page;
    auto* mac = control<QLineEdit>(page, "editMac1");
    // The edit upper-cases every typed letter, the x of the prefix included, giving "0X1A".
    QTest::keyClicks(mac, "0x1a");
    EXPECT_EQ(mac->text(), "0X1A");
    auto* period = control<QLineEdit>(page, "editSendPeriod");
    // The period edit rejects the letter, so "12a3" leaves "123".
    QTest::keyClicks(period, "12a3");
    EXPECT_EQ(period->text(), "123");
    const ConfigFields seen = workerView(page);
    EXPECT_EQ(seen.mac[0], "0X1A");
    EXPECT_EQ(seen.period, "123");
    // With an empty description the record starts with the length byte (0) and the DHCP flag, so
    // byte 2 is the first MAC byte, and the shared parser reads "0X1A" as hex 0x1A.
    EXPECT_EQ(BuildConfigRecord(seen)[2], 0x1A);
}

} // namespace

namespace {

// Every name in the cleared-texts table must be a line edit or a button on the form; qobject_cast
// of a missing child gives null, so an absent name fails too.
TEST(ConfigPage, EveryControlOfTheRecordTableIsOnTheForm) {
    CConfigDlg page;
    for (const auto& [name, text] : ClearedControlTexts()) {
        QWidget* c = page.findChild<QWidget*>(name);
        EXPECT_TRUE(qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c))
            << name.toStdString();
    }
}

} // namespace
