#pragma once
// Panels of one tab sheet of the main form; the status decoders write them by
// their control names.
#include <QWidget>
#include <memory>

namespace Ui {
class OperatingInfoWidget;
}

namespace kalv::monitor {

class OperatingInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit OperatingInfoWidget(QWidget* parent = nullptr);
    ~OperatingInfoWidget() override;

private:
    std::unique_ptr<Ui::OperatingInfoWidget> ui_;
};

} // namespace kalv::monitor
