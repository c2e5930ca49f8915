/*
 * Writes a decoder's RecordView onto the widgets under one root, finding each control by object
 * name and caching the lookup. Lamps that carry a brushColor property get their colour through it;
 * other controls get a filled palette background. Each kind of change in the view is applied in
 * its own pass, and names with no matching widget are skipped.
 */
#include "monitor/link/record_view_widget.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace kalv::monitor {

QColor shadeColour(Shade shade) {
    switch (shade) {
    case Shade::Red:
        return QColor(0xFF, 0x00, 0x00);
    case Shade::Lime:
        return QColor(0x00, 0xFF, 0x00);
    case Shade::Gray:
        return QColor(0x80, 0x80, 0x80);
    case Shade::Window:
        return QColor(0xFF, 0xFF, 0xFF);
    case Shade::MoneyGreen:
        return QColor(0xC0, 0xDC, 0xC0);
    case Shade::Yellow:
        return QColor(0xFF, 0xFF, 0x00);
    case Shade::Black:
        return QColor(0x00, 0x00, 0x00);
    }
    // Reached only for a value outside the enum; gives an invalid QColor.
    return {};
}

// A cached pointer is reused only while its widget lives; a name never found, or whose widget was
// destroyed, is searched again on every call.
QWidget* RecordViewApplier::control(const QString& name) {
    auto it = found_.find(name);
    if (it != found_.end() && *it)
        return *it;
    QWidget* w = root_->findChild<QWidget*>(name);
    found_.insert(name, w);
    return w;
}

namespace {

void setBackground(QWidget* w, const QColor& colour) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
    // Auto-fill makes the widget paint its palette's Window colour behind itself.
    w->setAutoFillBackground(true);
}

} // namespace

QColor RecordViewApplier::colourOf(const QString& name) {
    QWidget* w = control(name);
    if (!w)
        return {};
    const QVariant brush = w->property("brushColor");
    return brush.isValid() ? brush.value<QColor>() : w->palette().color(QPalette::Window);
}

void RecordViewApplier::apply(const RecordView& view) {
    for (const auto& [name, text] : view.texts) {
        QWidget* w = control(name);
        // Only labels and buttons take a text; a name found on any other widget type is left as it
        // is.
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(text);
    }
    for (const auto& [name, on] : view.checks)
        if (auto* box = qobject_cast<QAbstractButton*>(control(name)))
            box->setChecked(on);
    for (const auto& [name, shade] : view.colours) {
        QWidget* w = control(name);
        if (!w)
            continue;
        if (w->property("brushColor").isValid())
            w->setProperty("brushColor", shadeColour(shade));
        else
            setBackground(w, shadeColour(shade));
    }
    for (const auto& [name, size] : view.fontSizes) {
        if (QWidget* w = control(name)) {
            QFont font = w->font();
            font.setPointSize(size);
            w->setFont(font);
        }
    }
    for (const auto& [name, visible] : view.visible)
        if (QWidget* w = control(name))
            w->setVisible(visible);
}

} // namespace kalv::monitor
