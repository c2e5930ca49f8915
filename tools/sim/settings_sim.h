#pragma once
// The controller as the download tool's settings pages see it: colon records
// over a pseudo-terminal or loopback TCP, each request answered by the
// handler of its command code. The device's parts (the configuration record,
// and more) add their handlers to the one table; the simulator itself only
// cuts lines, checks them, logs them and writes the replies. Runs on its own
// thread; handlers run there too.
#include "tools/sim/bootloader_sim.h"
#include "tools/sim/colon_codec.h"
#include "tools/sim/sim_endpoint.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kalv::sim {

// How a handler answers: whole records, or raw bytes (a damaged reply).
class SettingsReplier {
public:
    virtual ~SettingsReplier() = default;
    virtual void reply(const Bytes& payload) = 0;
    virtual void writeRaw(const std::string& bytes) = 0;
    // Closes the link (pty: hang-up; TCP: reset).
    virtual void hangUp() = 0;
};

struct SettingsOptions {
    int tcpPort = 0;     // loopback port to listen on (0: any free one)
    bool silent = false; // requests are logged but never answered
};

class SettingsSimulator {
public:
    // request payload (address, code, fields), and the way to answer it.
    using Handler = std::function<void(const Bytes& request, SettingsReplier& out)>;

    explicit SettingsSimulator(SimLink link, SettingsOptions options = {});
    ~SettingsSimulator();
    SettingsSimulator(const SettingsSimulator&) = delete;
    SettingsSimulator& operator=(const SettingsSimulator&) = delete;

    // Before start(): the handler of a request code (a later one replaces it).
    void addHandler(std::uint8_t code, Handler handler);

    std::string devicePath() const { return endpoint_.devicePath(); }
    int tcpPort() const { return endpoint_.tcpPort(); }

    void start();
    void stop();
    // Closes the link from the device's side (next pass of its thread).
    void hangUp() { hangUpRequested_ = true; }

    // Payloads of the well-formed requests so far, in order.
    std::vector<Bytes> requests() const;
    // Every byte received, in order.
    std::string rawReceived() const;
    int rejectedLines() const;
    int connections() const;
    // Waits until at least count requests have arrived.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds deadline) const;

private:
    class Replier;
    void run();
    void handle(const Bytes& request, SettingsReplier& out);

    SimEndpoint endpoint_;
    SettingsOptions options_;
    std::array<Handler, 256> handlers_{};
    ColonLineParser lines_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Bytes> requests_;
    std::string raw_;
    int rejected_ = 0;
    int connections_ = 0;
    std::atomic<bool> hangUpRequested_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace kalv::sim
