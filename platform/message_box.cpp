#include "platform/message_box.h"

#include <QMessageBox>

namespace kalv {

namespace {
BoxInterceptor& interceptor() {
    static BoxInterceptor instance;
    return instance;
}
} // namespace

void setBoxInterceptor(BoxInterceptor i) {
    interceptor() = std::move(i);
}

namespace {
// A box is modal to the window it belongs to and the windows above that one,
// not to the whole program: a window shown meanwhile that belongs to neither
// (the monitor's battery alert) stays usable. A box without a parent blocks
// every window.
BoxAnswer ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
              QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, parent);
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}
} // namespace

BoxAnswer showBox(QWidget* parent, BoxKind kind, const QString& title, const QString& text) {
    if (interceptor())
        return interceptor()({kind, title, text});
    switch (kind) {
    case BoxKind::Information:
        ask(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
        return BoxAnswer::Ok;
    case BoxKind::Warning:
        ask(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
        return BoxAnswer::Ok;
    case BoxKind::Error:
        ask(parent, QMessageBox::Critical, title, text, QMessageBox::Ok);
        return BoxAnswer::Ok;
    case BoxKind::Question:
        return ask(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    }
    return BoxAnswer::Ok;
}

} // namespace kalv
