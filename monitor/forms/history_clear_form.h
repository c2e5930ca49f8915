#pragma once
// TfrmInitial, the history-clear form: the history-clear logic on the
// confirmation-form base.
#include "monitor/forms/confirm_dialog_form.h"
#include "monitor/forms/history_clear.h"

#include <memory>

namespace Ui {
class TfrmInitial;
}

namespace kalv::monitor {

class TfrmInitial : public ConfirmDialog {
    Q_OBJECT
public:
    TfrmInitial(MonitorSession& session, QWidget* parent);
    ~TfrmInitial() override;

    void rgInitialClick() { choiceClick(); }
    void BitBtnOKClick() { okClick(); }
    void BitBtnICancelClick() { cancelClick(); }

private:
    HistoryClear logic_;
    std::unique_ptr<Ui::TfrmInitial> ui_;
};

} // namespace kalv::monitor
