#pragma once
// What each test program keeps to itself, whoever starts it and from where:
// a folder of its own that stands as its home and settings folder, no COM
// mapping from the shell, and serial ports under names of its own.
#include <QString>
#include <string>

namespace kalv::test {

// Makes the program's own folder, points HOME and XDG_CONFIG_HOME into it
// and drops every KALV_PORT_<name> of the environment. Called once, first in
// main; the folder is removed when the program ends. False when the folder
// cannot be made.
bool takeAnEnvironmentOfItsOwn();

// The program's own folder (empty before takeAnEnvironmentOfItsOwn).
QString ownFolder();

// A name of the program's own for a device: a link to it in the program's
// folder, named after the device. The serial library locks a port by its
// name in the system's lock folder, so a lock file that another run left
// there for the device (a root run that ended badly) never blocks a test.
QString portOfItsOwn(const std::string& device);

} // namespace kalv::test
