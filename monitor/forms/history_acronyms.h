#pragma once
// The lines of the acronym list window (the meanings of the history grid's
// column headers).
#include <QStringList>

namespace kalv::monitor {

QStringList historyAcronymLines();

} // namespace kalv::monitor
