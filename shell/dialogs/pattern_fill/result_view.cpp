/*
 * Lets the user drag the pattern across a scaled copy of the host's image. Set-up scales the
 * target rectangle of that image into one picture and duplicates it into a second, which is the
 * one painting shows. A drag changes the offsets in the engine's render state and has the preview
 * mixed again; the block receives the offsets only when the button goes up. The pictures and the
 * drag flag live in the state shared by the pattern views, so they are freed both before a new
 * set-up and when the window goes away.
 */
#include "shell/dialogs/pattern_fill/result_view.h"

#include <algorithm>
#include <cstdio>

#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "patternfill/engine_state.h"
#include "patternfill/pattern_params.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/pattern_views.h"
#include "shell/dialogs/pattern_fill/preview_render.h"
#include "shell/dialogs/pattern_fill/source_view_layout.h"
#include "transfer/transfer_rect.h"
#include "ui/dialog_context.h"

namespace tessera {

using namespace plat;

namespace {

// Tells CallOldViewProc which view is asking; the source view passes 0.
constexpr int kViewIndex = 1;

OutlineBounds ImageRect(const PatternParams& block) {
    return OutlineBounds{block.resultViewRect[0], block.resultViewRect[1], block.resultViewRect[2],
                         block.resultViewRect[3]};
}

// Right and bottom are outside: with left 10 and right 20, x from 10 to 19 counts. The zeroed
// rectangle of a view without a picture therefore contains no point.
bool Inside(const OutlineBounds& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The numbers come from the block, not from the render state, so during a drag the text keeps the
// offset from before the drag until MouseUp stores the new one.
void UpdateText(HWND view, const PatternParams& block) {
    char text[64];
    if (PatternViews().resultImage == nullptr) {
        std::snprintf(text, sizeof text, "no picture");
    } else {
        std::snprintf(text, sizeof text, "offset %d,%d", block.patternOffsetX,
                      block.patternOffsetY);
    }
    SetWindowText(view, text);
}

// The host's image fitted as the source view fits it, and its untouched copy.
void LayOut(HWND view, PatternParams* block) {
    PatternViewState& views = PatternViews();
    DialogContext* context = ViewContext(view);
    // Cleared first, so that each early return below leaves an empty rectangle that no click can
    // hit.
    std::fill(std::begin(block->resultViewRect), std::end(block->resultViewRect), 0);
    const RasterImage* source = context->sourcePreviewImage;
    if (source == nullptr) return;
    const HostRect t = context->hostRecord->targetRect;
    // The target rectangle is cut to the picture. In a picture 200 wide, a left of -10 and a right
    // of 250 give left 0 and width 200; a rectangle wholly outside gives width 0.
    const int32_t left = std::clamp<int32_t>(t.left, 0, source->width);
    const int32_t top = std::clamp<int32_t>(t.top, 0, source->height);
    const int32_t width = std::clamp<int32_t>(t.right, left, source->width) - left;
    const int32_t height = std::clamp<int32_t>(t.bottom, top, source->height) - top;
    const RECT client = ClientRectOf(view);
    const SourceViewLayout layout = LayOutSourceView(client.right, client.bottom, width, height);
    const int32_t w = layout.image.right - layout.image.left;
    const int32_t h = layout.image.bottom - layout.image.top;
    if (w <= 0 || h <= 0) return;
    views.resultSource = CreateImageLike(source, w, h);
    PaintState* state = CreatePaintState();
    // The source row is counted from the bottom, while top counts from above: height 100, top 10
    // and 30 rows give 100 - 10 - 30 = 60. The duplicate is made only when the transfer reports
    // success.
    if (views.resultSource != nullptr && state != nullptr &&
        TransferRect(state, views.resultSource, 0, 0, w, h, const_cast<RasterImage*>(source), left,
                     source->height - top - height, width, height, kTransferCopy) != 0) {
        views.resultImage = DuplicateRasterImage(views.resultSource);
    }
    if (state != nullptr) DestroyPaintState(state);
    // The two pictures exist together or not at all: without the duplicate, the scaled picture is
    // given back as well.
    if (views.resultImage == nullptr && views.resultSource != nullptr) {
        DestroyRasterImage(views.resultSource);
        views.resultSource = nullptr;
    }
    if (views.resultImage == nullptr) return;
    block->resultViewRect[0] = layout.image.left;
    block->resultViewRect[1] = layout.image.top;
    block->resultViewRect[2] = layout.image.right;
    block->resultViewRect[3] = layout.image.bottom;
}

void Paint(HWND view, const PatternParams& block) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(view, &ps);
    const RECT client = ClientRectOf(view);
    DrawSunkenFrame(dc, client);
    PaintFramedPicture(dc, client, ImageRect(block), PatternViews().resultImage);
    EndPaint(view, &ps);
}

// A drag starts only on the picture and only when there is a render state whose offsets can move.
// Capture keeps the moves coming when the pointer leaves the view.
void MouseDown(HWND view, const PatternParams& block, POINT p) {
    PatternViewState& views = PatternViews();
    PatternRenderState* state = Engine().render;
    if (views.resultImage == nullptr || state == nullptr || !Inside(ImageRect(block), p)) return;
    views.resultLast = p;
    views.resultDrag = true;
    SetCursor(views.grabCursor);
    SetCapture(view);
}

void MouseMove(HWND view, const PatternParams& block, POINT p) {
    PatternViewState& views = PatternViews();
    PatternRenderState* state = Engine().render;
    if (views.resultDrag && state != nullptr) {
        // Each move adds just the step since the last point, which is why resultLast is updated
        // afterwards. The offsets are wrapped before the refresh, so the preview is mixed with
        // wrapped values; the tile itself is unchanged and is not built again.
        MoveOffsets(state, p.x - views.resultLast.x, p.y - views.resultLast.y);
        WrapOffsets(state);
        RefreshPatternPreviews(GetParent(view), false, true);
        views.resultLast = p;
        return;
    }
    // Without a drag only the cursor is looked after, and it is set only when it differs from the
    // current one.
    if (views.resultImage != nullptr && Inside(ImageRect(block), p) &&
        GetCursor() != views.moveCursor) {
        SetCursor(views.moveCursor);
    }
}

void MouseUp(HWND view, PatternParams* block) {
    PatternViewState& views = PatternViews();
    if (!views.resultDrag) return;
    ReleaseCapture();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    views.resultDrag = false;
    // If the render state has gone during the drag, the block keeps its old offset and fractions.
    if (const PatternRenderState* state = Engine().render) {
        block->patternOffsetX = state->offsetX;
        block->patternOffsetY = state->offsetY;
        const OutlineBounds r = ImageRect(*block);
        if (r.right > r.left && r.bottom > r.top) {
            // The fraction is relative to the shown picture, so it does not depend on the view's
            // scale: an offset of 30 on a picture 200 wide gives 0.15. The cast keeps this from
            // being an integer division, and the check above keeps the divisor from being zero.
            block->offsetFractionX = static_cast<double>(state->offsetX) / (r.right - r.left);
            block->offsetFractionY = static_cast<double>(state->offsetY) / (r.bottom - r.top);
        }
    }
    UpdateText(view, *block);
}

// May run repeatedly, since the pointers and the flag are reset: WM_INITDIALOG calls it before
// laying out, so that a second set-up does not leak the first one's pictures.
void Destroy() {
    PatternViewState& views = PatternViews();
    if (views.resultDrag) ReleaseCapture();
    views.resultDrag = false;
    if (views.resultImage != nullptr) DestroyRasterImage(views.resultImage);
    if (views.resultSource != nullptr) DestroyRasterImage(views.resultSource);
    views.resultImage = nullptr;
    views.resultSource = nullptr;
}

}  // namespace

LRESULT ResultViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    PatternParams* block = ViewBlock(view);
    if (block == nullptr) return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
    const POINT p = MousePoint(lParam);
    LRESULT common = 0;
    // Messages that CommonViewMessage takes never reach the switch, so a case added below for one
    // of them would not run.
    if (CommonViewMessage(view, message, wParam, lParam, &common)) return common;
    switch (message) {
        case WM_INITDIALOG:
            Destroy();
            LayOut(view, block);
            UpdateText(view, *block);
            return 0;
        case kViewRefresh:
            UpdateText(view, *block);
            InvalidateRect(view, nullptr, FALSE);
            // Painted from the dialog down: a dialog still waiting to be painted (after the
            // file part dialog closed over it) would otherwise cover the view again.
            UpdateWindow(GetParent(view));
            return 0;
        case WM_PAINT:
            Paint(view, *block);
            return 0;
        case WM_LBUTTONDOWN:
            MouseDown(view, *block, p);
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(view, *block, p);
            return 0;
        case WM_LBUTTONUP:
            MouseUp(view, block);
            return 0;
        case WM_DESTROY:
            Destroy();
            return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
        default:
            return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
    }
}

}  // namespace tessera
