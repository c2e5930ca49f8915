#pragma once
// TfrmInitial, the history-clear form: the history-clear logic on the
// setting-dialog base.
#include "monitor/forms/history_clear.h"
#include "monitor/forms/setting_dialog_form.h"

#include <memory>

namespace Ui {
class TfrmInitial;
}

namespace kalv::monitor {

class TfrmInitial : public SettingDialog {
    Q_OBJECT
public:
    TfrmInitial(MonitorSession& session, QWidget* parent);
    ~TfrmInitial() override;

    void rgInitialClick();
    void BitBtnOKClick();
    void BitBtnICancelClick();

private:
    HistoryClear logic_;
    std::unique_ptr<Ui::TfrmInitial> ui_;
};

} // namespace kalv::monitor
