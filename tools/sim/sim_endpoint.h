#pragma once
// The simulated controller's end of a link: the master side of a
// pseudo-terminal, or a loopback TCP listener with the one connection it has
// accepted (the next one is accepted when the program closes its end).
// Used from the simulator's own thread only.
#include "tools/sim/pty_pair.h"

#include <memory>
#include <string>

namespace kalv::sim {

enum class SimLink;

class SimEndpoint {
public:
    // tcpPort 0: any free loopback port. Throws std::runtime_error when the
    // pseudo-terminal or the listener cannot be made.
    explicit SimEndpoint(SimLink link, int tcpPort = 0);
    ~SimEndpoint();
    SimEndpoint(const SimEndpoint&) = delete;
    SimEndpoint& operator=(const SimEndpoint&) = delete;

    std::string devicePath() const; // pty: the program's end
    int tcpPort() const { return tcpPort_; }

    // Waits at most timeoutMs for bytes and returns what arrived (empty when
    // nothing did); accepts a pending connection when none is open.
    std::string poll(int timeoutMs);
    // Writes every byte (gives up after 2 s when nobody reads).
    void write(const std::string& bytes);
    // Pty: hangs up both sides for good. TCP: resets the open connection.
    void hangUp();
    // TCP connections accepted so far.
    int connections() const { return connections_; }

private:
    int ioFd() const;
    void acceptPending();

    std::unique_ptr<PtyPair> pty_;
    int listener_ = -1;
    int peer_ = -1;
    int tcpPort_ = 0;
    int connections_ = 0;
};

} // namespace kalv::sim
