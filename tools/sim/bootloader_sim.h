#pragma once
// The controller as the firmware download tool sees it.
//
// On a pseudo-terminal it first plays the running application at 57600 baud:
// it streams R, K and U status frames and answers the enter-boot-loader frame
// (P QMRB) with P 1. Then it plays the boot-loader at 115200 baud (records that
// arrive at another line speed are counted and ignored). Over loopback TCP the
// boot-loader listens from the start and the P frame gets no answer.
// The boot-loader keeps the received image and checks its length and CRC
// against the announcement when the transfer ends. Runs on its own thread.
#include "tools/sim/colon_codec.h"
#include "tools/sim/frame_codec.h"
#include "tools/sim/sim_endpoint.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kalv::sim {

struct BootloaderOptions {
    std::uint32_t storedLength = 0;   // firmware the device holds (answer to 0x13)
    std::uint16_t storedCrc = 0xFFFF; //
    std::string enterAnswer = "1";    // data of the answer to the enter-boot-loader frame
    bool corruptEnterAnswer = false;  // the answer goes first once with a wrong checksum
    bool nameMismatch = false;        // the transfer ends with result 1
    int dropAckOfBlock = -1;          // block index (0-based) whose first ack is not sent
    int corruptAckOfBlock = -1;       // block index whose first ack has a wrong checksum
    int eraseMs = 0;                  // erase after the image announcement; input dropped meanwhile
    int disconnectAfterBlocks = -1;   // hang up once this many blocks were received
    bool hangUpAfterResult = false;   // hang up right after the end result (TCP: reset)
    bool paceLineRate = false;        // 10 bits a character at 115200 baud, both directions
    int statusPeriodMs = 100;         // R, K, U frames before the switch (pty only)
    bool silent = false;              // the boot-loader answers nothing
    int tcpPort = 0;                  // loopback port to listen on (0: any free one)
    int fillerBeforeReplies = 0;      // bytes of line noise written with each reply
};

struct BootloaderReport {
    int enterFrames = 0;
    unsigned enterFrameSpeed = 0; // line speed when the P frame arrived (pty)
    bool bootPhase = false;
    int wrongSpeedRecords = 0;
    int infoRequests = 0, imageInfos = 0, blocks = 0, repeatedBlocks = 0, ends = 0, stops = 0;
    std::vector<int> requestAnswers; // answer bytes of 0xA2
    int protocolErrors = 0;
    int rejectedLines = 0;
    int droppedWhileErasing = 0;
    std::uint32_t announcedLength = 0;
    std::uint16_t announcedCrc = 0;
    Bytes image; // received image bytes from the base on
    std::vector<std::uint32_t> blockAddresses;
    std::vector<int> blockSizes;
    bool verified = false; // at the end: received length and CRC equal the announcement
    int endResult = -1;
    bool disconnected = false;
    std::vector<double> turnaroundsUs; // ack written to next block's first bytes read
    // From the image announcement read to the end result written.
    std::chrono::steady_clock::time_point announcedAt{}, resultAt{};
    std::uint64_t charsInTransfer = 0; // characters both ways in that span
};

class BootloaderSimulator {
public:
    static constexpr std::uint32_t kImageBase = 0x4000;

    explicit BootloaderSimulator(SimLink link, BootloaderOptions options = {});
    ~BootloaderSimulator();
    BootloaderSimulator(const BootloaderSimulator&) = delete;
    BootloaderSimulator& operator=(const BootloaderSimulator&) = delete;

    // Pty: path of the program's end. Tcp: the loopback port that listens.
    std::string devicePath() const;
    int tcpPort() const { return endpoint_.tcpPort(); }
    unsigned lineSpeed() const;

    void start();
    void stop();

    BootloaderReport report() const;
    bool waitUntil(const std::function<bool(const BootloaderReport&)>& condition,
                   std::chrono::milliseconds deadline) const;
    // Every byte received, in order (frames and records).
    std::string rawReceived() const;

private:
    using Clock = std::chrono::steady_clock;
    void run();
    void pollOnce();
    void handleBytes(const std::string& bytes, Clock::time_point readAt);
    void handleFrame(const Frame& frame);
    void handleRecord(const Bytes& payload);
    void handleBlock(const Bytes& payload);
    void reply(const Bytes& payload, bool corrupt = false);
    void writeAll(const std::string& bytes, bool bestEffort = false);
    void streamStatus();
    void eraseFor(int ms);
    void hangUp();
    template <typename F> void update(F f);

    SimLink link_;
    BootloaderOptions options_;
    SimEndpoint endpoint_;
    int seenConnections_ = 0;
    FrameParser frames_;
    ColonLineParser lines_;
    bool bootPhase_ = false;
    std::uint32_t nextAddress_ = kImageBase;
    std::optional<std::uint32_t> lastAddress_;
    int lastSize_ = 0;
    bool droppedOnce_ = false, corruptedOnce_ = false;
    Clock::time_point nextStatus_{};
    Clock::time_point wireFreeAt_{};
    std::optional<Clock::time_point> ackWrittenAt_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    BootloaderReport report_;
    std::string raw_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace kalv::sim
