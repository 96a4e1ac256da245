/*
 * Shows the picture the pattern is taken from and lets the user move and resize the outline of the
 * patch on it by mouse or keyboard. Layout fits the picture into the view, then the outline, its
 * blend zone and its drag bounds are derived in that order, and the other previews are refreshed
 * from the result. The outline is drawn by inverting pixels, so the same call draws and erases it.
 * Any change to the points, handles or blend zone must therefore stand between one call with the
 * old values and one with the new. The outline lives in the block; the scaled picture, the region
 * and the drag state live in the state shared by the pattern views.
 */
#include "shell/dialogs/pattern_fill/source_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "filters/filter_instance_record.h"
#include "imaging/bitmap_file.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "patternfill/outline_blend.h"
#include "patternfill/pattern_params.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/pattern_views.h"
#include "shell/dialogs/pattern_fill/preview_render.h"
#include "shell/dialogs/pattern_fill/source_view_layout.h"
#include "transfer/transfer_rect.h"
#include "ui/dialog_context.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kIdShowBlendZone = 342;
constexpr int kIdBlendWidth = 343;
constexpr int kViewIndex = 0;

// The block's storage is read in place as points, not copied: writing through this pointer changes
// the block, and the storage must keep the layout of PixelPoint.
PixelPoint* PointsOf(PatternParams* block) {
    return reinterpret_cast<PixelPoint*>(block->outlinePoints);
}
const PixelPoint* PointsOf(const PatternParams& block) {
    return reinterpret_cast<const PixelPoint*>(block.outlinePoints);
}

OutlineBounds RectOf(const int32_t r[4]) {
    return OutlineBounds{r[0], r[1], r[2], r[3]};
}
void StoreRect(int32_t r[4], const OutlineBounds& b) {
    r[0] = b.left;
    r[1] = b.top;
    r[2] = b.right;
    r[3] = b.bottom;
}

// The upper limit matters as much as the lower: DrawOutlineXor copies the points into an array of
// kOutlineMaxPoints entries and relies on this check.
bool HasOutline(const PatternParams& block) {
    return block.pointCount >= 4 && block.pointCount <= kOutlineMaxPoints;
}

// 2.4 becomes 2 and 2.5 becomes 3. The cast cuts toward zero, so the rule holds for values from
// zero up.
int32_t RoundHalfUp(double v) {
    return static_cast<int32_t>(v + 0.5);
}

// What a description of the dialog shows for the view.
void UpdateSourceViewText(HWND view, const PatternParams& block) {
    char text[128];
    if (!HasOutline(block)) {
        std::snprintf(text, sizeof text, "no outline");
    } else {
        OutlineBounds box;
        PolygonBounds(PointsOf(block), block.pointCount, &box);
        std::snprintf(text, sizeof text, "kind %d outline %d,%d %dx%d blend %d px",
                      block.symmetryKind, box.left, box.top, box.right - box.left,
                      box.bottom - box.top, block.blendPixels);
    }
    SetWindowText(view, text);
}

// The blend width and drag bounds of the current outline, and its blend zone within the
// view picture; the percentage may be lowered so that the zone fits. The lowered
// percentage, or -1.
int32_t RemakeBlendZone(PatternParams* block) {
    PatternViewState& views = PatternViews();
    // A local copy, taken before DeriveOutlineBlend can change the block. What BlendZoneRegion
    // writes to percent and pixels is dropped, and the block keeps what DeriveOutlineBlend left
    // there.
    int32_t percent = block->blendPercent;
    const int32_t lowered = DeriveOutlineBlend(block);
    int32_t pixels = 0;
    BlendZoneRegion(block->symmetryKind, PointsOf(block), block->pointCount, &views.blendZone,
                    OutlineShear(*block), &percent, &pixels, RectOf(block->viewImageRect));
    return lowered;
}

// One call draws, the next with the same block and region erases. If either changes between the
// two, parts of the old outline stay on the view.
void EraseOrDraw(HWND view, const PatternParams& block) {
    if (HasOutline(block)) DrawOutlineXor(view, nullptr, block, PatternViews().blendZone);
}

// Message 1129: the source shown again at its fitted size.
void LayOutSource(HWND view, PatternParams* block) {
    PatternViewState& views = PatternViews();
    DialogContext* context = ViewContext(view);
    if (views.viewImage != nullptr) {
        DestroyRasterImage(views.viewImage);
        views.viewImage = nullptr;
    }
    // The source and the part of it that is the canvas (image columns, rows from the top).
    RasterImage* picture = nullptr;
    const RasterImage* source = nullptr;
    // Stay zero when no picture is found, which leads to the canvas fallback below.
    int32_t left = 0, top = 0, width = 0, height = 0;
    if (block->source == kPatternSourceFile) {
        // The picture the instance keeps for the run, else the file read again.
        const RasterImage* kept =
            context->instance != nullptr ? context->instance->patternImage : nullptr;
        // One byte less than the zeroed buffer is copied, so the path is terminated even if the
        // block's field is full.
        char path[sizeof block->picturePath] = {};
        std::memcpy(path, block->picturePath, sizeof path - 1);
        // Only a picture loaded here is held in picture and destroyed at the end; the one kept by
        // the instance is merely borrowed.
        if (kept == nullptr &&
            LoadBitmapFile(path, &picture, context->hostRecord->hostImageMode) == kBitmapOk) {
            kept = picture;
        }
        if (kept != nullptr) {
            source = kept;
            const RasterImage* file = kept;
            const int32_t* part = block->filePartRect;
            // The stored part must be non-empty and lie within the picture, else the whole picture
            // is used. For a file of 640 by 480, a part from 100,50 to 700,200 fails because 700
            // exceeds 640, and all 640 by 480 pixels are shown.
            const bool usable = part[0] >= 0 && part[1] >= 0 && part[2] > part[0] &&
                                part[3] > part[1] && part[2] <= file->width &&
                                part[3] <= file->height;
            left = usable ? part[0] : 0;
            top = usable ? part[1] : 0;
            width = usable ? part[2] - part[0] : file->width;
            height = usable ? part[3] - part[1] : file->height;
        }
    } else if (context->sourcePreviewImage != nullptr) {
        source = context->sourcePreviewImage;
        const HostRect t = context->hostRecord->targetRect;
        // Cut to the picture, so that the transfer never reads outside it; a rectangle that misses
        // the picture ends with no width or height and takes the fallback.
        left = std::clamp<int32_t>(t.left, 0, source->width);
        top = std::clamp<int32_t>(t.top, 0, source->height);
        width = std::clamp<int32_t>(t.right, left, source->width) - left;
        height = std::clamp<int32_t>(t.bottom, top, source->height) - top;
    }
    if (source == nullptr || width <= 0 || height <= 0) {
        // No picture: the outline still works on the canvas's rectangles.
        source = nullptr;
        width = block->canvasWidth;
        height = block->canvasHeight;
    }
    const RECT client = ClientRectOf(view);
    const SourceViewLayout layout = LayOutSourceView(client.right, client.bottom, width, height);
    const int32_t shownWidth = layout.image.right - layout.image.left;
    const int32_t shownHeight = layout.image.bottom - layout.image.top;
    if (source != nullptr && shownWidth > 0 && shownHeight > 0) {
        views.viewImage = CreateImageLike(source, shownWidth, shownHeight);
        PaintState* state = CreatePaintState();
        if (views.viewImage != nullptr && state != nullptr) {
            // Rows of the picture count from the bottom: with height 480, top 50 and 150 rows the
            // transfer starts at row 480 - 50 - 150 = 280.
            TransferRect(state, views.viewImage, 0, 0, shownWidth, shownHeight,
                         const_cast<RasterImage*>(source), left, source->height - top - height,
                         width, height, kTransferCopy);
        }
        if (state != nullptr) DestroyPaintState(state);
    }
    // Must wait until the transfer is done, because source may point to this picture.
    if (picture != nullptr) DestroyRasterImage(picture);
    StoreRect(block->viewImageRect, layout.image);
    // The whole picture for now, so that SourceOutline has bounds to work with; ComputeDragBounds
    // replaces them once the blend width is known.
    StoreRect(block->dragBounds, layout.image);
    block->viewScaleX = layout.scaleX;
    block->viewScaleY = layout.scaleY;
    // The handles belong to the former layout. An entry of -1 ends the list, so none is drawn
    // until an outline is made again.
    views.hit = kOutlineMiss;
    std::fill(std::begin(block->handleList), std::end(block->handleList), -1);
}

// Message 1125: the outline of the current kind from the box of the last one (or from the
// stored patch the first time).
void RebuildOutline(HWND view, PatternParams* block) {
    HWND dialog = GetParent(view);
    // Erases the old outline while the block still describes it; without an outline this does
    // nothing.
    EraseOrDraw(view, *block);
    OutlineBounds box;
    // The stored patch is used only the first time. Later calls start from the bounding box on the
    // view, so a change of kind keeps the place and size the user chose.
    if (block->outlineMade == 0 || !HasOutline(*block)) {
        box = InitialOutlineBox(*block);
        block->outlineMade = 1;
    } else {
        PolygonBounds(PointsOf(*block), block->pointCount, &box);
    }
    const int32_t width = box.right - box.left;
    const int32_t height = box.bottom - box.top;
    // Only kind 1 leans. A fraction of 0.25 at height 30 gives floor(7.5) = 7 and a shear of -7; a
    // fraction of -0.25 gives floor(-7.5) = -8 and a shear of 8.
    const int32_t shear = block->symmetryKind == 1
                              ? -static_cast<int32_t>(std::floor(block->patchFractions[4] * height))
                              : 0;
    const int32_t pixels =
        BlendPixelsFromPercent(block->symmetryKind, block->blendPercent, width, height, shear);
    // A negative width means that there is no blending for this outline: both blend controls are
    // disabled and the block stores 0.
    const BOOL blends = pixels >= 0 ? TRUE : FALSE;
    EnableWindow(GetDlgItem(dialog, kIdBlendWidth), blends);
    EnableWindow(GetDlgItem(dialog, kIdShowBlendZone), blends);
    block->blendPixels = std::max(pixels, 0);
    int32_t count = 0;
    // If no outline could be made, the former point count stays.
    if (SourceOutline(block->symmetryKind, box.left, box.top, width, height, shear, PointsOf(block),
                      block->handleList, &count, RectOf(block->dragBounds)) != 0) {
        block->pointCount = count;
    }
    // The blend zone comes before the drag bounds, because those are computed from the block's
    // blend width. Both must be finished before the outline is drawn again. The slider follows a
    // lowered percentage through ComputeDragBounds, so the return value is not needed.
    RemakeBlendZone(block);
    ComputeDragBounds(dialog, block);
    EraseOrDraw(view, *block);
    UpdateSourceViewText(view, *block);
    RefreshPatternPreviews(dialog, true, true);
}

// The outline moved by delta within the drag bounds, its blend zone with it.
void MoveBy(PatternParams* block, PixelPoint delta) {
    // The step is passed by address and used again for the region, so both move by the same
    // amount: if a step of 10 is cut to 4 at the bounds, the region moves 4 too.
    MoveOutline(&delta, PointsOf(block), block->pointCount, RectOf(block->dragBounds));
    if (PatternViews().blendZone != nullptr) OffsetRgn(PatternViews().blendZone, delta.x, delta.y);
}

// Handle `handle` dragged by delta; the blend zone and drag bounds follow the new shape.
void ResizeBy(HWND dialog, PatternParams* block, int32_t handle, PixelPoint delta, bool ctrl) {
    // Unlike a move, this changes the shape, so the region cannot just be shifted and is made
    // again. The caller erases the outline before and draws it after.
    int32_t count = block->pointCount;
    ResizeOutline(block->symmetryKind, delta, PointsOf(block), block->handleList, &count, handle,
                  RectOf(block->dragBounds), ctrl);
    block->pointCount = count;
    RemakeBlendZone(block);
    ComputeDragBounds(dialog, block);
}

void MouseDown(HWND view, PatternParams* block, POINT p) {
    PatternViewState& views = PatternViews();
    // Takes the keyboard focus, so that the arrow, + and - keys reach Nudge after a click.
    SetFocus(view);
    views.last = p;
    // Decides what the whole drag does: the inside moves the outline, a value from 0 up names the
    // handle to drag, and a miss changes nothing.
    views.hit = HasOutline(*block) ? HitTestOutline(PixelPoint{p.x, p.y}, PointsOf(*block),
                                                    block->handleList, block->pointCount)
                                   : kOutlineMiss;
    HCURSOR cursor = nullptr;
    if (views.hit == kOutlineInside) {
        cursor = views.moveCursor;
    } else if (views.hit >= 0) {
        cursor = LoadCursor(nullptr,
                            block->symmetryKind == 1 && views.hit == 3 ? IDC_SIZEWE : IDC_SIZENWSE);
    }
    // SetCursor returns the cursor it replaces; when none is set, the current one is noted.
    // MouseUp thus has a cursor to restore in both cases.
    views.keptCursor = cursor != nullptr ? SetCursor(cursor) : GetCursor();
    // Capture is taken even on a miss, so MouseUp runs and refreshes the previews after every
    // click.
    SetCapture(view);
    views.sourceCaptured = true;
}

void MouseMove(HWND view, PatternParams* block, POINT p, WPARAM keys) {
    PatternViewState& views = PatternViews();
    if (!views.sourceCaptured) return;
    // The step since the last message, not since the button went down; last must be updated on
    // each move or the steps would add up twice.
    const PixelPoint delta{p.x - views.last.x, p.y - views.last.y};
    // Erased before the points change and drawn after, also when the hit was a miss and the two
    // calls cancel out.
    EraseOrDraw(view, *block);
    if (views.hit == kOutlineInside) {
        MoveBy(block, delta);
    } else if (views.hit >= 0) {
        // The Ctrl state is read from each message, so pressing or releasing the key during a drag
        // takes effect at the next move.
        ResizeBy(GetParent(view), block, views.hit, delta, (keys & MK_CONTROL) != 0);
    }
    EraseOrDraw(view, *block);
    views.last = p;
    UpdateSourceViewText(view, *block);
    // Building the tile on each move is optional; without it the previews wait for MouseUp.
    if (block->updateWhileDragging != 0) RefreshPatternPreviews(GetParent(view), true, true);
}

void MouseUp(HWND view) {
    PatternViewState& views = PatternViews();
    if (!views.sourceCaptured) return;
    views.sourceCaptured = false;
    ReleaseCapture();
    SetCursor(views.keptCursor);
    RefreshPatternPreviews(GetParent(view), true, true);
}

// Keyboard nudges: arrows move the outline by one pixel, + and - drag its last handle by one
// pixel right and down or left and up. True when the key was one of them.
bool Nudge(HWND view, PatternParams* block, WPARAM key, bool character) {
    // Keys are refused during a mouse drag, which would otherwise work on an outline changed under
    // it.
    if (!HasOutline(*block) || PatternViews().sourceCaptured) return false;
    PixelPoint delta{0, 0};
    int32_t handle = kOutlineMiss;
    if (!character) {
        if (key == VK_LEFT) delta.x = -1;
        if (key == VK_RIGHT) delta.x = 1;
        if (key == VK_UP) delta.y = -1;
        if (key == VK_DOWN) delta.y = 1;
        if (delta.x == 0 && delta.y == 0) return false;
    } else {
        // The = key counts as +. Other characters return false, and the caller hands them to the
        // old procedure.
        const int step = key == '+' || key == '=' ? 1 : key == '-' ? -1 : 0;
        if (step == 0) return false;
        // Runs to the last entry before the -1: a list of 2, 3, -1 gives handle 3.
        for (int32_t i = 0; i < kOutlineMaxHandles && block->handleList[i] >= 0; ++i) {
            handle = block->handleList[i];
        }
        if (handle < 0) return false;
        delta = PixelPoint{step, step};
    }
    EraseOrDraw(view, *block);
    // For arrow keys handle still holds kOutlineMiss, and this test relies on that value being
    // negative.
    if (handle >= 0) {
        ResizeBy(GetParent(view), block, handle, delta, false);
    } else {
        MoveBy(block, delta);
    }
    EraseOrDraw(view, *block);
    UpdateSourceViewText(view, *block);
    RefreshPatternPreviews(GetParent(view), true, true);
    return true;
}

void Paint(HWND view, const PatternParams& block) {
    // The whole view is painted each time, so that the inverted outline drawn over it
    // afterwards is whole.
    InvalidateRect(view, nullptr, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(view, &ps);
    const RECT client = ClientRectOf(view);
    DrawSunkenFrame(dc, client);
    PaintFramedPicture(dc, client, RectOf(block.viewImageRect), PatternViews().viewImage);
    EndPaint(view, &ps);
    // Always a drawing, never an erasing: the picture just painted has covered any earlier
    // outline. It comes after EndPaint and uses a device context of its own.
    EraseOrDraw(view, block);
}

// The region is a GDI object owned by the view state, so it is freed here along with the picture.
// Everything is reset, so a second call does nothing.
void Destroy() {
    PatternViewState& views = PatternViews();
    if (views.blendZone != nullptr) DeleteObject(views.blendZone);
    views.blendZone = nullptr;
    if (views.viewImage != nullptr) DestroyRasterImage(views.viewImage);
    views.viewImage = nullptr;
    if (views.sourceCaptured) ReleaseCapture();
    views.sourceCaptured = false;
}

}  // namespace

// Draws into the given device context, or into the view's own when dc is null; only one fetched
// here is released. The region stays the caller's and may be null, in which case no zone is drawn.
void DrawOutlineXor(HWND view, HDC dc, const PatternParams& block, HRGN region) {
    if (!HasOutline(block)) return;
    HDC use = dc != nullptr ? dc : GetDC(view);
    if (use == nullptr) return;
    // The saved state brings back the raster mode, pen and brush at the end, so a caller's device
    // context is left as it was.
    const int saved = SaveDC(use);
    // A white pen with this mode inverts each colour byte: 0x30 becomes 0xCF, and a second drawing
    // makes it 0x30 again.
    SetROP2(use, R2_XORPEN);
    SelectObject(use, GetStockObject(WHITE_PEN));
    SelectObject(use, GetStockObject(NULL_BRUSH));
    POINT points[kOutlineMaxPoints];
    const PixelPoint* p = PointsOf(block);
    for (int32_t i = 0; i < block.pointCount; ++i) points[i] = POINT{p[i].x, p[i].y};
    // Polyline does not join the last point to the first, so a closed shape needs its first point
    // repeated at the end of the list.
    Polyline(use, points, block.pointCount);
    SelectObject(use, GetStockObject(WHITE_BRUSH));
    for (int32_t i = 0; i < kOutlineMaxHandles; ++i) {
        const int32_t h = block.handleList[i];
        // The list ends at its first negative entry; an index beyond the points also stops it, so
        // no point outside the outline is read.
        if (h < 0 || h >= block.pointCount) break;
        // Rectangle leaves out its right and bottom edges: with a reach of 3, a handle at x 50
        // covers 47 to 52.
        Rectangle(use, p[h].x - kOutlineHandleReach, p[h].y - kOutlineHandleReach,
                  p[h].x + kOutlineHandleReach, p[h].y + kOutlineHandleReach);
    }
    if (block.showBlendZone != 0 && block.blendPixels != 0 && region != nullptr) {
        // The zone's one-pixel frame: the region less the region shrunk by a pixel, inverted
        // so that drawing it twice leaves the picture as it was.
        HRGN inner = CreateRectRgn(0, 0, 0, 0);
        HRGN moved = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(inner, region, nullptr, RGN_COPY);
        // A pixel survives only if its four neighbours are in the region too. Columns 10 to 19
        // shifted both ways leave 11 to 18, so the difference below is the frame at 10 and 19.
        const POINT shifts[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const POINT s : shifts) {
            CombineRgn(moved, region, nullptr, RGN_COPY);
            OffsetRgn(moved, s.x, s.y);
            CombineRgn(inner, inner, moved, RGN_AND);
        }
        CombineRgn(moved, region, inner, RGN_DIFF);
        InvertRgn(use, moved);
        DeleteObject(inner);
        DeleteObject(moved);
    }
    RestoreDC(use, saved);
    if (dc == nullptr) ReleaseDC(view, use);
}

// Gives the starting box in view pixels. For the host's image it comes from the patch fractions,
// for a file from the patch in file pixels.
OutlineBounds InitialOutlineBox(const PatternParams& block) {
    const OutlineBounds image = RectOf(block.viewImageRect);
    if (block.source != kPatternSourceFile) {
        const OutlineBounds box = OutlineBoxFromFractions(block, image);
        if (box.right > box.left && box.bottom > box.top) return box;
        // A block that never had a patch: the middle third, as the run would take it.
        const int32_t w = image.right - image.left;
        const int32_t h = image.bottom - image.top;
        // For a picture from 10 to 310 the width is 300, and the box runs from 10 + 100 = 110 to
        // 10 + 200 = 210.
        return OutlineBounds{image.left + w / 3, image.top + h / 3, image.left + 2 * w / 3,
                             image.top + 2 * h / 3};
    }
    const double sx = block.viewScaleX;
    const double sy = block.viewScaleY;
    OutlineBounds box;
    // File pixels become view pixels: the corner of the shown part is subtracted, the scale
    // applied and the picture's place in the view added last. With origin 120, part left 100,
    // scale 0.5, patch width 80 and the picture at 8, left is 10 and right 50, then 18 and 58.
    box.left = RoundHalfUp((block.patchOriginX - block.filePartRect[0]) * sx);
    box.top = RoundHalfUp((block.patchOriginY - block.filePartRect[1]) * sy);
    // The size is rounded by itself and added to the rounded corner, so it does not vary with the
    // position of the patch.
    box.right = box.left + RoundHalfUp(block.patchWidth * sx);
    box.bottom = box.top + RoundHalfUp(block.patchHeight * sy);
    box.left += image.left;
    box.right += image.left;
    box.top += image.top;
    box.bottom += image.top;
    return box;
}

// Needs the current blend width in the block, so it is called after RemakeBlendZone.
void ComputeDragBounds(HWND dialog, PatternParams* block) {
    StoreRect(block->dragBounds, DragBoundsFor(RectOf(block->viewImageRect), block->blendPixels));
    PatternViewState& views = PatternViews();
    // shownPercent remembers what the slider shows, so the slider is set only when the percentage
    // really changed, for instance after it was lowered to fit the outline.
    if (block->blendPercent != views.shownPercent) {
        SetSliderValue(dialog, kIdBlendWidth, block->blendPercent);
        views.shownPercent = block->blendPercent;
    }
}

LRESULT SourceViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    PatternParams* block = ViewBlock(view);
    if (block == nullptr) return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
    const POINT p = MousePoint(lParam);
    LRESULT common = 0;
    if (CommonViewMessage(view, message, wParam, lParam, &common)) return common;
    switch (message) {
        case WM_INITDIALOG:
            // The whole image's canvas is the filter rectangle of this run.
            if (block->source != kPatternSourceFile) {
                const HostRect t = ViewContext(view)->hostRecord->targetRect;
                block->canvasWidth = t.right - t.left;
                block->canvasHeight = t.bottom - t.top;
            }
            if (PatternViews().blendZone != nullptr) DeleteObject(PatternViews().blendZone);
            PatternViews().blendZone = nullptr;
            // Noted before the outline is built, so that ComputeDragBounds touches the slider only
            // if building it lowers the percentage.
            PatternViews().shownPercent = block->blendPercent;
            LayOutSource(view, block);
            RebuildOutline(view, block);
            return 0;
        case kViewSourceChanged:
            // The old outline belongs to the old picture: it is built again from the patch.
            EraseOrDraw(view, *block);
            // With no points the outline counts as absent: the immediate repaint below shows the
            // bare new picture, and the first call in RebuildOutline erases nothing. The new
            // outline is then drawn exactly once.
            block->pointCount = 0;
            block->outlineMade = 0;
            LayOutSource(view, block);
            InvalidateRect(view, nullptr, FALSE);
            UpdateWindow(view);
            RebuildOutline(view, block);
            return 0;
        case kViewKindChanged:
            RebuildOutline(view, block);
            return 0;
        // The sender gets the lowered percentage, or -1, as the result. The previews are not
        // refreshed here.
        case kViewBlendChanged: {
            EraseOrDraw(view, *block);
            const int32_t lowered = RemakeBlendZone(block);
            ComputeDragBounds(GetParent(view), block);
            EraseOrDraw(view, *block);
            UpdateSourceViewText(view, *block);
            return lowered;
        }
        // Flips the outline, so it has to be sent in pairs: once before a change to something the
        // drawing depends on, such as showBlendZone, and once after.
        case kViewDrawOutline:
            EraseOrDraw(view, *block);
            return 0;
        case WM_PAINT:
            Paint(view, *block);
            return 0;
        case WM_LBUTTONDOWN:
            MouseDown(view, block, p);
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(view, block, p, wParam);
            return 0;
        case WM_LBUTTONUP:
            MouseUp(view);
            return 0;
        case WM_GETDLGCODE:
            // Without this the dialog would use the arrow keys to move between controls, and Nudge
            // would not see them.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (Nudge(view, block, wParam, false)) return 0;
            return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
        case WM_CHAR:
            if (Nudge(view, block, wParam, true)) return 0;
            return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
        case WM_SETTEXT: {
            // The text only describes the view: setting it repaints nothing, so that the
            // inverted outline is never painted over between its erasing and drawing.
            RECT update;
            // Asked before the default procedure runs, since that may invalidate the view itself.
            // The view is validated only if nothing was waiting, so that a repaint already due is
            // not lost.
            const bool pending = GetUpdateRect(view, &update, FALSE) != 0;
            const LRESULT result = DefWindowProc(view, message, wParam, lParam);
            if (!pending) ValidateRect(view, nullptr);
            return result;
        }
        case WM_DESTROY:
            Destroy();
            return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
        default:
            return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
    }
}

}  // namespace tessera
