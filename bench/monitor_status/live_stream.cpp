/*
 * Runs the live status benchmark on the real main form. It connects the form to a
 * PacedController's pseudo-terminal, then alternates idle and streaming phases from a
 * PhaseSchedule while a local event loop keeps the form working. Process CPU time and wake-ups are
 * summed separately for idle and streaming phases. The writer thread's own use is taken out of the
 * streaming sum before the per-frame figures are reported.
 */
#include "bench/monitor_status/live_stream.h"

#include "bench/monitor_status/paced_controller.h"
#include "bench/monitor_status/screenshots.h"
#include "bench/monitor_status/status_streams.h"
#include "bench/monitor_status/taken_boxes.h"
#include "monitor/main/main_form.h"
#include "tools/sim/frame_codec.h"
#include "tools/sim/port_link.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <sys/resource.h>

namespace kalv::bench {

namespace {

using std::chrono::milliseconds;
// Caps one phase, so a long plan is split into several idle and streaming rounds rather than one
// of each.
constexpr milliseconds kLongestPhase{3000};

// 'R', 'K' and 'U' in turn, each stream's records one after the other.
std::vector<std::string> controllerFrames() {
    // All three streams have kStreamLength records, so index i is valid in each; the result holds
    // 3 × 60 = 180 frames, which the controller cycles through.
    const auto r = rectifierStream(), k = alarmStream(), u = unitStream();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < r.size(); ++i)
        for (const monitor::Reply* reply : {&r[i], &k[i], &u[i]})
            out.push_back(sim::encodeFrame(reply->ReplyCommand, reply->ReplyData.toStdString()));
    return out;
}

// Presses Connect with COM1 pointing at the controller under a name of the
// benchmark's own, which no stale lock file of another run holds; false, with
// the reason in why, when the monitor is not connected then.
bool connectTo(monitor::TMain_Form& form, const monitor::MonitorSession& session,
               const std::string& device, const QTemporaryDir& folder, std::string& why) {
    const std::string port =
        sim::linkOfItsOwn(device, QFile::encodeName(folder.path()).toStdString(), why);
    if (port.empty())
        return false;
    qputenv("KALV_PORT_COM1", QByteArray::fromStdString(port));
    if (auto* button = form.findChild<QAbstractButton*>(QStringLiteral("btnConnect")))
        button->click();
    // why is set whatever the outcome; callers read it only when false is returned.
    why = "the monitor did not connect to the controller's pseudo-terminal";
    return session.connected();
}

void disconnect(monitor::TMain_Form& form) {
    if (auto* button = form.findChild<QAbstractButton*>(QStringLiteral("btnDisconnect")))
        button->click();
}

void runUntil(SteadyClock::time_point end) {
    // Rounded up so the loop never quits before end; a deadline already past gives a zero timer,
    // so pending events are handled and the loop returns.
    const auto left = std::chrono::ceil<milliseconds>(end - SteadyClock::now());
    QEventLoop loop;
    QTimer::singleShot(std::max(left, milliseconds(0)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Measured {
    Usage used;
    double wall = 0; // seconds
    double share() const { return wall > 0 ? used.cpuSeconds / wall : 0; }
    double wakeupsPerSecond() const { return wall > 0 ? double(used.wakeups) / wall : 0; }
};

// Usage is process-wide, so it includes the controller's writer thread; each call adds one phase
// to into.
void measurePhase(Measured& into, SteadyClock::time_point end) {
    const auto wall = SteadyClock::now();
    const Usage before = usageOf(RUSAGE_SELF);
    runUntil(end);
    into.used += usageOf(RUSAGE_SELF) - before;
    into.wall += std::chrono::duration<double>(SteadyClock::now() - wall).count();
}

PhaseSchedule scheduleFor(const LivePlan& plan) {
    PhaseSchedule s;
    // With 10000 ms at 3 frames/s: phase 3000 ms, period 333 ms, rounds (10000 + 2999) / 3000 = 4,
    // so 12000 ms each of idle and streaming are measured after the warm-up.
    s.phase = std::min(plan.streaming, kLongestPhase);
    s.period = milliseconds(1000 / plan.framesPerSecond);
    s.rounds = int((plan.streaming + s.phase - milliseconds(1)) / s.phase);
    // The 50 ms leave the controller thread time to start before phase 0's first frame.
    s.start = SteadyClock::now() + milliseconds(50);
    return s;
}

void report(benchmark::State& state, const Measured& idle, const Measured& streaming, int frames,
            int framesPerSecond) {
    // CPU seconds above idle per frame: shares 0.02 streaming and 0.005 idle, 12 s streaming, 36
    // frames give (0.015 × 12) / 36 = 0.005 s, reported as 5 ms.
    const double perFrame = (streaming.share() - idle.share()) * streaming.wall / frames;
    const double wakeups =
        (streaming.wakeupsPerSecond() - idle.wakeupsPerSecond()) * streaming.wall / frames;
    state.counters["frames"] = frames;
    state.counters["wakeups_per_frame"] = wakeups;
    state.counters["cpu_percent"] = 100 * streaming.share();
    state.counters["idle_cpu_percent"] = 100 * idle.share();
    state.counters["ms_per_frame"] = 1000 * perFrame;
    if (idle.share() > 0)
        state.counters["x_idle"] = streaming.share() / idle.share();
    char label[200];
    std::snprintf(label, sizeof label,
                  "%.3f %% of a core at %d frames/s, %.3f %% idle, %.3f ms and %.1f wake-ups "
                  "a frame above idle; accessibility %s",
                  100 * streaming.share(), framesPerSecond, 100 * idle.share(), 1000 * perFrame,
                  wakeups, QAccessible::isActive() ? "on" : "off");
    state.SetLabel(label);
}

void LiveStatusStream(benchmark::State& state, monitor::TMain_Form& form,
                      const monitor::MonitorSession& session, TakenBoxes& boxes,
                      const LivePlan& plan) {
    PacedController controller(controllerFrames());
    const QTemporaryDir folder(QDir::tempPath() + "/kalv-bench-XXXXXX");
    std::string why;
    const bool connected = connectTo(form, session, controller.devicePath(), folder, why);
    // Checked before the connection result, so a box shown while connecting ends the run with its
    // text rather than the generic reason.
    if (boxes.endWithBox(state))
        return;
    if (!connected) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const PhaseSchedule s = scheduleFor(plan);
        controller.start(s);
        // Phase 0 streams but is not measured.
        runUntil(s.phaseStart(1)); // the first records lay the sheets out with their texts
        Measured idle, streaming;
        // Odd phases are idle and even ones stream; each ends where the next begins, so phases 1
        // to 2 × rounds are measured without gaps.
        for (int i = 1; i < s.phases(); ++i)
            measurePhase(PhaseSchedule::streams(i) ? streaming : idle, s.phaseStart(i + 1));
        // finish joins the writer; subtracting its use after warm-up leaves the monitor's share.
        streaming.used = streaming.used - controller.finish();
        state.SetIterationTime(idle.wall + streaming.wall);
        // Counts only the measured streaming phases: 4 rounds of 9 frames (3000 / 333) give 36.
        report(state, idle, streaming, s.rounds * s.framesPerPhase(), plan.framesPerSecond);
        if (boxes.endWithBox(state))
            break;
    }
    // The writer has been joined, so sendNext here writes one frame at once.
    if (const QString folder = qEnvironmentVariable("KALV_SCREENSHOT_DIR"); !folder.isEmpty())
        saveScreenshots(form, folder, [&controller] { controller.sendNext(); });
    disconnect(form);
}

} // namespace

void registerLiveBenchmark(monitor::TMain_Form& form, monitor::MonitorSession& session,
                           TakenBoxes& boxes, LivePlan plan) {
    // form, session and boxes are captured by reference and must outlive the run; the plan is
    // copied.
    benchmark::RegisterBenchmark("LiveStatusStream",
                                 [&form, &session, &boxes, plan](benchmark::State& state) {
                                     LiveStatusStream(state, form, session, boxes, plan);
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace kalv::bench
