/*
 * Turns canvas pixels into a finished pattern tile and finds the tile position under a canvas row.
 * RenderPatternPass or the dialog wraps its pixels in a CanvasPixels, and RenderPatternTile copies
 * the input area, blends the seams if the kind has any, builds the tile and places it. The engine
 * singleton holds the effect, the buffers and the error word that these steps share, so the effect
 * must be set up first. The input and stage buffers live for one call, while the tile stays in the
 * render state for LookupTilePosition and the compositing.
 */
#include "patternfill/render_pass.h"

#include <algorithm>
#include <cstring>

#include "imaging/raster_image.h"
#include "patternfill/engine_state.h"
#include "patternfill/fixed_point.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_params.h"

namespace tessera {
namespace {

// Plain division rounds toward zero, which would put row -1 into tile 0; with b = 100 this gives
// -1.
int32_t FloorDiv(int32_t a, int32_t b) {
    const int32_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Remainder in 0 .. b - 1 for a positive b: Mod(-30, 100) is 70. It pairs with FloorDiv, so a
// equals FloorDiv(a, b) * b + Mod(a, b).
int32_t Mod(int64_t a, int32_t b) {
    const auto r = static_cast<int32_t>(a % b);
    return r < 0 ? r + b : r;
}

// Copies the canvas rectangle (left, top, width, height) into buf in tile space: buffer row
// 0 is the rectangle's lowest canvas row. Pixels the canvas does not hold take the nearest
// held pixel.
void CopyArea(const CanvasPixels& canvas, int32_t left, int32_t top, int32_t width, int32_t height,
              uint8_t* buf, ptrdiff_t rowBytes) {
    const int32_t bpp = BytesPerPixel(canvas.mode);
    for (int32_t i = 0; i < height; ++i) {
        // With canvas.top 0, top -5 and height 20, row i = 0 reads canvas row 14, and i = 15 to 19
        // read row 0 again. The clamp needs at least one canvas row, which RenderPatternTile
        // checks before the copy.
        const int32_t y = std::clamp(top + height - 1 - i - canvas.top, 0, canvas.height - 1);
        const uint8_t* src = canvas.firstRow + y * canvas.rowStep;
        uint8_t* dst = buf + i * rowBytes;
        // The row splits into left fill, real pixels and right fill. For a canvas 100 wide at left
        // 0 and an area of left -3 and width 110, first is 3 and last is 103: three copies of the
        // first pixel, 100 real pixels, seven copies of the last.
        const int32_t first = std::clamp(canvas.left - left, 0, width);
        const int32_t last = std::clamp(canvas.left + canvas.width - left, first, width);
        for (int32_t x = 0; x < first; ++x)
            std::memcpy(dst + x * bpp, src, static_cast<size_t>(bpp));
        // An area wholly beside the canvas has first equal to last, and one of the fill loops
        // covers the whole row.
        if (last > first) {
            std::memcpy(dst + first * bpp, src + (left + first - canvas.left) * bpp,
                        static_cast<size_t>((last - first) * bpp));
        }
        const uint8_t* lastPixel = src + (canvas.width - 1) * bpp;
        for (int32_t x = last; x < width; ++x) {
            std::memcpy(dst + x * bpp, lastPixel, static_cast<size_t>(bpp));
        }
        // Complemented after the fill, so the repeated edge pixels are treated exactly like the
        // copied ones.
        if (canvas.invert) InvertBytes(dst, static_cast<int64_t>(width) * bpp, 1);
    }
}

}  // namespace

CanvasPixels CanvasFromHostArea(const HostFilterRecord& record) {
    CanvasPixels canvas;
    canvas.firstRow = static_cast<const uint8_t*>(record.sourcePixels);
    canvas.rowStep = record.sourceStride;
    // Canvas (0, 0) is the corner of the filter rectangle. A source that begins 10 pixels left of
    // the target gets left = -10.
    canvas.left = record.sourceRect.left - record.targetRect.left;
    canvas.top = record.sourceRect.top - record.targetRect.top;
    canvas.width = record.sourceRect.right - record.sourceRect.left;
    canvas.height = record.sourceRect.bottom - record.sourceRect.top;
    canvas.mode = record.hostImageMode;
    return canvas;
}

CanvasPixels CanvasFromImage(const RasterImage& image, int32_t canvasLeftInImage,
                             int32_t canvasTopInImage) {
    CanvasPixels canvas;
    switch (image.mode) {
        case kModeGray:
            canvas.mode = kPatternGrey;
            break;
        case kModeRgb:
            canvas.mode = kPatternRgb;
            break;
        case kModeQuad:
            canvas.mode = kPatternQuad;
            break;
        default:
            // firstRow is still null here, and RenderPatternTile answers that with kPatternMemory.
            return canvas;
    }
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return canvas;
    // The image's top row is its last stored row.
    canvas.firstRow = image.pixels + static_cast<ptrdiff_t>(image.height - 1) * image.rowBytes;
    canvas.rowStep = -static_cast<ptrdiff_t>(image.rowBytes);
    canvas.left = -canvasLeftInImage;
    canvas.top = -canvasTopInImage;
    canvas.width = image.width;
    canvas.height = image.height;
    return canvas;
}

// After the two early returns, code carries the first failure through the stages: a later stage
// runs only while it is kPatternOk, and control still reaches the frees at the end.
int16_t RenderPatternTile(const CanvasPixels& canvas, int32_t progressMode, int32_t targetWidth,
                          int32_t targetHeight, const PatternParams& block) {
    PatternEngine& engine = Engine();
    PatternRenderState* state = engine.render;
    SymmetryEffect* effect = engine.effect;
    engine.errorWord = kPatternOk;
    if (state == nullptr || effect == nullptr || engine.stage == nullptr ||
        engine.fileSource == nullptr) {
        engine.errorWord = kPatternNoEffect;
        return kPatternMemory;
    }
    // Freed before the canvas is tested, so a refused canvas cannot leave the previous tile in
    // place.
    FreePatternBuffer(&state->pattern);
    if (canvas.firstRow == nullptr || canvas.width <= 0 || canvas.height <= 0) {
        engine.errorWord = kPatternMemory;
        return kPatternMemory;
    }
    effect->flipTileRows = 0;
    // Must come before blending is read, as a width of 0 is what skips the stage buffer.
    if (KindNeverBlends(effect->Kind())) effect->blendWidth = 0;
    const bool blending = effect->blendWidth != 0;
    const int16_t mode = canvas.mode;
    const int16_t bpp = BytesPerPixel(mode);
    int16_t code = kPatternOk;

    // The input area: the cell with its merged margins and the spare row and column.
    ShortRect outer;
    effect->GetOuterRect(&outer);
    // An outer rectangle from -10 to 110 gives 121 columns, one more than its width.
    const int32_t areaWidth = outer.right - outer.left + 1;
    const int32_t areaHeight = outer.bottom - outer.top + 1;
    PatternBuffer& input = *engine.fileSource;
    input.width = areaWidth;
    input.rows = areaHeight;
    input.bytesPerPixel = bpp;
    input.pixelMode = mode;
    input.rowBytes = static_cast<ptrdiff_t>(areaWidth) * bpp;
    input.size = static_cast<int64_t>(areaWidth) * areaHeight;
    if (areaWidth <= 0 || areaHeight <= 0 || AllocStageBuffer(&input) != 0) code = kPatternMemory;
    const uint8_t* patch = nullptr;
    ptrdiff_t patchRowBytes = 0;
    if (code == kPatternOk) {
        uint8_t* data = LockPatternBuffer(&input);
        CopyArea(canvas, outer.left, outer.top, areaWidth, areaHeight, data, input.rowBytes);
        // Row 0 of the buffer is the lowest row, so the bottom margin is skipped first. With
        // margins of 4 below and 6 left, 300 bytes per row and 3 per pixel, the patch starts at
        // byte 1218.
        patch =
            data + effect->mergedMargins.bottom * input.rowBytes + effect->mergedMargins.left * bpp;
        patchRowBytes = input.rowBytes;
    }

    // The seams are cross-faded into the stage buffer, which BuildTile then reads.
    PatternBuffer& stage = *engine.stage;
    if (code == kPatternOk && blending) {
        ShortRect s;
        effect->GetStageRect(&s);
        stage.width = s.right - s.left;
        // The stage rectangle is in tile space, where top is the larger number, hence top minus
        // bottom; the outer rectangle above is the other way round.
        stage.rows = s.top - s.bottom;
        stage.bytesPerPixel = bpp;
        stage.pixelMode = mode;
        stage.rowBytes = static_cast<ptrdiff_t>(stage.width) * bpp;
        stage.size = static_cast<int64_t>(stage.width) * stage.rows;
        if (stage.width <= 0 || stage.rows <= 0 || AllocStageBuffer(&stage) != 0) {
            code = kPatternMemory;
        } else {
            uint8_t* stageData = LockPatternBuffer(&stage);
            effect->BlendSeams(input.data, input.rowBytes, mode, progressMode, stageData,
                               stage.rowBytes, mode);
            // The kinds report an abort or a failure through the error word, which was reset on
            // entry.
            code = engine.errorWord;
            // From here BuildTile reads the blended pixels. The stage has its own margins,
            // extraMargins, so the offset into the input area does not apply to it.
            patch = stageData + effect->extraMargins.bottom * stage.rowBytes +
                    effect->extraMargins.left * bpp;
            patchRowBytes = stage.rowBytes;
        }
    }

    // The tile buffer, rows padded to four bytes, stored top row first.
    PatternBuffer& tile = state->pattern;
    if (code == kPatternOk) {
        tile.width = effect->tileWidth;
        tile.rows = effect->tileHeight;
        tile.pixelMode = mode;
        tile.bytesPerPixel = bpp;
        tile.size = static_cast<int64_t>(tile.width) * tile.rows;
        const int64_t rowBytes = PaddedRowBytes(tile.width, bpp);
        // Capped before the narrowing, so the value fits a 32-bit ptrdiff_t too.
        tile.rowBytes = static_cast<ptrdiff_t>(std::min<int64_t>(rowBytes, kMaxPatternBufferBytes));
        state->rowShift = effect->rowShift;
        state->canvasWidth = targetWidth;
        state->canvasHeight = targetHeight;
        if (tile.width <= 0 || tile.rows <= 0 || AllocTileBuffer(&tile) != 0) code = kPatternMemory;
    }
    if (code == kPatternOk) {
        uint8_t* data = LockPatternBuffer(&tile);
        effect->targetWidth = targetWidth;
        effect->targetHeight = targetHeight;
        // With 100 rows of 300 bytes the view starts at byte 29700, and the negative step takes
        // the next row to 29400.
        uint8_t* lastRow = data + static_cast<ptrdiff_t>(tile.rows - 1) * tile.rowBytes;
        effect->BuildTile(patch, patchRowBytes, mode, progressMode, lastRow, -tile.rowBytes, mode);
        UnlockPatternBuffer(&tile);
        code = engine.errorWord;
    }
    if (code == kPatternOk) {
        // The offsets come first, because PlacePatternTile wraps them and derives the origin from
        // the result.
        SetOffsetsFromFractions(state, block.offsetFractionX, block.offsetFractionY);
        PlacePatternTile();
    }
    // The work buffers go on success and failure alike; the tile is kept only on success.
    FreePatternBuffer(&stage);
    FreePatternBuffer(&input);
    if (code != kPatternOk) FreePatternBuffer(&tile);
    engine.errorWord = code;
    if (code == kPatternOk) return 0;
    return code == kPatternAborted ? 1 : kPatternMemory;
}

void PlacePatternTile() {
    PatternEngine& engine = Engine();
    if (engine.render == nullptr || engine.effect == nullptr) return;
    const SymmetryEffect& effect = *engine.effect;
    WrapOffsets(engine.render);
    // With patch top 50, cell height 40, tile height 80 and no offset, the origin is row 10. The
    // tile then covers rows 10 to 89, and its last 40 rows fall on the patch's own rows 50 to 89.
    SetPatternOrigin(engine.render, effect.originX,
                     effect.originY + effect.cellHeight - effect.tileHeight);
}

void LookupTilePosition(int32_t y, int32_t* column, int32_t* row) {
    const PatternRenderState& state = *Engine().render;
    const int32_t w = std::max(1, state.pattern.width);
    const int32_t h = std::max(1, state.pattern.rows);
    // With originY 10 and 80 tile rows, y = 5 gives d = -5, tile -1 and row 75. With originX 0,
    // rowShift 20 and width 100 the column is then Mod(-20, 100) = 80.
    const int32_t d = y - state.originY;
    const int32_t t = FloorDiv(d, h);
    *row = Mod(d, h);
    // Each row of tiles lies rowShift pixels right of the row below it.
    *column =
        Mod(-static_cast<int64_t>(state.originX) + static_cast<int64_t>(state.rowShift) * t, w);
}

}  // namespace tessera

namespace tessera {

int16_t RenderPatternPass(HostFilterRecord* record, RasterImage* picture) {
    PatternEngine& engine = Engine();
    const PatternParams* block = PatternBlock(record);
    const HostRect t = record->targetRect;
    int16_t result = kPatternMemory;
    if (block != nullptr) {
        CanvasPixels canvas;
        // A missing picture leaves the canvas empty, so RenderPatternTile refuses it and the
        // failure branch below runs.
        if (engine.sourceChoice == kPatternSourceFile) {
            if (picture != nullptr) {
                // sourceArea holds top before left, hence index 1 first.
                canvas = CanvasFromImage(*picture, engine.sourceArea[1], engine.sourceArea[0]);
                // Four-channel host pixels are stored complemented; the picture is not.
                canvas.invert = record->hostImageMode == kHostModeFourChannel;
            }
        } else {
            canvas = CanvasFromHostArea(*record);
        }
        result =
            RenderPatternTile(canvas, kProgressHostRun, t.right - t.left, t.bottom - t.top, *block);
    } else {
        engine.errorWord = kPatternMemory;
    }
    if (result != 0) {
        // Empty rectangles leave the host nothing to deliver or take back after a failure or an
        // abort.
        record->sourceRect = HostRect{0, 0, 0, 0};
        record->resultRect = HostRect{0, 0, 0, 0};
    } else {
        // One row high and as wide as the target; the same row is asked for as source and as
        // result.
        record->resultRect = HostRect{t.top, t.left, static_cast<int16_t>(t.top + 1), t.right};
        record->sourceRect = record->resultRect;
    }
    return result;
}

}  // namespace tessera
