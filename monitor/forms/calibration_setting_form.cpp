#include "monitor/forms/calibration_setting_form.h"

#include "monitor/link/monitor_session.h"
#include "ui_calibration_setting_form.h"

#include <QSignalBlocker>

namespace kalv::monitor {

TfrmADSetting::TfrmADSetting(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent), ui_(std::make_unique<Ui::TfrmADSetting>()) {
    ui_->setupUi(this);
    setUpForm(logic_);
    bindMaskedEdits();
    bindButton("btnSet", [this] { btnSetClick(); });
    bindButton("BitBtnCancel", [this] { reject(); });
}

TfrmADSetting::~TfrmADSetting() = default;

void TfrmADSetting::bindMaskedEdits() {
    auto& l = logic_;
    auto& u = *ui_;
    for (auto [text, edit] : {std::pair{&l.MskDC_LV, u.MskDC_LV},
                              {&l.mskDCA, u.mskDCA},
                              {&l.mskBAP, u.mskBAP},
                              {&l.mskBAN, u.mskBAN},
                              {&l.mskCELL1, u.mskCELL1},
                              {&l.mskCELL2, u.mskCELL2}}) {
        // Four digits fill the places around the fixed point.
        const QSignalBlocker block(edit);
        edit->setText(*text);
        // The digit places without the point, '_' where a place is blank, so
        // that an incomplete entry does not read as a number.
        connect(edit, &QLineEdit::textChanged, this, [text = text, edit = edit] {
            *text = edit->displayText().remove(QLatin1Char('.'));
        });
    }
}

void TfrmADSetting::btnSetClick() {
    run([this] { return logic_.btnSetClick(session().state()); });
}

} // namespace kalv::monitor
