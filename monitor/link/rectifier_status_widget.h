#pragma once
// Panels of one tab sheet of the main form; the status decoders write them by
// their control names.
#include <QWidget>
#include <memory>

namespace Ui {
class RectifierStatusWidget;
}

namespace kalv::monitor {

class RectifierStatusWidget : public QWidget {
    Q_OBJECT
public:
    explicit RectifierStatusWidget(QWidget* parent = nullptr);
    ~RectifierStatusWidget() override;

private:
    std::unique_ptr<Ui::RectifierStatusWidget> ui_;
};

} // namespace kalv::monitor
