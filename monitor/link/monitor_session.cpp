/*
 * Implements the link session. The constructor connects the port's receive, after-read and
 * link-lost signals and registers one reply handler per letter. Received chunks pass through
 * receiveChunk into checksummed frames, ExtractReply cuts each into a Reply, and the dispatcher
 * hands it to its letter's handler; most handlers decode a status record and show it. Outgoing
 * traffic runs from Timer1's ticks into Timer1Tick, which calls back SendFrame and History_polling
 * through the TickPort. Every view call goes through view(), so a session with no view attached
 * shows nothing instead of using a null pointer.
 */
#include "monitor/link/monitor_session.h"

#include "monitor/link/alarm_unit_decoder.h"
#include "monitor/link/history_download.h"
#include "monitor/link/rectifier_status.h"
#include "monitor/link/serial_frame.h"
#include "platform/com_port.h"

#include <QDebug>

namespace kalv::monitor {

namespace {

// Shows nothing: the session's view while none is attached.
class NoView : public MonitorView {
public:
    void addLog(const QString&) override {}
    void showError(const QString&) override {}
    void showRecord(const RecordView&) override {}
    void linkChanged() override {}
    void portNameChanged(const QString&) override {}
    void closeBattAlert() override {}
};

} // namespace

MonitorSession::MonitorSession(const Clock& clock, MonitorView* view)
    : clock_(clock), view_(view), ComPort11(new ComPort(this)) {
    // Timer1 must exist before anything starts it, and setTimer1Ticks also binds its handler to
    // Timer1Timer; the source starts stopped.
    setTimer1Ticks(std::make_unique<TimerTicks>(100));
    ComPort11->setDeviceName(QStringLiteral("COM1"));
    ComPort11->setBaudRate(57600);
    connect(ComPort11, &ComPort::rxChar, this, &MonitorSession::ComPort11RxChar);
    connect(ComPort11, &ComPort::afterRead, this, &MonitorSession::ComPort11AfterRead);
    connect(ComPort11, &ComPort::linkLost, this, &MonitorSession::onLinkLost);
    registerReplyHandlers();
    // setDefaults assigns a fresh MonitorState, so anything set in state_ before this line is
    // lost.
    state_.setDefaults();
}

MonitorSession::~MonitorSession() = default;

void MonitorSession::setView(MonitorView* view) {
    view_ = view;
}

MonitorView& MonitorSession::view() {
    // One function-local instance is shared by every session; its methods do nothing, so calls
    // made while view_ is null are dropped.
    static NoView none;
    return view_ ? *view_ : none;
}

void MonitorSession::registerReplyHandlers() {
    // Binds a member handler to this session so the dispatcher can hold it as a plain callable;
    // the dispatcher is a member, so it cannot outlive the session.
    const auto handler = [this](void (MonitorSession::*h)(const Reply&)) {
        return std::bind_front(h, this);
    };
    // Every letter of kAckLetters, up to its terminating null, gets the same acknowledgement
    // handler.
    for (const char* l = kAckLetters; *l; ++l)
        dispatcher_.setHandler(*l, handler(&MonitorSession::onSettingAck));
    // 'D' takes a free function, not a member bound to the session.
    dispatcher_.setHandler('D', HandleReplyD);
    dispatcher_.setHandler('L', handler(&MonitorSession::onBattTestLoad));
    dispatcher_.setHandler('R', handler(&MonitorSession::ShowRectifierStatus));
    dispatcher_.setHandler('K', handler(&MonitorSession::ShowAlarmBits));
    dispatcher_.setHandler('U', handler(&MonitorSession::ShowUnitStatus));
    // Taken by the history download (setReplyHandler); until then a history record is dropped.
    dispatcher_.setHandler('H', [](const Reply&) {});
}

void MonitorSession::onSettingAck(const Reply& reply) {
    // HandleSettingAck may give no line, and then nothing is logged.
    if (auto line = HandleSettingAck(state_, reply, logTimestamp()))
        log(*line);
}

void MonitorSession::onBattTestLoad(const Reply& reply) {
    log(HandleBattTestLoad(state_, reply, logTimestamp()));
    // The hook runs only after the record was handled and its line logged; with no hook set,
    // nothing else happens.
    if (battTestLoaded_)
        battTestLoaded_();
}

void MonitorSession::ShowRectifierStatus(const Reply& reply) {
    showRecord('R', decodeRectifierStatus(reply.ReplyData, state_));
}

void MonitorSession::ShowAlarmBits(const Reply& reply) {
    showRecord('K', decodeAlarmBits(state_, state_, reply.ReplyData));
}

void MonitorSession::ShowUnitStatus(const Reply& reply) {
    showRecord('U', decodeUnitStatus(state_, state_, reply.ReplyData));
}

bool MonitorSession::portOpen() const {
    return ComPort11->isOpen();
}

bool MonitorSession::connected() const {
    // Both must hold: after Disconnect the port is still open but Timer1 is stopped, which counts
    // as not connected.
    return portOpen() && timer1Active();
}

bool MonitorSession::openPort() {
    const bool opened = ComPort11->open();
    // The view hears of the change whether or not the open succeeded, so it can match its buttons
    // to the port.
    if (!opened)
        view().showError(ComPort11->lastError());
    view().linkChanged();
    return opened;
}

void MonitorSession::closePort() {
    ComPort11->close();
    view().linkChanged();
}

void MonitorSession::setPortName(const QString& comName) {
    ComPort11->setDeviceName(comName);
    view().portNameChanged(comName);
}

bool MonitorSession::connectLink() {
    // The slot is made idle before the open, so a failed open also leaves RequestKind idle.
    state_.RequestKind = KindIdle;
    if (!openPort())
        return false;
    state_.resetReceive();
    state_.SendPending = 1;
    Timer1->start();
    view().linkChanged();
    return true;
}

void MonitorSession::stopRequests() {
    state_.RequestKind = KindIdle;
    Timer1->stop();
    state_.resetReceive();
    state_.SendPending = 1;
    view().linkChanged();
}

void MonitorSession::onLinkLost(const QString& message) {
    // Timer1 stops first, so no further tick runs while the slot and receive state are reset.
    Timer1->stop();
    returnToIdle();
    state_.resetReceive();
    log(QStringLiteral("Link lost, port closed: ") + message);
    view().linkChanged();
    // Runs last, after the log line and the link change have been shown.
    endHistoryDownload();
}

// A download that the lost link ended is shown once the port's error signal
// has returned, so that its box does not run inside the port's handler.
void MonitorSession::endHistoryDownload() {
    HistoryEffects ended = History_linkLost(state_);
    // A download that yields no box is not reported at all.
    if (!ended.box)
        return;
    // The effects are moved into the queued call, so they outlive this function; historyView_ is
    // checked when the call runs, not now.
    QMetaObject::invokeMethod(
        this,
        [this, ended = std::move(ended)] {
            if (historyView_)
                historyView_(ended);
        },
        Qt::QueuedConnection);
}

bool MonitorSession::queue(std::uint8_t kind, const QByteArray& payload) {
    // An error text means the payload was refused: it is shown and false returned.
    if (auto error = queueCommand(state_, kind, payload)) {
        view().showError(*error);
        return false;
    }
    return true;
}

void MonitorSession::pause() {
    pauseRequests(state_);
}

void MonitorSession::returnToIdle() {
    monitor::returnToIdle(state_);
}

void MonitorSession::returnToIdleIfPaused() {
    monitor::returnToIdleIfPaused(state_);
}

void MonitorSession::startTimer1() {
    Timer1->start();
}

void MonitorSession::stopTimer1() {
    Timer1->stop();
}

bool MonitorSession::timer1Active() const {
    return Timer1->isActive();
}

void MonitorSession::setTimer1Ticks(std::unique_ptr<TickSource> ticks) {
    // The old source's running state is read before it is replaced, so the new one resumes
    // likewise; the constructor's call finds Timer1 null and leaves the new source stopped.
    const bool running = Timer1 && Timer1->isActive();
    Timer1 = std::move(ticks);
    // Each new source needs the handler again, since it was set on the replaced one.
    Timer1->setHandler([this] { Timer1Timer(); });
    if (running)
        Timer1->start();
}

void MonitorSession::setReplyHandler(char letter, ReplyHandler handler) {
    dispatcher_.setHandler(letter, std::move(handler));
}

void MonitorSession::reportRecordError(char letter, const QString& error) const {
    qWarning().noquote() << QStringLiteral("'%1' record not read past a bad field: %2")
                                .arg(QString(QLatin1Char(letter)), error);
}

QString MonitorSession::logTimestamp() const {
    // The time comes from the injected clock, not the system clock.
    return dateTimeToStr(clock_.now());
}

void MonitorSession::closeBattAlert() {
    view().closeBattAlert();
    state_.BattAlertShown = false;
}

void MonitorSession::Timer1Timer() {
    // Timer1Tick returns a line only when the tick has something to log.
    if (auto message = Timer1Tick(state_, *this))
        log(*message);
}

bool MonitorSession::SendFrame(const QByteArray& payload) {
    return ComPort11->write(monitor::SerialFrame(payload));
}

void MonitorSession::History_polling() {
    // With no step set, the scheduler's history tick does nothing.
    if (historyStep_)
        historyStep_();
}

void MonitorSession::ComPort11RxChar() {
    ComPort11->readAll();
}

void MonitorSession::ComPort11AfterRead(const QByteArray& chunk) {
    // One chunk may yield several frames or none; a frame that ExtractReply cannot cut is dropped
    // without a warning.
    for (const QByteArray& frame : receiveChunk(state_, chunk))
        if (const auto reply = ExtractReply(frame))
            dispatch(*reply);
}

void MonitorSession::dispatch(const Reply& reply) {
    // Any error text from the dispatcher only becomes a warning line; nothing is shown to the
    // user.
    if (auto error = dispatcher_.DispatchReply(reply))
        qWarning().noquote() << *error;
}

// The view goes onto the sheets whatever happened; a record that stopped at
// a bad field is then reported once.
void MonitorSession::showRecord(char letter, const RecordView& record) {
    view().showRecord(record);
    if (record.error)
        reportRecordError(letter, *record.error);
}

} // namespace kalv::monitor
