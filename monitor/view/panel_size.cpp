/*
 * Fixes labels to their widest text. The first fix stores the form's own minimum and maximum as
 * dynamic properties, so that releaseFixedSize can restore them. layOutNow makes pending layouts
 * run at once.
 */
#include "monitor/view/panel_size.h"

#include <QLabel>
#include <QLayout>

namespace kalv::monitor {

namespace {

// The minimum and maximum size the form gives the panel, kept for a release.
const char* const kFormMinimum = "formMinimumSize";
const char* const kFormMaximum = "formMaximumSize";

QSize widestTextSize(QLabel* panel, const QStringList& patterns) {
    const QString shown = panel->text();
    QSize size;
    for (const QString& pattern : patterns) {
        // Every '0' takes the same digit each time, so "00.0 V " is measured as "00.0 V " through
        // "99.9 V "; the shown text is put back afterwards.
        for (char digit = '0'; digit <= '9'; ++digit) {
            panel->setText(QString(pattern).replace(u'0', QChar::fromLatin1(digit)));
            size = size.expandedTo(panel->sizeHint());
        }
    }
    panel->setText(shown);
    return size;
}

} // namespace

void fixToWidestText(QLabel* panel, const QStringList& patterns, QSize atLeast) {
    if (!panel)
        return;
    // Stored only once, so a later fix never mistakes a size that this function set for the form's
    // own.
    if (!panel->property(kFormMinimum).isValid()) {
        panel->setProperty(kFormMinimum, panel->minimumSize());
        panel->setProperty(kFormMaximum, panel->maximumSize());
    }
    const QSize formMinimum = panel->property(kFormMinimum).toSize();
    // The largest of the three in each dimension: atLeast 40x20, form minimum 0x0 and widest text
    // 52x18 give 52x20.
    panel->setFixedSize(
        atLeast.expandedTo(formMinimum).expandedTo(widestTextSize(panel, patterns)));
}

void releaseFixedSize(QLabel* panel) {
    if (!panel || !panel->property(kFormMinimum).isValid())
        return;
    panel->setMinimumSize(panel->property(kFormMinimum).toSize());
    panel->setMaximumSize(panel->property(kFormMaximum).toSize());
}

void layOutNow(QWidget* widget) {
    if (QLayout* layout = widget->layout())
        layout->activate();
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (QLayout* layout = child->layout())
            layout->activate();
}

} // namespace kalv::monitor
