#pragma once
// Shows a form modally to the window it belongs to (its parent and the main
// form above it), not to the whole program: a window shown meanwhile that
// belongs to neither, such as the battery alert, stays usable.
class QDialog;

namespace kalv::monitor {

// Runs the form's modal loop and returns its result.
int execModal(QDialog& form);

// Runs the modal loop of a form that was made for this one showing and frees
// it once the loop has ended, however it ended (the form's buttons, its close
// box, Escape, or the program ending its event loops). A form that went with
// its owner meanwhile is not freed twice.
void execModalOnce(QDialog* form);

} // namespace kalv::monitor
