// The status records ('R', 'K', 'U') applied to the real main form, offscreen.
//
// The controller streams its status several times a second and most values
// repeat from one record to the next; the streams here do the same (the
// controller's clock ticks, one current moves, an alarm bit comes and goes).
// Each benchmark times a batch of records handed to the main form's reply
// handler, with the repaint they cause, and reports the time per record
// (ms_per_record) and its ratio to decoding the same records alone (x_decode),
// both measured side by side in the same run. The goal on a developer machine:
// at most 0.2 ms per 'R' record and 0.1 ms per 'K' or 'U' record.
#include "monitor/link/alarm_unit_decoder.h"
#include "monitor/link/rectifier_status.h"
#include "monitor/main/main_form.h"
#include "platform/date_routines.h"
#include "tools/sim/alarm_unit_records.h"
#include "tools/sim/rectifier_record.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace kalv;
using namespace kalv::monitor;

namespace {

constexpr int kStreamLength = 60;

// The one main form of every benchmark, shown on its first sheet, and the
// session it shows; main() owns both.
TMain_Form* g_mainForm = nullptr;
MonitorSession* g_session = nullptr;

TMain_Form& mainForm() {
    return *g_mainForm;
}

MonitorSession& session() {
    return *g_session;
}

Reply reply(char letter, const std::string& data) {
    return {letter, QByteArray::fromStdString(data)};
}

// The clock runs and the load current moves by an ampere now and then.
std::vector<Reply> rectifierStream() {
    std::vector<Reply> out;
    for (int i = 0; i < kStreamLength; ++i) {
        sim::RectifierRecord r;
        char text[8];
        std::snprintf(text, sizeof text, "%02d", i % 60);
        r.second = text;
        std::snprintf(text, sizeof text, "%03d", 12 + (i / 20) % 2);
        r.loadAmp = text;
        out.push_back(reply('R', r.data()));
    }
    return out;
}

// Everything fitted; the DC breaker alarm comes and goes every 20 records.
std::vector<Reply> alarmStream() {
    std::vector<Reply> out;
    for (int i = 0; i < kStreamLength; ++i) {
        sim::AlarmBitsRecord k = sim::fittedAlarmBits();
        if ((i / 20) % 2)
            k.set(5, 1);
        out.push_back(reply('K', k.text()));
    }
    return out;
}

// Four healthy units; unit 1's current moves by a tenth now and then.
std::vector<Reply> unitStream() {
    std::vector<Reply> out;
    for (int i = 0; i < kStreamLength; ++i) {
        std::array<sim::UnitReading, 4> units{};
        units[0].ampTenths = 100 + (i / 10) % 2;
        out.push_back(reply('U', sim::unitStatusRecord(units)));
    }
    return out;
}

template <typename Fn> double secondsOf(Fn&& fn) {
    const auto begin = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

using Apply = std::function<void(TMain_Form&, const Reply&)>;
using Decode = std::function<RecordView(MonitorState&, const Reply&)>;

void applyStream(benchmark::State& state, const std::vector<Reply>& stream, const Apply& apply,
                 const Decode& decode) {
    TMain_Form& form = mainForm();
    for (const Reply& r : stream) // the form starts from the stream's values
        apply(form, r);
    QApplication::processEvents();
    MonitorState decodeState;
    decodeState.setDefaults();
    double work = 0, decoding = 0;
    for (auto _ : state) {
        const double t = secondsOf([&] {
            for (const Reply& r : stream) {
                apply(form, r);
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
    const double records = double(state.iterations()) * double(stream.size());
    state.SetItemsProcessed(std::int64_t(records));
    state.counters["ms_per_record"] = 1000 * work / records;
    state.counters["decode_ms_per_record"] = 1000 * decoding / records;
    if (decoding > 0)
        state.counters["x_decode"] = work / decoding;
}

void ApplyRectifierStatus(benchmark::State& state) {
    applyStream(
        state, rectifierStream(), [](TMain_Form&, const Reply& r) { session().dispatch(r); },
        [](MonitorState& s, const Reply& r) { return decodeRectifierStatus(r.ReplyData, s); });
}
BENCHMARK(ApplyRectifierStatus)->UseManualTime()->Unit(benchmark::kMillisecond);

void ApplyAlarmBits(benchmark::State& state) {
    applyStream(
        state, alarmStream(), [](TMain_Form&, const Reply& r) { session().dispatch(r); },
        [](MonitorState& s, const Reply& r) { return decodeAlarmBits(s, s, r.ReplyData); });
}
BENCHMARK(ApplyAlarmBits)->UseManualTime()->Unit(benchmark::kMillisecond);

void ApplyUnitStatus(benchmark::State& state) {
    applyStream(
        state, unitStream(), [](TMain_Form&, const Reply& r) { session().dispatch(r); },
        [](MonitorState& s, const Reply& r) { return decodeUnitStatus(s, s, r.ReplyData); });
}
BENCHMARK(ApplyUnitStatus)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The application, the session and the main form live in main's scope, so that both are gone
// before the toolkit's own globals are torn down.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    const FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12))};
    {
        MonitorSession session(clock);
        TMain_Form form(session);
        form.show();
        QApplication::processEvents();
        g_mainForm = &form;
        g_session = &session;
        benchmark::RunSpecifiedBenchmarks();
        g_mainForm = nullptr;
        g_session = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
