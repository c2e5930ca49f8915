/*
 * Dialog for the calibration logic that ties its six masked edit texts and six enable boxes to the
 * form's widgets. It runs the logic's set handler on the Set button and its close handler on every
 * way of closing. Each edit writes its digit places back into the logic whenever its text changes.
 * The check boxes go through ControlBinding, which is pushed once all controls are bound and again
 * after each set.
 */
#include "monitor/forms/ad_setting_form.h"

#include "monitor/forms/control_binding_widget.h"
#include "monitor/link/form_look_widget.h"
#include "platform/message_box.h"
#include "ui_ad_setting_form.h"

#include <QSignalBlocker>

namespace kalv::monitor {

namespace {

// The masked edit's four digit places without the fixed point, '_' where a
// place is blank, so that an incomplete entry does not read as a number.
QString digitPlaces(const QLineEdit* edit) {
    // Removing the point turns, for example, "12.34" into "1234", which is the form the logic
    // keeps.
    return edit->displayText().remove(QLatin1Char('.'));
}

void bindMaskedEdit(QString& text, QLineEdit* edit, ControlBinding& binding) {
    // The connection writes on every text change, including changes the dialog makes outside the
    // blocker below.
    QObject::connect(edit, &QLineEdit::textChanged, &binding,
                     [&text, edit] { text = digitPlaces(edit); });
    // A state of four digits fills the places around the point.
    const QSignalBlocker block(edit);
    edit->setText(text);
}

} // namespace

TfrmADSetting::TfrmADSetting(MonitorState& state, QWidget* parent)
    : QDialog(parent), state_(state), ui_(std::make_unique<Ui::TfrmADSetting>()),
      binding_(new ControlBinding(this)) {
    ui_->setupUi(this);
    applyFormLook(this);
    bindControls();
    connect(ui_->btnSet, &QPushButton::clicked, this, &TfrmADSetting::btnSetClick);
    connect(ui_->BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmADSetting::~TfrmADSetting() = default;

void TfrmADSetting::bindControls() {
    auto& l = logic_;
    auto& u = *ui_;
    for (auto [text, edit] : {std::pair{&l.MskDC_LV, u.MskDC_LV},
                              {&l.mskDCA, u.mskDCA},
                              {&l.mskBAP, u.mskBAP},
                              {&l.mskBAN, u.mskBAN},
                              {&l.mskCELL1, u.mskCELL1},
                              {&l.mskCELL2, u.mskCELL2}})
        bindMaskedEdit(*text, edit, *binding_);
    for (auto [model, box] : {std::pair{&l.cbDCV_SET_EN, u.cbDCV_SET_EN},
                              {&l.cbDCA_SET_EN, u.cbDCA_SET_EN},
                              {&l.cbBTP_SET_EN, u.cbBTP_SET_EN},
                              {&l.cbBTN_SET_EN, u.cbBTN_SET_EN},
                              {&l.cbCell1_Set_En, u.cbCell1_Set_En},
                              {&l.cbCell2_Set_En, u.cbCell2_Set_En}})
        binding_->check(*model, box);
    // This runs only after every edit and box is bound, so the push reaches all twelve controls.
    binding_->push();
}

void TfrmADSetting::btnSetClick() {
    const auto error = logic_.btnSetClick(state_);
    // The push runs after the handler and before any error box, so the widgets already show
    // whatever the handler changed.
    binding_->push();
    if (error)
        showError(this, *error);
}

void TfrmADSetting::done(int result) {
    // FormClose runs before the base's done, for Cancel, window close and every other result
    // alike.
    logic_.FormClose(state_);
    QDialog::done(result);
}

} // namespace kalv::monitor
