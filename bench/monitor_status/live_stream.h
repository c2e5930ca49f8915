#pragma once
// The live mode of the status benchmark: the real main form on the platform
// the user sees, with its event loop running, fed status frames through a
// pseudo-terminal at the controller's pace. It measures the process's CPU time
// (getrusage) while streaming beside the same time connected without traffic,
// in alternating phases of one run, and reports the CPU per frame above idle,
// the share of a core streaming and idle, and their ratio.
#include <chrono>

namespace kalv::monitor {
class MonitorSession;
class TMain_Form;
} // namespace kalv::monitor

namespace kalv::bench {

class TakenBoxes;

struct LivePlan {
    std::chrono::milliseconds streaming{10000}; // in total, and as much idle time
    int framesPerSecond = 3;                    // 'R', 'K' and 'U' in turn
};

// Registers the benchmark LiveStatusStream on the shown form and its session;
// a box that the form shows meanwhile ends it with the box's text.
void registerLiveBenchmark(monitor::TMain_Form& form, monitor::MonitorSession& session,
                           TakenBoxes& boxes, LivePlan plan);

} // namespace kalv::bench
