#pragma once
// A status lamp of the main form: an ellipse whose brush colour is the state
// (red an alarm, lime normal, grey not installed or not applicable).
#include <QColor>
#include <QWidget>

namespace kalv::monitor {

class StatusLamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)
public:
    explicit StatusLamp(QWidget* parent = nullptr);

    QColor brushColor() const { return brush_; }
    void setBrushColor(const QColor& colour);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_{0x00, 0xFF, 0x00};
};

} // namespace kalv::monitor
