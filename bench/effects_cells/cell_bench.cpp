// Throughput of the cell effects on a 4096 x 4096 RGB image, in megapixels per second: the
// mosaic, the twirl and the wave, each run band by band (bands of at most 64000 bytes, the
// source the whole image) as the shell runs them, and the wave also in one call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "effects/effects_api.h"

namespace tessera {
namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kChannels = 3;
constexpr ptrdiff_t kStride = static_cast<ptrdiff_t>(kSide) * kChannels;

struct Buffers {
    std::vector<uint8_t> source;
    std::vector<uint8_t> result;
    Buffers()
        : source(static_cast<size_t>(kStride) * kSide),
          result(static_cast<size_t>(kStride) * kSide) {
        std::mt19937 rng(1);
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide * kChannels; ++x) {
                source[static_cast<size_t>(y) * kStride + x] =
                    static_cast<uint8_t>((x / 3 + y) / 8 + (rng() & 15));
            }
        }
    }
};

Buffers& Shared() {
    static Buffers buffers;
    return buffers;
}

const uint8_t kColour[4] = {0, 0, 0, 0};

// type, mode, amount C, amount A, amount B, option
void CellRun(benchmark::State& state, int32_t type, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
             double option, bool banded) {
    Buffers& b = Shared();
    EffectInstance* e = CreateEffectInstance(type, kColour, kColour, kChannels, kSide, kSide, 1, p2,
                                             p3, p4, p5, option, 0, nullptr);
    if (e == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    const int32_t rowsPerBand = banded ? static_cast<int32_t>(64000 / kStride) : kSide;
    for (auto _ : state) {
        for (int32_t y = 0; y < kSide; y += rowsPerBand) {
            const int32_t rows = y + rowsPerBand <= kSide ? rowsPerBand : kSide - y;
            RunEffectInstance(b.source.data(), b.result.data() + y * kStride, kStride, kStride, 0,
                              y, kSide, rows, 0, e, nullptr, nullptr);
        }
        benchmark::DoNotOptimize(b.result.data());
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
    DestroyEffectInstance(e);
}

void BM_Mosaic(benchmark::State& state) {
    CellRun(state, 100, 0, 100, 10, 10, 0.0, true);
}
void BM_MosaicMixed(benchmark::State& state) {
    CellRun(state, 100, 0, 50, 10, 10, 0.0, true);
}
void BM_Twirl(benchmark::State& state) {
    CellRun(state, 104, 0, 50, 90, 50, 0.0, true);
}
void BM_WaveRows(benchmark::State& state) {
    CellRun(state, 111, 0, 90, 20, 20, 0.0, true);
}
void BM_WaveAngleTwoWaves(benchmark::State& state) {
    CellRun(state, 111, 2, 30, 20, 20, 1.0, true);
}
void BM_WaveRowsOneCall(benchmark::State& state) {
    CellRun(state, 111, 0, 90, 20, 20, 0.0, false);
}

BENCHMARK(BM_Mosaic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MosaicMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Twirl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveAngleTwoWaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveRowsOneCall)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
