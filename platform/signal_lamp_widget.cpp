/*
 * Keeps one painted picture of the lamp per colour, keyed by its RGBA value. setColor stores a
 * picture for the new colour through keepLook, and paintEvent copies a stored picture when one
 * fits the caption and pixel ratio. Otherwise paintEvent fills the colour and lets QLabel paint.
 * Font, palette, style, enabled and direction changes and resizes drop every stored picture.
 */
#include "platform/signal_lamp_widget.h"

#include <QEvent>
#include <QPainter>

namespace kalv {

SignalLamp::SignalLamp(QWidget* parent) : QLabel(parent) {}

void SignalLamp::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    // An opaque lamp covers its place: nothing below it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent, color_.isValid() && color_.alpha() == 255);
    keepLook();
    update();
}

void SignalLamp::paintEvent(QPaintEvent* event) {
    // While keepLook renders, the picture is already filled with the colour, so only QLabel's own
    // painting is wanted.
    if (!color_.isValid() || paintingLook_) {
        QLabel::paintEvent(event);
        return;
    }
    if (const QPixmap* picture = keptLook()) {
        QPainter(this).drawPixmap(0, 0, *picture);
        return;
    }
    // Without a kept look, for example after a resize until the next colour change, the lamp is
    // filled and painted at every paint event.
    QPainter(this).fillRect(rect(), color_);
    QLabel::paintEvent(event);
}

// A look kept for another caption or another screen's pixel ratio is stale.
const QPixmap* SignalLamp::keptLook() const {
    if (text() != lookText_)
        return nullptr;
    const auto it = looks_.constFind(color_.rgba());
    if (it == looks_.constEnd() || it->devicePixelRatio() != devicePixelRatioF())
        return nullptr;
    return &*it;
}

// Only a shown lamp has its final font and style.
void SignalLamp::keepLook() {
    if (!color_.isValid() || !isVisible() || size().isEmpty() || keptLook())
        return;
    // A new caption makes the looks kept for every colour stale, so all of them go.
    if (text() != lookText_)
        forgetLooks();
    const qreal ratio = devicePixelRatioF();
    // size() is in device-independent pixels: a 100×20 lamp at ratio 2 gets a 200×40 picture.
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(color_);
    paintingLook_ = true;
    render(&picture, QPoint(), QRegion(), RenderFlags());
    paintingLook_ = false;
    lookText_ = text();
    looks_.insert(color_.rgba(), picture);
}

void SignalLamp::forgetLooks() {
    looks_.clear();
}

void SignalLamp::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
        forgetLooks();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void SignalLamp::resizeEvent(QResizeEvent* event) {
    forgetLooks();
    QLabel::resizeEvent(event);
}

} // namespace kalv
