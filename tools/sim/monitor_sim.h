#pragma once
// The controller as the monitor sees it: streams status frames at a period,
// acknowledges setting commands, answers the battery-test request and keeps a
// log of every frame it receives. Runs on its own thread over a pty pair.
#include "tools/sim/frame_codec.h"
#include "tools/sim/history_records.h"
#include "tools/sim/pty_pair.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kalv::sim {

enum class AckMode { Accept, Refuse, Silent };

struct StreamSpec {
    char letter;
    std::string data;
    int periodMs;
};

class MonitorSimulator {
public:
    MonitorSimulator();
    ~MonitorSimulator();

    // Path of the program's end of the link (the pty slave).
    const std::string& devicePath() const { return pty_.slavePath(); }

    // Configuration; may be changed while running.
    void addStream(StreamSpec spec);
    void clearStreams();
    void setAckMode(AckMode mode);
    void setBatteryRecord(std::string record18);
    // The alarm history that answers 'H' requests (none by default: silence).
    void setHistory(HistoryPlan plan);
    // Extra answers: called for each received frame before the built-in ones; a
    // returned string is written as it is (raw bytes) and stops the built-in answer.
    void setResponder(std::function<std::optional<std::string>(const Frame&)> responder);

    void start();
    void stop();

    // Writes bytes to the program at once.
    void sendRaw(const std::string& bytes);
    void sendFrame(char letter, const std::string& data) { sendRaw(encodeFrame(letter, data)); }
    void hangUp();
    unsigned lineSpeed() const { return pty_.lineSpeed(); }

    std::vector<Frame> received() const;
    std::string rawReceived() const;
    // Waits until at least n frames have been received or the deadline passes.
    bool waitForFrames(std::size_t n, std::chrono::milliseconds deadline) const;

private:
    void run();
    void answer(const Frame& frame);
    void writeAll(const std::string& bytes);

    PtyPair pty_;
    FrameParser parser_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<StreamSpec> streams_;
    std::vector<std::chrono::steady_clock::time_point> nextDue_;
    AckMode ackMode_ = AckMode::Accept;
    std::string batteryRecord_ = "000000000000000000";
    HistoryResponder history_;
    std::function<std::optional<std::string>(const Frame&)> responder_;
    std::vector<Frame> received_;
    std::string raw_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::mutex writeMutex_;
};

// True for the letters of one-shot setting commands, which are acknowledged.
bool isSettingLetter(char letter);

} // namespace kalv::sim
