// Speed of the symmetric pattern fill: every kind's fill of a 4096 x 4096 RGB image from a
// 256 x 256 patch (the tile build and the compositing of every row, as a host run does it),
// beside a plain tiled copy of the same tile with memcpy timed in the same run, and the most
// memory the engine held at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "patternfill/composite.h"
#include "patternfill/engine_state.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_params.h"
#include "patternfill/pattern_setup.h"
#include "patternfill/render_pass.h"
#include "platform/memory.h"
#include "support/scripted_host.h"

namespace tessera {
namespace {

// BM_PatternFill plays the host's part itself: it sets up the effect, renders the tile, locks the
// tile buffer, and composites each image row at the tile position looked up for it. The plain copy
// then reads the same locked tile, so unlocking and releasing come last. The tile and its render
// state belong to the engine's shared state, which each completed iteration releases before the
// next one sets it up again. BM_PatternRun sends a block from the same BlockFor through a scripted
// host instead.
constexpr int32_t kSide = 4096;
constexpr int32_t kPatch = 256;
constexpr int32_t kBytes = 3;

// The image is built on the first call and then shared by reference, so later benchmarks reuse the
// same pixels without generating them again.
const std::vector<uint8_t>& Image() {
    static const std::vector<uint8_t> image = [] {
        const testing::HostImage host = testing::MakeHostImage(kSide, kSide, kBytes, 1, 0);
        return host.PackedPixels();
    }();
    return image;
}

PatternParams BlockFor(int32_t kind, int32_t blendPercent) {
    PatternParams block{};
    block.filterId = 262;
    block.commandKind = 5;
    // The defaults go in before the kind, blend and patch below, so those settings are the ones
    // that remain.
    SetPatternDefaults(&block, kSide, kSide);
    block.symmetryKind = kind;
    block.blendPercent = blendPercent;
    // The patch is centred and stored as fractions of the image side: (2048 - 128) / 4096 =
    // 0.46875 and (2048 + 128) / 4096 = 0.53125, which span 256 pixels.
    const double a = (kSide / 2 - kPatch / 2) / static_cast<double>(kSide);
    const double b = (kSide / 2 + kPatch / 2) / static_cast<double>(kSide);
    block.patchFractions[0] = a;
    block.patchFractions[1] = a;
    block.patchFractions[2] = b;
    block.patchFractions[3] = b;
    return block;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_PatternFill(benchmark::State& state) {
    const auto kind = static_cast<int32_t>(state.range(0));
    const auto blend = static_cast<int32_t>(state.range(1));
    const std::vector<uint8_t>& image = Image();
    std::vector<uint8_t> output(image.size());
    const PatternParams block = BlockFor(kind, blend);
    CanvasPixels canvas;
    canvas.firstRow = image.data();
    // Rows are packed without padding, 4096 * 3 = 12288 bytes each, and the row offsets computed
    // in the loop below rely on that.
    canvas.rowStep = kSide * kBytes;
    canvas.width = kSide;
    canvas.height = kSide;
    canvas.mode = 3;
    double fillSeconds = 0;
    double copySeconds = 0;
    int64_t peak = 0;
    int64_t tileBytes = 0;
    for (auto _ : state) {
        memtest::ResetPeak();
        // The image and the output already exist here, so subtracting this baseline from the peak
        // leaves what the fill itself added.
        const int64_t before = memtest::LiveBytes();
        const auto start = std::chrono::steady_clock::now();
        // The tile is rendered only if the set-up returned true, and rendering reports success as
        // 0.
        if (!SetUpPatternEffect(block, kSide, kSide, kSide, kSide) ||
            RenderPatternTile(canvas, kProgressNone, kSide, kSide, block) != 0) {
            state.SkipWithError("the tile could not be built");
            break;
        }
        PatternRenderState& render = *Engine().render;
        LockPatternBuffer(&render.pattern);
        for (int32_t y = 0; y < kSide; ++y) {
            int32_t column = 0;
            int32_t row = 0;
            LookupTilePosition(y, &column, &row);
            const size_t offset = static_cast<size_t>(y) * kSide * kBytes;
            CompositePatternRows(render, image.data() + offset, output.data() + offset, column, row,
                                 3);
        }
        const double fill = Seconds(start);
        // The benchmark runs on manual time, so only the fill counts as its measured time. The
        // copy below runs in the same iteration but is summed separately.
        state.SetIterationTime(fill);
        fillSeconds += fill;
        // The peak is read before the state is released, and the largest value over the iterations
        // is kept.
        peak = std::max(peak, memtest::PeakBytes() - before);
        tileBytes = static_cast<int64_t>(render.pattern.rowBytes) * render.pattern.rows;

        // The same tile laid over the image by plain copies of its rows.
        const auto copyStart = std::chrono::steady_clock::now();
        const int32_t tw = render.pattern.width;
        const int32_t th = render.pattern.rows;
        for (int32_t y = 0; y < kSide; ++y) {
            // The modulo repeats the tile down the image, with every row of tiles starting at
            // column 0.
            const uint8_t* tileRow = render.pattern.data + (y % th) * render.pattern.rowBytes;
            uint8_t* out = output.data() + static_cast<size_t>(y) * kSide * kBytes;
            for (int32_t x = 0; x < kSide; x += tw) {
                // The last tile in a row is cut at the image edge. A 300-pixel tile starts its
                // last copy at x = 3900 and copies 196 pixels.
                const int32_t run = std::min(tw, kSide - x);
                std::memcpy(out + x * kBytes, tileRow, static_cast<size_t>(run * kBytes));
            }
        }
        copySeconds += Seconds(copyStart);
        benchmark::DoNotOptimize(output.data());
        // The copy above reads the tile through its data pointer, so the buffer stays locked until
        // here.
        UnlockPatternBuffer(&render.pattern);
        ReleasePatternState();
    }
    const double pixels =
        static_cast<double>(kSide) * kSide * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(pixels));
    state.counters["fill_Mpx_s"] = pixels / fillSeconds / 1e6;
    state.counters["copy_Mpx_s"] = pixels / copySeconds / 1e6;
    // A value of 1 means the fill is as fast as the copy. With 20 ms of copying and 80 ms of
    // filling it is 0.25.
    state.counters["ratio_to_copy"] = copySeconds / fillSeconds;
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["tile_bytes"] = static_cast<double>(tileBytes);
}

// This gives 22 runs: kinds 1 to 17 without blending, then five of them again at 50 percent.
void KindArgs(benchmark::internal::Benchmark* b) {
    for (int32_t kind = 1; kind <= 17; ++kind) b->Args({kind, 0});
    for (int32_t kind : {3, 8, 12, 1, 13}) b->Args({kind, 50});
    b->ArgNames({"kind", "blend"});
}
BENCHMARK(BM_PatternFill)->Apply(KindArgs)->UseManualTime()->Unit(benchmark::kMillisecond);

// A whole host run through the protocol (one continue call per row), kind 8.
void BM_PatternRun(benchmark::State& state) {
    const testing::HostImage image = testing::MakeHostImage(kSide, kSide, kBytes, 1, 0);
    testing::ScriptedHost host(262);
    const PatternParams block = BlockFor(static_cast<int32_t>(state.range(0)), 0);
    testing::RunOptions options;
    options.runParameters = false;
    for (auto _ : state) {
        // The block is handed over again before each run, so every iteration starts from the same
        // parameters.
        host.KeepBlock(&block, sizeof block);
        testing::RunRecord run = host.Run(image, options);
        benchmark::DoNotOptimize(run.output.bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_PatternRun)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
