#pragma once
// TfrmSetDate, the battery-test date form, and TfrmDataSetCheck (unit
// uDataSetCheck), the box that confirms an early test date. The date form is
// created anew by each "End date Set"; the box lives for the whole run.
#include "monitor/forms/date_dialog_form.h"
#include "monitor/forms/set_date.h"

#include <memory>

namespace Ui {
class TfrmSetDate;
class TfrmDataSetCheck;
} // namespace Ui

namespace kalv::monitor {

class TfrmDataSetCheck : public QDialog {
    Q_OBJECT
public:
    TfrmDataSetCheck(BattDischSet& batt, QWidget* parent);
    ~TfrmDataSetCheck() override;

    // Shows the question and waits for "Yes" or "no".
    void ask(const QString& question);

    void btnSetClick();
    void NoClick();

private:
    BattDischSet& batt_;
    std::unique_ptr<Ui::TfrmDataSetCheck> ui_;
    DataSetCheck logic_;
};

class TfrmSetDate : public DateDialog {
    Q_OBJECT
public:
    TfrmSetDate(BattDischSet& batt, TfrmDataSetCheck& check, MonitorSession& session,
                QWidget* parent);
    ~TfrmSetDate() override;

    void FormCreate();
    void bbtOKClick();
    // Every way of closing runs FormClose.
    void done(int result) override;

private:
    BattDischSet& batt_;
    TfrmDataSetCheck& check_;
    std::unique_ptr<Ui::TfrmSetDate> ui_;
    SetDate logic_;
};

} // namespace kalv::monitor
