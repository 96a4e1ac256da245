// The render pass's use of a kind, rebuilt for tests over buffers with guard pixels.
#include "polygon_kind_support.h"

#include <cmath>
#include <cstring>

namespace tessera::polygon_test {

namespace {

// Modes 4 and 10 both take four bytes, and so does any value other than 1 and 3.
int32_t Bpp(int32_t mode) {
    return mode == 1 ? 1 : mode == 3 ? 3 : 4;
}

}  // namespace

// Compares the whole pixel, so in mode 10 the byte ahead of the channels counts too. Coordinates
// are not wrapped; callers reduce them modulo the tile size first.
bool KindRun::SamePixel(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    return std::memcmp(Tile(x0, y0), Tile(x1, y1), static_cast<size_t>(bpp)) == 0;
}

uint8_t SmoothPicture(int32_t x, int32_t y, int32_t c) {
    const double v = 128 + 60 * std::sin(0.021 * x + 0.013 * y + c) +
                     40 * std::cos(0.017 * y - 0.008 * x + 2 * c) + 0.1 * x - 0.07 * y;
    // The waves stay within 28 to 228, but the linear terms can push past a byte on a large
    // canvas, so the clamp comes before the narrowing cast, which would wrap.
    return static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
}

// For a kind the factory does not make, the run comes back with a null effect, so Width() and
// Height() must not be called on it.
KindRun RunKind(const KindSetup& setup, const Picture& picture) {
    KindRun run;
    run.mode = setup.mode;
    run.bpp = Bpp(setup.mode);
    run.effect.reset(NewSymmetryEffect(setup.kind));
    if (!run.effect) return run;
    SymmetryEffect& e = *run.effect;
    e.SetCanvasSize(setup.canvasWidth, setup.canvasHeight);
    PatchRect r{setup.top, setup.left, setup.bottom, setup.right, setup.shearRatio};
    e.ClampSourceRect(&r);
    e.SetPatchRect(r);
    e.ComputeCellSize();
    e.ComputeTileSize();
    e.ComputeRowShift();
    e.CheckFit();
    e.SetBlendPercent(setup.blendPercent);
    // Has to follow SetBlendPercent and precede the margin steps and the blend test below, which
    // decides whether a stage is built.
    if (KindNeverBlends(setup.kind)) e.blendWidth = 0;
    e.ClearExtraMargins();
    e.ComputeStageRect();
    e.MergeMargins();
    e.ComputeSeamRect();
    ShortRect outer;
    e.GetOuterRect(&outer);
    const SideMargins m = e.mergedMargins;
    const int32_t cellLeft = outer.left + m.left;
    const int32_t cellLowRow = outer.bottom - m.bottom;  // canvas row of tile-space row 0

    // The input area: the cell grown by the merged margins, one spare column and row, inside
    // guard pixels.
    const int32_t areaW = m.left + e.cellWidth + m.right + 1;
    const int32_t areaH = m.bottom + e.cellHeight + m.top + 1;
    testing::GuardedImage area(areaW, areaH, run.bpp, GuardsFor(run.bpp));
    const int32_t off = setup.mode == 10 ? 1 : 0;
    const int32_t channels = setup.mode == 1 ? 1 : setup.mode == 4 ? 4 : 3;
    for (int32_t y = 0; y < areaH; ++y) {
        for (int32_t x = 0; x < areaW; ++x) {
            const int32_t cx = cellLeft - m.left + x;
            // Area rows run upward while canvas rows run downward. With cellLowRow 109 and a
            // bottom margin of 5, area row 0 shows canvas row 114 and area row 5 shows row 109.
            const int32_t cy = cellLowRow + m.bottom - y;
            uint8_t* p = area.Pixel(x, y);
            for (int32_t c = 0; c < channels; ++c) p[off + c] = picture(cx, cy, c);
        }
    }
    const uint8_t* cellFirst = area.Pixel(m.left, m.bottom);
    ptrdiff_t cellStride = area.stride;

    if (e.blendWidth > 0) {
        ShortRect stageRect;
        e.GetStageRect(&stageRect);
        const int32_t sw = stageRect.right - stageRect.left;
        // Rows count upward in this rectangle, so top is the larger value.
        const int32_t sh = stageRect.top - stageRect.bottom;
        run.stage = testing::GuardedImage(sw, sh, run.bpp, GuardsFor(run.bpp));
        e.BlendSeams(area.First(), area.stride, static_cast<int16_t>(setup.mode), 0,
                     run.stage.First(), run.stage.stride, static_cast<int16_t>(setup.mode));
        cellFirst = run.stage.First();
        cellStride = run.stage.stride;
    }
    // Progress mode 1 adds the target height to its total, so the size must be set before
    // BuildTile.
    e.targetWidth = setup.canvasWidth;
    e.targetHeight = setup.canvasHeight;
    run.tile = testing::GuardedImage(e.tileWidth, e.tileHeight, run.bpp, GuardsFor(run.bpp));
    run.result =
        e.BuildTile(cellFirst, cellStride, static_cast<int16_t>(setup.mode), setup.progressMode,
                    run.tile.First(), run.tile.stride, static_cast<int16_t>(setup.mode));
    return run;
}

}  // namespace tessera::polygon_test
