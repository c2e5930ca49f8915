/*
 * Fills the form's background with the shared colour through its palette; autoFillBackground makes
 * the widget paint that colour. Verdana is set only where installed; otherwise the form's font
 * stays.
 */
#include "monitor/view/form_look.h"

#include <QFontDatabase>
#include <QWidget>

namespace kalv::monitor {

void applyFormLook(QWidget* form) {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    if (QFontDatabase::families().contains(QStringLiteral("Verdana"))) {
        QFont font = form->font();
        font.setFamily(QStringLiteral("Verdana"));
        form->setFont(font);
    }
}

} // namespace kalv::monitor
