/*
 * Runs the settings simulator from the command line. It parses options from argv[2] onward, builds
 * the simulator on a pseudo-terminal or TCP, and installs the configuration, register and
 * alarm-history devices. It then prints where to connect and echoes each received request in hex
 * to stderr until SIGINT or SIGTERM. The devices live in this function's frame, and stop() joins
 * the simulator's thread before they are destroyed.
 */
#include "tools/sim/settings_cli.h"

#include "tools/sim/alarm_history_store.h"
#include "tools/sim/cli_number.h"
#include "tools/sim/register_alarm_cli.h"
#include "tools/sim/register_file.h"
#include "tools/sim/settings_config.h"
#include "tools/sim/settings_sim.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

namespace kalv::sim {

namespace {

// Written only by the signal handlers. Being volatile sig_atomic_t lets the polling loop read the
// flag the handlers set.
volatile std::sig_atomic_t g_stop = 0;

void usage() {
    std::cerr << "usage: kalv-sim --settings [--tcp [--port N]] [--silent]\n"
                 "                [--version A.B.C.D] [--config HEX] [--truncate-read]\n"
              << kRegisterAlarmUsage
              << "\n"
                 "--version is the firmware version the device reports (1.0.0.0);\n"
                 "--config the stored configuration record as hex pairs;\n"
                 "--truncate-read makes the read reply carry 20 bytes fewer than it announces.\n"
                 "Registers (0x04, 0x06) hold their own address until written; the alarm\n"
                 "history (0x30, 0x31, 0x35) has --alarm-records records (5), goes silent\n"
                 "after --stop-after record replies; --late-reply delays both.\n";
}

// The command line of the settings mode, each part's options in turn.
struct SettingsCli {
    bool tcp = false;
    SettingsOptions link;
    ConfigDeviceOptions config;
    RegisterAlarmOptions registerAlarm;

    // Takes argv[i] (and its value); false when it is not an option of this mode.
    bool take(int argc, char** argv, int& i) {
        // Register and alarm options are tried first. Bad ends parsing with usage; No falls
        // through to the options below.
        if (const auto taken = takeRegisterAlarmOption(argc, argv, i, registerAlarm);
            taken != OptionTaken::No)
            return taken == OptionTaken::Yes;
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--tcp") {
            tcp = true;
        } else if (arg == "--silent") {
            link.silent = true;
        } else if (arg == "--port" && hasValue) {
            // "--port" with no following value does not match here. It falls through to
            // takeConfig, which rejects it.
            return optionNumber(arg, argv[++i], 0, 65535, link.tcpPort);
        } else {
            // takeConfig advances i before checking the option's name. This matters only on
            // success, since an unknown option ends parsing anyway.
            return takeConfig(arg, hasValue ? argv[i + 1] : nullptr, i);
        }
        return true;
    }

    bool takeConfig(const std::string& arg, const char* value, int& i) {
        if (arg == "--truncate-read") {
            config.truncateRead = true;
            return true;
        }
        if (!value)
            return false;
        ++i;
        if (arg == "--version")
            return parseVersion(value, config.version);
        // A --config made only of blanks is refused, as is one with an odd number of hex digits.
        if (arg == "--config")
            return parseHexBytes(value, config.record) && !config.record.empty();
        return false;
    }
};

} // namespace

int runSettingsCli(int argc, char** argv) {
    SettingsCli cli;
    // Parsing starts at 2 because argv[1] is the mode flag, and take() moves i past any value it
    // consumes.
    for (int i = 2; i < argc; ++i) {
        if (!cli.take(argc, argv, i)) {
            usage();
            return 2;
        }
    }
    std::unique_ptr<SettingsSimulator> made;
    try {
        made = std::make_unique<SettingsSimulator>(cli.tcp ? SimLink::Tcp : SimLink::Pty, cli.link);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    SettingsSimulator& sim = *made;
    ConfigDevice config(cli.config);
    config.install(sim);
    RegisterFile registers(cli.registerAlarm.registerFaults);
    registers.install(sim);
    AlarmHistoryStore alarms(cli.registerAlarm.alarmRecords, cli.registerAlarm.alarmFaults);
    alarms.install(sim);
    // Captureless lambdas convert to plain function pointers. They only set the flag, leaving the
    // loop below to stop the simulator.
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    // std::endl flushes stdout, so a reader gets the address or path at once, while the request
    // log goes to stderr.
    if (cli.tcp)
        std::cout << "127.0.0.1:" << sim.tcpPort() << std::endl;
    else
        std::cout << sim.devicePath() << std::endl;
    sim.start();
    std::size_t shown = 0;
    while (!g_stop) {
        // Waits up to 100 ms for a request beyond those already shown, so g_stop is rechecked at
        // least that often even on an idle line.
        sim.waitForRequests(shown + 1, std::chrono::milliseconds(100));
        const auto requests = sim.requests();
        for (; shown < requests.size(); ++shown) {
            std::cerr << "received";
            for (std::uint8_t b : requests[shown])
                std::cerr << ' ' << "0123456789ABCDEF"[b >> 4] << "0123456789ABCDEF"[b & 15];
            std::cerr << '\n';
        }
    }
    sim.stop();
    return 0;
}

} // namespace kalv::sim
