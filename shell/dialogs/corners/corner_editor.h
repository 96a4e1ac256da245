// The corner editor of the corner distortion dialog (274): the quadrilateral in editor pixels,
// its four handles, and the drag that moves a corner together with its partner corner.
//
// The block keeps its corners in percent while the dialog is open: the editor holds their
// pixels, and each accepted drag step writes the moved corners back as percent, so the
// preview, a Cancel and the run all read one form. A corner that was not moved keeps its
// percent bit for bit.
#pragma once

#include <cstdint>

#include "editors/corners/corner_params.h"
#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int32_t kDragParallel = 8;   // the partner moves the same way
inline constexpr int32_t kDragMirrored = 16;  // the partner moves the opposite way
inline constexpr int32_t kAxisVertical = 2;
inline constexpr int32_t kAxisHorizontal = 4;
// Room around the image rectangle on each side, percent of the editor's size, so that
// corners can be dragged outside the image.
inline constexpr int32_t kEditorMarginPercent = 24;
inline constexpr int32_t kHandleHalf = 3;

// Corner order everywhere: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
struct CornerEditor {
    plat::RECT handleRects[4];  // in control coordinates
    int32_t selectedCorner;     // -1 when none
    int32_t savedDragMode;
    int32_t imageWidthPx;
    int32_t imageHeightPx;
    int32_t savedFitToFrame;
    int32_t lastPointerX;  // pointer of the last accepted drag step
    int32_t lastPointerY;
    int32_t dragging;
    int32_t dragAxis;   // kAxisVertical or kAxisHorizontal
    int32_t axisFixed;  // 1 once the first move of a drag chose the axis
    int32_t frameX[4];  // the image rectangle's corners in editor pixels
    int32_t frameY[4];
    float savedCornerX[4];  // the percentages at opening
    float savedCornerY[4];
    float cornerX[4];  // the corners in editor pixels
    float cornerY[4];
    EditorFrame frame;  // the image rectangle: size sx x sy at (ox, oy)
};

// Pixels of the image's longer side inside an editor control of that client height.
int32_t CornerEditorSize(int32_t clientHeight);

// Keeps the block's mode, fit and percentages for Cancel; nothing is selected.
void InitCornerEditor(CornerEditor* editor, const CornerDistortParams& block);

// Writes the editor size into the block and places the corners and the image rectangle in
// editor pixels for a width x height picture (a picture of no size counts as square).
void PlaceCorners(CornerEditor* editor, CornerDistortParams* block, int32_t editorSize,
                  int32_t width, int32_t height);

// Corner i's editor pixels from its percent in the block (a value typed in).
void PlaceCorner(CornerEditor* editor, const CornerDistortParams& block, int32_t i);

// The range the filter's table gives the corners, in percent.
void CornerRange(float* low, float* high);

// The corners become the image rectangle: exactly 0 and 100 percent.
void CornersToRectangle(CornerEditor* editor, CornerDistortParams* block);

// The margins around the image rectangle in a control of that client size, as drawn and as
// the drag limits count them.
int32_t DrawnMargin(int32_t clientExtent);
int32_t DragMargin(int32_t clientExtent);

// Each handle's square: the corner's drawn position plus or minus kHandleHalf.
void PlaceHandles(CornerEditor* editor, int32_t clientWidth, int32_t clientHeight);

// True when the point lies in a handle; the last such corner is selected and the point
// becomes the drag's last pointer.
bool HitCornerHandle(CornerEditor* editor, plat::POINT point);
void EndCornerDrag(CornerEditor* editor);

// One drag step to point (control coordinates) in a control of the given client size: the
// selected corner and its partner move along the axis the first move chose. True when the
// step was taken; a refused step keeps the last pointer, so the next one measures from it.
bool DragCornerPair(CornerDistortParams* block, CornerEditor* editor, plat::POINT point,
                    const plat::RECT& client);

}  // namespace tessera
