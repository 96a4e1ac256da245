// The preview control (window class "TesseraPreview"): the source preview 193 shows a part
// of the host's preview image, the result preview 194 shows the filtered copy of the same
// part. Modes: 1 actual pixels (unscaled), 2 the whole image fitted to the control, 3 half
// size. The shown part is a PixelRect with y upward (row 0 at the bottom, as raster images
// store rows), inclusive; the view rectangle is the displayed size, inclusive, from (0, 0).
// In mode 1 the user drags the picture to show another part; the source control then sends
// WM_COMMAND (id, notification 1) to its parent.
#pragma once

#include <cstdint>

#include "imaging/rect.h"
#include "platform/ui/ui_types.h"

namespace tessera {

struct RasterImage;
struct DisplaySettings;

void PreviewSetSource(plat::HWND dialog, int id, RasterImage* image, DisplaySettings* view);
void PreviewSetMode(plat::HWND control, int32_t mode);
void PreviewPrepareRefresh(plat::HWND dialog, int id);
// The result control takes over the source control's mode and shown part.
void PreviewCopyView(plat::HWND resultControl, plat::HWND sourceControl);
RasterImage* PreviewGetImage(plat::HWND dialog, int id);
void PreviewGetSourceRect(plat::HWND dialog, int id, PixelRect* shown);
void PreviewGetViewRect(plat::HWND dialog, int id, plat::RECT* view);
int32_t PreviewIsUnscaled(plat::HWND dialog, int id);
// Shows a copy of image (the caller keeps its own); how is 1 at 1:1, else 2.
void PreviewShowResult(plat::HWND dialog, int id, const RasterImage* image, int32_t how);

// For tests and the frame: the mode, the shown result (null before the first), how many
// results were shown, and moving the shown part (mode 1) by dx, dy pixels as a drag does.
int32_t PreviewGetMode(plat::HWND control);
const RasterImage* PreviewGetResult(plat::HWND control);
int32_t PreviewResultCount(plat::HWND control);
void PreviewScroll(plat::HWND control, int32_t dx, int32_t dy);

// A control that picks colours: a click that does not move the picture sends WM_COMMAND
// (id, kPreviewColourPicked) with lParam pointing at the clicked pixel's colour (kind 5,
// valid during the message) instead of the area notification. Scripts: `set ID pick X Y`
// picks image pixel (X, Y) counted from the top.
inline constexpr int kPreviewColourPicked = 1034;
void PreviewPickColours(plat::HWND control, bool on);

// A control that places points: the mouse no longer moves the picture; the button going
// down, each move while it is down and its release send WM_COMMAND (id, code) with lParam
// pointing at a POINT, the image pixel under the mouse (column, row from the top) kept inside
// the image, valid during the message. Scripts: `set ID down X Y` (also move, up).
inline constexpr int kPreviewPointDown = 1035;
inline constexpr int kPreviewPointMove = 1036;
inline constexpr int kPreviewPointUp = 1037;
void PreviewPickPoints(plat::HWND control, bool on);

// Where the control shows its picture (the result's place is the same at 1:1): the shown
// part's top-left pixel begins at client (originX, originY), and shownW x shownH image pixels
// from column left and row rowTop (from the top) fill viewW x viewH client pixels. So image
// point (u, v) is at client (originX + (u - left) * viewW / shownW, originY + (v - rowTop) *
// viewH / shownH). False without a picture.
struct PreviewPlacement {
    int32_t originX, originY;
    int32_t left, rowTop;
    int32_t shownW, shownH;
    int32_t viewW, viewH;
};
bool PreviewGetPlacement(plat::HWND control, PreviewPlacement* out);
// Where image point (column, row from the top; fractions allowed) lies in the control's
// client area as the picture is shown now; false without a picture. The point may lie
// outside the control when the shown part does not hold it.
bool PreviewImageToClient(plat::HWND control, double column, double rowFromTop, plat::POINT* point);
// Image pixels per screen pixel of the picture as shown now (1 at actual pixels); 1 without
// a picture.
double PreviewPixelScale(plat::HWND control);

}  // namespace tessera
