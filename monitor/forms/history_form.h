#pragma once
// TfrmHistory (unit u_hist), the history form: the grid that the alarm-history
// download fills, its buttons (Stop Request, New Request, Close, Save File,
// Open File, Acronyms) and the workbook export. The download's logic and the
// form's handlers return effects; the form applies them.
#include "monitor/forms/history_grid.h"
#include "monitor/forms/history_viewer.h"
#include "monitor/link/history_handlers.h"

#include <QDialog>
#include <QTime>
#include <functional>
#include <memory>

namespace Ui {
class TfrmHistory;
}

namespace kalv::monitor {

class MonitorSession;
struct Reply;

class TfrmHistory : public QDialog {
    Q_OBJECT
public:
    // The newest history form takes the session's history steps and records.
    // acronymList gives the window that Acronyms shows.
    TfrmHistory(MonitorSession& session, QWidget* parent,
                std::function<QWidget*()> acronymList = {});
    ~TfrmHistory() override;

    HistoryGrid& grid() { return grid_; }
    QTime ExportTime() const { return ExportTime_; }

    // Applies what the download or a handler returned, in its order.
    void apply(const HistoryEffects& effects);

    // The history step at a send tick of kind 18, and the controller's 'H' records.
    void History_polling();
    void History_Display(const Reply& reply);

    // Tests stand in for the file dialog and the program start.
    void setFileChooser(std::function<QString()> choose) { chooseFile_ = std::move(choose); }
    void setProgramStarter(ProgramStarter start) { startProgram_ = std::move(start); }

    void FormCreate();
    void FormActivate();
    void bbtReqStopClick();
    void bbtNewInfoClick();
    void bbtCloseClick();
    void bbtFileSaveClick();
    void bbtFileOpenClick();
    void BitBtn2Click();
    // Every way of closing the form (Close, the window manager) runs the
    // close handler once.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setButtons(const HistoryButtons& buttons);
    void scrollToFirstRecord();
    void widenToFit(int column, const QString& text);
    void giveBackAcronymList();
    QString chooseTextFile();

    MonitorSession& session_;
    std::function<QWidget*()> acronymList_;
    std::unique_ptr<Ui::TfrmHistory> ui_;
    HistoryGrid grid_;
    QTime ExportTime_;
    std::function<QString()> chooseFile_;
    ProgramStarter startProgram_ = startDetachedProgram;
    QWidget* listOwner_ = nullptr; // the acronym list's parent before Acronyms lent it here
    bool closing_ = false;
};

} // namespace kalv::monitor
