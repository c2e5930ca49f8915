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

BoxAnswer showBox(QWidget* parent, BoxKind kind, const QString& title, const QString& text) {
    if (interceptor())
        return interceptor()({kind, title, text});
    switch (kind) {
    case BoxKind::Information:
        QMessageBox::information(parent, title, text);
        return BoxAnswer::Ok;
    case BoxKind::Warning:
        QMessageBox::warning(parent, title, text);
        return BoxAnswer::Ok;
    case BoxKind::Error:
        QMessageBox::critical(parent, title, text);
        return BoxAnswer::Ok;
    case BoxKind::Question:
        return QMessageBox::question(parent, title, text) == QMessageBox::Yes ? BoxAnswer::Yes
                                                                              : BoxAnswer::No;
    }
    return BoxAnswer::Ok;
}

} // namespace kalv
