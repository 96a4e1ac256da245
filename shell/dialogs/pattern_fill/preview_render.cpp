/*
 * Renders the dialog's previews and converts the outline drawn over the scaled source picture into
 * the patch geometry kept in the parameter block. RefreshPatternPreviews drives it:
 * RenderPatternPreview builds a tile in the shared engine state from the fitted copy, ShowTileSize
 * stores the geometry and reports the run's tile size, and the result view's image is then
 * composited from that tile. The images come from PatternViews(), and the tile has to exist before
 * compositing.
 */
#include "shell/dialogs/pattern_fill/preview_render.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "filters/blocks.h"
#include "imaging/raster_image.h"
#include "patternfill/composite.h"
#include "patternfill/engine_state.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_params.h"
#include "patternfill/pattern_setup.h"
#include "patternfill/render_pass.h"
#include "patternfill/source_outline.h"
#include "patternfill/stored_patch.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/pattern_views.h"
#include "shell/dialogs/pattern_fill/tile_view.h"
#include "ui/dialog_context.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kIdTileSize = 349;

// The cast truncates, so for values from zero up 2.4 gives 2 and 2.5 gives 3.
int32_t RoundHalfUp(double v) {
    return static_cast<int32_t>(v + 0.5);
}

// Keeps the low 16 bits and reads them as signed: 300 stays 300, while 40000 becomes -25536.
int32_t Low16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}

// The checks that the geometry code relies on: enough points to read p[0] and p[1], no more than
// the limit, and scales that can be divided by.
bool HasOutline(const PatternParams& block) {
    return block.pointCount >= 4 && block.pointCount <= kOutlineMaxPoints &&
           block.viewScaleX > 0.0 && block.viewScaleY > 0.0;
}

const PixelPoint* OutlineOf(const PatternParams& block) {
    return reinterpret_cast<const PixelPoint*>(block.outlinePoints);
}

PatternParams* DialogBlock(HWND dialog) {
    DialogContext* context = GetDialogContext(dialog);
    if (context == nullptr || context->params == nullptr) return nullptr;
    // Both values must match before the parameters may be read as a PatternParams.
    if (context->params->filterId != 262 || context->params->commandKind != 5) return nullptr;
    return reinterpret_cast<PatternParams*>(context->params);
}

// Shows the wait cursor while it lives and puts the previous one back.
struct WaitCursor {
    HCURSOR kept = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ~WaitCursor() { SetCursor(kept); }
};

// The size of the tile the run builds from the stored patch: 0 x 0 without an effect.
// The run's canvas is the filter rectangle for the whole image, the picture for a file.
void RunTileSize(const PatternParams& block, const HostRect& target, int32_t* width,
                 int32_t* height) {
    *width = *height = 0;
    const bool file = block.source == kPatternSourceFile;
    const int32_t canvasWidth = file ? block.canvasWidth : target.right - target.left;
    const int32_t canvasHeight = file ? block.canvasHeight : target.bottom - target.top;
    // A separate effect object is used, so the engine's current effect, which belongs to the
    // preview, is not the one being sized.
    std::unique_ptr<SymmetryEffect> effect(NewSymmetryEffect(block.symmetryKind));
    if (effect == nullptr || canvasWidth <= 0 || canvasHeight <= 0) return;
    // The engine's kind is kept and put back around ApplyStoredPatch, so that sizing the run's
    // tile leaves the preview's kind as it was.
    const int32_t kind = Engine().kind;
    ApplyStoredPatch(block, block.patchFractions, canvasWidth, canvasHeight, effect.get());
    Engine().kind = kind;
    effect->ComputeCellSize();
    effect->ComputeTileSize();
    *width = effect->tileWidth;
    *height = effect->tileHeight;
}

}  // namespace

// Builds the tile from the fitted source copy and leaves it in the engine's render state. Returns
// 1 on success and 0 when there is no usable outline or image or a step fails; previewZoom changes
// only on success.
int32_t RenderPatternPreview(PatternParams* block) {
    PatternViewState& views = PatternViews();
    const RasterImage* image = views.viewImage;
    if (block == nullptr || image == nullptr || !HasOutline(*block)) return 0;
    // Created after the first checks, so a refused call does not touch the cursor; the destructor
    // restores it on each later return.
    const WaitCursor wait;
    if (!CreatePatternState()) return 0;
    PatternEngine& engine = Engine();
    FreePatternBuffer(&engine.render->pattern);
    engine.kind = block->symmetryKind;
    if (!CreateSymmetryEffect(block->symmetryKind)) return 0;
    SymmetryEffect& effect = *engine.effect;

    // The outline's box in the picture's own pixels.
    OutlineBounds box;
    PolygonBounds(OutlineOf(*block), block->pointCount, &box);
    // The outline is in view coordinates, so the picture's corner is subtracted: with the picture
    // starting at 12, a box edge at 52 becomes 40.
    PatchRect r;
    r.left = box.left - block->viewImageRect[0];
    r.right = box.right - block->viewImageRect[0];
    r.top = box.top - block->viewImageRect[1];
    r.bottom = box.bottom - block->viewImageRect[1];
    // The patch is taken from the box by the kind's own rule, as the run takes it from the
    // stored rectangle, so that the preview shows the run's tile (the box's width alone
    // would give some kinds a patch a pixel larger than the run's).
    const PixelPoint* p = OutlineOf(*block);
    const double h = r.bottom - r.top;
    // Only kind 1 is sheared. The ratio is the horizontal offset between the first two points per
    // pixel of height: -20 over a height of 100 gives -0.2. A flat box gives 0 instead of dividing
    // by zero.
    r.shearRatio = block->symmetryKind == 1 && h > 0 ? (p[1].x - p[0].x) / h : 0.0;
    effect.SetCanvasSize(image->width, image->height);
    // Adjusts r in place, so it has to run after the canvas size is set and before r is handed
    // over as the patch.
    effect.ClampSourceRect(&r);
    effect.SetPatchRect(r);
    ComputePatternGeometry(&effect, block->blendPercent);

    // The tile covers the result view's picture (the source view's when there is none).
    const RasterImage* result = views.resultImage != nullptr ? views.resultImage : image;
    // Opacity and mode are put into the render state before the tile is rendered.
    engine.render->opacity = static_cast<uint8_t>(block->opacity);
    engine.render->blendMode = static_cast<int16_t>(block->blendMode);
    if (RenderPatternTile(CanvasFromImage(*image, 0, 0), kProgressNone, result->width,
                          result->height, *block) != 0) {
        return 0;
    }

    // A picture file shown at another scale than the host's image: the tile is walked at the
    // ratio of the two scales, never enlarged.
    views.previewZoom = 1.0;
    if (block->source == kPatternSourceFile && block->targetWidth > 0 && block->targetHeight > 0) {
        // The tile's longer side picks the axis. A result 200 wide, a target 1000 wide and a view
        // scale of 0.5 give 200 / 500 = 0.4; a ratio of 1 or more is held at 1.
        const double zoom = effect.tileWidth > effect.tileHeight
                                ? result->width / (block->targetWidth * block->viewScaleX)
                                : result->height / (block->targetHeight * block->viewScaleY);
        views.previewZoom = zoom > 0.0 && zoom < 1.0 ? zoom : 1.0;
    }
    return 1;
}

// The two flags are independent: recomposite alone reuses the existing tile, which suffices when
// only opacity or blend mode changed. With both set, the tile is rendered first because the
// composite reads it.
void RefreshPatternPreviews(HWND dialog, bool renderTile, bool recomposite) {
    PatternParams* block = DialogBlock(dialog);
    if (block == nullptr) return;
    PatternViewState& views = PatternViews();
    if (renderTile) {
        RenderPatternPreview(block);
        if (block->showTile != 0) ShowTileSize(dialog);
        UpdateTileViewText(dialog);
    }
    if (recomposite) {
        PatternRenderState* state = Engine().render;
        // The render result above is not checked, so this test decides whether there is a tile and
        // both images to composite.
        if (state != nullptr && views.resultImage != nullptr && views.resultSource != nullptr &&
            state->pattern.width > 0) {
            SetOpacityAndMode(state, static_cast<uint8_t>(block->opacity),
                              static_cast<int16_t>(block->blendMode));
            CompositePatternPreview(views.resultSource, views.resultImage, views.previewZoom);
        }
        // Sent even when compositing was skipped, so the view repaints in either case.
        SendDlgItemMessage(dialog, kIdPatternResultView, kViewRefresh, 0, 0);
    }
}

void ShowTileSize(HWND dialog) {
    PatternParams* block = DialogBlock(dialog);
    if (block == nullptr) return;
    // Has to come first: RunTileSize reads the patch fractions that this writes into the block.
    StoreDialogGeometry(block);
    int32_t width = 0;
    int32_t height = 0;
    const DialogContext* context = GetDialogContext(dialog);
    RunTileSize(*block, context->hostRecord->targetRect, &width, &height);
    char text[64];
    if (width > 0 && height > 0) {
        std::snprintf(text, sizeof text, "Tile: %d x %d", width, height);
    } else {
        std::snprintf(text, sizeof text, "Tile: none");
    }
    SetDlgItemText(dialog, kIdTileSize, block->showTile != 0 ? text : kTileHiddenText);
    SendDlgItemMessage(dialog, kIdPatternTileView, kViewRefresh, 0, 0);
}

// Turns the outline from view pixels into patch geometry in image pixels, then into fractions of
// the canvas. The block is left unchanged when no outline was made or a size or scale is unusable.
void StoreDialogGeometry(PatternParams* block) {
    if (block == nullptr || block->outlineMade == 0 || !HasOutline(*block) ||
        block->canvasWidth <= 0 || block->canvasHeight <= 0) {
        return;
    }
    OutlineBounds box;
    PolygonBounds(OutlineOf(*block), block->pointCount, &box);
    const double sx = block->viewScaleX;
    const double sy = block->viewScaleY;
    // Subtracting the picture's corner and dividing by the scale gives image pixels: an edge at
    // 110, a picture at 10 and a scale of 0.25 give 400.
    int32_t x0 = RoundHalfUp((box.left - block->viewImageRect[0]) / sx);
    int32_t y0 = RoundHalfUp((box.top - block->viewImageRect[1]) / sy);
    // The size is rounded by itself, not taken from rounded edges, so moving the outline does not
    // change it. At scale 2, edges 1 and 4 round to 1 and 2, but the width is 1.5, rounded to 2.
    const int32_t w = RoundHalfUp((box.right - box.left) / sx);
    const int32_t h = RoundHalfUp((box.bottom - box.top) / sy);
    // For a picture file the origin is moved by the corner of the file part, so it counts from the
    // file's corner and not the part's.
    if (block->source == kPatternSourceFile) {
        x0 += block->filePartRect[0];
        y0 += block->filePartRect[1];
    }
    block->patchOriginX = x0;
    block->patchOriginY = y0;
    block->patchHeight = h;
    block->patchWidth = w;
    block->patchWidthCopy = w;
    block->reserved324 = 0;
    double shearRatio = 0.0;
    if (block->symmetryKind == 1) {
        // Rounded down, not toward zero: an offset of -10 at scale 0.75 is -13.3 and is stored as
        // -14.
        const PixelPoint* p = OutlineOf(*block);
        // A top edge shifted right gives a negative shear.
        block->shear = static_cast<int32_t>(std::floor((p[1].x - p[0].x) / sx));
        // Computed from the rounded shear and height, so the ratio agrees with the stored
        // integers.
        shearRatio = h > 0 ? static_cast<double>(block->shear) / h : 0.0;
    }
    // These four edges are held to signed 16 bits; the fractions below are computed from the full
    // values.
    block->patchRectInt[0] = Low16(x0);
    block->patchRectInt[1] = Low16(y0);
    block->patchRectInt[2] = Low16(x0 + w);
    block->patchRectInt[3] = Low16(y0 + h);
    PatchRect pixels;
    pixels.top = y0;
    pixels.left = x0;
    pixels.bottom = y0 + h;
    pixels.right = x0 + w;
    pixels.shearRatio = shearRatio;
    PixelsToFractions(pixels, block->patchFractions, block->canvasWidth, block->canvasHeight);
}

}  // namespace tessera
