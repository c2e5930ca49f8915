#pragma once
// kalv-sim --settings: the settings pages' peer from the command line.
namespace kalv::sim {

// argv[1] is "--settings"; returns the process exit code.
int runSettingsCli(int argc, char** argv);

} // namespace kalv::sim
