#pragma once
class QWidget;

namespace kalv::monitor {
// The monitor's shared look: background clMoneyGreen, Verdana where installed.
void applyFormLook(QWidget* form);
} // namespace kalv::monitor
