#pragma once
// Lamps of the main form and what a status decoder asks the form to show.
#include "monitor/link/record_view.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kalv::monitor {

// Brush colour of a lamp: Red an alarm, Lime normal, Gray not installed or
// not applicable.
using Lamp = Shade;

// clRed when the bit is set, clLime when it is clear.
inline Lamp bitLamp(bool set) {
    return set ? Lamp::Red : Lamp::Lime;
}

// Lamp colours and panel texts in the order a decoder set them, and why it
// stopped early, if it did. What was set before a failure stays set.
struct StatusView {
    std::vector<std::pair<QString, Lamp>> lamps;
    std::vector<std::pair<QString, QString>> texts;
    std::optional<QString> error;

    void lamp(const QString& name, Lamp colour) { lamps.emplace_back(name, colour); }
    void text(const QString& name, const QString& value) { texts.emplace_back(name, value); }
    // The last colour or text given to a control, if any.
    std::optional<Lamp> lampOf(const QString& name) const;
    std::optional<QString> textOf(const QString& name) const;
    // The same as the main form's record view, for its applier.
    RecordView toRecordView() const;
};

} // namespace kalv::monitor
