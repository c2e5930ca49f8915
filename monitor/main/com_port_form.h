#pragma once
// COM-port choice dialog: picks the port of the session's serial port and
// opens it on OK (the chosen name) or Cancel (the unchanged name).
#include <QDialog>
#include <memory>

class QButtonGroup;

namespace Ui {
class TfrmComPort;
}

namespace kalv::monitor {

class MonitorSession;

class TfrmComPort : public QDialog {
    Q_OBJECT
public:
    TfrmComPort(MonitorSession& session, QWidget* parent);
    ~TfrmComPort() override;

    // Index of the chosen item of rgPort (COM1 is 0), -1 when none is chosen.
    int selectedIndex() const;
    void selectIndex(int index);

    void Btn_OK();
    void Btn_Cancel();

    // Every way of closing (OK, Cancel, the close box) runs FormClose.
    void done(int result) override;

private:
    void FormCreate();
    void FormClose();

    MonitorSession& session_;
    std::unique_ptr<Ui::TfrmComPort> ui_;
    QButtonGroup* rgPort_;
};

} // namespace kalv::monitor
