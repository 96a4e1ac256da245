// Throughput of the single-kernel engines on a 4096 x 4096 three-byte image, in megapixels
// per second of source.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "effects/effects_api.h"

namespace {

// Times four image kernels, each called directly on the whole picture with no effect instance in
// between. They share one source and one result buffer, filled once before the first timed loop.
// Each benchmark takes its varying setting from the registered argument, repeats a single call and
// reports the same per-round pixel count as a rate.
constexpr int32_t kSide = 4096;
constexpr ptrdiff_t kStride = kSide * 3;

// The top half in memory is a smooth gradient and the rest noise, so engines whose speed depends
// on content meet both. dst is sized from src and so must stay declared after it.
struct Image {
    std::vector<uint8_t> src;
    std::vector<uint8_t> dst;
    Image() : src(static_cast<size_t>(kStride) * kSide), dst(src.size()) {
        uint32_t state = 12345;
        for (auto& b : src) {
            state = state * 214013u + 2531011u;
            // Bits 16 to 23 are used because the low bits of such a generator repeat after very
            // short periods.
            b = static_cast<uint8_t>(state >> 16);
        }
        // Smooth areas as well as noise, like a photograph.
        for (int32_t y = 0; y < kSide / 2; ++y)
            for (ptrdiff_t i = 0; i < kStride; ++i)
                src[static_cast<size_t>(y * kStride + i)] = static_cast<uint8_t>((i / 3 + y) / 32);
    }
};

// The static picture is built on the first call. Benchmarks call this ahead of their loop, so the
// filling is not timed.
Image& TestImage() {
    static Image image;
    return image;
}

void Report(benchmark::State& state) {
    // This kind of counter multiplies by the number of rounds by itself, so the value is for one
    // round, about 16.8 megapixels. Multiplying by iterations() here would count the rounds twice.
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kSide) * kSide / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GaussianBlur(benchmark::State& state) {
    Image& img = TestImage();
    const auto radius = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessera::GaussianBlurRows(img.src.data(), kSide, kSide, kSide,
                                                           img.dst.data(), kStride, kStride, 3,
                                                           radius, nullptr, nullptr));
    }
    Report(state);
}
BENCHMARK(BM_GaussianBlur)->Arg(2)->Arg(4)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_DirectionalSmear(benchmark::State& state) {
    Image& img = TestImage();
    // Only the direction varies between the runs; the other settings are fixed, so a difference in
    // time comes from the direction.
    const auto direction = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessera::DirectionalSmear(img.src.data(), kSide, kSide,
                                                           img.dst.data(), kStride, kStride, 3, 25,
                                                           direction, nullptr, nullptr));
    }
    Report(state);
}
BENCHMARK(BM_DirectionalSmear)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_HueSaturationLightness(benchmark::State& state) {
    Image& img = TestImage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessera::AdjustHueSaturationLightness(
            img.src.data(), kSide, kSide, img.dst.data(), kStride, kStride, 3, 40, 20, -10, nullptr,
            nullptr));
    }
    Report(state);
}
BENCHMARK(BM_HueSaturationLightness)->Unit(benchmark::kMillisecond);

void BM_HalftoneScreen(benchmark::State& state) {
    Image& img = TestImage();
    const auto radius = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // This call takes both buffers and both strides before the picture's size, unlike the
        // smear and the colour adjustment. The integer types convert silently, so the compiler
        // would not catch swapped arguments.
        benchmark::DoNotOptimize(tessera::HalftoneScreen(img.src.data(), img.dst.data(), kStride,
                                                         kStride, kSide, kSide, 3, radius, 15, 45,
                                                         75, nullptr, nullptr));
    }
    Report(state);
}
BENCHMARK(BM_HalftoneScreen)->Arg(2)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
