#pragma once
// The keys of the monitor's forms, as the program's forms expect them: Escape
// presses the form's Cancel-kind button and does nothing on a form without
// one; Enter presses the focused push or tool button, else the OK-kind button
// (the form's default) while it is enabled, else nothing. A button's kind is
// its property "kind" in the form's .ui: "OK" or "Cancel".
class QDialog;

namespace kalv::monitor {

// Gives the form these keys; its OK-kind button becomes its default button.
void setFormKeys(QDialog& form);

} // namespace kalv::monitor
