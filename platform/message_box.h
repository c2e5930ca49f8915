#pragma once
// Message boxes of both programs. Tests and headless runs can take the boxes
// instead of showing them, so that no modal loop blocks.
#include "platform/box_types.h"

#include <QString>

class QWidget;

namespace kalv {

// Shows a modal box (or hands it to the interceptor) and returns the answer.
// Question boxes offer Yes and No; the others OK.
BoxAnswer showBox(QWidget* parent, BoxKind kind, const QString& title, const QString& text);

inline void showError(QWidget* parent, const QString& text) {
    showBox(parent, BoxKind::Error, QStringLiteral("Error"), text);
}

// Installs an interceptor for every later box; an empty function restores showing.
void setBoxInterceptor(BoxInterceptor interceptor);

} // namespace kalv
