// The polygon kinds' fill of a 4096 x 4096 RGB image from a 256-pixel patch: seam cross-fade,
// tile build and the tiled copy over the image, against the plain tiled copy of the same tile.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "patternfill/kinds/symmetry_effect.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Prepare works out the geometry of a SymmetryEffect once and allocates its buffers. BuildTile
// then turns the source area into a tile, going through the stage buffer when seams are blended,
// and TiledCopy lays that tile over the image. BM_PolygonFill times both steps in each iteration,
// while BM_PlainTiledCopy builds the tile beforehand and times the copy alone. Preparation stays
// outside the timed loop in both.
constexpr int32_t kSide = 4096;
constexpr int32_t kPatch = 256;
constexpr int32_t kBpp = 3;

// Owns the effect and the three buffers that BuildTile passes data through: area holds the cell
// with its margins, stage the blended cell without margins, and tile the result. Strides are in
// bytes, with no padding between rows.
struct Prepared {
    std::unique_ptr<SymmetryEffect> effect;
    std::vector<uint8_t> area;
    ptrdiff_t areaStride = 0;
    std::vector<uint8_t> stage;
    ptrdiff_t stageStride = 0;
    std::vector<uint8_t> tile;
    ptrdiff_t tileStride = 0;
};

Prepared Prepare(int32_t kind, int32_t percent) {
    Prepared p;
    p.effect.reset(NewSymmetryEffect(kind));
    SymmetryEffect& e = *p.effect;
    e.SetCanvasSize(kSide, kSide);
    const double left = (kSide - kPatch) / 2.0;
    // Kind 17 takes a patch longer by the square root of 3 in one direction, about 443.4 by 256
    // pixels. The others take a square.
    const double tall = kind == 17 ? kPatch * std::sqrt(3.0) : kPatch;
    PatchRect r{left, left, left + tall, left + kPatch, kind == 1 ? 0.5 : 0.0};
    // The order matters, as later steps use earlier results: the rectangle is clamped before it is
    // handed over, the cell is sized before the tile, and the margins are merged before the area
    // is sized from them.
    e.ClampSourceRect(&r);
    e.SetPatchRect(r);
    e.ComputeCellSize();
    e.ComputeTileSize();
    e.ComputeRowShift();
    e.SetBlendPercent(percent);
    // A zero width makes BuildTile skip the seam blend. It is set before the margin steps, which
    // come next.
    if (KindNeverBlends(kind)) e.blendWidth = 0;
    e.ClearExtraMargins();
    e.ComputeStageRect();
    e.MergeMargins();
    e.ComputeSeamRect();
    const SideMargins m = e.mergedMargins;
    // The area holds the cell, the margins on both sides and one further column. The height
    // likewise has one further row.
    const int32_t aw = m.left + e.cellWidth + m.right + 1;
    const int32_t ah = m.bottom + e.cellHeight + m.top + 1;
    p.areaStride = static_cast<ptrdiff_t>(aw) * kBpp;
    p.area.resize(static_cast<size_t>(p.areaStride * ah));
    // On its own, i * 7 repeats every 256 bytes. The XOR with i >> 9 changes the pattern every 512
    // bytes.
    for (size_t i = 0; i < p.area.size(); ++i) p.area[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    p.stageStride = static_cast<ptrdiff_t>(e.cellWidth) * kBpp;
    p.stage.resize(static_cast<size_t>(p.stageStride * e.cellHeight));
    p.tileStride = static_cast<ptrdiff_t>(e.tileWidth) * kBpp;
    p.tile.resize(static_cast<size_t>(p.tileStride * e.tileHeight));
    e.targetWidth = kSide;
    e.targetHeight = kSide;
    return p;
}

void BuildTile(Prepared& p) {
    SymmetryEffect& e = *p.effect;
    const SideMargins m = e.mergedMargins;
    // The cell begins after the bottom margin's rows and the left margin's pixels. With margins of
    // 10 and 4 that is 10 strides plus 12 bytes.
    const uint8_t* cell = p.area.data() + m.bottom * p.areaStride + m.left * kBpp;
    ptrdiff_t cellStride = p.areaStride;
    if (e.blendWidth > 0) {
        // Blending is given the start of the area, not of the cell, so the margins are within its
        // reach. The tile is then built from the stage.
        e.BlendSeams(p.area.data(), p.areaStride, 3, 0, p.stage.data(), p.stageStride, 3);
        cell = p.stage.data();
        cellStride = p.stageStride;
    }
    e.BuildTile(cell, cellStride, 3, 0, p.tile.data(), p.tileStride, 3);
}

// The pattern laid over the image: each row of tiles moves by the row shift.
void TiledCopy(const Prepared& p, std::vector<uint8_t>& image) {
    const SymmetryEffect& e = *p.effect;
    const int32_t tw = e.tileWidth;
    const int32_t th = e.tileHeight;
    for (int32_t y = 0; y < kSide; ++y) {
        const int32_t ty = y % th;
        // The remainder of a negative number is zero or negative in C++, so the width is added
        // back below. In the second row of tiles, a shift of 100 and a width of 256 give -100,
        // then 156.
        int32_t tx = static_cast<int32_t>((-static_cast<int64_t>(y / th) * e.rowShift) % tw);
        if (tx < 0) tx += tw;
        const uint8_t* row = p.tile.data() + ty * p.tileStride;
        uint8_t* out = image.data() + static_cast<size_t>(y) * kSide * kBpp;
        int32_t x = 0;
        while (x < kSide) {
            // The first run may start inside the tile, and the last is cut at the image edge. From
            // tx = 156 in a 256-pixel tile, the first run is 100 pixels and later ones start at 0.
            const int32_t run = std::min(tw - tx, kSide - x);
            std::memcpy(out + x * kBpp, row + tx * kBpp, static_cast<size_t>(run) * kBpp);
            x += run;
            tx = 0;
        }
    }
}

void BM_PolygonFill(benchmark::State& state) {
    const int32_t kind = static_cast<int32_t>(state.range(0));
    const int32_t percent = static_cast<int32_t>(state.range(1));
    std::vector<uint8_t> image(static_cast<size_t>(kSide) * kSide * kBpp);
    memtest::ResetPeak();
    // The image is allocated before this baseline and Prepare runs after it, so the peak covers
    // the effect and its buffers but not the image.
    const int64_t before = memtest::LiveBytes();
    Prepared p = Prepare(kind, percent);
    for (auto _ : state) {
        BuildTile(p);
        TiledCopy(p, image);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
    state.counters["Mpixels/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
    state.counters["peak_bytes"] = static_cast<double>(memtest::PeakBytes() - before);
    // This sum includes the area and the stage as well as the tile itself.
    state.counters["tile_bytes"] =
        static_cast<double>(p.tile.size() + p.stage.size() + p.area.size());
}

void BM_PlainTiledCopy(benchmark::State& state) {
    const int32_t kind = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> image(static_cast<size_t>(kSide) * kSide * kBpp);
    Prepared p = Prepare(kind, 0);
    BuildTile(p);
    for (auto _ : state) {
        TiledCopy(p, image);
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["Mpixels/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

void PolygonKinds(benchmark::internal::Benchmark* b) {
    for (int64_t kind : {1, 2, 9, 10, 11, 13, 14, 15, 16, 17}) {
        b->Args({kind, 0});
        // Kinds 10, 14 and 17 run only without blending, so ten kinds give 17 runs.
        if (kind != 10 && kind != 14 && kind != 17) b->Args({kind, 50});
    }
}

BENCHMARK(BM_PolygonFill)
    ->Apply(PolygonKinds)
    ->ArgNames({"kind", "blend"})
    ->Unit(benchmark::kMillisecond);
// DenseRange includes both ends, so the copy is also timed for the kinds that PolygonKinds leaves
// out.
BENCHMARK(BM_PlainTiledCopy)->DenseRange(1, 17)->ArgName("kind")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

// main() comes with the rectangle kinds' benchmarks of the same program.
