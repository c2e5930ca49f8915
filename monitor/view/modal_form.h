#pragma once
// Shows a form modally to the window it belongs to (its parent and the main
// form above it), not to the whole program: a window shown meanwhile that
// belongs to neither, such as the battery alert, stays usable.
class QDialog;

namespace kalv::monitor {

// Runs the form's modal loop and returns its result.
int execModal(QDialog& form);

} // namespace kalv::monitor
