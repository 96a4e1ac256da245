// Drawing on a 4096 x 4096 image: a large polygon filled (grey and 24-bit, plain and at half
// opacity), and many lines in every direction.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "draw/lines.h"
#include "draw/shapes.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"

namespace {

using namespace tessera;

// Times two kinds of drawing on a large image: filling one star-shaped polygon and tracing a fixed
// set of lines. Each benchmark prepares its image, paint state and points before the loop, so only
// the drawing calls are timed. The image is not cleared between rounds, so later rounds draw over
// earlier results.
constexpr int32_t kSide = 4096;

// Builds a star around (2048, 2048) by alternating radii of 2000 and 1400. Coordinates stay
// between 48 and 4048, so the shape lies wholly inside the image.
std::vector<PixelPoint> Blob(int32_t corners) {
    std::vector<PixelPoint> points;
    for (int32_t i = 0; i < corners; ++i) {
        const double a = 2.0 * M_PI * i / corners;
        const double r = (i % 2 == 0 ? 2000.0 : 1400.0);
        points.push_back({static_cast<int32_t>(2048 + r * std::cos(a)),
                          static_cast<int32_t>(2048 + r * std::sin(a))});
    }
    return points;
}

void FillLargePolygon(benchmark::State& state) {
    const auto mode = static_cast<int32_t>(state.range(0));
    const auto opacity = static_cast<uint8_t>(state.range(1));
    RasterImage* image = CreateRasterImage(mode, kSide, kSide, 0, 0);
    FillImageBytes(image, 0);
    PaintState* s = CreatePaintState();
    const ColorValue grey = MakeBgrColor(90, 160, 200);
    SetFillDescriptor(s->fill, kFillSolid, 1, 1, &grey, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 1);
    SetPaintOpacity(s, opacity);
    const auto points = Blob(64);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FillPolygon(s, image, points.data(), static_cast<int32_t>(points.size())));
    }
    // Half the image, about 8.4 million pixels, stands in for the star's area, which works out at
    // about 8.8 million for 64 corners.
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide / 2);
    DestroyPaintState(s);
    DestroyRasterImage(image);
}
BENCHMARK(FillLargePolygon)
    ->Args({kModeGray, 255})
    ->Args({kModeRgb, 255})
    ->Args({kModeGray, 128})
    ->Unit(benchmark::kMillisecond);

void ManyLines(benchmark::State& state) {
    RasterImage* image = CreateRasterImage(kModeGray, kSide, kSide, 0, 0);
    FillImageBytes(image, 0);
    PaintState* s = CreatePaintState();
    const ColorValue pen = MakeGrayColor(255);
    SetPenColor(nullptr, s, &pen);
    std::vector<PixelPoint> ends;
    uint32_t seed = 99;
    for (int i = 0; i < 2000; ++i) {
        // The fixed seed and the wrapping 32-bit arithmetic give the same lines on every run.
        seed = seed * 1664525u + 1013904223u;
        // Values run from -150 to 4249, so some ends fall outside the image on any side and the
        // lines there need clipping.
        ends.push_back({static_cast<int32_t>((seed >> 8) % 4400) - 150,
                        static_cast<int32_t>((seed >> 4) % 4400) - 150});
    }
    for (auto _ : state) {
        // Points are taken in pairs, so 2000 ends make 1000 separate lines, and the rate below
        // counts lines, not pixels.
        for (size_t i = 0; i + 1 < ends.size(); i += 2) {
            DrawLine(s, image, &ends[i], &ends[i + 1]);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ends.size() / 2));
    DestroyPaintState(s);
    DestroyRasterImage(image);
}
BENCHMARK(ManyLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
