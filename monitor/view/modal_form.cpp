#include "monitor/view/modal_form.h"

#include <QDialog>

namespace kalv::monitor {

int execModal(QDialog& form) {
    form.setWindowModality(Qt::WindowModal);
    return form.exec();
}

} // namespace kalv::monitor
