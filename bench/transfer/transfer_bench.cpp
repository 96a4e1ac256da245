// Speed of the transfer engine on a 4096 x 4096 24-bit image: same-size copies (with memcpy of
// the same bytes as the ceiling, measured in the same run), mode conversions, and nearest and
// smooth resizing by 1/2 and 2. Megapixels per second of destination are in the counters.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "imaging/color_table.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "transfer/transfer_rect.h"

namespace {

using namespace tessera;

// All the transfer benchmarks go through Copy, which fills a source with repeatable noise, creates
// a destination of the wanted mode and size, and times TransferRect over the whole of both. The
// last argument of Copy is the resize mode, 1 for nearest and 2 for smooth, set on the PaintState
// before the loop. BM_MemcpyRgb uses the same kind of source without the engine, and Report turns
// the pixel counts into rates for both.
constexpr int32_t kSide = 4096;

// Lets ImagePtr release an image through DestroyRasterImage instead of delete, whichever way the
// benchmark function is left.
struct ImageDeleter {
    void operator()(RasterImage* image) const { DestroyRasterImage(image); }
};
using ImagePtr = std::unique_ptr<RasterImage, ImageDeleter>;

ImagePtr Source(int32_t mode) {
    ImagePtr image(CreateRasterImage(mode, kSide, kSide, 0, 0));
    uint32_t s = 12345;
    for (int32_t i = 0; i < image->imageBytes; ++i) {
        s = s * 214013u + 2531011u;
        // Bits 16 to 23 are used because the generator's low bits repeat after few steps.
        image->pixels[i] = static_cast<uint8_t>(s >> 16);
    }
    return image;
}

// MP/s counts destination pixels; srcMP/s counts source pixels, the measure the peer tools
// report for a resize.
void Report(benchmark::State& state, int64_t pixels, int64_t sourcePixels) {
    // This counter kind multiplies by the iteration count itself, so callers pass the pixels of
    // one iteration. Halving gives about 4.19 million destination pixels against 16.78 million
    // source pixels.
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["srcMP/s"] = benchmark::Counter(static_cast<double>(sourcePixels) / 1e6,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MemcpyRgb(benchmark::State& state) {
    ImagePtr src = Source(kModeRgb);
    ImagePtr dst(CreateRasterImage(kModeRgb, kSide, kSide, 0, 0));
    for (auto _ : state) {
        std::memcpy(dst->pixels, src->pixels, static_cast<size_t>(src->imageBytes));
        // Makes the copied bytes count as observed, so the compiler cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    Report(state, int64_t{kSide} * kSide, int64_t{kSide} * kSide);
}

void Copy(benchmark::State& state, int32_t srcMode, int32_t dstMode, int32_t dw, int32_t dh,
          int32_t resize) {
    ImagePtr src = Source(srcMode);
    ImagePtr dst(CreateRasterImage(dstMode, dw, dh, 0, 0));
    PaintState* paint = CreatePaintState();
    SetResizeMode(paint, resize);
    for (auto _ : state) {
        // The source rectangle is always the full image, so dw and dh alone set the scale.
        const int32_t r =
            TransferRect(paint, dst.get(), 0, 0, dw, dh, src.get(), 0, 0, kSide, kSide, 1);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    DestroyPaintState(paint);
    Report(state, int64_t{dw} * dh, int64_t{kSide} * kSide);
}

// No scaling takes place at equal sizes, but a resize mode is still passed, here nearest.
void BM_CopyRgbSameSize(benchmark::State& state) {
    Copy(state, kModeRgb, kModeRgb, kSide, kSide, 1);
}
void BM_CopyGrayToRgb(benchmark::State& state) {
    Copy(state, kModeGray, kModeRgb, kSide, kSide, 1);
}
void BM_CopyRgbToFixed236(benchmark::State& state) {
    Copy(state, kModeRgb, kModeFixed236, kSide, kSide, 1);
}
void BM_CopyRgbToGray(benchmark::State& state) {
    Copy(state, kModeRgb, kModeGray, kSide, kSide, 1);
}
// Both sides are halved, so the destination has a quarter of the source's pixels.
void BM_NearestHalf(benchmark::State& state) {
    Copy(state, kModeRgb, kModeRgb, kSide / 2, kSide / 2, 1);
}
// The destination is 8192 x 8192, four times the source's pixels and about 201 million bytes at
// three bytes each.
void BM_NearestDouble(benchmark::State& state) {
    Copy(state, kModeRgb, kModeRgb, kSide * 2, kSide * 2, 1);
}
// The sizes match BM_NearestHalf and only the resize mode differs, so the two times compare
// directly.
void BM_SmoothHalf(benchmark::State& state) {
    Copy(state, kModeRgb, kModeRgb, kSide / 2, kSide / 2, 2);
}
void BM_SmoothDouble(benchmark::State& state) {
    Copy(state, kModeRgb, kModeRgb, kSide * 2, kSide * 2, 2);
}

BENCHMARK(BM_MemcpyRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRgbSameSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyGrayToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRgbToFixed236)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRgbToGray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothDouble)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
