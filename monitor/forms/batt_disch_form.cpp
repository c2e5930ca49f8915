#include "monitor/forms/batt_disch_form.h"

#include "monitor/forms/control_binding_widget.h"
#include "monitor/forms/set_date_form.h"
#include "monitor/link/form_look_widget.h"
#include "monitor/link/record_view_widget.h"
#include "platform/message_box.h"
#include "ui_batt_disch_form.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace kalv::monitor {

namespace {

void paint(QLabel* label, Shade background, std::optional<Shade> font = std::nullopt) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, shadeColour(background));
    if (font)
        palette.setColor(QPalette::WindowText, shadeColour(*font));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

void showEdit(QLineEdit* widget, const EditModel& model) {
    const QSignalBlocker block(widget);
    if (widget->text() != model.text)
        widget->setText(model.text);
    widget->setEnabled(model.enabled);
}

} // namespace

TBattDisch::TBattDisch(Links links, QWidget* parent)
    : QDialog(parent), links_(std::move(links)), ui_(std::make_unique<Ui::TBattDisch>()),
      binding_(new ControlBinding(this)), Timer1(new QTimer(this)) {
    ui_->setupUi(this);
    applyFormLook(this);
    Timer1->setInterval(1000);
    bindControls();
    connect(Timer1, &QTimer::timeout, this, &TBattDisch::Timer1Timer);
    connect(ui_->btnDTset, &QPushButton::clicked, this, &TBattDisch::btnDTsetClick);
    connect(ui_->btnTestDateSet, &QPushButton::clicked, this, &TBattDisch::btnTestDateSetClick);
    connect(ui_->btnSetting, &QPushButton::clicked, this, &TBattDisch::btnSettingClick);
    connect(ui_->btnExit, &QPushButton::clicked, this, &TBattDisch::btnExitClick);
    FormCreate();
}

TBattDisch::~TBattDisch() = default;

void TBattDisch::bindControls() {
    auto& l = logic_;
    auto& u = *ui_;
    const std::pair<ComboModel*, QComboBox*> combos[] = {{&l.IntervalBox, u.IntervalBox},
                                                         {&l.cbBoxBattType, u.cbBoxBattType},
                                                         {&l.cbbBankQty, u.cbbBankQty}};
    for (auto [model, widget] : combos)
        binding_->combo(*model, widget);
    binding_->radio(l.rgMDch, u.rgMDch);
    // The change handlers run for the user's own pick or typing only.
    const std::pair<QComboBox*, void (TBattDisch::*)()> changes[] = {
        {u.IntervalBox, &TBattDisch::IntervalBoxChange},
        {u.cbBoxBattType, &TBattDisch::cbBoxBattTypeChange},
        {u.cbbBankQty, &TBattDisch::cbbBankQtyChange}};
    for (auto [widget, handler] : changes) {
        connect(widget, &QComboBox::activated, this, handler);
        connect(widget->lineEdit(), &QLineEdit::textEdited, this, handler);
    }
    connect(u.edtDT, &QLineEdit::textEdited, this, [this](const QString& text) {
        logic_.edtDT.text = text;
        edtDTChange();
    });
    connect(u.edtDTCapa, &QLineEdit::textEdited, this, [this](const QString& text) {
        logic_.edtDTCapa.text = text;
        edtDTCapaChange();
    });
}

void TBattDisch::push() {
    binding_->push();
    auto& l = logic_;
    auto& u = *ui_;
    for (auto [caption, widget] : {std::pair{&l.pnlLastDate, u.pnlLastDate},
                                   {&l.pnlNextDate, u.pnlNextDate},
                                   {&l.pnlNextTestDate, u.pnlNextTestDate},
                                   {&l.pnlRate, u.pnlRate}})
        widget->setText(*caption);
    for (auto [panel, widget] :
         {std::pair{&l.pnlRateCapa, u.pnlRateCapa}, {&l.pnlCapaPrev, u.pnlCapaPrev}}) {
        widget->setText(panel->caption);
        paint(widget, panel->colour);
    }
    for (auto [label, widget] : {std::pair{&l.LabGood, u.LabGood},
                                 {&l.Lab12Month, u.Lab12Month},
                                 {&l.LabCapaLow, u.LabCapaLow}})
        paint(widget, label->colour, label->fontColour);
    showEdit(u.edtDT, l.edtDT);
    showEdit(u.edtDTCapa, l.edtDTCapa);
    u.btnTestDateSet->setEnabled(l.btnTestDateSetEnabled);
}

void TBattDisch::openForRecord() {
    logic_.open(links_.state);
    startTimer1();
    exec();
}

void TBattDisch::FormCreate() {
    logic_.FormCreate(links_.state);
    push();
}

void TBattDisch::startTimer1() {
    logic_.Timer1Enabled = true;
    Timer1->start();
}

void TBattDisch::Timer1Timer() {
    const auto error =
        logic_.Timer1Timer(links_.state, links_.clock.now(), links_.initialChargeTime());
    push();
    if (error)
        showError(this, *error);
}

void TBattDisch::cbBoxBattTypeChange() {
    logic_.cbBoxBattTypeChange();
    push();
}

void TBattDisch::IntervalBoxChange() {
    const auto error = logic_.IntervalBoxChange();
    push();
    if (error)
        showError(this, *error);
}

void TBattDisch::cbbBankQtyChange() {
    logic_.cbbBankQtyChange();
    push();
}

void TBattDisch::edtDTCapaChange() {
    logic_.edtDTCapaChange();
    push();
}

void TBattDisch::btnDTsetClick() {
    logic_.btnDTsetClick();
    push();
}

void TBattDisch::btnTestDateSetClick() {
    if (!check_)
        return;
    frmSetDate_ = new TfrmSetDate(logic_, *check_, links_.state, links_.clock, this);
    frmSetDate_->setMonthEditable(true);
    frmSetDate_->exec();
    push();
}

void TBattDisch::btnSettingClick() {
    if (const auto error = logic_.btnSettingClick(links_.state)) {
        showError(this, *error);
        return;
    }
    if (links_.closeAlert)
        links_.closeAlert();
}

void TBattDisch::btnExitClick() {
    close();
}

void TBattDisch::done(int result) {
    logic_.FormClose();
    Timer1->stop();
    QDialog::done(result);
}

} // namespace kalv::monitor
