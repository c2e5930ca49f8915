// Loading a full firmware image, its CRC, and colon-record encoding.
#include "download/dialog/hex_loader.h"
#include "download/link/colon_record.h"
#include "download/link/tx_ring.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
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

void LoadFullImageFromText(benchmark::State& state) {
    const std::string& text = fullImageHex();
    FirmwareImage image;
    for (auto _ : state) {
        const auto result =
            ParseHexImage(QByteArrayView(text.data(), qsizetype(text.size())), image);
        if (result.code != HexLoadOk || image.dwImageSize != kImageBufferSize)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.wImageCrc);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBufferSize);
    state.counters["hex_bytes"] = double(text.size());
}
BENCHMARK(LoadFullImageFromText)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        if (LoadHexImage(path, image).code != HexLoadOk)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.wImageCrc);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBufferSize);
}
BENCHMARK(LoadFullImageFromFile)->Unit(benchmark::kMillisecond);

void Crc16FullImage(benchmark::State& state) {
    std::vector<std::uint8_t> data(kImageBufferSize, 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCrc16(data.data(), data.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBufferSize);
}
BENCHMARK(Crc16FullImage)->Unit(benchmark::kMicrosecond);

// One firmware data block: address, code, flash address, count, 100 bytes.
void EncodeDataBlock(benchmark::State& state) {
    std::vector<std::uint8_t> payload(108, 0xA5);
    char out[kRecordBufferSize];
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeRecord(payload.data(), payload.size(), out, sizeof out));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 100);
}
BENCHMARK(EncodeDataBlock);

void QueueAndDrainDataBlock(benchmark::State& state) {
    std::vector<std::uint8_t> payload(108, 0xA5);
    TxRing ring;
    std::uint8_t batch[kRecordBufferSize];
    for (auto _ : state) {
        ring.SendRecord(payload.data(), payload.size());
        benchmark::DoNotOptimize(ring.Drain(batch, sizeof batch));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 100);
}
BENCHMARK(QueueAndDrainDataBlock);

} // namespace
