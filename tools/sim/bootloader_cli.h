#pragma once
// kalv-sim --bootloader: the simulated boot-loader from the command line.
#include "tools/sim/bootloader_sim.h"

#include <string>

namespace kalv::sim {

// --stored LENGTH:CRC, the firmware the device reports: the length in
// decimal (or 0x hex), the CRC in hex as the download tool shows it, with or
// without 0x. False, o unchanged, for anything else.
bool parseStored(const std::string& arg, BootloaderOptions& o);

// argv[1] is "--bootloader"; returns the process exit code.
int runBootloaderCli(int argc, char** argv);

} // namespace kalv::sim
