#pragma once
// Panels of one tab sheet of the main form; the status decoders write them by
// their control names.
#include <QWidget>
#include <memory>

namespace Ui {
class EthernetInfoWidget;
}

namespace kalv::monitor {

class EthernetInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit EthernetInfoWidget(QWidget* parent = nullptr);
    ~EthernetInfoWidget() override;

private:
    std::unique_ptr<Ui::EthernetInfoWidget> ui_;
};

} // namespace kalv::monitor
