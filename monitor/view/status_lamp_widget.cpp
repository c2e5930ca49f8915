/*
 * Draws an antialiased, black-outlined ellipse in the brush colour, inset one pixel so the outline
 * is not clipped; setBrushColor schedules a repaint only when the colour changes.
 */
#include "monitor/view/status_lamp_widget.h"

#include <QPainter>

namespace kalv::monitor {

StatusLamp::StatusLamp(QWidget* parent) : QWidget(parent) {}

void StatusLamp::setBrushColor(const QColor& colour) {
    if (colour == brush_)
        return;
    brush_ = colour;
    update();
}

void StatusLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(brush_);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

} // namespace kalv::monitor
