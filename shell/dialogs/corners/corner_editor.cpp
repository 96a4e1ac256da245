/*
 * Keeps the four corners in two forms, percent in the params block and pixels in the editor, and
 * moves two of them per drag step. InitCornerEditor clears the editor, so PlaceCorners has to
 * follow it to supply the frame that the conversions between the two forms use. PlaceHandles then
 * turns pixel corners into hit squares, HitCornerHandle selects one and records the pointer, and
 * DragCornerPair works from that selection until EndCornerDrag drops it. A drag step updates
 * pixels and percent but not the hit squares, which stay at the old place until PlaceHandles runs
 * again.
 */
#include "shell/dialogs/corners/corner_editor.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "filters/filter_table.h"

namespace tessera {
namespace {

// Read in pairs with the line below, these are the picture's own corners in percent, clockwise
// from the top left: (0,0), (100,0), (100,100), (0,100).
constexpr float kRectangleX[4] = {0, 100, 100, 0};
constexpr float kRectangleY[4] = {0, 0, 100, 100};

constexpr int32_t kCornerFilter = 274;

int32_t Whole(float v) {
    return static_cast<int32_t>(v);  // toward zero
}

// A coordinate along the axis, in editor pixels, as percent of the picture.
float PercentAlong(const CornerEditor& e, float v, bool vertical) {
    // Inverse of PlaceCorner: with the frame at ox 10 and sx 200, pixel 60 gives (60 - 10) / 200 *
    // 100 = 25 percent. The frame must have been placed, since its size is the divisor.
    return vertical ? (v - e.frame.oy) / e.frame.sy * 100.0f
                    : (v - e.frame.ox) / e.frame.sx * 100.0f;
}

void PixelsFromPercent(CornerEditor* e, const CornerDistortParams& block) {
    for (int32_t i = 0; i < 4; ++i) PlaceCorner(e, block, i);
}

// The corner on the same side as i along the axis: the same vertical side (0 and 3, 1 and 2)
// when dragging up and down, the same horizontal side (0 and 1, 2 and 3) when sideways.
int32_t PartnerOf(int32_t i, int32_t axis) {
    if (axis == kAxisVertical) return 3 - i;
    return i ^ 1;
}

}  // namespace

// A kept block is held in the table's range, so a drag stops at its ends rather than show
// corners a run would not use.
void CornerRange(float* low, float* high) {
    *low = 0.0f;
    *high = 100.0f;
    // The 0 to 100 set above stays in force when the table has no row for the offset of
    // cornerPosX. The limits of that one row serve for both x and y.
    for (const BlockField& f : FieldsOfFilter(kCornerFilter)) {
        if (f.offset == static_cast<int32_t>(offsetof(CornerDistortParams, cornerPosX))) {
            *low = static_cast<float>(f.minimum);
            *high = static_cast<float>(f.maximum);
        }
    }
}

void PlaceCorner(CornerEditor* editor, const CornerDistortParams& block, int32_t i) {
    if (i < 0 || i > 3) return;
    editor->cornerX[i] = block.cornerPosX[i] / 100.0f * editor->frame.sx + editor->frame.ox;
    editor->cornerY[i] = block.cornerPosY[i] / 100.0f * editor->frame.sy + editor->frame.oy;
}

int32_t CornerEditorSize(int32_t clientHeight) {
    return clientHeight > 1 ? (clientHeight - 1) / 2 : 0;
}

void InitCornerEditor(CornerEditor* editor, const CornerDistortParams& block) {
    *editor = CornerEditor{};
    // Zero would mean the top-left corner, so the cleared value has to be replaced by -1.
    editor->selectedCorner = -1;
    editor->savedDragMode = block.dragMode;
    editor->savedFitToFrame = block.fitToFrame;
    std::memcpy(editor->savedCornerX, block.cornerPosX, sizeof editor->savedCornerX);
    std::memcpy(editor->savedCornerY, block.cornerPosY, sizeof editor->savedCornerY);
}

void PlaceCorners(CornerEditor* editor, CornerDistortParams* block, int32_t editorSize,
                  int32_t width, int32_t height) {
    block->editorSize = editorSize;
    // A missing size in either direction replaces both, so the frame is computed for a 1 x 1
    // picture.
    if (width <= 0 || height <= 0) width = height = 1;
    CornerEditorFrame(editorSize > 0 ? editorSize : 1, width, height, &editor->frame);
    PixelsFromPercent(editor, *block);
    const int32_t ox = Whole(editor->frame.ox);
    const int32_t oy = Whole(editor->frame.oy);
    const int32_t w = Whole(editor->frame.sx);
    const int32_t h = Whole(editor->frame.sy);
    editor->imageWidthPx = w;
    editor->imageHeightPx = h;
    // Origin and size are cut to whole pixels separately, so the right edge can fall one short of
    // the true sum: ox 0.5 and sx 99.5 give 0 + 99 = 99, not 100.
    const int32_t fx[4] = {ox, ox + w, ox + w, ox};
    const int32_t fy[4] = {oy, oy, oy + h, oy + h};
    std::memcpy(editor->frameX, fx, sizeof fx);
    std::memcpy(editor->frameY, fy, sizeof fy);
}

void CornersToRectangle(CornerEditor* editor, CornerDistortParams* block) {
    std::memcpy(block->cornerPosX, kRectangleX, sizeof kRectangleX);
    std::memcpy(block->cornerPosY, kRectangleY, sizeof kRectangleY);
    PixelsFromPercent(editor, *block);
}

int32_t DrawnMargin(int32_t clientExtent) {
    // Counts from the last pixel, whereas DragMargin counts the full extent, so the two can differ
    // by one: an extent of 25 gives 24 * 24 / 100 = 5 here and 25 * 24 / 100 = 6 there.
    return (clientExtent - 1) * kEditorMarginPercent / 100;
}

int32_t DragMargin(int32_t clientExtent) {
    return clientExtent * kEditorMarginPercent / 100;
}

void PlaceHandles(CornerEditor* editor, int32_t clientWidth, int32_t clientHeight) {
    const int32_t mx = DrawnMargin(clientWidth);
    const int32_t my = DrawnMargin(clientHeight);
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = Whole(editor->cornerX[i]) + mx;
        const int32_t y = Whole(editor->cornerY[i]) + my;
        editor->handleRects[i] =
            plat::RECT{x - kHandleHalf, y - kHandleHalf, x + kHandleHalf, y + kHandleHalf};
    }
}

bool HitCornerHandle(CornerEditor* editor, plat::POINT point) {
    bool hit = false;
    // The loop runs on after a hit, so where handles overlap the highest corner index wins. Right
    // and bottom edges are outside, which makes a handle 6 pixels wide, not 7.
    for (int32_t i = 0; i < 4; ++i) {
        const plat::RECT& r = editor->handleRects[i];
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            editor->selectedCorner = i;
            editor->lastPointerX = point.x;
            editor->lastPointerY = point.y;
            hit = true;
        }
    }
    return hit;
}

void EndCornerDrag(CornerEditor* editor) {
    editor->selectedCorner = -1;
    editor->axisFixed = 0;
}

bool DragCornerPair(CornerDistortParams* block, CornerEditor* editor, plat::POINT point,
                    const plat::RECT& client) {
    const int32_t i = editor->selectedCorner;
    if (i < 0 || i > 3) return false;
    const int32_t w = client.right - client.left;
    const int32_t h = client.bottom - client.top;
    const int32_t mx = DragMargin(w);
    const int32_t my = DragMargin(h);
    const int32_t dx = point.x - editor->lastPointerX;
    const int32_t dy = point.y - editor->lastPointerY;
    if (dx == 0 && dy == 0) return false;
    // The first step with any movement fixes the axis until EndCornerDrag, even if that step is
    // refused further down. Equal distances choose vertical: dx 3, dy 3 is a vertical drag.
    if (editor->axisFixed == 0) {
        editor->dragAxis = std::abs(dy) < std::abs(dx) ? kAxisHorizontal : kAxisVertical;
        editor->axisFixed = 1;
    }
    const bool vertical = editor->dragAxis == kAxisVertical;
    const int32_t j = PartnerOf(i, editor->dragAxis);
    float* along = vertical ? editor->cornerY : editor->cornerX;
    const int32_t d = vertical ? dy : dx;
    float movedI = 0.0f;
    float movedJ = 0.0f;
    // The parallel test looks at the partner against the control's edge on the partner's side.
    // With h 201, my 48 and the partner at 100, a step of 53 passes (48 + 100 + 53 = 201) and 54
    // is refused.
    if (block->dragMode == kDragParallel) {
        const int32_t b = Whole(along[j]);
        bool refused = false;
        if (vertical) {
            refused = (i == 0 || i == 1) ? my + b + d > h : b + d < -my;
        } else {
            refused = (i == 0 || i == 3) ? d + mx + b > w : d + b < -mx;
        }
        if (refused) return false;
        movedI = along[i] + static_cast<float>(d);
        movedJ = along[j] + static_cast<float>(d);
    } else {
        // Every mode but the parallel one mirrors, as the mode buttons show it.
        const int32_t a = Whole(along[i]);
        const int32_t b = Whole(along[j]);
        // The two corners must keep their order and may not meet. From a = 0 and b = 100, d = 49
        // gives 49 and 51 and passes; d = 50 puts both at 50 and is refused.
        const bool apart = b > a ? b - d > a + d : b - d < a + d;
        if (!apart) return false;
        movedI = static_cast<float>(a + d);
        movedJ = static_cast<float>(b - d);
    }
    float low = 0.0f, high = 0.0f;
    CornerRange(&low, &high);
    const float percentI = PercentAlong(*editor, movedI, vertical);
    const float percentJ = PercentAlong(*editor, movedJ, vertical);
    // Nothing has been written up to here, so a refused step leaves pixels, percent and last
    // pointer as they were. The negated form also refuses a NaN, which fails every comparison.
    if (!(percentI >= low && percentI <= high && percentJ >= low && percentJ <= high)) return false;
    along[i] = movedI;
    along[j] = movedJ;
    // Only the coordinate along the axis moved: the other keeps its percent.
    float* stored = vertical ? block->cornerPosY : block->cornerPosX;
    stored[i] = percentI;
    stored[j] = percentJ;
    editor->lastPointerX = point.x;
    editor->lastPointerY = point.y;
    return true;
}

}  // namespace tessera
