// Throughput and peak working memory of the warps and the frequency band filter on a
// 4096 x 4096 three-byte image (the band filter also on 2048 x 2048).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "effects/kernels/frequency_band.h"
#include "effects/kernels/mesh_warp.h"
#include "effects/kernels/quad_warp.h"
#include "platform/memory.h"

namespace {

using tessera::PlaneSet;

// Times two geometric warps and a frequency filter, and records how much tracked memory each needs
// beyond what was live before it. Each benchmark prepares its inputs first, resets the recorded
// peak, takes the live byte count as a base, and only then starts the loop. The difference between
// peak and base goes to the shared report, which turns it into megabytes and into multiples of the
// picture's size. Two pictures, kept for the life of the process, serve as input and output.
struct Image {
    int32_t side;
    ptrdiff_t stride;
    std::vector<uint8_t> src;
    std::vector<uint8_t> dst;
    // The initialisers build on one another in declaration order: stride from the side, src from
    // stride, dst from src.
    explicit Image(int32_t s)
        : side(s),
          stride(ptrdiff_t{s} * 3),
          src(static_cast<size_t>(stride) * static_cast<size_t>(s)),
          dst(src.size()) {
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    }
    // The pixels are interleaved, so the three planes are the same buffer entered at bytes 0, 1
    // and 2. The set only borrows the vector's memory, so the vector must not be resized while the
    // set is in use.
    PlaneSet Planes(std::vector<uint8_t>& v) const {
        PlaneSet p{};
        for (int k = 0; k < 3; ++k) p.channel[k] = v.data() + k;
        return p;
    }
};

Image& Large() {
    static Image image(4096);
    return image;
}

void Report(benchmark::State& state, int32_t side, int64_t peak) {
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(side) * side / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    // Three bytes per pixel make one picture the unit: at side 4096 a peak of 100,663,296 bytes
    // gives 2.0.
    state.counters["peak_x_image"] = static_cast<double>(peak) / (3.0 * side * side);
}

void BM_PerspectiveWarp(benchmark::State& state) {
    Image& img = Large();
    const auto s = static_cast<float>(img.side);
    // Read in pairs, the corners are (0.1, 0.05), (0.9, 0), (0, 1) and (1, 0.95) times the side:
    // the two with small y first, then the two with large y, each from left to right, and not
    // round the outline.
    const float qx[4] = {0.1f * s, 0.9f * s, 0.0f, s};
    const float qy[4] = {0.05f * s, 0.0f, s, 0.95f * s};
    // Without the reset, a higher peak left by an earlier benchmark would be reported here.
    tessera::memtest::ResetPeak();
    const int64_t base = tessera::memtest::LiveBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessera::PerspectiveWarp(
            img.Planes(img.src), img.side, img.side, qx, qy, img.Planes(img.dst), nullptr,
            img.stride, img.stride, nullptr, nullptr));
    }
    Report(state, img.side, tessera::memtest::PeakBytes() - base);
}
BENCHMARK(BM_PerspectiveWarp)->Unit(benchmark::kMillisecond);

void BM_MeshWarp(benchmark::State& state) {
    Image& img = Large();
    const int32_t n = 5;
    std::array<float, 121> gx{}, gy{}, dx{}, dy{};
    const float last = static_cast<float>(img.side - 1);
    for (int32_t v = 0; v < n; ++v)
        for (int32_t u = 0; u < n; ++u) {
            // Grid rows lie kMeshPitch entries apart, not n, so the arrays are larger than the 25
            // points in use.
            const auto i = static_cast<size_t>(v * tessera::kMeshPitch + u);
            // The source grid is even: with last = 4095 the points are 1023.75 pixels apart.
            gx[i] = last * static_cast<float>(u) / (n - 1);
            gy[i] = last * static_cast<float>(v) / (n - 1);
            // Border points keep their place, so the picture's outline stays fixed and just the
            // nine inner points move, by 60 and -40 pixels.
            const bool inner = u > 0 && u < n - 1 && v > 0 && v < n - 1;
            dx[i] = gx[i] + (inner ? 60.0f : 0.0f);
            dy[i] = gy[i] + (inner ? -40.0f : 0.0f);
        }
    // The warp is given writable source planes, so it works on a copy and the shared picture stays
    // intact. The copy is made before the base is taken and does not count as working memory.
    std::vector<uint8_t> work = img.src;
    tessera::memtest::ResetPeak();
    const int64_t base = tessera::memtest::LiveBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessera::SplineMeshWarp(
            img.Planes(work), img.Planes(img.dst), img.side, img.side, n, n, img.stride, img.stride,
            gx.data(), gy.data(), dx.data(), dy.data(), nullptr, nullptr));
    }
    Report(state, img.side, tessera::memtest::PeakBytes() - base);
}
BENCHMARK(BM_MeshWarp)->Unit(benchmark::kMillisecond);

void BM_FrequencyBand(benchmark::State& state) {
    static Image medium(2048);
    Image& img = state.range(0) == 4096 ? Large() : medium;
    const tessera::FrequencyBandSettings settings{3, img.side, img.side, 0, 25, 50, 100, 60, 30};
    // The view below points into this buffer, which therefore has to live until the loop is done.
    std::vector<uint8_t> picture(static_cast<size_t>(img.side) * static_cast<size_t>(img.side) * 3);
    const tessera::SpectrumView view{picture.data(), img.side, img.side, img.stride, 3};
    tessera::memtest::ResetPeak();
    const int64_t base = tessera::memtest::LiveBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessera::FrequencyBandFilter(img.src.data(), img.dst.data(),
                                                              img.stride, img.stride, settings,
                                                              &view, nullptr, nullptr));
    }
    Report(state, img.side, tessera::memtest::PeakBytes() - base);
}
// Each size runs for exactly one round, so its time is a single measurement and not an average.
BENCHMARK(BM_FrequencyBand)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
