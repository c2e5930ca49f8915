#pragma once
// Applies a decoder's RecordView to the controls below a widget, found by
// their names. Names that no control carries are skipped.
#include "monitor/link/record_view.h"

#include <QColor>
#include <QHash>
#include <QPointer>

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
    QWidget* control(const QString& name);

    QWidget* root_;
    QHash<QString, QPointer<QWidget>> found_;
};

} // namespace kalv::monitor
