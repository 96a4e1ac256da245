// Speed of the shape scatter: whole runs of filter 261 through the protocol on a 1024 x 768
// image at several densities and in each drawing mode (pixels per second of the target),
// and the span painter alone on one large turned copy (painted pixels per second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "editors/scatter/scatter_draw.h"
#include "editors/scatter/scatter_params.h"
#include "support/scripted_host.h"

namespace tessera {
namespace {

// BM_ScatterRun gives a scripted host one parameter block and one image, then times complete runs.
// BM_PaintTurnedCopy goes beneath the protocol and steps a single ItemQuad over a 512 x 512
// canvas, one call per row. The quad carries the progress of the painting, so it is set up afresh
// in each iteration, while the shape, drawing and item are prepared once.
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

void BM_ScatterRun(benchmark::State& state) {
    ScatterParams params{};
    params.filterId = kScatterFilterId;
    params.commandKind = kScatterCommandKind;
    FillScatterDefaults(&params);
    // Density, mode and size are set after the defaults so that they are not overwritten. Both
    // ends of the size range are equal, which leaves density and mode as the only differences
    // between runs.
    params.density = static_cast<int32_t>(state.range(0));
    params.mode = static_cast<int32_t>(state.range(1));
    params.sizeFrom = params.sizeTo = 100;
    const testing::HostImage image = testing::MakeHostImage(kWidth, kHeight, 3, 1);
    testing::ScriptedHost host(kScatterFilterId);
    host.KeepBlock(&params, sizeof params);
    for (auto _ : state) {
        testing::RunRecord run = host.Run(image);
        benchmark::DoNotOptimize(run.output.bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ScatterRun)
    ->Args({10, kScatterModeRandomOrder})
    ->Args({50, kScatterModeRandomOrder})
    ->Args({100, kScatterModeRandomOrder})
    ->Args({50, kScatterModeInOrder})
    ->Args({50, kScatterModeCoverage})
    ->Unit(benchmark::kMillisecond);

void BM_PaintTurnedCopy(benchmark::State& state) {
    constexpr int32_t kSide = 256;
    const ptrdiff_t rowBytes = kSide;
    // The buffer extends kShapeSpareBytes beyond the last row, and those bytes stay 0.
    std::vector<uint8_t> shapePixels(static_cast<size_t>(rowBytes * kSide + kShapeSpareBytes), 0);
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            shapePixels[static_cast<size_t>(y * rowBytes + x)] =
                static_cast<uint8_t>(1 + (x ^ y) % 255);
        }
    }
    const ShapeBitmap shape{kSide, kSide, 1, rowBytes, shapePixels.data()};
    std::vector<uint8_t> canvas(static_cast<size_t>(512 * 512 * 3), 128);
    std::vector<uint8_t> coverage(512, 0);
    ScatterDrawing drawing{};
    drawing.shape = &shape;
    // The shape pointer must be in place before this call, which receives nothing but the drawing.
    SetShapeConstants(&drawing);
    drawing.imageWidth = 512;
    drawing.imageHeight = 512;
    drawing.pixelFormat = kScatterBgr;
    drawing.coverage = coverage.data();
    ScatterItem item{};
    item.x = 256;
    item.y = 256;
    item.size = 255;
    item.angle = 21;
    item.opacity = 200;
    item.blue = 10;
    item.green = 200;
    item.red = 90;
    for (auto _ : state) {
        ItemQuad quad{};
        SetUpItemQuad(&quad, item, drawing);
        // A quad whose first row lies past its last has nothing to paint, so it is never stepped.
        bool done = quad.row > quad.lastRow;
        while (!done) {
            // The row address is worked out again for each step because StepItemQuad moves
            // quad.row on.
            uint8_t* row = canvas.data() + static_cast<ptrdiff_t>(quad.row) * 512 * 3;
            done = StepItemQuad(&quad, item, drawing, row, true) != 0;
        }
        benchmark::DoNotOptimize(canvas.data());
    }
    // The count is the shape's own 256 * 256 = 65536 pixels per iteration, not a tally of canvas
    // pixels written.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_PaintTurnedCopy);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
