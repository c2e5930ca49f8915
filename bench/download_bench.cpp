// Loading a full firmware image, its CRC, and colon-record encoding.
//
// The image benchmarks time a simple baseline in the same run, interleaved
// with the work itself, and report the ratio of the two as counters (x_...):
// how many times as long the work takes as the baseline over the same bytes.
// Ratios stay comparable between machines and runs where a bare time does not.
#include "download/link/colon_record.h"
#include "download/link/tx_ring.h"
#include "download/pages/hex_loader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace kalv::download;

namespace {

// The HEX text of a full 512 KB window from 0x4000 on, in 16-byte records.
const std::string& fullImageHex() {
    static const std::string text = [] {
        std::mt19937 gen(1);
        std::string out;
        char line[64];
        std::uint32_t upper = ~0u;
        for (std::uint32_t flash = kImageBase; flash < kImageBase + kImageBufferSize; flash += 16) {
            if ((flash >> 16) != upper) {
                upper = flash >> 16;
                const unsigned sum = 2 + 4 + (upper >> 8) + (upper & 0xFF);
                std::snprintf(line, sizeof line, ":02000004%04X%02X\r\n", upper,
                              (0x100 - (sum & 0xFF)) & 0xFF);
                out += line;
            }
            unsigned sum = 16 + ((flash >> 8) & 0xFF) + (flash & 0xFF);
            std::snprintf(line, sizeof line, ":10%04X00", flash & 0xFFFF);
            out += line;
            for (int i = 0; i < 16; ++i) {
                const unsigned b = gen() & 0xFF;
                sum += b;
                std::snprintf(line, sizeof line, "%02X", b);
                out += line;
            }
            std::snprintf(line, sizeof line, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
            out += line;
        }
        return out + ":00000001FF\r\n";
    }();
    return text;
}

// Seconds that fn takes, once.
template <typename Fn> double secondsOf(Fn&& fn) {
    const auto begin = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The baseline pass: reads every byte once and keeps a sum and a line count,
// decoding nothing.
std::uint64_t plainPass(const char* data, std::size_t size) {
    std::uint64_t sum = 0, lines = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        sum += c;
        lines += c == '\n';
    }
    return sum ^ (lines << 48);
}

// Reports the time of the work (manual time) and the ratios to the baselines.
struct SideBySide {
    double work = 0;
    double plain = 0;
    double crc = 0;

    void report(benchmark::State& state) const {
        if (plain > 0)
            state.counters["x_plain_pass"] = work / plain;
        if (crc > 0)
            state.counters["x_crc"] = work / crc;
    }
};

double crcOfFullImage(const FirmwareImage& image) {
    return secondsOf([&] {
        benchmark::DoNotOptimize(CalcCrc16(image.ImageBuffer.data(), image.ImageBuffer.size()));
    });
}

// Against a plain pass over the same HEX text and the CRC over the full image.
void LoadFullImageFromText(benchmark::State& state) {
    const std::string& text = fullImageHex();
    FirmwareImage image;
    SideBySide times;
    for (auto _ : state) {
        const double work = secondsOf([&] {
            const auto result =
                ParseHexImage(QByteArrayView(text.data(), qsizetype(text.size())), image);
            if (result.code != HexLoadOk || image.dwImageSize != kImageBufferSize)
                state.SkipWithError("load failed");
            benchmark::DoNotOptimize(image.wImageCrc);
        });
        state.SetIterationTime(work);
        times.work += work;
        times.plain +=
            secondsOf([&] { benchmark::DoNotOptimize(plainPass(text.data(), text.size())); });
        times.crc += crcOfFullImage(image);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBufferSize);
    state.counters["hex_bytes"] = double(text.size());
    times.report(state);
}
BENCHMARK(LoadFullImageFromText)->UseManualTime()->Unit(benchmark::kMillisecond);

// Against reading the same file whole and a plain pass over it, and the CRC.
void LoadFullImageFromFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.hex"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the HEX file");
            return;
        }
        f.write(fullImageHex().data(), qint64(fullImageHex().size()));
    }
    FirmwareImage image;
    SideBySide times;
    for (auto _ : state) {
        const double work = secondsOf([&] {
            if (LoadHexImage(path, image).code != HexLoadOk)
                state.SkipWithError("load failed");
            benchmark::DoNotOptimize(image.wImageCrc);
        });
        state.SetIterationTime(work);
        times.work += work;
        times.plain += secondsOf([&] {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                state.SkipWithError("cannot read the HEX file");
            const QByteArray all = f.readAll();
            benchmark::DoNotOptimize(plainPass(all.constData(), std::size_t(all.size())));
        });
        times.crc += crcOfFullImage(image);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBufferSize);
    times.report(state);
}
BENCHMARK(LoadFullImageFromFile)->UseManualTime()->Unit(benchmark::kMillisecond);

// Against a plain pass over the same 512 KB.
void Crc16FullImage(benchmark::State& state) {
    std::vector<std::uint8_t> data(kImageBufferSize, 0x5A);
    const auto* bytes = reinterpret_cast<const char*>(data.data());
    SideBySide times;
    for (auto _ : state) {
        const double work =
            secondsOf([&] { benchmark::DoNotOptimize(CalcCrc16(data.data(), data.size())); });
        state.SetIterationTime(work);
        times.work += work;
        times.plain += secondsOf([&] { benchmark::DoNotOptimize(plainPass(bytes, data.size())); });
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBufferSize);
    times.report(state);
}
BENCHMARK(Crc16FullImage)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Records are short: each iteration handles a batch of them, so that the
// clock is read rarely against the work it times.
constexpr int kRecordBatch = 256;

// One firmware data block (address, code, flash address, count, 100 bytes),
// against a plain pass over the 221 characters of its record.
void EncodeDataBlock(benchmark::State& state) {
    std::vector<std::uint8_t> payload(108, 0xA5);
    char out[kRecordBufferSize];
    const std::size_t length = EncodeRecord(payload.data(), payload.size(), out, sizeof out);
    SideBySide times;
    for (auto _ : state) {
        const double work = secondsOf([&] {
            for (int i = 0; i < kRecordBatch; ++i) {
                benchmark::DoNotOptimize(
                    EncodeRecord(payload.data(), payload.size(), out, sizeof out));
                benchmark::ClobberMemory();
            }
        });
        state.SetIterationTime(work);
        times.work += work;
        times.plain += secondsOf([&] {
            for (int i = 0; i < kRecordBatch; ++i) {
                benchmark::DoNotOptimize(plainPass(out, length));
                benchmark::ClobberMemory();
            }
        });
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kRecordBatch * 100);
    times.report(state);
}
BENCHMARK(EncodeDataBlock)->UseManualTime();

// The same block queued into the ring and drained, against the same pass.
void QueueAndDrainDataBlock(benchmark::State& state) {
    std::vector<std::uint8_t> payload(108, 0xA5);
    TxRing ring;
    std::uint8_t batch[kRecordBufferSize];
    char record[kRecordBufferSize];
    const std::size_t length = EncodeRecord(payload.data(), payload.size(), record, sizeof record);
    SideBySide times;
    for (auto _ : state) {
        const double work = secondsOf([&] {
            for (int i = 0; i < kRecordBatch; ++i) {
                ring.SendRecord(payload.data(), payload.size());
                benchmark::DoNotOptimize(ring.Drain(batch, sizeof batch));
                benchmark::ClobberMemory();
            }
        });
        state.SetIterationTime(work);
        times.work += work;
        times.plain += secondsOf([&] {
            for (int i = 0; i < kRecordBatch; ++i) {
                benchmark::DoNotOptimize(plainPass(record, length));
                benchmark::ClobberMemory();
            }
        });
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kRecordBatch * 100);
    times.report(state);
}
BENCHMARK(QueueAndDrainDataBlock)->UseManualTime();

} // namespace
