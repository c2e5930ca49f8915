/*
 * Looks up a status view's lamps and texts by name, and copies it into a RecordView keyed by name.
 */
#include "monitor/link/lamp.h"

namespace kalv::monitor {

std::optional<Lamp> StatusView::lampOf(const QString& name) const {
    std::optional<Lamp> found;
    // Every pair is scanned without stopping, so with duplicate names the last entry wins, the
    // same as in toRecordView, where later entries overwrite earlier ones.
    for (const auto& [n, colour] : lamps)
        if (n == name)
            found = colour;
    return found;
}

std::optional<QString> StatusView::textOf(const QString& name) const {
    std::optional<QString> found;
    for (const auto& [n, value] : texts)
        if (n == name)
            found = value;
    return found;
}

RecordView StatusView::toRecordView() const {
    RecordView view;
    for (const auto& [name, colour] : lamps)
        view.colours[name] = colour;
    for (const auto& [name, value] : texts)
        view.texts[name] = value;
    view.error = error;
    return view;
}

} // namespace kalv::monitor
