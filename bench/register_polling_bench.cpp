// The CPU share of the register page's worker while it polls the simulated
// controller every 100 ms, over a pseudo-terminal and over loopback TCP.
//
// The worker's own thread CPU time over a window of KALV_BENCH_POLL_SECONDS
// (3 by default), divided by the window's wall time, is its share of a core
// (cpu_share). Side by side, over the same window, a thread of the benchmark
// waits 1 ms at a time and does nothing else: bare_1ms_share, the cost of a
// pass of waits alone on this machine. Reported as ratios: x_budget, the
// share over 2 % of a core (at most 1 is the goal), and x_bare_1ms_waits,
// the share over the bare waits'. read_interval_ms shows the polling period
// kept (100 ms and the reply's turnaround).
//
// read_interval_ms is measured from the first read of the window to the last.
// A run that cannot poll (no link, no reply) fails: the benchmark is marked
// with the error and the program ends non-zero.
#include "download/pages/register_page_inputs.h"
#include "download/pages/register_session.h"
#include "platform/process_locale.h"
#include "tools/sim/port_link.h"
#include "tools/sim/register_file.h"
#include "tools/sim/settings_sim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <time.h>

using namespace kalv::download;
using kalv::sim::RegisterFile;
using kalv::sim::SettingsSimulator;
using kalv::sim::SimLink;

namespace {

constexpr int kCom = 9;
constexpr double kBudgetShare = 0.02;
std::atomic<bool> g_failed{false};

void ensureApplication() {
    static int argc = 1;
    static char name[] = "register_polling_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
        kalv::keepCNumbers(); // the results are written with the C library's formatting
    }
}

void fail(benchmark::State& state, const char* why) {
    g_failed = true;
    state.SkipWithError(why);
}

std::chrono::duration<double> windowLength() {
    const char* text = std::getenv("KALV_BENCH_POLL_SECONDS");
    const double seconds = text ? std::strtod(text, nullptr) : 3.0;
    return std::chrono::duration<double>(seconds > 0 ? seconds : 3.0);
}

double secondsOn(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The pty under a name of the benchmark's own: a link in a folder of its
// own, so that a lock file that another run left for the device never
// reaches it.
struct OwnPortName {
    explicit OwnPortName(const std::string& device) {
        std::string why;
        const std::string link =
            kalv::sim::linkOfItsOwn(device, QFile::encodeName(folder.path()).toStdString(), why);
        ok = folder.isValid() && !link.empty();
        qputenv("KALV_PORT_COM9", QByteArray::fromStdString(link));
    }
    ~OwnPortName() { qunsetenv("KALV_PORT_COM9"); }
    QTemporaryDir folder;
    bool ok = false;
};

// Waits 1 ms at a time, nothing else, until told to stop; its CPU share.
double bareWaitsShare(const std::atomic<bool>& stop) {
    const double wall0 = secondsOn(CLOCK_MONOTONIC), cpu0 = secondsOn(CLOCK_THREAD_CPUTIME_ID);
    while (!stop)
        ::poll(nullptr, 0, 1);
    const double wall = secondsOn(CLOCK_MONOTONIC) - wall0;
    return (secondsOn(CLOCK_THREAD_CPUTIME_ID) - cpu0) / wall;
}

// Waits until cond holds, 5 s at the most.
template <typename Cond> bool within5s(Cond cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// When the simulated controller saw the reads of a window, sampled every
// millisecond by the benchmark's thread (not the worker's).
struct ReadTimes {
    int count = 0;
    double first = 0, last = 0;
};

ReadTimes watchReads(const RegisterFile& registers, double until) {
    ReadTimes times;
    int seen = registers.counts().reads;
    for (;;) {
        ::poll(nullptr, 0, 1);
        const double now = secondsOn(CLOCK_MONOTONIC);
        if (now >= until)
            break;
        const int reads = registers.counts().reads;
        if (reads == seen)
            continue;
        seen = reads;
        times.first = times.count++ ? times.first : now;
        times.last = now;
    }
    return times;
}

struct PollingResult {
    double cpuShare = 0;
    double bareShare = 0;
    double readIntervalMs = 0;
    double windowSeconds = 0;
};

// Polls for one window; false when the page did not poll.
bool pollOnce(SimLink kind, PollingResult& out) {
    RegisterFile registers;
    SettingsSimulator sim(kind);
    registers.install(sim);
    OwnPortName portName(kind == SimLink::Pty ? sim.devicePath() : std::string("/dev/null"));
    if (!portName.ok)
        return false;
    sim.start();

    DeviceLink link;
    link.lan = kind == SimLink::Tcp;
    link.comPort = kCom;
    link.deviceIp = 0x7F000001;
    link.lanPort = sim.tcpPort();
    PageWorker worker;
    worker.setInput(kPeriodEdit, QStringLiteral("100"));
    worker.setInput(kAddressEdit, QStringLiteral("1"));
    worker.setInput(kQuantityEdit, QStringLiteral("10"));
    RegisterWriteSlot writes;
    std::promise<clockid_t> workerClock;
    std::atomic<int> end{-1};
    worker.start([&](PageWorker& w) {
        clockid_t clock{};
        pthread_getcpuclockid(pthread_self(), &clock);
        workerClock.set_value(clock);
        end = MonitorThreadProc(link, writes, w);
        return end.load();
    });
    const clockid_t clock = workerClock.get_future().get();
    const bool polls =
        within5s([&] { return registers.counts().reads > 0 || !worker.isRunning(); });
    if (!polls || !worker.isRunning()) {
        worker.endSession();
        worker.join();
        return false;
    }

    std::atomic<bool> stopBare{false};
    auto bare = std::async(std::launch::async, [&] { return bareWaitsShare(stopBare); });
    const double wall0 = secondsOn(CLOCK_MONOTONIC), cpu0 = secondsOn(clock);
    const ReadTimes reads = watchReads(registers, wall0 + windowLength().count());
    const double cpu = secondsOn(clock) - cpu0, wall = secondsOn(CLOCK_MONOTONIC) - wall0;
    stopBare = true;
    out.bareShare = bare.get();
    const bool stillPolling = worker.isRunning();
    worker.requestStop();
    worker.join();
    out.windowSeconds = wall;
    out.cpuShare = cpu / wall;
    out.readIntervalMs =
        reads.count > 1 ? (reads.last - reads.first) * 1000.0 / (reads.count - 1) : 0;
    return stillPolling && reads.count > 1 && end == int(SessionEnd::Ended);
}

void BM_RegisterPagePolling(benchmark::State& state, SimLink kind) {
    ensureApplication();
    for (auto _ : state) {
        PollingResult r;
        if (!pollOnce(kind, r)) {
            fail(state, "the register page did not poll the simulated controller");
            return;
        }
        state.SetIterationTime(r.windowSeconds);
        state.counters["cpu_share"] = r.cpuShare;
        state.counters["bare_1ms_share"] = r.bareShare;
        state.counters["x_budget"] = r.cpuShare / kBudgetShare;
        state.counters["x_bare_1ms_waits"] = r.bareShare > 0 ? r.cpuShare / r.bareShare : 0;
        state.counters["read_interval_ms"] = r.readIntervalMs;
    }
}
BENCHMARK_CAPTURE(BM_RegisterPagePolling, Serial, SimLink::Pty)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RegisterPagePolling, Tcp, SimLink::Tcp)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
