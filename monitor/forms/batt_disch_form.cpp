/*
 * Battery discharge-test dialog that calls its logic from each handler, then runs showAll so the
 * panels, labels and enabled states follow that logic. A one-second Timer1 drives the logic's
 * Timer1Timer with the session clock and the initial charge time. The timer starts when the form
 * is opened for a record, or when the session reports the battery test loaded. Saving through the
 * Setting button may also close the session's battery alert.
 */
#include "monitor/forms/batt_disch_form.h"

#include "monitor/forms/set_date_form.h"
#include "monitor/link/monitor_session.h"
#include "monitor/view/modal_form.h"
#include "monitor/view/record_view_applier.h"
#include "platform/message_box.h"
#include "ui_batt_disch_form.h"

#include <QLineEdit>
#include <QTimer>

namespace kalv::monitor {

namespace {

// The background is always set, but the text colour changes only when a font shade is given;
// without auto-fill the label would not draw its Window colour.
void paint(QLabel* label, Shade background, std::optional<Shade> font = std::nullopt) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, shadeColour(background));
    if (font)
        palette.setColor(QPalette::WindowText, shadeColour(*font));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

} // namespace

TBattDisch::TBattDisch(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent), ui_(std::make_unique<Ui::TBattDisch>()),
      Timer1(new QTimer(this)) {
    ui_->setupUi(this);
    setUpForm(logic_);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    bindHandlers();
    // The session restarts the timer whenever battery-test data is loaded; the destructor clears
    // this callback so the session cannot call into a destroyed form.
    session.setBattTestLoaded([this] { startTimer1(); });
    showAll();
}

TBattDisch::~TBattDisch() {
    session().setBattTestLoaded({});
}

void TBattDisch::bindHandlers() {
    auto& u = *ui_;
    connect(Timer1, &QTimer::timeout, this, &TBattDisch::Timer1Timer);
    // Save is the dialog's Setting button; a queued record closes the alert.
    connect(u.btnSetting, &QPushButton::clicked, this, &TBattDisch::closeAlertAfterSave);
    bindButton("btnDTset", [this] { btnDTsetClick(); });
    bindButton("btnTestDateSet", [this] { btnTestDateSetClick(); });
    // The change handlers run for the user's own pick or typing only.
    const std::pair<QComboBox*, void (TBattDisch::*)()> changes[] = {
        {u.IntervalBox, &TBattDisch::IntervalBoxChange},
        {u.cbBoxBattType, &TBattDisch::cbBoxBattTypeChange},
        {u.cbbBankQty, &TBattDisch::cbbBankQtyChange}};
    for (auto [widget, handler] : changes) {
        connect(widget, &QComboBox::activated, this, handler);
        // lineEdit() is null for a combo that is not editable, so these three combos must be
        // editable for the typing path to connect.
        connect(widget->lineEdit(), &QLineEdit::textEdited, this, handler);
    }
    connect(u.edtDT, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The typed text is stored in the logic before its handler runs, so the handler works on
        // the new text.
        logic_.edtDT.text = text;
        edtDTChange();
    });
    connect(u.edtDTCapa, &QLineEdit::textEdited, this, [this](const QString& text) {
        logic_.edtDTCapa.text = text;
        edtDTCapaChange();
    });
}

void TBattDisch::showAll() {
    // Bound controls are pushed first; the panels and labels below are not bound and are set by
    // hand.
    push();
    auto& l = logic_;
    auto& u = *ui_;
    for (auto [panel, widget] :
         {std::pair{&l.pnlRateCapa, u.pnlRateCapa}, {&l.pnlCapaPrev, u.pnlCapaPrev}}) {
        widget->setText(panel->caption);
        paint(widget, panel->colour);
    }
    for (auto [label, widget] : {std::pair{&l.LabGood, u.LabGood},
                                 {&l.Lab12Month, u.Lab12Month},
                                 {&l.LabCapaLow, u.LabCapaLow}})
        paint(widget, label->colour, label->fontColour);
    u.edtDT->setEnabled(l.capacityEditsEnabled);
    u.edtDTCapa->setEnabled(l.capacityEditsEnabled);
    u.btnTestDateSet->setEnabled(l.btnTestDateSetEnabled);
}

void TBattDisch::openForRecord() {
    logic_.open(session().state());
    startTimer1();
    execModal(*this);
}

void TBattDisch::startTimer1() {
    // The logic's flag is set along with starting the timer, so the logic knows the timer is
    // running.
    logic_.Timer1Enabled = true;
    Timer1->start();
}

void TBattDisch::Timer1Timer() {
    MonitorState& s = session().state();
    const auto error = logic_.Timer1Timer(s, session().clock().now(), s.InitialChargeTime);
    showAll();
    // The error appears only after showAll, so the form already reflects the tick that raised it.
    if (error)
        showError(this, *error);
}

void TBattDisch::cbBoxBattTypeChange() {
    logic_.cbBoxBattTypeChange();
    showAll();
}

void TBattDisch::IntervalBoxChange() {
    const auto error = logic_.IntervalBoxChange();
    showAll();
    if (error)
        showError(this, *error);
}

void TBattDisch::cbbBankQtyChange() {
    logic_.cbbBankQtyChange();
    showAll();
}

void TBattDisch::edtDTCapaChange() {
    logic_.edtDTCapaChange();
    showAll();
}

void TBattDisch::btnDTsetClick() {
    logic_.btnDTsetClick();
    showAll();
}

void TBattDisch::btnTestDateSetClick() {
    // Without check_ the button does nothing and no date form is made.
    if (!check_)
        return;
    frmSetDate = new TfrmSetDate(logic_, *check_, session(), this);
    frmSetDate->setMonthEditable(true);
    execModalOnce(frmSetDate); // made for this showing: freed once it has closed
    showAll();
}

void TBattDisch::closeAlertAfterSave() {
    // The exchange clears the flag, so each queued record closes the alert at most once.
    if (std::exchange(logic_.alertToClose, false))
        session().closeBattAlert();
}

void TBattDisch::done(int result) {
    // The timer stops before the base's done, so no tick runs on the closing form.
    Timer1->stop();
    SettingDialog::done(result);
}

} // namespace kalv::monitor
