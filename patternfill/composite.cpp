/*
 * Mixes the placed pattern tile into canvas pixels, either one row per host step or a whole
 * preview image in one call. Both paths ask LookupTilePosition where a canvas row meets the tile,
 * fill a RowKernelArgs and run the kernel that ChooseKernel picks from the blend mode and opacity.
 * The tile buffer has to be locked before KernelArgs reads its data pointer. The host step keeps
 * its place in the record's resultRect, while the preview loops over its rows itself.
 */
#include "patternfill/composite.h"

#include <cmath>

#include "imaging/raster_image.h"
#include "patternfill/blend_kernels.h"
#include "patternfill/engine_state.h"
#include "patternfill/fixed_point.h"
#include "patternfill/render_pass.h"

namespace tessera {
namespace {

RowKernelArgs KernelArgs(const PatternRenderState& state, int32_t column, int32_t tileRow,
                         int16_t imageMode, int32_t count) {
    RowKernelArgs a;
    a.tileBase = state.pattern.data;
    a.tileWidth = state.pattern.width;
    a.tileRowBytes = state.pattern.rowBytes;
    a.firstColumn = column;
    a.tileRow = tileRow;
    a.tileMode = state.pattern.pixelMode;
    a.count = count;
    a.imageMode = imageMode;
    a.tileBytesPerPixel = BytesPerPixel(state.pattern.pixelMode);
    a.thirdByteRed = state.thirdByteRed;
    return a;
}

// The kernel and its weight for the state's mode and opacity.
RowKernel ChooseKernel(const PatternRenderState& state, int32_t* weight) {
    // Opacity 100 gives d = 0 and the opaque kernel. Multiply and screen take the complementary
    // weight below full opacity: at 50, d is 127 and the weight becomes 128.
    const int32_t d = MixWeight(state.opacity);
    const bool opaque = d == 0;
    *weight = d;
    if (!opaque && (state.blendMode == kBlendMultiply || state.blendMode == kBlendScreen)) {
        *weight = 255 - d;
    }
    return FindRowKernel(state.blendMode, opaque);
}

}  // namespace

int32_t MixWeight(int32_t opacity) {
    // The division drops the remainder, so 99 gives 2 and, within 0 to 100, 100 alone gives 0.
    return (100 - opacity) * 255 / 100;
}

void CompositePatternRows(const PatternRenderState& state, const uint8_t* image, uint8_t* output,
                          int32_t column, int32_t tileRow, int16_t imageMode) {
    int32_t weight = 0;
    const RowKernel kernel = ChooseKernel(state, &weight);
    // Without a kernel the output row stays as it is, and CompositePatternRow still moves on to
    // the next row.
    if (kernel == nullptr) return;
    RowKernelArgs a = KernelArgs(state, column, tileRow, imageMode, state.canvasWidth);
    a.output = output;
    a.image = image;
    a.weight = weight;
    kernel(a);
}

int16_t CompositePatternRow(HostFilterRecord* record) {
    PatternEngine& engine = Engine();
    PatternRenderState* state = engine.render;
    ReportProgress(engine.progressCounter, engine.progressTotal);
    ++engine.progressCounter;
    // The abort test comes before the lock and the rectangle change, so an aborted step leaves the
    // row unmixed and the buffer unlocked.
    if (TestAbort() != 0) return 1;
    if (state == nullptr) return -108;
    const HostRect target = record->targetRect;
    int32_t column = 0;
    int32_t row = 0;
    LookupTilePosition(record->resultRect.top - target.top, &column, &row);
    if (LockPatternBuffer(&state->pattern) == nullptr) return -108;
    CompositePatternRows(*state, static_cast<const uint8_t*>(record->sourcePixels),
                         static_cast<uint8_t*>(record->resultPixels), column, row,
                         record->hostImageMode);
    UnlockPatternBuffer(&state->pattern);
    record->resultRect.top = static_cast<int16_t>(record->resultRect.top + 1);
    record->resultRect.bottom = static_cast<int16_t>(record->resultRect.bottom + 1);
    record->sourceRect = record->resultRect;
    // Empty rectangles mark the end: with a target of rows 10 to 12 (bottom 12), the step that
    // mixes row 11 moves top to 12 and clears both.
    if (record->resultRect.top >= target.bottom) {
        record->resultRect = HostRect{0, 0, 0, 0};
        record->sourceRect = HostRect{0, 0, 0, 0};
    }
    return 0;
}

int16_t CompositePatternPreview(RasterImage* sourcePreview, RasterImage* resultPreview,
                                double scale) {
    PatternEngine& engine = Engine();
    PatternRenderState* state = engine.render;
    if (state == nullptr || sourcePreview == nullptr || resultPreview == nullptr) return -108;
    if (state->opacity == 0) return 0;
    if (sourcePreview->width != resultPreview->width ||
        sourcePreview->height != resultPreview->height ||
        sourcePreview->mode != resultPreview->mode || !(scale > 0.0)) {
        return -108;
    }
    PlacePatternTile();
    uint8_t* tile = LockPatternBuffer(&state->pattern);
    if (tile == nullptr) return -108;
    const int16_t mode = state->pattern.pixelMode;
    const int32_t bpp = BytesPerPixel(mode);
    const bool quad = sourcePreview->mode == kModeQuad;
    const int64_t tileBytes = static_cast<int64_t>(state->pattern.rowBytes) * state->pattern.rows;
    // Four-byte previews are mixed in inverted values. The second inversion below restores source
    // and tile, since 255 - (255 - v) = v, and turns the result back.
    if (quad) {
        InvertBytes(sourcePreview->pixels, sourcePreview->imageBytes, 1);
        InvertBytes(tile, tileBytes, 1);
    }
    // One tile pixel per canvas pixel: q tile pixels per preview pixel on average, the
    // whole part as extra pixels and the fraction through the accumulator.
    const double q = 1.0 / scale;
    // At scale 0.4, q is 2.5: the extra is one tile pixel and the fraction half of kWalkUnit.
    // Above scale 1, whole is 0 and the extra becomes minus one pixel.
    const double whole = std::floor(q);
    int32_t weight = 0;
    const RowKernel kernel = ChooseKernel(*state, &weight);
    const int32_t savedThird = state->thirdByteRed;
    // KernelArgs copies this flag for each row, so it is set before the loop and put back after it
    // for the host run.
    state->thirdByteRed = 1;
    if (kernel != nullptr) {
        for (int32_t i = 0; i < sourcePreview->height; ++i) {
            // i counts rows from the top, but the previews store the bottom row first. The tile is
            // looked up by canvas row: preview row 10 at scale 0.5 is canvas row 20.
            const int32_t stored = sourcePreview->height - 1 - i;
            int32_t column = 0;
            int32_t row = 0;
            LookupTilePosition(static_cast<int32_t>(i / scale), &column, &row);
            RowKernelArgs a = KernelArgs(*state, column, row, mode, state->canvasWidth);
            a.count = std::min(state->canvasWidth, sourcePreview->width);
            a.image = PixelAddress(sourcePreview, 0, stored);
            a.output = PixelAddress(resultPreview, 0, stored);
            a.weight = weight;
            a.fractionalStep = static_cast<int32_t>((q - whole) * kWalkUnit);
            a.extraBytes = static_cast<int32_t>(whole - 1.0) * bpp;
            kernel(a);
        }
    }
    state->thirdByteRed = static_cast<uint8_t>(savedThird);
    if (quad) {
        InvertBytes(sourcePreview->pixels, sourcePreview->imageBytes, 1);
        InvertBytes(tile, tileBytes, 1);
        InvertBytes(resultPreview->pixels, resultPreview->imageBytes, 1);
    }
    UnlockPatternBuffer(&state->pattern);
    return 0;
}

}  // namespace tessera
