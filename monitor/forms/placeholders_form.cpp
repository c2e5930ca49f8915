#include "monitor/forms/placeholders_form.h"

#include "monitor/link/form_look_widget.h"
#include "monitor/link/main_form.h"
#include "monitor/link/scheduler.h"

namespace kalv::monitor {

PlaceholderForm::PlaceholderForm(TMain_Form& main, const char* className, const QString& caption)
    : QDialog(&main), main_(main) {
    setObjectName(QString::fromLatin1(className));
    setWindowTitle(caption);
    applyFormLook(this);
}

void PlaceholderForm::done(int result) {
    returnToIdleIfPaused(main_.state());
    QDialog::done(result);
}

} // namespace kalv::monitor
