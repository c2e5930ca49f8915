/*
 * Runs a settings device on its own thread. run() polls the endpoint, splits incoming bytes into
 * colon lines, and hands each decoded request to the handler added for its code byte. That handler
 * answers through a Replier, which encodes payloads back onto the endpoint. Received requests, raw
 * bytes, the rejected-line count and the connection count are kept under a mutex with a condition
 * variable, so tests can wait for them and inspect them. addHandler takes no lock while the thread
 * reads handlers_, so handlers go in before start().
 */
#include "tools/sim/settings_sim.h"

namespace kalv::sim {

// Adapts the endpoint to SettingsReplier: reply() wraps a payload as a colon record, while
// writeRaw() sends bytes unencoded.
class SettingsSimulator::Replier : public SettingsReplier {
public:
    explicit Replier(SimEndpoint& endpoint) : endpoint_(endpoint) {}
    void reply(const Bytes& payload) override { endpoint_.write(encodeColonRecord(payload)); }
    void writeRaw(const std::string& bytes) override { endpoint_.write(bytes); }
    void hangUp() override { endpoint_.hangUp(); }

private:
    SimEndpoint& endpoint_;
};

SettingsSimulator::SettingsSimulator(SimLink link, SettingsOptions options)
    : endpoint_(link, options.tcpPort), options_(options) {}

SettingsSimulator::~SettingsSimulator() {
    stop();
}

void SettingsSimulator::addHandler(std::uint8_t code, Handler handler) {
    handlers_[code] = std::move(handler);
}

void SettingsSimulator::start() {
    // The exchange makes a second start() do nothing while running; stop() followed by start()
    // launches a new thread.
    if (running_.exchange(true))
        return;
    thread_ = std::thread([this] { run(); });
}

void SettingsSimulator::stop() {
    // run() checks running_ on each pass, so the thread leaves its loop after its current pass,
    // and join waits for that.
    if (!running_.exchange(false))
        return;
    if (thread_.joinable())
        thread_.join();
}

std::vector<Bytes> SettingsSimulator::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string SettingsSimulator::rawReceived() const {
    std::lock_guard lock(mutex_);
    return raw_;
}

int SettingsSimulator::rejectedLines() const {
    std::lock_guard lock(mutex_);
    return rejected_;
}

int SettingsSimulator::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool SettingsSimulator::waitForRequests(std::size_t count,
                                        std::chrono::milliseconds deadline) const {
    std::unique_lock lock(mutex_);
    // Returns true once at least count requests are logged and false on timeout; handle() notifies
    // after each new request.
    return changed_.wait_for(lock, deadline, [&] { return requests_.size() >= count; });
}

void SettingsSimulator::handle(const Bytes& request, SettingsReplier& out) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    changed_.notify_all();
    // The request is already logged even when the device is silent or the request lacks a code
    // byte.
    if (options_.silent || request.size() < 2)
        return;
    // A code with no handler added gives an empty Handler, so the request gets no reply.
    if (const Handler& handler = handlers_[request[1]])
        handler(request, out);
}

void SettingsSimulator::run() {
    Replier out(endpoint_);
    int seenConnections = 0;
    while (running_) {
        // The flag is cleared as it is read, so each request causes one hang-up, done on this
        // thread.
        if (hangUpRequested_.exchange(false))
            endpoint_.hangUp();
        const std::string bytes = endpoint_.poll(5);
        // A changed connection count means a new peer, so any half-read line from the previous
        // peer is discarded.
        if (endpoint_.connections() != seenConnections) {
            seenConnections = endpoint_.connections();
            lines_ = ColonLineParser(); // a new connection starts outside a line
        }
        {
            std::lock_guard lock(mutex_);
            connections_ = seenConnections;
            raw_ += bytes;
        }
        // An empty poll still records the connection count above before the parse is skipped.
        if (bytes.empty())
            continue;
        const std::vector<Bytes> requests = lines_.feed(bytes);
        {
            std::lock_guard lock(mutex_);
            // The parser's count is copied under the lock after each feed, so rejectedLines()
            // never touches the parser itself.
            rejected_ = lines_.rejected();
        }
        for (const Bytes& request : requests)
            handle(request, out);
    }
}

} // namespace kalv::sim
