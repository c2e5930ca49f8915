#include "tools/sim/bootloader_cli.h"

#include "tools/sim/bootloader_sim.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace kalv::sim {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void usage() {
    std::cerr
        << "usage: kalv-sim --bootloader [--tcp] [--stored LENGTH:CRC] [--enter-answer TEXT]\n"
           "                [--name-mismatch] [--drop-ack BLOCK] [--corrupt-ack BLOCK]\n"
           "                [--erase-ms MS] [--disconnect-after BLOCKS] [--pace]\n"
           "                [--status-period MS] [--silent] [--corrupt-enter-answer]\n"
           "                [--port N (with --tcp)]\n";
}

// The whole text as a number of the base (16 takes a 0x too), at most max.
std::optional<unsigned long> wholeNumber(const std::string& text, int base, unsigned long max) {
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used, base);
        if (used == text.size() && value <= max)
            return value;
    } catch (...) {
    }
    return std::nullopt;
}

bool parseInt(const char* text, int& out) {
    try {
        out = std::stoi(text);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

bool parseStored(const std::string& arg, BootloaderOptions& o) {
    const auto colon = arg.find(':');
    if (colon == std::string::npos)
        return false;
    const auto length = wholeNumber(arg.substr(0, colon), 0, 0xFFFFFFFFul);
    const auto crc = wholeNumber(arg.substr(colon + 1), 16, 0xFFFFul);
    if (!length || !crc)
        return false;
    o.storedLength = std::uint32_t(*length);
    o.storedCrc = std::uint16_t(*crc);
    return true;
}

int runBootloaderCli(int argc, char** argv) {
    BootloaderOptions o;
    bool tcp = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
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
        else if (arg == "--stored" && hasValue)
            ok = parseStored(argv[++i], o);
        else if (arg == "--enter-answer" && hasValue)
            o.enterAnswer = argv[++i];
        else if (arg == "--drop-ack" && hasValue)
            ok = parseInt(argv[++i], o.dropAckOfBlock);
        else if (arg == "--corrupt-ack" && hasValue)
            ok = parseInt(argv[++i], o.corruptAckOfBlock);
        else if (arg == "--erase-ms" && hasValue)
            ok = parseInt(argv[++i], o.eraseMs);
        else if (arg == "--disconnect-after" && hasValue)
            ok = parseInt(argv[++i], o.disconnectAfterBlocks);
        else if (arg == "--port" && hasValue)
            ok = parseInt(argv[++i], o.tcpPort);
        else if (arg == "--status-period" && hasValue)
            ok = parseInt(argv[++i], o.statusPeriodMs);
        else
            ok = false;
        if (!ok) {
            usage();
            return 2;
        }
    }
    std::unique_ptr<BootloaderSimulator> made;
    try {
        made = std::make_unique<BootloaderSimulator>(tcp ? SimLink::Tcp : SimLink::Pty, o);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n"; // a busy port or no pseudo-terminal: say so, exit 1
        return 1;
    }
    BootloaderSimulator& sim = *made;
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    if (tcp)
        std::cout << "127.0.0.1:" << sim.tcpPort() << std::endl;
    else
        std::cout << sim.devicePath() << std::endl;
    sim.start();
    int shownBlocks = -1, shownEnds = 0;
    bool shownBoot = false;
    while (!g_stop) {
        sim.waitUntil([](const BootloaderReport&) { return false; },
                      std::chrono::milliseconds(200));
        const BootloaderReport r = sim.report();
        if (r.bootPhase && !shownBoot && !tcp)
            std::cerr << "boot-loader running (records are taken at 115200 baud only)\n";
        shownBoot = r.bootPhase;
        if (r.blocks != shownBlocks && r.blocks > 0)
            std::cerr << "received " << r.image.size() << " of " << r.announcedLength << " bytes\n";
        shownBlocks = r.blocks;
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
    sim.stop();
    return 0;
}

} // namespace kalv::sim
