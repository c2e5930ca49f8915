// A whole firmware download through the worker to the simulated boot-loader.
//
// Serial: a pseudo-terminal paced at the real line rate (10 bits a character at
// 115200 baud). The time from the image announcement to the end result is
// compared with the floor that the characters on the wire take; the goal is
// within 2 % of it (at most 0.4 ms of host turnaround per block). Over loopback
// TCP, unpaced: blocks per second.
//
// The image is KALV_BENCH_IMAGE_KB kilobytes (16 by default, a few seconds);
// the full-size run: KALV_BENCH_IMAGE_KB=512 tools/bench --benchmark_filter=Download
#include "download/pages/firmware_download.h"
#include "download/pages/firmware_image.h"
#include "platform/process_locale.h"
#include "tools/sim/bootloader_sim.h"
#include "tools/sim/port_link.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

using namespace kalv::download;
using kalv::sim::BootloaderOptions;
using kalv::sim::BootloaderReport;
using kalv::sim::BootloaderSimulator;
using kalv::sim::linkOfItsOwn;
using kalv::sim::SimLink;

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "firmware_download_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
        kalv::keepCNumbers(); // the results are written with the C library's formatting
    }
}

std::size_t imageBytes() {
    const char* kb = std::getenv("KALV_BENCH_IMAGE_KB");
    const long value = kb ? std::strtol(kb, nullptr, 10) : 16;
    return std::size_t(std::clamp(value, 1L, 512L)) * 1024;
}

ImageCopy benchImage() {
    ImageCopy img;
    img.bytes.resize(imageBytes());
    for (std::size_t i = 0; i < img.bytes.size(); ++i)
        img.bytes[i] = std::uint8_t(i * 131 + (i >> 8));
    img.crc = CalcCrc16(img.bytes.data(), img.bytes.size());
    return img;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(p * double(values.size() - 1))];
}

// Runs one download; false, with what the tool said in why, when it did not
// complete with a verified image.
bool download(BootloaderSimulator& sim, DownloadRequest request, std::string& why) {
    PageWorker worker;
    // No event loop runs here: the result box is closed on the worker's thread.
    QString said;
    QObject::connect(&worker, &PageWorker::messageBox,
                     [&worker, &said](bool, const QString& text, bool blocks) {
                         said += (said.isEmpty() ? "" : "; ") + text;
                         if (blocks)
                             worker.messageClosed();
                     });
    std::atomic<int> outcome{int(DownloadOutcome::Running)};
    worker.start([&outcome, request = std::move(request)](PageWorker& w) {
        outcome = DownloadThreadProc(request, w);
        return outcome.load();
    });
    while (worker.isRunning())
        QThread::msleep(5);
    worker.join();
    if (outcome == int(DownloadOutcome::Completed) && sim.report().verified)
        return true;
    why = "the download did not complete";
    if (!said.isEmpty())
        why += ": " + said.toStdString();
    return false;
}

DownloadRequest requestFor(LinkKind link) {
    DownloadRequest r;
    r.link.lan = link == LinkKind::Lan;
    r.link.comPort = 9;
    r.link.deviceIp = 0x7F000001;
    r.image = benchImage();
    r.link.waits = {100, 100, 301, 10, 0, 0};
    return r;
}

void BM_SerialDownloadAtLineRate(benchmark::State& state) {
    ensureApplication();
    for (auto _ : state) {
        BootloaderOptions o;
        o.paceLineRate = true;
        BootloaderSimulator sim(SimLink::Pty, o);
        // The port under a name of the benchmark's own, which no stale lock
        // file of another run holds.
        const QTemporaryDir folder(QDir::tempPath() + "/kalv-bench-XXXXXX");
        std::string why;
        const std::string port =
            linkOfItsOwn(sim.devicePath(), QFile::encodeName(folder.path()).toStdString(), why);
        if (port.empty()) {
            state.SkipWithError(why.c_str());
            return;
        }
        qputenv("KALV_PORT_COM9", QByteArray::fromStdString(port));
        sim.start();
        if (!download(sim, requestFor(LinkKind::Serial), why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        const BootloaderReport r = sim.report();
        const double measured = std::chrono::duration<double>(r.resultAt - r.announcedAt).count();
        const double floor = double(r.charsInTransfer) * 10.0 / 115200.0;
        state.SetIterationTime(measured);
        state.counters["blocks"] = double(r.blocks);
        state.counters["floor_s"] = floor;
        state.counters["measured_s"] = measured;
        state.counters["ratio"] = measured / floor;
        state.counters["turnaround_p50_us"] = percentile(r.turnaroundsUs, 0.50);
        state.counters["turnaround_p90_us"] = percentile(r.turnaroundsUs, 0.90);
        state.counters["turnaround_p99_us"] = percentile(r.turnaroundsUs, 0.99);
        state.counters["turnaround_max_us"] = percentile(r.turnaroundsUs, 1.0);
    }
}
BENCHMARK(BM_SerialDownloadAtLineRate)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LanDownloadUnpaced(benchmark::State& state) {
    ensureApplication();
    for (auto _ : state) {
        BootloaderSimulator sim(SimLink::Tcp);
        sim.start();
        DownloadRequest request = requestFor(LinkKind::Lan);
        request.link.lanPort = sim.tcpPort();
        std::string why;
        if (!download(sim, std::move(request), why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        const BootloaderReport r = sim.report();
        const double measured = std::chrono::duration<double>(r.resultAt - r.announcedAt).count();
        state.SetIterationTime(measured);
        state.counters["blocks"] = double(r.blocks);
        state.counters["blocks_per_s"] = double(r.blocks) / measured;
        state.counters["turnaround_p50_us"] = percentile(r.turnaroundsUs, 0.50);
        state.counters["turnaround_p99_us"] = percentile(r.turnaroundsUs, 0.99);
    }
}
BENCHMARK(BM_LanDownloadUnpaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
