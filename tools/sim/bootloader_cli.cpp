#include "tools/sim/bootloader_cli.h"

#include "tools/sim/bootloader_sim.h"
#include "tools/sim/cli_number.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace kalv::sim {

namespace {

// Set only by the signal handlers below and read by the status loop, hence volatile sig_atomic_t.
volatile std::sig_atomic_t g_stop = 0;

void usage() {
    std::cerr
        << "usage: kalv-sim --bootloader [--tcp] [--stored LENGTH:CRC] [--enter-answer TEXT]\n"
           "                [--name-mismatch] [--drop-ack BLOCK] [--corrupt-ack BLOCK]\n"
           "                [--erase-ms MS] [--disconnect-after BLOCKS] [--pace]\n"
           "                [--status-period MS] [--silent] [--corrupt-enter-answer]\n"
           "                [--port N (with --tcp)]\n";
}

constexpr int kMost = std::numeric_limits<int>::max();

} // namespace

// Splits at the first colon and parses both parts before changing o. "100:ABCD" gives length 100
// and CRC 0xABCD. "0100" has no colon, and "100:ABCDZ" fails the hex parse.
bool parseStored(const std::string& arg, BootloaderOptions& o) {
    const auto colon = arg.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string_view text(arg);
    const auto length = wholeNumber(text.substr(0, colon), Digits::Decimal, 0xFFFFFFFFul);
    const auto crc = wholeNumber(text.substr(colon + 1), Digits::Hex, 0xFFFFul);
    if (!length || !crc)
        return false;
    o.storedLength = std::uint32_t(*length);
    o.storedCrc = std::uint16_t(*crc);
    return true;
}

// Options start at argv[2] because argv[1] names the mode. The first bad option stops parsing with
// usage and exit code 2.
int runBootloaderCli(int argc, char** argv) {
    BootloaderOptions o;
    bool tcp = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the final else and is
        // refused.
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (arg == "--tcp")
            tcp = true;
        else if (arg == "--name-mismatch")
            o.nameMismatch = true;
        else if (arg == "--pace")
            o.paceLineRate = true;
        else if (arg == "--corrupt-enter-answer")
            o.corruptEnterAnswer = true;
        else if (arg == "--silent")
            o.silent = true;
        else if (arg == "--stored" && hasValue) {
            // Writes its own line naming the bad value before the usage text.
            ok = parseStored(argv[++i], o);
            if (!ok)
                std::cerr << "kalv-sim: --stored takes LENGTH:CRC (the length in decimal or 0x "
                             "hex, the CRC in hex), not '"
                          << argv[i] << "'\n";
        } else if (arg == "--enter-answer" && hasValue)
            o.enterAnswer = argv[++i];
        else if (arg == "--drop-ack" && hasValue)
            ok = optionNumber(arg, argv[++i], 0, kMost, o.dropAckOfBlock);
        else if (arg == "--corrupt-ack" && hasValue)
            ok = optionNumber(arg, argv[++i], 0, kMost, o.corruptAckOfBlock);
        else if (arg == "--erase-ms" && hasValue)
            ok = optionNumber(arg, argv[++i], 0, kMost, o.eraseMs);
        else if (arg == "--disconnect-after" && hasValue)
            ok = optionNumber(arg, argv[++i], 0, kMost, o.disconnectAfterBlocks);
        else if (arg == "--port" && hasValue)
            ok = optionNumber(arg, argv[++i], 0, 65535, o.tcpPort);
        else if (arg == "--status-period" && hasValue)
            ok = optionNumber(arg, argv[++i], 0, kMost, o.statusPeriodMs);
        else
            ok = false;
        if (!ok) {
            usage();
            return 2;
        }
    }
    std::unique_ptr<BootloaderSimulator> made;
    try {
        // Building the simulator opens the pseudo-terminal or listens on the port. A failure there
        // gives exit code 1, not the usage code 2.
        made = std::make_unique<BootloaderSimulator>(tcp ? SimLink::Tcp : SimLink::Pty, o);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n"; // a busy port or no pseudo-terminal: say so, exit 1
        return 1;
    }
    BootloaderSimulator& sim = *made;
    // The lambdas capture nothing, so they convert to plain signal handler functions.
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    // Prints where a program should connect, on stdout apart from the progress lines on stderr.
    if (tcp)
        std::cout << "127.0.0.1:" << sim.tcpPort() << std::endl;
    else
        std::cout << sim.devicePath() << std::endl;
    sim.start();
    int shownBlocks = -1, shownEnds = 0;
    bool shownBoot = false;
    while (!g_stop) {
        // The condition is never true, so each call waits the full 200 ms and acts as the polling
        // interval of this loop.
        sim.waitUntil([](const BootloaderReport&) { return false; },
                      std::chrono::milliseconds(200));
        const BootloaderReport r = sim.report();
        // shownBoot tracks the last state, so the line is printed once on each switch into the
        // boot phase.
        if (r.bootPhase && !shownBoot && !tcp)
            std::cerr << "boot-loader running (records are taken at 115200 baud only)\n";
        shownBoot = r.bootPhase;
        // A progress line appears whenever the block count changes. Block counts of zero, as after
        // a new image announcement, stay quiet.
        if (r.blocks != shownBlocks && r.blocks > 0)
            std::cerr << "received " << r.image.size() << " of " << r.announcedLength << " bytes\n";
        shownBlocks = r.blocks;
        // Reports each transfer end once, with whether the length and CRC matched and the result
        // code sent back.
        if (r.ends != shownEnds) {
            std::fprintf(
                stderr, "transfer ended: %zu bytes, announced %u with CRC 0x%04X: %s (result %d)\n",
                r.image.size(), r.announcedLength, r.announcedCrc,
                r.verified ? "length and CRC verified" : "NOT verified", r.endResult);
            shownEnds = r.ends;
        }
        if (r.disconnected) {
            std::cerr << "disconnected as asked\n";
            break;
        }
    }
    // Joins the worker thread before the process exits.
    sim.stop();
    return 0;
}

} // namespace kalv::sim
