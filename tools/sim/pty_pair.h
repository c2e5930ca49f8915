#pragma once
// A pseudo-terminal pair in raw mode: the simulator holds the master side and
// hands the slave's path to the program under test. The simulator keeps the
// slave open too, so that the program may close and reopen it freely.
#include <string>

namespace kalv::sim {

class PtyPair {
public:
    PtyPair(); // throws std::runtime_error when no pseudo-terminal can be made
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    // Closes both sides: the program's end sees a hang-up.
    void hangUp();
    // Speed the program set on its end of the line (from the terminal settings).
    unsigned lineSpeed() const;

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace kalv::sim
