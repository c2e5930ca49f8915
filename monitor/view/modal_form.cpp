#include "monitor/view/modal_form.h"

#include <QDialog>
#include <QPointer>

namespace kalv::monitor {

int execModal(QDialog& form) {
    form.setWindowModality(Qt::WindowModal);
    return form.exec();
}

// The form is on no call stack once its loop has returned, so it is deleted
// at once rather than later: a press made from inside another form's loop
// frees its form before that loop goes on.
void execModalOnce(QDialog* form) {
    const QPointer<QDialog> alive(form);
    execModal(*form);
    delete alive.data();
}

} // namespace kalv::monitor
