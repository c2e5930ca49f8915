#pragma once
// TfrmSetDate, the battery-test date form, and TfrmDataSetCheck, the box that
// confirms an early test date. The date form is created anew by each "End
// date Set"; the box lives for the whole run.
#include "monitor/forms/set_date.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSetDate;
class TfrmDataSetCheck;
} // namespace Ui

namespace kalv::monitor {

class DateControlsBinding;
class MonitorSession;

class TfrmDataSetCheck : public QDialog {
    Q_OBJECT
public:
    TfrmDataSetCheck(BattDischSet& batt, QWidget* parent);
    ~TfrmDataSetCheck() override;

    DataSetCheck& logic() { return logic_; }
    // Shows the question and waits for "Yes" or "no".
    void ask(const QString& question);
    QString message() const;

    void btnSetClick();
    void NoClick();

private:
    BattDischSet& batt_;
    std::unique_ptr<Ui::TfrmDataSetCheck> ui_;
    DataSetCheck logic_;
};

class TfrmSetDate : public QDialog {
    Q_OBJECT
public:
    TfrmSetDate(BattDischSet& batt, TfrmDataSetCheck& check, MonitorSession& session,
                QWidget* parent);
    ~TfrmSetDate() override;

    SetDate& logic() { return logic_; }
    void setMonthEditable(bool editable);

    void FormCreate();
    void FormActivate();
    void Button1Click();
    void btnDchTimeSetClick();
    void bbtOKClick();
    // Every way of closing runs FormClose.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    BattDischSet& batt_;
    TfrmDataSetCheck& check_;
    MonitorSession& session_;
    MonitorState& state_;
    std::unique_ptr<Ui::TfrmSetDate> ui_;
    SetDate logic_;
    DateControlsBinding* binding_ = nullptr;
};

} // namespace kalv::monitor
