#pragma once
// A signal lamp: a panel with a caption whose background is the lamp's colour.
// It paints itself, so a change of colour repaints the lamp alone (no palette
// change, which would travel through the style and the lamp's children). Its
// look in each colour is painted once by the panel's own painting and copied
// from then on, as long as its size, font, style and caption stay the same.
#include <QColor>
#include <QHash>
#include <QLabel>
#include <QPixmap>

namespace kalv {

class SignalLamp : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit SignalLamp(QWidget* parent = nullptr);

    // An invalid colour (the default) paints the panel without a background.
    QColor color() const { return color_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The kept look of the current colour, or null.
    const QPixmap* keptLook() const;
    // Paints the look of the current colour unless it is kept; outside a paint
    // event, since it paints the panel into a picture.
    void keepLook();
    void forgetLooks();

    QColor color_;
    QHash<QRgb, QPixmap> looks_;
    QString lookText_; // the caption the kept looks show
    bool paintingLook_ = false;
};

} // namespace kalv
