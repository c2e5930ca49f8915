/*
 * A named dialog with a caption and the common look. Closing goes through done, which returns the
 * session's scheduler to idle while it is still paused and then closes the dialog.
 */
#include "monitor/forms/placeholders_form.h"

#include "monitor/link/form_look_widget.h"
#include "monitor/link/monitor_session.h"

namespace kalv::monitor {

PlaceholderForm::PlaceholderForm(MonitorSession& session, QWidget* parent, const char* className,
                                 const QString& caption)
    : QDialog(parent), session_(session) {
    setObjectName(QString::fromLatin1(className));
    setWindowTitle(caption);
    applyFormLook(this);
}

void PlaceholderForm::done(int result) {
    session_.returnToIdleIfPaused();
    QDialog::done(result);
}

} // namespace kalv::monitor
