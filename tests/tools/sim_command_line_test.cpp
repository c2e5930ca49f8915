// The simulator's command line: a value it cannot take is refused with a line
// that names the option and the value, and a port it cannot listen on is
// refused with the system's reason.
#include "tools/sim/bootloader_cli.h"
#include "tools/sim/bootloader_sim.h"
#include "tools/sim/settings_cli.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace kalv::sim;

namespace {

struct CliRun {
    int code;
    std::string said; // on stderr
};

// Runs the command line "kalv-sim ARGS..." of the mode (argv[1]).
CliRun run(std::vector<std::string> args) {
    args.insert(args.begin(), "kalv-sim");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::ostringstream said;
    std::streambuf* const stderrBuffer = std::cerr.rdbuf(said.rdbuf());
    const int argc = int(args.size());
    const int code = args[1] == "--settings" ? runSettingsCli(argc, argv.data())
                                             : runBootloaderCli(argc, argv.data());
    std::cerr.rdbuf(stderrBuffer);
    return {code, said.str()};
}

} // namespace

TEST(SimCommandLine, RefusesANumberItCannotTakeAndNamesIt) {
    const std::vector<std::vector<std::string>> lines = {
        {"--bootloader", "--tcp", "--port", "12x"}, {"--bootloader", "--tcp", "--port", "65536"},
        {"--bootloader", "--tcp", "--port", "-1"},  {"--bootloader", "--drop-ack", "3 "},
        {"--bootloader", "--erase-ms", "1e3"},      {"--bootloader", "--status-period", ""},
        {"--bootloader", "--stored", "100:ABCDZ"},  {"--bootloader", "--stored", "0100"},
        {"--settings", "--tcp", "--port", "2000x"}, {"--settings", "--alarm-records", "5five"},
    };
    for (auto line : lines) {
        const std::string option = line[line.size() - 2];
        const std::string value = line.back();
        // Should the value be taken, the line is still refused (by the usage
        // alone) instead of the simulator starting.
        line.push_back("--no-such-option");
        const CliRun r = run(line);
        EXPECT_EQ(r.code, 2) << option << ' ' << value;
        const std::string firstLine = r.said.substr(0, r.said.find('\n'));
        EXPECT_NE(firstLine.find(option), std::string::npos) << firstLine;
        EXPECT_NE(firstLine.find('\'' + value + '\''), std::string::npos) << firstLine;
    }
}

TEST(SimCommandLine, SaysWhyItCannotListenOnAPort) {
    BootloaderSimulator holder(SimLink::Tcp); // keeps the port busy
    const std::string port = std::to_string(holder.tcpPort());
    for (const char* mode : {"--bootloader", "--settings"}) {
        const CliRun r = run({mode, "--tcp", "--port", port});
        EXPECT_EQ(r.code, 1) << mode;
        EXPECT_NE(r.said.find("port " + port + ": " + std::strerror(EADDRINUSE)), std::string::npos)
            << r.said;
    }
}
