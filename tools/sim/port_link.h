#pragma once
// A name of one's own for a device: a link to it in a folder of one's own,
// named after the device. The serial library locks a port by its name in the
// system's lock folder, so a lock file that another run left there for the
// device (a root run that ended badly) never blocks whoever opens the link.
#include <string>

namespace kalv::sim {

// Makes the link in folder (replacing one of the same name, which a device
// number that an earlier pseudo-terminal had may have left) and returns its
// path; empty, with the reason in error, when it cannot be made (or folder
// is empty: no folder was made).
std::string linkOfItsOwn(const std::string& device, const std::string& folder, std::string& error);

} // namespace kalv::sim
