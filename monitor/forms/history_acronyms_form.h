#pragma once
// TfrmHistList (unit u_HistList), the acronym list window: the meanings of the
// history grid's column headers in a read-only memo. Shown without waiting.
#include <QDialog>
#include <memory>

namespace Ui {
class TfrmHistList;
}

namespace kalv::monitor {

class TfrmHistList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHistList(QWidget* parent);
    ~TfrmHistList() override;

    QString text() const;

private:
    void fitToLines(const QStringList& lines);

    std::unique_ptr<Ui::TfrmHistList> ui_;
};

} // namespace kalv::monitor
