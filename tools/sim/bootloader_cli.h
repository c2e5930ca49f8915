#pragma once
// kalv-sim --bootloader: the simulated boot-loader from the command line.
namespace kalv::sim {

// argv[1] is "--bootloader"; returns the process exit code.
int runBootloaderCli(int argc, char** argv);

} // namespace kalv::sim
