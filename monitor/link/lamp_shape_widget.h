#pragma once
// An ellipse lamp of the main form; its brush colour is its state.
#include "monitor/link/lamp.h"

#include <QColor>
#include <QWidget>

namespace kalv::monitor {

class LampShape : public QWidget {
    Q_OBJECT
public:
    explicit LampShape(QWidget* parent = nullptr);

    Lamp lamp() const { return lamp_; }
    void setLamp(Lamp lamp);
    QColor brushColour() const;
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lamp lamp_ = Lamp::Lime;
};

// Colours the lamps and writes the panel texts of a view into the controls
// of that name below root. A name without a control is skipped.
void applyStatusView(QWidget* root, const StatusView& view);

} // namespace kalv::monitor
