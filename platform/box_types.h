#pragma once
// What a message box is, apart from showing it: its kind, texts and answer.
// Logic that has something to tell the user returns these; only the view
// layer (message_box.h) shows them.
#include <QString>
#include <functional>

namespace kalv {

enum class BoxKind { Information, Warning, Error, Question };
enum class BoxAnswer { Ok, Yes, No };

struct BoxRequest {
    BoxKind kind;
    QString title;
    QString text;
};

using BoxInterceptor = std::function<BoxAnswer(const BoxRequest&)>;

} // namespace kalv
