// kalv-sim: plays the controller on a pseudo-terminal for the demo and by hand.
// Prints the device path on its first line, then one line per received frame.
#include "tools/sim/alarm_unit_records.h"
#include "tools/sim/bootloader_cli.h"
#include "tools/sim/cli_number.h"
#include "tools/sim/monitor_sim.h"
#include "tools/sim/rectifier_record.h"
#include "tools/sim/settings_cli.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Only the SIGINT and SIGTERM handlers set this; main's loop reads it each pass.
volatile std::sig_atomic_t g_stop = 0;

void usage() {
    // clang-format off
    std::cerr
        << "usage: kalv-sim [--ack accept|refuse|silent] [--battery RECORD18]\n"
           "                [--stream LETTER:DATA:PERIOD_MS]...\n"
           "                [--rectifier PERIOD_MS] [--rectifier-field NAME=VALUE]...\n"
           "                [--alarms PERIOD_MS] [--units PERIOD_MS]\n"
        << kalv::sim::kHistoryUsage
        << "       kalv-sim --bootloader [OPTIONS]   (the firmware download tool's peer)\n"
           "       kalv-sim --settings [OPTIONS]     (the download tool's settings pages' peer)\n"
           "\n"
           "--rectifier streams the rectifier status record (R) built from its defaults;\n"
           "--rectifier-field changes one field of it (names as in\n"
           "tools/sim/rectifier_record.h, e.g. chargeMode=2, snmp3.enabled=1).\n"
           "--alarms streams the alarm bits record (K) of a controller with everything\n"
           "fitted and no alarm; --units streams the unit status record (U) of four\n"
           "units at 54.0 V, 10.0 A, 25.0 C and 220 V AC.\n"
           "--battery sets the battery-test record (L); a saved setting (G) replaces it.\n"
           "--history N answers 'H' requests with records 1 to N, the last flagged\n"
           "(--history-no-last: none flagged); --history-stop-after K falls silent after\n"
           "K answers; --history-wrong-number numbers each answer one too high.\n";
    // clang-format on
}

// Upper bound of every period option, so each parsed period fits in an int.
constexpr int kLongestPeriodMs = std::numeric_limits<int>::max();

// The first colon must sit at index 1, so the letter is one character. The last colon starts the
// period, so data may hold colons: "T:a:b:500" gives letter T, data "a:b" and period 500. "T:500"
// is refused because its first and last colons are the same.
bool parseStream(const std::string& arg, kalv::sim::StreamSpec& spec) {
    const auto first = arg.find(':');
    const auto last = arg.rfind(':');
    if (first != 1 || last == first)
        return false;
    const auto period =
        kalv::sim::wholeNumber(std::string_view(arg).substr(last + 1), kalv::sim::Digits::Decimal,
                               unsigned(kLongestPeriodMs));
    // A period that does not parse as a decimal within the cap, or that is 0, is refused.
    if (!period || *period == 0)
        return false;
    spec.letter = arg[0];
    spec.data = arg.substr(2, last - 2);
    spec.periodMs = int(*period);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // --bootloader and --settings count only as the first argument; they hand the whole argv to
    // their own command line.
    if (argc > 1 && std::string(argv[1]) == "--bootloader")
        return kalv::sim::runBootloaderCli(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--settings")
        return kalv::sim::runSettingsCli(argc, argv);
    kalv::sim::MonitorSimulator sim;
    kalv::sim::RectifierRecord rectifier;
    int rectifierPeriodMs = 0;
    kalv::sim::HistoryPlan history;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to usage and exit code 2.
        const bool hasValue = i + 1 < argc;
        bool historyOption = false;
        // History options are tried first; a throw from that parser is reported as a usage error.
        try {
            historyOption = kalv::sim::parseHistoryOption(argc, argv, i, history);
        } catch (const std::exception&) {
            usage();
            return 2;
        }
        if (historyOption)
            continue;
        if (arg == "--ack" && hasValue) {
            const std::string mode = argv[++i];
            // Any other mode, including a misspelt one, selects Accept.
            sim.setAckMode(mode == "refuse"   ? kalv::sim::AckMode::Refuse
                           : mode == "silent" ? kalv::sim::AckMode::Silent
                                              : kalv::sim::AckMode::Accept);
        } else if (arg == "--battery" && hasValue) {
            sim.setBatteryRecord(argv[++i]);
        } else if (arg == "--stream" && hasValue) {
            kalv::sim::StreamSpec spec;
            if (!parseStream(argv[++i], spec)) {
                std::cerr << "kalv-sim: --stream takes LETTER:DATA:PERIOD_MS (a whole number of "
                             "at least 1), not '"
                          << argv[i] << "'\n";
                usage();
                return 2;
            }
            sim.addStream(spec);
        } else if (arg == "--rectifier" && hasValue) {
            if (!kalv::sim::optionNumber(arg, argv[++i], 1, kLongestPeriodMs, rectifierPeriodMs)) {
                usage();
                return 2;
            }
        } else if ((arg == "--alarms" || arg == "--units") && hasValue) {
            int period = 0;
            if (!kalv::sim::optionNumber(arg, argv[++i], 1, kLongestPeriodMs, period)) {
                usage();
                return 2;
            }
            if (arg == "--alarms")
                sim.addStream({'K', kalv::sim::fittedAlarmBits().text(), period});
            else
                sim.addStream({'U', kalv::sim::unitStatusRecord({}), period});
        } else if (arg == "--rectifier-field" && hasValue) {
            const std::string field = argv[++i];
            // The split is at the first '=', so the value may itself contain '='. An unknown name
            // or a refused value exits with 2 and prints no usage.
            const auto eq = field.find('=');
            if (eq == std::string::npos ||
                !rectifier.set(field.substr(0, eq), field.substr(eq + 1))) {
                std::cerr << "kalv-sim: unknown rectifier field in '" << field << "'\n";
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }
    sim.setHistory(history);
    // The R stream is added only after parsing, so it carries every --rectifier-field change
    // whatever the order of the options.
    if (rectifierPeriodMs > 0)
        sim.addStream({'R', rectifier.data(), rectifierPeriodMs});
    // The handlers only set the flag; captureless lambdas convert to the plain function pointers
    // that std::signal takes.
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    // The device path is flushed as the first line before start, so a script reading stdout can
    // open it.
    std::cout << sim.devicePath() << std::endl;
    sim.start();
    std::size_t shown = 0;
    while (!g_stop) {
        // Waits at most 100 ms for a frame beyond those shown, so g_stop is checked at least that
        // often; the new frames are then printed to stderr.
        sim.waitForFrames(shown + 1, std::chrono::milliseconds(100));
        const auto frames = sim.received();
        for (; shown < frames.size(); ++shown)
            std::cerr << "received " << frames[shown].letter << ' ' << frames[shown].data << '\n';
    }
    sim.stop();
    return 0;
}
