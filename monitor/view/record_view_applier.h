#pragma once
// Applies a decoder's RecordView to the controls below a widget, found by
// their names. Names that no control carries are skipped. Only what changed
// is touched: the status records repeat most of their values, and setting a
// palette or a font again costs a relayout and a repaint each time.
#include "monitor/link/record_view.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <optional>

class QWidget;

namespace kalv::monitor {

QColor shadeColour(Shade shade);

class RecordViewApplier {
public:
    explicit RecordViewApplier(QWidget* root) : root_(root) {}

    // Texts, check states, colours, font sizes and visibility.
    void apply(const RecordView& view);
    // The brush colour of a lamp (or the background of another control).
    QColor colourOf(const QString& control);

private:
    struct Control {
        QPointer<QWidget> widget;
        bool lamp = false;            // coloured by its brush, not its background
        std::optional<Shade> shade{}; // the colour this applier gave it last
    };
    Control* control(const QString& name);
    void setText(QWidget* w, const QString& text);
    void setShade(Control& c, Shade shade);

    QWidget* root_;
    QHash<QString, Control> found_;
};

} // namespace kalv::monitor
