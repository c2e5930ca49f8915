/*
 * Draws a lamp as a black-outlined, antialiased circle filled with its state's colour.
 * applyStatusView pushes a StatusView's colours and texts onto the lamps and labels it finds by
 * object name.
 */
#include "monitor/link/lamp_shape_widget.h"

#include <QLabel>
#include <QPainter>

namespace kalv::monitor {

LampShape::LampShape(QWidget* parent) : QWidget(parent) {
    setMinimumSize(12, 12);
}

void LampShape::setLamp(Lamp lamp) {
    // An unchanged state schedules no repaint.
    if (lamp_ == lamp)
        return;
    lamp_ = lamp;
    update();
}

QColor LampShape::brushColour() const {
    switch (lamp_) {
    case Lamp::Red:
        return QColor(0xFF, 0x00, 0x00);
    case Lamp::Lime:
        return QColor(0x00, 0xFF, 0x00);
    case Lamp::Gray:
        break;
    }
    // Gray, and any value outside the three cases, fall through to grey.
    return QColor(0x80, 0x80, 0x80);
}

void LampShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(brushColour());
    // A circle 2 pixels smaller than the shorter side, centred. Example: a 16×12 widget gets a
    // 10-pixel circle at (3, 1).
    const int side = qMin(width(), height()) - 2;
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

void applyStatusView(QWidget* root, const StatusView& view) {
    for (const auto& [name, colour] : view.lamps)
        if (auto* lamp = root->findChild<LampShape*>(name))
            lamp->setLamp(colour);
    for (const auto& [name, text] : view.texts)
        if (auto* label = root->findChild<QLabel*>(name))
            label->setText(text);
}

} // namespace kalv::monitor
