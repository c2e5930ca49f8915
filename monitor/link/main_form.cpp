/*
 * Main window of the monitor: it owns the serial port, three 100 ms timers and the shared
 * MonitorState, builds the status sheets, and routes each button to a handler. Incoming bytes go
 * from ComPort11's afterRead signal through receiveChunk into whole frames. Each frame is
 * extracted and handed to the dispatcher, whose per-letter handlers decode records onto the
 * sheets. Outgoing traffic is driven by Timer1's tick, and SendFrame wraps each payload in a
 * serial frame.
 */
#include "monitor/link/main_form.h"

#include "monitor/forms/batt_disch_form.h"
#include "monitor/forms/placeholders_form.h"
#include "monitor/forms/set_date_form.h"
#include "monitor/forms/set_time_form.h"
#include "monitor/link/alarm_unit_decoder.h"
#include "monitor/link/batt_alert_form.h"
#include "monitor/link/com_port_form.h"
#include "monitor/link/factory_settings.h"
#include "monitor/link/form_look_widget.h"
#include "monitor/link/record_view_widget.h"
#include "monitor/link/rectifier_status.h"
#include "monitor/link/serial_frame.h"
#include "monitor/link/status_sheet_widget.h"
#include "platform/com_names.h"
#include "platform/com_port.h"
#include "platform/com_signal.h"
#include "platform/message_box.h"
#include "ui_main_form.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <stdexcept>

namespace kalv::monitor {

TMain_Form::TMain_Form(const Clock& clock, QWidget* parent)
    : QWidget(parent), clock_(clock), ui_(std::make_unique<Ui::TMain_Form>()),
      ComPort11(new ComPort(this)), Timer1(new QTimer(this)), Timer2(new QTimer(this)),
      Timer3(new QTimer(this)) {
    // setupUi must run before any ui_ member is used, and the status panels must exist before
    // setPortPanel writes panel 4.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("Main_Form"));
    applyFormLook(this);
    // All three timers tick every 100 ms; none is started here.
    for (QTimer* t : {Timer1, Timer2, Timer3})
        t->setInterval(100);
    ComPort11->setDeviceName(QStringLiteral("COM1"));
    ComPort11->setBaudRate(57600);
    ComSignal11 = new ComSignal(ComPort11, ComSignal::Kind::Transmit, ui_->pnl_TX, Qt::yellow,
                                QColor(0x80, 0x80, 0x00), this);
    ComSignal12 = new ComSignal(ComPort11, ComSignal::Kind::Receive, ui_->pnl_RX, Qt::green,
                                QColor(0x00, 0x80, 0x00), this);
    const std::array<std::pair<const char*, int>, 5> panels{{{"57600 Bps", 80},
                                                             {"Parity_NON", 80},
                                                             {"Stop bits_1", 80},
                                                             {"Data bits_8", 80},
                                                             {"COM1", 50}}};
    // Panel 4, the narrow last one, holds the port name that setPortPanel rewrites.
    for (std::size_t i = 0; i < panels.size(); ++i) {
        statusPanels_[i] = new QLabel(QString::fromLatin1(panels[i].first), ui_->ComSetting);
        statusPanels_[i]->setFixedWidth(panels[i].second);
        ui_->ComSetting->addWidget(statusPanels_[i]);
    }
    setPortPanel(ComPort11->deviceName());
    placeStatusSheets();
    placeStatusWidgets();
    wireButtons();
    registerReplyHandlers();
    FormCreate();
}

TMain_Form::~TMain_Form() = default;

// Each sheet's panels come from their own widget, at the top of the sheet.
void TMain_Form::placeStatusSheets() {
    // placeStatusWidgets later appends two more sheet widgets to this list, and
    // fitSheetsToContents sizes all five.
    statusSheets_ = {new StatusSheetWidget(StatusSheet::RectifierStatus, ui_->TabSheet1),
                     new StatusSheetWidget(StatusSheet::OperatingInfo, ui_->TabSheet2),
                     new StatusSheetWidget(StatusSheet::EthernetInfo, ui_->TabSheet3)};
    statusApplier_ = std::make_unique<RecordViewApplier>(ui_->PageControl1);
}

void TMain_Form::FormCreate() {
    state_.setDefaults();
    // Disconnect starts disabled; after this, updateLinkButtons sets both link buttons.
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
        {ui_->Control, &TMain_Form::ControlClick},
    };
    for (const auto& [button, handler] : bindings)
        connect(button, &QAbstractButton::clicked, this, handler);
    connect(Timer1, &QTimer::timeout, this, &TMain_Form::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMain_Form::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TMain_Form::Timer3Timer);
    connect(ComPort11, &ComPort::rxChar, this, &TMain_Form::ComPort11RxChar);
    connect(ComPort11, &ComPort::afterRead, this, &TMain_Form::ComPort11AfterRead);
    connect(ComPort11, &ComPort::linkLost, this, &TMain_Form::onLinkLost);
}

void TMain_Form::registerReplyHandlers() {
    // Every acknowledgement letter gets the same handler, which logs only when HandleSettingAck
    // returns a line.
    for (const char* l = kAckLetters; *l; ++l) {
        const char letter = *l;
        dispatcher_.setHandler(letter, [this](const Reply& r) {
            if (auto line = HandleSettingAck(state_, r, logTimestamp()))
                addLog(*line);
        });
    }
    dispatcher_.setHandler('D', HandleReplyD);
    // 'L' logs the load result, then restarts the discharge form's timer and runs battTestLoaded_,
    // each only when it exists.
    dispatcher_.setHandler('L', [this](const Reply& r) {
        addLog(HandleBattTestLoad(state_, r, logTimestamp()));
        if (forms_.BattDisch)
            forms_.BattDisch->startTimer1();
        if (battTestLoaded_)
            battTestLoaded_();
    });
    dispatcher_.setHandler('R', [this](const Reply& r) { ShowRectifierStatus(r); });
    dispatcher_.setHandler('K', [this](const Reply& r) { ShowAlarmBits(r); });
    dispatcher_.setHandler('U', [this](const Reply& r) { ShowUnitStatus(r); });
    dispatcher_.setHandler('H', [this](const Reply& r) { History_Display(r); });
}

// Each form takes this main form, so this runs after the constructor, as main does.
void TMain_Form::createStartupForms() {
    forms_.frmComPort = new TfrmComPort(*this);
    forms_.frmSetting = new TfrmSetting(*this);
    forms_.frmInitial = new TfrmInitial(*this);
    forms_.frmADSetting = new TfrmADSetting(*this);
    forms_.frmAlarm = new TfrmAlarm(*this);
    forms_.Form1 = new TForm1(*this);
    forms_.frmHistory = new TfrmHistory(*this);
    forms_.frmHistList = new TfrmHistList(*this);
    forms_.frmSetControl = new TfrmSetControl(*this);
    forms_.frmSetDisch = new TfrmSetDisch(*this);
    forms_.BattDisch =
        new TBattDisch({state_, clock_,
                        [this] {
                            // An absent initial-time panel gives an empty text.
                            auto* panel = findChild<QLabel*>(QStringLiteral("pnlInitial_Time"));
                            return panel ? panel->text() : QString();
                        },
                        [this] {
                            // frmShow is checked because it is created only after BattDisch.
                            if (forms_.frmShow)
                                forms_.frmShow->close();
                        }},
                       this);
    // The check form needs BattDisch's logic, and BattDisch is then given the check form, so these
    // lines keep this order.
    forms_.frmDataSetCheck = new TfrmDataSetCheck(forms_.BattDisch->logic(), this);
    forms_.BattDisch->setDataSetCheck(forms_.frmDataSetCheck);
    forms_.frmShow = new TfrmShow(*this);
    forms_.frmRecControl = new TfrmRecControl(*this);
    forms_.frmShow->setWindowFlag(Qt::WindowStaysOnTopHint);
    forms_.frmShow->setWindowState(Qt::WindowMaximized);
}

QString TMain_Form::logTimestamp() const {
    return dateTimeToStr(clock_.now());
}

void TMain_Form::addLog(const QString& line) {
    // Scrolling to the maximum keeps the newest line visible.
    ui_->mmResult->appendPlainText(line);
    ui_->mmResult->verticalScrollBar()->setValue(ui_->mmResult->verticalScrollBar()->maximum());
}

bool TMain_Form::queue(std::uint8_t kind, const QByteArray& payload) {
    // A payload that queueCommand refuses shows the error and returns false.
    if (auto error = queueCommand(state_, kind, payload)) {
        showError(this, *error);
        return false;
    }
    return true;
}

void TMain_Form::setPortPanel(const QString& comName) {
    statusPanels_[4]->setText(comName);
    // The tooltip shows the device path that the COM name maps to.
    statusPanels_[4]->setToolTip(devicePathForCom(comName));
}

bool TMain_Form::openPort() {
    const bool opened = ComPort11->open();
    if (!opened)
        showError(this, ComPort11->lastError());
    updateLinkButtons();
    return opened;
}

void TMain_Form::updateLinkButtons() {
    const bool open = ComPort11->isOpen();
    const bool running = Timer1->isActive();
    // Connect stays enabled until the port is open and polling runs; Disconnect is enabled while
    // either is true. Example: an open port with Timer1 stopped enables both.
    ui_->btnConnect->setEnabled(!(open && running));
    ui_->btnDisconnect->setEnabled(open || running);
}

void TMain_Form::closeEvent(QCloseEvent* event) {
    ComPort11->close();
    Timer1->stop();
    event->accept();
}

void TMain_Form::ExitClick() {
    close();
}

void TMain_Form::btnConnectClick() {
    // RequestKind goes idle even when the open fails. The receive state is reset and a send marked
    // pending only after the port opened, then polling starts.
    state_.RequestKind = KindIdle;
    if (!openPort())
        return;
    state_.resetReceive();
    state_.SendPending = 1;
    Timer1->start();
    updateLinkButtons();
}

void TMain_Form::btnDisconnectClick() {
    state_.RequestKind = KindIdle;
    Timer1->stop();
    state_.resetReceive();
    state_.SendPending = 1;
    QThread::msleep(10);
    ComPort11->close();
    updateLinkButtons();
}

void TMain_Form::onLinkLost(const QString& message) {
    // Same reset of state as Disconnect, except that the port is not closed here and the message
    // is logged.
    Timer1->stop();
    state_.RequestKind = KindIdle;
    state_.SendPending = 1;
    state_.resetReceive();
    addLog(QStringLiteral("Link lost, port closed: ") + message);
    updateLinkButtons();
}

void TMain_Form::PortClick() {
    // Port, Clock, Initial and SpeedButton5 pause requests before opening their dialog; the other
    // form buttons open theirs without pausing.
    pauseRequests(state_);
    ComPort11->close();
    updateLinkButtons();
    forms_.frmComPort = new TfrmComPort(*this);
    forms_.frmComPort->exec();
}

void TMain_Form::ClockClick() {
    pauseRequests(state_);
    // The time form gets the state and the clock instead of this form, and its month is made
    // editable before it opens.
    forms_.frmSetTime = new TfrmSetTime(state_, clock_, this);
    forms_.frmSetTime->setMonthEditable(true);
    forms_.frmSetTime->exec();
}

void TMain_Form::btnAlarmClick() {
    forms_.frmAlarm = new TfrmAlarm(*this);
    forms_.frmAlarm->exec();
}

void TMain_Form::SettingClick() {
    forms_.frmSetting = new TfrmSetting(*this);
    forms_.frmSetting->exec();
}

void TMain_Form::Alarm_HistoryClick() {
    forms_.frmHistory = new TfrmHistory(*this);
    forms_.frmHistory->exec();
}

void TMain_Form::InitialClick() {
    pauseRequests(state_);
    forms_.frmInitial = new TfrmInitial(*this);
    forms_.frmInitial->exec();
}

void TMain_Form::IP_SettingClick() {
    forms_.Form1 = new TForm1(*this);
    forms_.Form1->exec();
}

void TMain_Form::SpeedButton5Click() {
    pauseRequests(state_);
    forms_.frmADSetting = new TfrmADSetting(*this);
    forms_.frmADSetting->exec();
}

void TMain_Form::Expand_BatteryClick() {
    forms_.frmSetDisch = new TfrmSetDisch(*this);
    forms_.frmSetDisch->exec();
}

void TMain_Form::SpeedButton3Click() {
    // Does nothing until createStartupForms has made BattDisch.
    if (forms_.BattDisch)
        forms_.BattDisch->openForRecord();
}

void TMain_Form::SpeedButton1Click() {
    queueFactoryChargerSettings(state_);
}

void TMain_Form::SpeedButton2Click() {
    queueFactoryAlarmSettings(state_);
}

void TMain_Form::SpeedButton4Click() {
    showBox(this, BoxKind::Information, QCoreApplication::applicationName(),
            QString::fromLatin1(kVersionText));
}
void TMain_Form::ControlClick() {}
void TMain_Form::Unit_able_disableClick() {}

void TMain_Form::Timer1Timer() {
    // Each 100 ms tick is handled by Timer1Tick over the shared state; a returned message goes to
    // the log.
    if (auto message = Timer1Tick(state_, *this))
        addLog(*message);
}

void TMain_Form::Timer2Timer() {
    // Timer2 and Timer3 are started and stopped by applyRecordView. A tick changes the label only
    // when blinkStep returns a visibility.
    if (auto visible = blinkStep(state_.InitChargeBlinkTicks, 20))
        ui_->Lab_Init_charge->setVisible(*visible);
}

void TMain_Form::Timer3Timer() {
    if (auto visible = blinkStep(state_.ManualTestBlinkTicks, 10))
        ui_->Label_Dch->setVisible(*visible);
}

bool TMain_Form::SendFrame(const QByteArray& payload) {
    return ComPort11->write(monitor::SerialFrame(payload));
}

void TMain_Form::History_polling() {
    // With no history step set, the step does nothing.
    if (historyStep_)
        historyStep_();
}

void TMain_Form::ComPort11RxChar() {
    ComPort11->readAll();
}

void TMain_Form::ComPort11AfterRead(const QByteArray& chunk) {
    // One chunk can complete several frames or none; each finished frame is dispatched before the
    // next one is stored.
    for (const QByteArray& frame : receiveChunk(state_, chunk)) {
        state_.RxFrame = frame;
        state_.FrameReady = true;
        DispatchReply();
    }
}

void TMain_Form::DispatchReply() {
    if (!state_.FrameReady)
        return;
    // FrameReady and RxFrame are cleared before the handler runs, so the same frame is never
    // dispatched twice. A frame that ExtractReply rejects is dropped without a log line.
    state_.FrameReady = false;
    const auto reply = ExtractReply(state_.RxFrame);
    state_.RxFrame.clear();
    if (!reply)
        return;
    if (auto error = dispatcher_.DispatchReply(*reply))
        qWarning().noquote() << *error;
}

// The lamp of the battery-1 temperature sensor, coloured by the alarm bits
// record, is grey when that sensor is not installed.
bool TMain_Form::batt1TempLampGrey() {
    return statusApplier_->colourOf(QStringLiteral("BTEMP1")) == shadeColour(Shade::Gray);
}

void TMain_Form::ShowRectifierStatus(const Reply& reply) {
    // The grey check reads the lamp as last applied, that is, from the alarm bits record received
    // before this one.
    const RecordView view =
        decodeRectifierStatus(reply.ReplyData, state_, {.batt1TempLampGrey = batt1TempLampGrey()});
    applyRecordView(view);
    // Unlike showDecoded, a rectifier-status error is only logged here and is not thrown to the
    // dispatcher.
    if (view.error)
        qWarning().noquote() << "rectifier status record:" << *view.error;
}

void TMain_Form::applyRecordView(const RecordView& view) {
    statusApplier_->apply(view);
    // With nullopt the timer is left as it is. True starts the timer only when it is stopped, so a
    // running blink timer is not restarted.
    const auto switchTimer = [](QTimer* timer, std::optional<bool> enabled) {
        if (enabled && *enabled && !timer->isActive())
            timer->start();
        else if (enabled && !*enabled)
            timer->stop();
    };
    switchTimer(Timer2, view.timer2Enabled);
    switchTimer(Timer3, view.timer3Enabled);
    // An alert reaches frmShow only once that form exists.
    if (view.alert && forms_.frmShow)
        forms_.frmShow->showAlert(*view.alert);
}

void TMain_Form::placeStatusWidgets() {
    // Below the sheets' own panels, above the blinking labels of the first sheet.
    auto* alarmLamps = new StatusSheetWidget(StatusSheet::AlarmLamps, ui_->TabSheet1);
    // Zero width until fitSheetsToContents sets it; the heights 248 and 150 are kept there because
    // these widgets do not sit at the sheet's top-left.
    alarmLamps->setGeometry(0, 290, 0, 248);
    auto* unitStatus = new StatusSheetWidget(StatusSheet::UnitStatus, ui_->TabSheet2);
    unitStatus->setGeometry(4, 400, 0, 150);
    statusSheets_.insert(statusSheets_.end(), {alarmLamps, unitStatus});
    fitSheetsToContents();
}

// Every block of a sheet gets the width its captions need; where the default
// width is too narrow for them, the tab sheets, the memo and the form grow.
void TMain_Form::fitSheetsToContents() {
    const int pageWidth = ui_->PageControl1->width() - 6;
    int needed = pageWidth;
    for (const QWidget* sheet : statusSheets_)
        needed = std::max(needed, 2 * sheet->x() + sheet->sizeHint().width());
    const int grow = needed - pageWidth;
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->PageControl1, ui_->mmResult, ui_->ComSetting})
        w->resize(w->width() + grow, w->height());
    resize(width() + grow, height());
    for (QWidget* sheet : statusSheets_) {
        const bool top = sheet->pos().isNull();
        // Sheets at the top-left take their hinted height; the two placed lower keep the height
        // that placeStatusWidgets gave them.
        sheet->resize(needed - 2 * sheet->x(), top ? sheet->sizeHint().height() : sheet->height());
    }
}

// The view goes onto the sheets whatever happened; a record that could not be
// read is then reported to the dispatcher, which logs it.
void TMain_Form::showDecoded(const RecordView& view) {
    applyRecordView(view);
    if (view.error)
        throw std::runtime_error(view.error->toStdString());
}

void TMain_Form::ShowAlarmBits(const Reply& reply) {
    showDecoded(decodeAlarmBits(state_, state_, reply.ReplyData));
}

void TMain_Form::ShowUnitStatus(const Reply& reply) {
    showDecoded(decodeUnitStatus(state_, state_, reply.ReplyData));
}

void TMain_Form::History_Display(const Reply&) {}

} // namespace kalv::monitor
