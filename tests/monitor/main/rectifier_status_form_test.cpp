// The rectifier status record end to end: the simulated controller streams R
// frames over a pseudo-terminal and the main form's sheets show them.
#include "monitor/main/batt_alert_form.h"
#include "monitor/main/main_form.h"
#include "monitor/view/status_lamp_widget.h"
#include "platform/com_port.h"
#include "platform/message_box.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/wait.h"
#include "tests/support/window_click.h"
#include "tools/sim/alarm_unit_records.h"
#include "tools/sim/monitor_sim.h"
#include "tools/sim/rectifier_record.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;
using kalv::test::waitFor;

namespace {

class RectifierStatusFormTest : public test::MonitorFormFixture {
protected:
    void SetUp() override {
        MonitorFormFixture::SetUp();
        form->createStartupForms();
        ASSERT_TRUE(session().comPort().open());
    }
    QString text(const char* name) {
        auto* label = form->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<no control %1>").arg(name);
    }
    void send(const sim::RectifierRecord& r) { sim.sendFrame('R', r.data()); }
    // A blink timer of the main form, by its name.
    bool timerActive(const char* name) {
        auto* timer = form->findChild<QTimer*>(QString::fromLatin1(name));
        EXPECT_TRUE(timer) << name;
        return timer && timer->isActive();
    }
    bool showsTime(const char* t) {
        return waitFor([&] { return text("pnlTime") == QString::fromLatin1(t); });
    }
};

} // namespace

TEST_F(RectifierStatusFormTest, StreamedRecordsFillTheThreeSheets) {
    sim::RectifierRecord r;
    r.snmp[2].enabled = "1";
    sim.addStream({'R', r.data(), 200});
    ASSERT_TRUE(waitFor([&] { return text("pnlDC_V") == "54.0 V "; }));
    EXPECT_EQ(text("pnlBC_A"), "+005 A ");
    EXPECT_EQ(text("pnlCh_Mode"), "Float Mode ");
    EXPECT_EQ(text("pnlProgramName"), "QMR_V20_140703_100.hex ");
    EXPECT_EQ(text("pnlIP1"), "192");
    EXPECT_EQ(text("pnlWriteComuni"), "private");
    EXPECT_EQ(text("LabBOD"), "Battery on Charge");
    EXPECT_EQ(text("pnlCh_Time"), "12/16  10:00  ");
    EXPECT_TRUE(form->findChild<QCheckBox*>("cbSNMP_En3")->isChecked());
    EXPECT_FALSE(form->findChild<QCheckBox*>("cbSNMP_En4")->isChecked());
    EXPECT_EQ(session().state().OperatingVolt, 545);
    EXPECT_EQ(session().state().Network.DeviceIp, (Ipv4Octets{192, 168, 1, 100}));
    auto* lamp = form->findChild<StatusLamp*>("BIC");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->brushColor(), QColor(0x00, 0xFF, 0x00));
    EXPECT_FALSE(form->forms().frmShow->isVisible());
}

TEST_F(RectifierStatusFormTest, TimersFollowTheInitialChargeAndManualTest) {
    sim::RectifierRecord r;
    r.initChargeRunning = "1";
    r.manualTest = "1";
    r.bbuBits = "5";
    r.second = "01";
    send(r);
    ASSERT_TRUE(showsTime("10:11:01 "));
    EXPECT_TRUE(timerActive("Timer2"));
    EXPECT_TRUE(timerActive("Timer3"));
    EXPECT_EQ(form->findChild<StatusLamp*>("BIC")->brushColor(), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(form->findChild<QLabel*>("Label_BBC")->font().pointSize(), 7);

    r.initChargeRunning = "0";
    r.manualTest = "0";
    r.second = "02";
    send(r);
    ASSERT_TRUE(showsTime("10:11:02 "));
    EXPECT_FALSE(timerActive("Timer2"));
    EXPECT_FALSE(timerActive("Timer3"));
    EXPECT_TRUE(form->findChild<QLabel*>("Label_Dch")->isHidden());
    EXPECT_TRUE(form->findChild<QLabel*>("Lab_Init_charge")->isHidden());
}

TEST_F(RectifierStatusFormTest, ABadRecordChangesNothingAndTheNextOneShows) {
    sim::RectifierRecord r;
    send(r);
    ASSERT_TRUE(showsTime("10:11:12 "));
    sim::RectifierRecord bad;
    bad.dcVolt = "5?0";
    bad.loadAmp = "999";
    send(bad);
    r.second = "13";
    r.loadAmp = "020";
    send(r);
    ASSERT_TRUE(showsTime("10:11:13 "));
    EXPECT_EQ(text("pnlLC_A"), "020 A ");
}

TEST_F(RectifierStatusFormTest, GreyBatteryOneLampBlanksItsTemperature) {
    auto* lamp = form->findChild<StatusLamp*>("BTEMP1"); // the alarm lamps' own
    ASSERT_TRUE(lamp);
    sim::RectifierRecord r;
    send(r);
    ASSERT_TRUE(showsTime("10:11:12 "));
    EXPECT_EQ(text("pnlBATTTEMP1"), "+25.3  C ");
    sim.sendFrame('K', sim::AlarmBitsRecord().text()); // no battery-1 temperature sensor
    ASSERT_TRUE(waitFor([&] { return lamp->brushColor() == QColor(0x80, 0x80, 0x80); }));
    r.second = "14";
    send(r);
    ASSERT_TRUE(showsTime("10:11:14 "));
    EXPECT_EQ(text("pnlBATTTEMP1"), " ");
}

TEST_F(RectifierStatusFormTest, DueTestRaisesTheAlertOnceUntilItsWindowCloses) {
    sim::RectifierRecord r;
    r.lastTest = "20260315"; // due 2027-03-15, 89 days after the controller's date
    sim.addStream({'R', r.data(), 100});
    TfrmShow* alert = form->forms().frmShow;
    ASSERT_TRUE(waitFor([&] { return alert->isVisible(); }));
    EXPECT_EQ(alert->findChild<QLabel*>("lbMessage")->text(), "Batt Disch Test Due on 2027-03-15");
    EXPECT_EQ(alert->findChild<QLabel*>("lbMessage2")->text(), "");
    EXPECT_TRUE(session().state().BattAlertShown);
    EXPECT_TRUE(alert->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(alert->windowTitle(), "Battery Alert");

    alert->close();
    EXPECT_FALSE(session().state().BattAlertShown);
    ASSERT_TRUE(waitFor([&] { return alert->isVisible(); })); // raised again by the stream
}

// A record with a test due while a form is held open modally: the alert
// takes the mouse (the main form under the modal form does not), Escape
// leaves it open (it has no Cancel button) and its close closes it, while
// the form stays open and modal.
TEST_F(RectifierStatusFormTest, AlertOverAModalFormIsUsableAndClosesAlone) {
    sim::RectifierRecord r;
    r.lastTest = "20260315";
    TfrmShow* alert = form->forms().frmShow;
    bool checked = false;
    withModal(child(*form, "Setting"), [&](QDialog& setting) {
        send(r);
        ASSERT_TRUE(waitFor([&] { return alert->isVisible(); }));
        test::PressCounter onAlert, onMainForm;
        QWidget* message = alert->findChild<QLabel*>("lbMessage");
        message->installEventFilter(&onAlert);
        QWidget* connect = form->findChild<QWidget*>("btnConnect");
        connect->installEventFilter(&onMainForm);
        test::clickThroughWindow(message);
        test::clickThroughWindow(connect);
        EXPECT_EQ(onAlert.presses, 1);
        EXPECT_EQ(onMainForm.presses, 0);

        QTest::keyClick(alert, Qt::Key_Escape);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_TRUE(session().state().BattAlertShown);

        alert->windowHandle()->close();
        EXPECT_FALSE(alert->isVisible());
        EXPECT_FALSE(session().state().BattAlertShown);
        EXPECT_TRUE(setting.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &setting);
        checked = true;
    });
    EXPECT_TRUE(checked);
}

namespace {
// Counts the layout passes that the form's widgets ask for.
struct LayoutRequests : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::LayoutRequest;
        return false;
    }
};

// Runs event passes until one lays nothing out: a layout pass of a widget may
// ask its parent for one in the next pass.
void finishLayouts() {
    LayoutRequests requests;
    qApp->installEventFilter(&requests);
    for (int pass = 0; pass < 20; ++pass) {
        requests.count = 0;
        QApplication::processEvents();
        if (requests.count == 0)
            break;
    }
    qApp->removeEventFilter(&requests);
}

// Records whose measurements and clock show `digit` in every place (the
// battery current in its last two, so that the battery's state text stays),
// with `sign` before the signed values.
std::pair<sim::RectifierRecord, std::string> recordsOf(char digit, char sign) {
    const std::string d2(2, digit), d3(3, digit);
    sim::RectifierRecord r;
    r.extStrings = "0"; // no battery alert, whatever the date
    for (std::string* field : {&r.dcVolt, &r.loadAmp, &r.batt1Temp, &r.rackTemp, &r.bank1L,
                               &r.bank1R, &r.bank2L, &r.bank2R})
        *field = d3;
    r.battAmp = '1' + d2;
    r.battSign = r.batt1TempSign = r.rackTempSign = std::string(1, sign);
    r.year = std::string(4, digit);
    r.month = r.day = r.hour = r.minute = r.second = d2;
    std::array<sim::UnitReading, 4> units{};
    for (sim::UnitReading& u : units) {
        u.dcVoltTenths = u.ampTenths = u.acVolt = (digit - '0') * 111;
        u.temperature = sign == '-' ? std::string{'-', digit, '.', digit} : d2 + '.' + digit;
    }
    return {r, sim::unitStatusRecord(units)};
}
} // namespace

// The measurements and the clock change with almost every record: each of
// them shows whole, in every digit and sign, and changing them costs no layout
// pass of the form.
TEST_F(RectifierStatusFormTest, ChangingPanelsShowEveryDigitWithoutALayoutPass) {
    form->show();
    auto* tabs = form->findChild<QTabWidget*>("PageControl1");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1); // the unit panels take their size when first shown
    QApplication::processEvents();
    std::vector<QLabel*> panels;
    for (const char* name :
         {"pnlDC_V", "pnlLC_A", "pnlBC_A", "pnlBATTTEMP1", "pnlRACKTEMP", "pnlBANK_1L",
          "pnlBANK_1R", "pnlBANK_2L", "pnlBANK_2R", "pnlDate", "pnlTime"})
        panels.push_back(form->findChild<QLabel*>(name));
    for (const char* stem : {"pnlVolt", "pnlAmp", "pnlTemp", "pnlACVolt"})
        for (int unit = 1; unit <= 4; ++unit)
            panels.push_back(form->findChild<QLabel*>(QLatin1String(stem) + QString::number(unit)));
    ASSERT_EQ(std::count(panels.begin(), panels.end(), nullptr), 0);
    const auto show = [&](char digit, char sign) {
        const auto [r, u] = recordsOf(digit, sign);
        session().dispatch({'R', QByteArray::fromStdString(r.data())});
        session().dispatch({'U', QByteArray::fromStdString(u)});
        QApplication::processEvents();
    };
    for (const char sign : {'+', '-'}) {
        // The first records set the texts that follow the sign and the
        // previous record's strings.
        show('1', sign);
        show('1', sign);
        finishLayouts();
        LayoutRequests requests;
        qApp->installEventFilter(&requests);
        for (char digit = '0'; digit <= '9'; ++digit) {
            show(digit, sign);
            EXPECT_EQ(text("pnlAmp1"), digit == '0' ? QStringLiteral("0 A ")
                                                    : QStringLiteral("%1%1.%1 A ").arg(digit));
            for (QLabel* panel : panels)
                EXPECT_GE(panel->width(), panel->sizeHint().width())
                    << panel->objectName().toStdString() << " clips " << sign << digit;
        }
        qApp->removeEventFilter(&requests);
        EXPECT_EQ(requests.count, 0) << "sign " << sign;
    }
}
