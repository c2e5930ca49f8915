/*
 * Caches each control by name in found_, with whether it is a lamp and the shade this applier last
 * gave it. apply walks the view's five maps, resolves each name through the cache and changes only
 * values that differ. Shades are compared with the cached shade, not with the widget's colour, so
 * a colour changed elsewhere stays until the view's shade changes.
 */
#include "monitor/view/record_view_applier.h"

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
    // Reached only for a value outside the enumerators; gives an invalid colour.
    return {};
}

namespace {
const char* const kBrushColor = "brushColor";
} // namespace

RecordViewApplier::Control* RecordViewApplier::control(const QString& name) {
    auto it = found_.find(name);
    // A name whose widget was deleted, or that matched no control, is searched again on every
    // call; the new entry replaces the old one and so forgets its cached shade.
    if (it == found_.end() || !it->widget) {
        QWidget* w = root_->findChild<QWidget*>(name);
        // A control that carries a brushColor property, as StatusLamp does, counts as a lamp.
        it = found_.insert(name, {w, w && w->property(kBrushColor).isValid()});
    }
    return it->widget ? &*it : nullptr;
}

QColor RecordViewApplier::colourOf(const QString& name) {
    const Control* c = control(name);
    if (!c)
        return {};
    // An unknown name gives an invalid colour.
    return c->lamp ? c->widget->property(kBrushColor).value<QColor>()
                   : c->widget->palette().color(QPalette::Window);
}

void RecordViewApplier::setText(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text() != text)
            label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text() != text)
            button->setText(text);
    }
}

void RecordViewApplier::setShade(Control& c, Shade shade) {
    // The first call on a control always sets the shade, because its cached shade starts empty.
    if (c.shade == shade)
        return;
    c.shade = shade;
    const QColor colour = shadeColour(shade);
    if (c.lamp) {
        c.widget->setProperty(kBrushColor, colour);
        return;
    }
    QPalette palette = c.widget->palette();
    palette.setColor(QPalette::Window, colour);
    c.widget->setPalette(palette);
    // Without autoFillBackground the widget would not paint the palette's Window colour.
    c.widget->setAutoFillBackground(true);
}

void RecordViewApplier::apply(const RecordView& view) {
    for (const auto& [name, text] : view.texts)
        if (Control* c = control(name))
            setText(c->widget, text);
    for (const auto& [name, on] : view.checks)
        if (Control* c = control(name))
            if (auto* box = qobject_cast<QAbstractButton*>(c->widget.data());
                box && box->isChecked() != on)
                box->setChecked(on);
    for (const auto& [name, shade] : view.colours)
        if (Control* c = control(name))
            setShade(*c, shade);
    for (const auto& [name, size] : view.fontSizes) {
        Control* c = control(name);
        if (!c || c->widget->font().pointSize() == size)
            continue;
        QFont font = c->widget->font();
        font.setPointSize(size);
        c->widget->setFont(font);
    }
    for (const auto& [name, visible] : view.visible)
        if (Control* c = control(name); c && c->widget->isHidden() == visible)
            c->widget->setVisible(visible);
}

} // namespace kalv::monitor
