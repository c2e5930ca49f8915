// The status records ('R', 'K', 'U') applied to the real main form.
//
// The controller streams its status several times a second and most values
// repeat from one record to the next; the streams here do the same (the
// controller's clock ticks, one current moves, an alarm bit comes and goes).
//
// By default (offscreen) each benchmark times a batch of records handed to the
// main form's reply handler, with the repaint they cause, and reports the time
// per record (ms_per_record) and its ratio to decoding the same records alone
// (x_decode), both measured side by side in the same run. The goal on a
// developer machine: at most 0.2 ms per 'R' record and 0.1 ms per 'K' or 'U'
// record.
//
// With --live[=SECONDS] (10 s by default) it runs the live benchmark instead
// (live_stream.h) on the X server of $DISPLAY, e.g. under `xvfb-run -a`. The
// goal on a quiet machine: at most 0.3 % of a core in total at 3 frames a second.
#include "bench/monitor_status/live_stream.h"
#include "bench/monitor_status/status_streams.h"
#include "bench/monitor_status/taken_boxes.h"
#include "monitor/link/alarm_unit_decoder.h"
#include "monitor/link/rectifier_status.h"
#include "monitor/main/main_form.h"
#include "platform/date_routines.h"
#include "platform/process_locale.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

using namespace kalv;
using namespace kalv::monitor;
using namespace kalv::bench;

namespace {

template <typename Fn> double secondsOf(Fn&& fn) {
    const auto begin = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

using Decode = std::function<RecordView(MonitorState&, const Reply&)>;

void applyStream(benchmark::State& state, MonitorSession& session, TakenBoxes& boxes,
                 const std::vector<Reply>& stream, const Decode& decode) {
    for (const Reply& r : stream) // the form starts from the stream's values
        session.dispatch(r);
    QApplication::processEvents();
    MonitorState decodeState;
    decodeState.setDefaults();
    double work = 0, decoding = 0;
    for (auto _ : state) {
        const double t = secondsOf([&] {
            for (const Reply& r : stream) {
                session.dispatch(r);
                QApplication::processEvents();
            }
        });
        state.SetIterationTime(t);
        work += t;
        decoding += secondsOf([&] {
            for (const Reply& r : stream)
                benchmark::DoNotOptimize(decode(decodeState, r));
        });
    }
    if (boxes.endWithBox(state))
        return;
    const double records = double(state.iterations()) * double(stream.size());
    state.SetItemsProcessed(std::int64_t(records));
    state.counters["ms_per_record"] = 1000 * work / records;
    state.counters["decode_ms_per_record"] = 1000 * decoding / records;
    if (decoding > 0)
        state.counters["x_decode"] = work / decoding;
}

void registerRecordBenchmarks(MonitorSession& session, TakenBoxes& boxes) {
    const std::pair<const char*, std::function<void(benchmark::State&)>> benchmarks[] = {
        {"ApplyRectifierStatus",
         [&session, &boxes](benchmark::State& state) {
             applyStream(state, session, boxes, rectifierStream(),
                         [](MonitorState& s, const Reply& r) {
                             return decodeRectifierStatus(r.ReplyData, s);
                         });
         }},
        {"ApplyAlarmBits",
         [&session, &boxes](benchmark::State& state) {
             applyStream(state, session, boxes, alarmStream(), [](MonitorState& s, const Reply& r) {
                 return decodeAlarmBits(s, s, r.ReplyData);
             });
         }},
        {"ApplyUnitStatus",
         [&session, &boxes](benchmark::State& state) {
             applyStream(state, session, boxes, unitStream(), [](MonitorState& s, const Reply& r) {
                 return decodeUnitStatus(s, s, r.ReplyData);
             });
         }},
    };
    for (const auto& [name, run] : benchmarks)
        benchmark::RegisterBenchmark(name, run)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Takes --live or --live=SECONDS out of the arguments.
std::optional<LivePlan> takeLiveOption(int& argc, char** argv) {
    std::optional<LivePlan> plan;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--live") == 0) {
            plan = LivePlan{};
        } else if (std::strncmp(arg, "--live=", 7) == 0) {
            plan = LivePlan{};
            plan->streaming =
                std::chrono::milliseconds(std::max(1, int(1000 * std::atof(arg + 7))));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return plan;
}

// The live mode runs on X, as the user sees the program, without the
// accessibility bridge; the record benchmarks offscreen unless told otherwise.
bool choosePlatform(bool live) {
    if (!live) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "--live needs an X server: run it under xvfb-run -a\n");
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ACCESSIBILITY", "0");
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    return true;
}

void showAndWaitForExposure(TMain_Form& form) {
    form.show();
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !(form.windowHandle() && form.windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

} // namespace

// The application, the session and the main form (the session's view) live in
// main's scope, so that all are gone before the toolkit's own globals are torn down.
int main(int argc, char** argv) {
    const std::optional<LivePlan> live = takeLiveOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !choosePlatform(live.has_value()))
        return 1;
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    kalv::keepCNumbers(); // the results are written with the C library's formatting
    const FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12))};
    {
        MonitorSession session(clock);
        TMain_Form form(session);
        TakenBoxes boxes;
        showAndWaitForExposure(form);
        if (live)
            registerLiveBenchmark(form, session, boxes, *live);
        else
            registerRecordBenchmarks(session, boxes);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
