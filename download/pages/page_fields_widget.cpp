/*
 * Shows a settings page worker's reports on the page: a control's text looked up by name, and
 * message boxes the worker may wait on.
 */
#include "download/pages/page_fields_widget.h"

#include "platform/message_box.h"

#include <QLabel>
#include <QLineEdit>

namespace kalv::download {

void ShowFieldText(QWidget& page, const QString& name, const QString& text) {
    // The line edit is tried first, so a label with the same name is set only when no edit has
    // that name.
    if (auto* edit = page.findChild<QLineEdit*>(name))
        edit->setText(text);
    else if (auto* label = page.findChild<QLabel*>(name))
        label->setText(text);
}

void ShowWorkerMessage(QWidget& page, PageWorker& worker, bool error, const QString& text,
                       bool blocking) {
    if (!worker.closing())
        showBox(&page, error ? BoxKind::Error : BoxKind::Information,
                QStringLiteral("KALV_2730C_Download"), text);
    // The blocking worker is released even when no box was shown, so a closing page never leaves
    // it waiting.
    if (blocking)
        worker.messageClosed();
}

} // namespace kalv::download
