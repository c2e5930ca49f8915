#pragma once
// The configuration page's controls by name, in one table: the names the
// session uses to show a record on the page and to read the page's values
// when it builds a record. Edits and IP-address controls carry their text,
// check boxes "1" (checked) or "0".
#include "download/pages/config_record.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace kalv::download {

using ControlTexts = std::vector<std::pair<QString, QString>>;
// The text of a control by its name (empty for a name never set).
using ControlLookup = std::function<QString(const QString& name)>;

// The edit that shows the controller's firmware version.
inline constexpr const char* kVersionControl = "editVersion";
inline constexpr const char* kDhcpControl = "chkDhcp";

// Every control of the record, in record order.
std::vector<QString> ConfigControlNames();

// The texts that show the record's values.
ControlTexts ConfigControlTexts(const ConfigFields& fields);
// What the page shows after ClearFields: no version, description, MAC digits or
// period, every address 0.0.0.0, every box cleared.
ControlTexts ClearedControlTexts();
// The record's values from the controls' texts.
ConfigFields ConfigFromControls(const ControlLookup& text);

} // namespace kalv::download
