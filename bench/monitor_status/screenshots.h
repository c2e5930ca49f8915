#pragma once
// Pictures of the main form as the X server shows it, to compare the form
// before and after a change: each tab sheet with the lamps dark, and the first
// one while the receive lamp is lit.
#include <QString>
#include <functional>

namespace kalv::monitor {
class TMain_Form;
}

namespace kalv::bench {

// Saves main_form_tab<N>.png and main_form_rx_lit.png in `folder`;
// `sendFrame` has the controller send one frame.
void saveScreenshots(monitor::TMain_Form& form, const QString& folder,
                     const std::function<void()>& sendFrame);

} // namespace kalv::bench
