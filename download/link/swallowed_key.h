#pragma once
// The keys that the download tool's dialog and pages take no action on.
#include <QKeyEvent>

namespace kalv::download {

// Enter and Escape neither close a dialog nor press a button: the key-downs
// that the main dialog's and the pages' PreTranslateMessage swallow.
inline bool IsSwallowedKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace kalv::download
