// Throughput of the effect instance engines on a 4096 x 4096 RGB image, in megapixels per
// second: a 3 x 3 convolution run one row per call as the shell does, the window median and
// minimum/maximum at radius 1 and 20, the window mean, four cell effects, and tone tables
// beside memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "effects/effects_api.h"
#include "imaging/fast_rows.h"

namespace tessera {
namespace {

// Runs effect engines and tone tables over one shared synthetic picture and reports megapixels per
// second for each. The benchmarks are thin wrappers that choose an effect type and amounts; the
// helpers below them create the instance, time the calls and destroy it. Row runs make one call
// per row, while whole runs and cell runs cover the image in one call. All of them write to the
// same result buffer and leave the source to be reused. A row-by-row memcpy gives the ceiling.
constexpr int32_t kSide = 4096;
constexpr int32_t kChannels = 3;

// Rows of the source are 4098 * 3 = 12294 bytes apart, rows of the result 4096 * 3 = 12288, so the
// two strides must not be mixed up. stride has to stay declared ahead of source, since members are
// initialised in that order and the size of source is computed from it.
struct Buffers {
    // The source holds one replicated margin pixel on every side for the row runs.
    int32_t stride = (kSide + 2) * kChannels;
    std::vector<uint8_t> source;
    std::vector<uint8_t> result;
    Buffers()
        : source(static_cast<size_t>(stride) * (kSide + 2)),
          result(static_cast<size_t>(kSide) * kSide * kChannels) {
        // A fixed seed makes the picture the same on every run, so timings of content-dependent
        // engines can be compared.
        std::mt19937 rng(1);
        for (int32_t y = 0; y < kSide + 2; ++y) {
            for (int32_t x = 0; x < (kSide + 2) * kChannels; ++x) {
                // Picture-like content: gradients with noise.
                source[static_cast<size_t>(y) * stride + x] =
                    static_cast<uint8_t>((x / 3 + y) / 8 + (rng() & 15));
            }
        }
    }
    // Skips one margin row and one margin pixel, 12294 + 3 = 12297 bytes, to reach the pixel that
    // matches target (0, 0).
    const uint8_t* Inner() const { return source.data() + stride + kChannels; }
};

// Built on first use and kept until the process ends, so about 100 MB is allocated and filled once
// and not per benchmark. Callers fetch it before their loop, which keeps the filling out of the
// timing.
Buffers& Shared() {
    static Buffers buffers;
    return buffers;
}

void SetRate(benchmark::State& state) {
    // kIsRate divides the total by the elapsed time, so the total must include the number of
    // rounds: 10 rounds of 16.8 megapixels in 2 seconds give about 84. Call this after the loop,
    // because the count is still zero before it.
    state.counters["MPix/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

const uint8_t kColour[4] = {0, 0, 0, 0};

void RowRun(benchmark::State& state, int32_t type, int32_t amount) {
    Buffers& b = Shared();
    EffectInstance* e = CreateEffectInstance(type, kColour, kColour, kChannels, kSide, kSide, 1, 0,
                                             amount, 100, 0, 0.0, 0, nullptr);
    const ptrdiff_t dstStride = static_cast<ptrdiff_t>(kSide) * kChannels;
    for (auto _ : state) {
        for (int32_t y = 0; y < kSide; ++y) {
            // The source pointer starts in the margin, one row up and one pixel left of target row
            // y. A 3 x 3 window then needs padded rows y to y + 2, and the last row, 4095, ends at
            // 4097, the final row of the buffer. With real neighbours on all sides the edge flags
            // stay 0.
            RunEffectInstance(b.source.data() + static_cast<ptrdiff_t>(y) * b.stride,
                              b.result.data() + y * dstStride, b.stride, dstStride, 0, 0, kSide, 1,
                              0, e, nullptr, nullptr);
        }
        // Nothing reads the result buffer, so this barrier makes the compiler treat the writes as
        // seen and keep them.
        benchmark::ClobberMemory();
    }
    DestroyEffectInstance(e);
    SetRate(state);
}

// The radius comes from the benchmark's argument, so a benchmark that calls this must be
// registered with Arg.
void WholeRun(benchmark::State& state, int32_t type, int32_t mode, bool fast = true) {
    Buffers& b = Shared();
    // The switch is not tied to an instance. It is set before the instance is made and holds until
    // after it is destroyed.
    UseFastRows(fast);
    const auto radius = static_cast<int32_t>(state.range(0));
    EffectInstance* e = CreateEffectInstance(type, kColour, kColour, kChannels, kSide, kSide,
                                             radius, mode, 100, 0, 0, 0.0, 0, nullptr);
    const ptrdiff_t dstStride = static_cast<ptrdiff_t>(kSide) * kChannels;
    for (auto _ : state) {
        RunEffectInstance(b.Inner(), b.result.data(), b.stride, dstStride, 0, 0, kSide, kSide, 0, e,
                          nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    DestroyEffectInstance(e);
    // Puts the fast rows back, or the benchmarks that run later would be timed with the plain
    // ones.
    UseFastRows(true);
    SetRate(state);
}

// A cell effect over the whole target in one band (p4 and p5 are its two amounts).
void CellRun(benchmark::State& state, int32_t type, int32_t mode, int32_t p4, int32_t p5) {
    Buffers& b = Shared();
    EffectInstance* e = CreateEffectInstance(type, kColour, kColour, kChannels, kSide, kSide, 1,
                                             mode, 50, p4, p5, 0.0, 0, nullptr);
    const ptrdiff_t dstStride = static_cast<ptrdiff_t>(kSide) * kChannels;
    for (auto _ : state) {
        RunEffectInstance(b.Inner(), b.result.data(), b.stride, dstStride, 0, 0, kSide, kSide, 0, e,
                          nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    DestroyEffectInstance(e);
    SetRate(state);
}

void BM_CellMosaic(benchmark::State& state) {
    CellRun(state, 100, 0, 8, 8);
}
void BM_CellTwirl(benchmark::State& state) {
    CellRun(state, 104, 0, 90, 0);
}
void BM_CellWave(benchmark::State& state) {
    CellRun(state, 111, 0, 40, 10);
}
void BM_CellSpherize(benchmark::State& state) {
    CellRun(state, 103, 0, 60, 0);
}

void BM_Convolution3x3Default(benchmark::State& state) {
    RowRun(state, 5, 100);
}
void BM_Convolution3x3Binomial(benchmark::State& state) {
    RowRun(state, 8, 100);
}
void BM_MedianRow3x3(benchmark::State& state) {
    RowRun(state, 7, 100);
}
void BM_Relief3x3(benchmark::State& state) {
    RowRun(state, 20, 100);
}
void BM_WindowMedian(benchmark::State& state) {
    WholeRun(state, 24, 0);
}
void BM_WindowMaximum(benchmark::State& state) {
    WholeRun(state, 6, 0);
}
void BM_WindowMinimum(benchmark::State& state) {
    WholeRun(state, 4, 1);
}
void BM_WindowMean(benchmark::State& state) {
    WholeRun(state, 22, 1);
}
// The plain rows that the vector rows stand beside, for the crossover radius.
void BM_WindowMedianPlain(benchmark::State& state) {
    WholeRun(state, 24, 0, false);
}
void BM_WindowMaximumPlain(benchmark::State& state) {
    WholeRun(state, 6, 0, false);
}

void BM_ToneTableInvert(benchmark::State& state) {
    Buffers& b = Shared();
    const ptrdiff_t dstStride = static_cast<ptrdiff_t>(kSide) * kChannels;
    for (auto _ : state) {
        // The source pointer is the inner pixel and each side has its own stride. The tone runs
        // differ from one another in the last number and in the amounts before it.
        ApplyToneTable(b.Inner(), kSide, kSide, b.result.data(), b.stride, dstStride, kChannels, 0,
                       0, 0, 0, 0, 0, 0, 236, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_ToneTableGamma(benchmark::State& state) {
    Buffers& b = Shared();
    const ptrdiff_t dstStride = static_cast<ptrdiff_t>(kSide) * kChannels;
    for (auto _ : state) {
        ApplyToneTable(b.Inner(), kSide, kSide, b.result.data(), b.stride, dstStride, kChannels,
                       180, 0, 0, 0, 0, 0, 0, 226, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_ToneTableBrightnessPerRow(benchmark::State& state) {
    Buffers& b = Shared();
    const ptrdiff_t dstStride = static_cast<ptrdiff_t>(kSide) * kChannels;
    for (auto _ : state) {
        // One call per row means 4096 calls a round, so any fixed cost of a call weighs 4096 times
        // as much as in the two whole-image tone runs.
        for (int32_t y = 0; y < kSide; ++y) {
            ApplyToneTable(b.Inner() + static_cast<ptrdiff_t>(y) * b.stride, kSide, 1,
                           b.result.data() + y * dstStride, b.stride, dstStride, kChannels, 20, 30,
                           0, 0, 0, 0, 0, 227, nullptr, nullptr);
        }
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_MemcpyBaseline(benchmark::State& state) {
    Buffers& b = Shared();
    const size_t rowBytes = static_cast<size_t>(kSide) * kChannels;
    for (auto _ : state) {
        // The copy goes row by row because each source row carries 6 margin bytes that the result
        // has no place for.
        for (int32_t y = 0; y < kSide; ++y) {
            std::memcpy(b.result.data() + y * rowBytes,
                        b.Inner() + static_cast<ptrdiff_t>(y) * b.stride, rowBytes);
        }
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

// The row runs take no argument, as RowRun fixes the radius at 1.
BENCHMARK(BM_Convolution3x3Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolution3x3Binomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianRow3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Relief3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMedian)->Arg(1)->Arg(2)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);
// The plain runs use radii that the fast runs also have, so each one has a direct counterpart.
BENCHMARK(BM_WindowMedianPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMaximum)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(17)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);
// Radii 1, 4, 8 and 16 are all in the list above, which lets the crossover be read off pair by
// pair.
BENCHMARK(BM_WindowMaximumPlain)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMinimum)->Arg(1)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMean)->Arg(1)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneTableInvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneTableGamma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneTableBrightnessPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellMosaic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellTwirl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellWave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellSpherize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
