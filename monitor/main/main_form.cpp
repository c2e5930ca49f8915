/*
 * The main window: builds the tool bar, the five status bar panels and the status sheets, binds
 * each button to a handler, and registers itself with the session as the view that receives
 * decoded records. Many buttons show a dialog once through showOnce, and four of them first pause
 * the session's requests. showRecord hands each record to the applier, switches the two blink
 * timers and raises the battery alert. createStartupForms must run after construction, as main
 * does, because the handlers and showRecord read the form variables it fills.
 */
#include "monitor/main/main_form.h"

#include "monitor/forms/alarm_setting_form.h"
#include "monitor/forms/batt_disch_form.h"
#include "monitor/forms/calibration_setting_form.h"
#include "monitor/forms/charger_setting_form.h"
#include "monitor/forms/history_acronyms_form.h"
#include "monitor/forms/history_clear_form.h"
#include "monitor/forms/history_form.h"
#include "monitor/forms/initial_charge_form.h"
#include "monitor/forms/log_in.h"
#include "monitor/forms/log_in_form.h"
#include "monitor/forms/lvd_control_form.h"
#include "monitor/forms/network_setting_form.h"
#include "monitor/forms/set_date_form.h"
#include "monitor/forms/set_time_form.h"
#include "monitor/link/factory_settings.h"
#include "monitor/link/history_download.h"
#include "monitor/main/batt_alert_form.h"
#include "monitor/main/com_port_form.h"
#include "monitor/view/form_look.h"
#include "monitor/view/modal_form.h"
#include "monitor/view/record_view_applier.h"
#include "monitor/view/status_sheet_widget.h"
#include "platform/com_names.h"
#include "platform/com_port.h"
#include "platform/com_signal.h"
#include "platform/message_box.h"
#include "ui_main_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

namespace kalv::monitor {

namespace {

// A form that a press made for one showing: its variable names it while it is
// open and reads null once it has been freed after closing.
template <typename Form> void showOnce(QPointer<Form>& variable, Form* form) {
    // The variable is set before the dialog runs, so other code can reach the open form through
    // forms_; because it is a QPointer, it reads null once the form is deleted.
    variable = form;
    execModalOnce(form);
}

} // namespace

TMain_Form::TMain_Form(MonitorSession& session, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TMain_Form>()), session_(session),
      Timer2(new QTimer(this)), Timer3(new QTimer(this)) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("Main_Form"));
    applyFormLook(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // Both blink timers tick every 100 ms but stay stopped until showRecord starts them.
    for (QTimer* t : {Timer2, Timer3})
        t->setInterval(100);
    ComPort* port = &session_.comPort();
    // Each ComSignal watches the session's port in one direction and drives its tool bar panel
    // with the two given colours.
    ComSignal11 = new ComSignal(port, ComSignal::Kind::Transmit, ui_->pnl_TX, Qt::yellow,
                                QColor(0x80, 0x80, 0x00), this);
    ComSignal11->setObjectName(QStringLiteral("ComSignal11"));
    ComSignal12 = new ComSignal(port, ComSignal::Kind::Receive, ui_->pnl_RX, Qt::green,
                                QColor(0x00, 0x80, 0x00), this);
    ComSignal12->setObjectName(QStringLiteral("ComSignal12"));
    // The port name must stay the fifth entry, because setPortPanel writes to statusPanels_[4].
    const std::array<std::pair<const char*, int>, 5> panels{{{"57600 Bps", 80},
                                                             {"Parity_NON", 80},
                                                             {"Stop bits_1", 80},
                                                             {"Data bits_8", 80},
                                                             {"COM1", 50}}};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        statusPanels_[i] = new QLabel(QString::fromLatin1(panels[i].first), ui_->ComSetting);
        statusPanels_[i]->setFixedWidth(panels[i].second);
        ui_->ComSetting->addWidget(statusPanels_[i]);
    }
    setPortPanel(session_.comPort().deviceName());
    // placeStatusWidgets appends to the sheets placed first and then sizes them all; setView comes
    // last, so the session never reaches a half-built form.
    placeStatusSheets();
    placeStatusWidgets();
    wireButtons();
    FormCreate();
    session_.setView(this);
}

TMain_Form::~TMain_Form() {
    // The view is cleared first so that the session stops calling this form; the alert has no
    // parent, so it is freed here while the session it holds still exists.
    session_.setView(nullptr);
    battAlert_.reset();
}

// Each sheet's panels come from their own widget, at the top of the sheet.
void TMain_Form::placeStatusSheets() {
    statusSheets_ = {new StatusSheetWidget(StatusSheet::RectifierStatus, ui_->TabSheet1),
                     new StatusSheetWidget(StatusSheet::OperatingInfo, ui_->TabSheet2),
                     new StatusSheetWidget(StatusSheet::EthernetInfo, ui_->TabSheet3)};
    statusApplier_ = std::make_unique<RecordViewApplier>(ui_->PageControl1);
}

void TMain_Form::FormCreate() {
    session_.state().setDefaults();
    // Disconnect stays disabled until updateLinkButtons sees an open port or a running Timer1.
    ui_->btnDisconnect->setEnabled(false);
}

void TMain_Form::wireButtons() {
    const std::pair<QAbstractButton*, void (TMain_Form::*)()> bindings[] = {
        {ui_->Exit, &TMain_Form::ExitClick},
        {ui_->Port, &TMain_Form::PortClick},
        {ui_->btnConnect, &TMain_Form::btnConnectClick},
        {ui_->btnDisconnect, &TMain_Form::btnDisconnectClick},
        {ui_->Clock, &TMain_Form::ClockClick},
        {ui_->btnAlarm, &TMain_Form::btnAlarmClick},
        {ui_->Setting, &TMain_Form::SettingClick},
        {ui_->Alarm_History, &TMain_Form::Alarm_HistoryClick},
        {ui_->Initial, &TMain_Form::InitialClick},
        {ui_->IP_Setting, &TMain_Form::IP_SettingClick},
        {ui_->SpeedButton5, &TMain_Form::SpeedButton5Click},
        {ui_->Expand_Battery, &TMain_Form::Expand_BatteryClick},
        {ui_->SpeedButton3, &TMain_Form::SpeedButton3Click},
        {ui_->SpeedButton1, &TMain_Form::SpeedButton1Click},
        {ui_->SpeedButton2, &TMain_Form::SpeedButton2Click},
        {ui_->SpeedButton4, &TMain_Form::SpeedButton4Click},
    };
    for (const auto& [button, handler] : bindings)
        connect(button, &QAbstractButton::clicked, this, handler);
    connect(Timer2, &QTimer::timeout, this, &TMain_Form::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TMain_Form::Timer3Timer);
}

void TMain_Form::createStartupForms() {
    MonitorSession& s = session_;
    // Each start-up form has this form as its parent, so it lives until the main form is
    // destroyed; later presses point the variables at new instances.
    forms_.frmComPort = new TfrmComPort(s, this);
    forms_.frmSetting = new TfrmSetting(s, this);
    forms_.frmInitial = new TfrmInitial(s, this);
    forms_.frmADSetting = new TfrmADSetting(s, this);
    forms_.frmAlarm = new TfrmAlarm(s, this);
    forms_.Form1 = new TForm1(s, this);
    forms_.frmHistory = newHistoryForm();
    forms_.frmHistList = new TfrmHistList(this);
    new TfrmSetControl(s, this); // never shown: its only opener, "LVD Control", does nothing
    forms_.frmSetDisch = new TfrmSetDisch(s, this);
    forms_.BattDisch = new TBattDisch(s, this);
    // BattDisch must exist first: the check form is built on its logic and then handed back to it.
    forms_.frmDataSetCheck = new TfrmDataSetCheck(forms_.BattDisch->logic(), this);
    forms_.BattDisch->setDataSetCheck(forms_.frmDataSetCheck);
    // The alert belongs to no window: the forms shown modally to this one
    // leave it usable.
    battAlert_ = std::make_unique<TfrmShow>(s);
    forms_.frmShow = battAlert_.get();
    forms_.frmRecControl = newLogInForm();
    forms_.frmShow->setWindowFlag(Qt::WindowStaysOnTopHint);
    forms_.frmShow->setWindowState(Qt::WindowMaximized);
}

void TMain_Form::addLog(const QString& line) {
    ui_->mmResult->appendPlainText(line);
    // Scrolls to the bottom so that the newest line stays in view.
    ui_->mmResult->verticalScrollBar()->setValue(ui_->mmResult->verticalScrollBar()->maximum());
}

void TMain_Form::showError(const QString& text) {
    kalv::showError(this, text);
}

void TMain_Form::closeBattAlert() {
    // close runs the alert's closeEvent, which clears BattAlertShown; a null pointer means the
    // alert form no longer exists.
    if (forms_.frmShow)
        forms_.frmShow->close();
}

void TMain_Form::setPortPanel(const QString& comName) {
    statusPanels_[4]->setText(comName);
    statusPanels_[4]->setToolTip(devicePathForCom(comName));
}

void TMain_Form::updateLinkButtons() {
    const bool open = session_.portOpen();
    const bool running = session_.timer1Active();
    // An open port with Timer1 running disables Connect; a closed port with Timer1 stopped
    // disables Disconnect; either mixed state enables both buttons.
    ui_->btnConnect->setEnabled(!(open && running));
    ui_->btnDisconnect->setEnabled(open || running);
}

void TMain_Form::closeEvent(QCloseEvent* event) {
    session_.comPort().close();
    session_.stopTimer1();
    event->accept();
}

void TMain_Form::ExitClick() {
    close();
}

void TMain_Form::btnConnectClick() {
    session_.connectLink();
}

void TMain_Form::btnDisconnectClick() {
    session_.stopRequests();
    // Blocks the event loop for 10 ms between stopping the requests and closing the port.
    QThread::msleep(10);
    session_.closePort();
}

void TMain_Form::PortClick() {
    // The slot is paused and the port closed before the dialog runs; the dialog's OK or Cancel
    // reopens the port.
    session_.pause();
    session_.closePort();
    showOnce(forms_.frmComPort, new TfrmComPort(session_, this));
}

void TMain_Form::ClockClick() {
    session_.pause();
    auto* form = new TfrmSetTime(session_, this);
    form->setMonthEditable(true);
    showOnce(forms_.frmSetTime, form);
}

void TMain_Form::btnAlarmClick() {
    showOnce(forms_.frmAlarm, new TfrmAlarm(session_, this));
}

void TMain_Form::SettingClick() {
    showOnce(forms_.frmSetting, new TfrmSetting(session_, this));
}

TfrmHistory* TMain_Form::newHistoryForm() {
    // The lambda reads frmHistList each time it is called, so the history form gets the current
    // list form, or null once that form is gone.
    return new TfrmHistory(session_, this, [this]() -> QWidget* { return forms_.frmHistList; });
}

void TMain_Form::Alarm_HistoryClick() {
    // Alarm_HistoryStart works on the session state before the history form is shown.
    Alarm_HistoryStart(session_.state());
    showOnce(forms_.frmHistory, newHistoryForm());
}

void TMain_Form::InitialClick() {
    session_.pause();
    showOnce(forms_.frmInitial, new TfrmInitial(session_, this));
}

void TMain_Form::IP_SettingClick() {
    showOnce(forms_.Form1, new TForm1(session_, this));
}

void TMain_Form::SpeedButton5Click() {
    // openCalibrationForm does not pause by itself, and the log-in form's callback calls it
    // directly.
    session_.pause();
    openCalibrationForm();
}

void TMain_Form::openCalibrationForm() {
    showOnce(forms_.frmADSetting, new TfrmADSetting(session_, this));
}

TfrmRecControl* TMain_Form::newLogInForm() {
    return new TfrmRecControl(session_, this, [this] { openCalibrationForm(); });
}

void TMain_Form::Expand_BatteryClick() {
    showOnce(forms_.frmSetDisch, new TfrmSetDisch(session_, this));
}

void TMain_Form::SpeedButton3Click() {
    // The start-up instance is reused instead of a new one being made; nothing happens once it has
    // been freed.
    if (forms_.BattDisch)
        forms_.BattDisch->openForRecord();
}

void TMain_Form::SpeedButton1Click() {
    queueFactoryChargerSettings(session_.state());
}

void TMain_Form::SpeedButton2Click() {
    queueFactoryAlarmSettings(session_.state());
}

void TMain_Form::SpeedButton4Click() {
    showBox(this, BoxKind::Information, QCoreApplication::applicationName(),
            QString::fromLatin1(kVersionText));
}

// No control is bound to the gate: AD SET opens the calibration form directly.
void TMain_Form::Unit_able_disableClick() {
    // When the gate opens, the calibration form is shown at once; otherwise the log-in form is
    // shown, and its callback opens the same form.
    if (gateOpensCalibration(session_.state())) {
        openCalibrationForm();
        return;
    }
    showOnce(forms_.frmRecControl, newLogInForm());
}

void TMain_Form::Timer2Timer() {
    // The label changes only when blinkStep returns a value; with no value, the label is left as
    // it is.
    if (auto visible = blinkStep(session_.state().InitChargeBlinkTicks, 20))
        ui_->Lab_Init_charge->setVisible(*visible);
}

void TMain_Form::Timer3Timer() {
    if (auto visible = blinkStep(session_.state().ManualTestBlinkTicks, 10))
        ui_->Label_Dch->setVisible(*visible);
}

void TMain_Form::showRecord(const RecordView& view) {
    statusApplier_->apply(view);
    // No value leaves the timer alone; true starts it only when it is stopped, because
    // QTimer::start on a running timer restarts its interval; false stops it.
    const auto switchTimer = [](QTimer* timer, std::optional<bool> enabled) {
        if (enabled && *enabled && !timer->isActive())
            timer->start();
        else if (enabled && !*enabled)
            timer->stop();
    };
    switchTimer(Timer2, view.timer2Enabled);
    switchTimer(Timer3, view.timer3Enabled);
    // The alert is shown only when the record carries one and the alert form still exists.
    if (view.alert && forms_.frmShow)
        forms_.frmShow->showAlert(*view.alert);
}

void TMain_Form::placeStatusWidgets() {
    // Below the sheets' own panels, above the blinking labels of the first sheet.
    auto* alarmLamps = new StatusSheetWidget(StatusSheet::AlarmLamps, ui_->TabSheet1);
    // fitSheetsToContents replaces the width 0 given here; the heights 248 and 150 are kept
    // because these widgets are not at the top of their sheet.
    alarmLamps->setGeometry(0, 290, 0, 248);
    auto* unitStatus = new StatusSheetWidget(StatusSheet::UnitStatus, ui_->TabSheet2);
    unitStatus->setGeometry(4, 400, 0, 150);
    statusSheets_.insert(statusSheets_.end(), {alarmLamps, unitStatus});
    fitSheetsToContents();
}

// Every block of a sheet gets the width its captions need; where the default
// width is too narrow for them, the tab sheets, the tool bar, the memo and the
// form grow.
void TMain_Form::fitSheetsToContents() {
    const int pageWidth = ui_->PageControl1->width() - 6;
    int needed = pageWidth;
    for (const QWidget* sheet : statusSheets_)
        needed = std::max(needed, 2 * sheet->x() + sheet->sizeHint().width());
    const int grow = needed - pageWidth;
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->PageControl1, ui_->Panel1, ui_->mmResult,
                                                      ui_->ComSetting})
        w->resize(w->width() + grow, w->height());
    resize(width() + grow, height());
    for (QWidget* sheet : statusSheets_) {
        // Only sheets still at (0,0), the three from placeStatusSheets, take their hinted height;
        // the others keep the heights set in placeStatusWidgets. Each width is needed minus both
        // margins, which is 620 in that example.
        const bool top = sheet->pos().isNull();
        sheet->resize(needed - 2 * sheet->x(), top ? sheet->sizeHint().height() : sheet->height());
    }
}

} // namespace kalv::monitor
