#pragma once
// TfrmInitial, the history-clear form.
#include "monitor/forms/history_clear.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmInitial;
}

namespace kalv::monitor {

class ControlBinding;

class TfrmInitial : public QDialog {
    Q_OBJECT
public:
    TfrmInitial(MonitorState& state, QWidget* parent);
    ~TfrmInitial() override;

    void rgInitialClick();
    void BitBtnOKClick();
    void BitBtnICancelClick();
    // Every way of closing the form runs FormClose.
    void done(int result) override;

private:
    MonitorState& state_;
    std::unique_ptr<Ui::TfrmInitial> ui_;
    HistoryClear logic_;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
