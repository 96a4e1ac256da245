/*
 * Shows a source image, or a result copied over it, in a bordered window and reports mouse actions
 * to the parent. Each control keeps its state in its window data from WM_CREATE to WM_NCDESTROY,
 * and the exported functions reach it through StateOf, doing nothing or returning a default
 * without it. GeometryOf derives from mode, image and window size which part is shown and how
 * large; painting, hit testing and the exported queries build on it and so agree. Offsets count
 * image rows from the top, while the image stores them from the bottom, so rows are flipped where
 * pixels are read or drawn.
 */
#include "ui/preview_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "imaging/color_value.h"
#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/image_paint.h"

namespace tessera {
namespace {

constexpr uint32_t kPreviewMagic = 0x50524556;  // "PREV"

// The source image belongs to the caller, who must keep it alive until another source is set or
// the control is gone. The result is the control's own copy and is freed here.
struct PreviewState {
    uint32_t magic = kPreviewMagic;
    RasterImage* image = nullptr;  // borrowed
    DisplaySettings* view = nullptr;
    // 1 shows pixels one to one, 2 fits the whole image into the window, and 3 shows it at half
    // size.
    int32_t mode = 1;
    int32_t left = 0;               // the shown part's left column
    int32_t rowTop = 0;             // the shown part's top row, counted from the image's top
    RasterImage* result = nullptr;  // owned copy
    // Goes up with each result shown and is not reset when the source changes.
    int32_t resultCount = 0;
    bool dragging = false;
    bool moved = false;        // the mouse moved the picture since the button went down
    bool picksColour = false;  // a click without a drag picks the colour under the mouse
    bool picksPoints = false;  // the mouse places points on the picture instead of moving it
    // The lParam of a point notification refers to this field, so a handler that needs the point
    // later must copy it before the next one overwrites it.
    plat::POINT pointed{};
    // The last mouse position in client pixels; each move is measured from it.
    int32_t dragX = 0;
    int32_t dragY = 0;
    // Backs the lParam of kPreviewColourPicked in the same way and is overwritten by the next
    // pick.
    ColorValue picked{};
};

// The magic number tells a live preview from a window without this state; otherwise the result is
// null.
PreviewState* StateOf(plat::HWND control) {
    if (control == nullptr) return nullptr;
    auto* state =
        reinterpret_cast<PreviewState*>(plat::GetWindowLongPtr(control, plat::GWLP_USERDATA));
    return state != nullptr && state->magic == kPreviewMagic ? state : nullptr;
}

PreviewState* StateOf(plat::HWND dialog, int id) {
    return StateOf(plat::GetDlgItem(dialog, id));
}

// The first pair is in image pixels and the second in window pixels; their ratio is the scale. All
// four are zero when there is no image to show.
struct Geometry {
    int32_t shownW, shownH;  // the shown part of the image
    int32_t viewW, viewH;    // its displayed size
};

// The picture area inside the one-pixel border.
void PictureArea(plat::HWND control, int32_t* w, int32_t* h) {
    plat::RECT r;
    plat::GetClientRect(control, &r);
    *w = std::max<int32_t>(1, r.right - r.left - 2);
    *h = std::max<int32_t>(1, r.bottom - r.top - 2);
}

// Works out the sizes from scratch on each call, so a resized window or a changed mode needs no
// stored geometry to be updated.
Geometry GeometryOf(plat::HWND control, const PreviewState& s) {
    Geometry g{0, 0, 0, 0};
    if (s.image == nullptr || s.image->width <= 0 || s.image->height <= 0) return g;
    int32_t pw = 0, ph = 0;
    PictureArea(control, &pw, &ph);
    // 64-bit, because the products below can exceed 32 bits for large images.
    const int64_t W = s.image->width, H = s.image->height;
    switch (s.mode) {
        case 2:
            g.shownW = static_cast<int32_t>(W);
            g.shownH = static_cast<int32_t>(H);
            // An image that already fits is not enlarged.
            if (W <= pw && H <= ph) {
                g.viewW = g.shownW;
                g.viewH = g.shownH;
            } else if (W * ph > H * pw) {
                // The image is wider in proportion than the area, so the width limits it: 400 x
                // 200 in 100 x 100 gives 100 x 50. The minimum of 1 keeps a very flat image
                // visible; 1000 x 2 would otherwise get height 0.
                g.viewW = pw;
                g.viewH = static_cast<int32_t>(std::max<int64_t>(1, H * pw / W));
            } else {
                // Here the height limits it: 200 x 400 in 100 x 100 gives 50 x 100.
                g.viewH = ph;
                g.viewW = static_cast<int32_t>(std::max<int64_t>(1, W * ph / H));
            }
            break;
        case 3:
            // Half size fits twice as many image pixels into the area. An odd shown width loses
            // half a pixel: 301 image columns are drawn 150 wide.
            g.shownW = static_cast<int32_t>(std::min<int64_t>(2 * static_cast<int64_t>(pw), W));
            g.shownH = static_cast<int32_t>(std::min<int64_t>(2 * static_cast<int64_t>(ph), H));
            g.viewW = std::max(1, g.shownW / 2);
            g.viewH = std::max(1, g.shownH / 2);
            break;
        default:
            g.shownW = static_cast<int32_t>(std::min<int64_t>(pw, W));
            g.shownH = static_cast<int32_t>(std::min<int64_t>(ph, H));
            g.viewW = g.shownW;
            g.viewH = g.shownH;
            break;
    }
    return g;
}

// Keeps the shown part inside the image.
void ClampOffset(plat::HWND control, PreviewState& s) {
    if (s.image == nullptr) {
        s.left = s.rowTop = 0;
        return;
    }
    const Geometry g = GeometryOf(control, s);
    // An image that fits has shownW equal to its width, which leaves 0 as the one valid offset.
    // With 400 columns and 100 shown the offset runs from 0 to 300.
    s.left = std::clamp(s.left, 0, std::max(0, s.image->width - g.shownW));
    s.rowTop = std::clamp(s.rowTop, 0, std::max(0, s.image->height - g.shownH));
}

// Centres the shown part on the image.
void CentreOffset(plat::HWND control, PreviewState& s) {
    if (s.image == nullptr) return;
    const Geometry g = GeometryOf(control, s);
    // An odd remainder rounds down: 400 columns with 101 shown start at 149.
    s.left = (s.image->width - g.shownW) / 2;
    s.rowTop = (s.image->height - g.shownH) / 2;
}

// SendMessage returns after the parent has handled the notification, so the parent's handler runs
// inside the caller's message.
void NotifyAreaChanged(plat::HWND control) {
    const int id = plat::GetDlgCtrlID(control);
    plat::SendMessage(plat::GetParent(control), plat::WM_COMMAND,
                      plat::MAKEWPARAM(id, kPreviewAreaChanged),
                      reinterpret_cast<plat::LPARAM>(control));
}

// Moves by image pixels, positive toward the right and bottom. The comparison comes after
// clamping, so a push against the edge neither repaints nor notifies.
void Scroll(plat::HWND control, PreviewState& s, int32_t dx, int32_t dy, bool notify) {
    const int32_t oldLeft = s.left, oldTop = s.rowTop;
    s.left += dx;
    s.rowTop += dy;
    ClampOffset(control, s);
    if (s.left != oldLeft || s.rowTop != oldTop) {
        plat::InvalidateRect(control, nullptr, plat::FALSE);
        if (notify) NotifyAreaChanged(control);
    }
}

void Paint(plat::HWND control, PreviewState& s) {
    plat::PAINTSTRUCT ps;
    plat::HDC dc = plat::BeginPaint(control, &ps);
    plat::RECT r;
    plat::GetClientRect(control, &r);
    // Fills the whole client area, including the margins around a small picture, since
    // WM_ERASEBKGND leaves the background alone.
    plat::FillRect(dc, &r, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::GRAY_BRUSH)));
    plat::FrameRect(dc, &r, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::BLACK_BRUSH)));
    int32_t pw = 0, ph = 0;
    PictureArea(control, &pw, &ph);
    const Geometry g = GeometryOf(control, s);
    // A result hides the source until PreviewSetSource removes it.
    if (s.result != nullptr) {
        // The result is drawn unscaled and cut to the area, whatever the mode. PaintImage counts
        // rows from the bottom, so height - h picks the top rows: a 300-row result in a 100-row
        // area starts at row 200.
        const int32_t w = std::min(s.result->width, pw), h = std::min(s.result->height, ph);
        PaintImage(dc, s.result, 1 + (pw - w) / 2, 1 + (ph - h) / 2, w, h, 0, s.result->height - h,
                   w, h);
    } else if (s.image != nullptr && g.viewW > 0) {
        // Flips the offset for PaintImage: with height 200, rowTop 30 and 100 rows shown, the part
        // starts 70 rows above the bottom.
        const int32_t bottom = s.image->height - (s.rowTop + g.shownH);
        PaintImage(dc, s.image, 1 + (pw - g.viewW) / 2, 1 + (ph - g.viewH) / 2, g.viewW, g.viewH,
                   s.left, bottom, g.shownW, g.shownH);
    }
    plat::EndPaint(control, &ps);
}

// The image pixel under a point of the control (x, y in client pixels); false outside the
// picture.
bool PixelUnder(plat::HWND control, const PreviewState& s, int32_t x, int32_t y, int32_t* column,
                int32_t* rowFromTop) {
    if (s.image == nullptr) return false;
    int32_t pw = 0, ph = 0;
    PictureArea(control, &pw, &ph);
    const Geometry g = GeometryOf(control, s);
    if (g.viewW <= 0 || g.viewH <= 0) return false;
    // The border pixel plus the centring margin, computed as in Paint. If the two differed, clicks
    // would land on the wrong pixels. At half size, with 200 columns drawn 100 wide, a point 10
    // pixels from this origin is column left + 20.
    const int32_t ox = 1 + (pw - g.viewW) / 2;
    const int32_t oy = 1 + (ph - g.viewH) / 2;
    if (x < ox || y < oy || x >= ox + g.viewW || y >= oy + g.viewH) return false;
    *column = s.left + static_cast<int32_t>(int64_t{x - ox} * g.shownW / g.viewW);
    *rowFromTop = s.rowTop + static_cast<int32_t>(int64_t{y - oy} * g.shownH / g.viewH);
    return *column >= 0 && *column < s.image->width && *rowFromTop >= 0 &&
           *rowFromTop < s.image->height;
}

// Tells the parent the colour of image pixel (column, row from the top) as blue, green, red
// (notification kPreviewColourPicked, lParam the colour value).
void PickColourAt(plat::HWND control, PreviewState& s, int32_t column, int32_t rowFromTop) {
    if (s.image == nullptr || s.image->pixels == nullptr) return;
    // PixelAddress takes the row from the bottom here, hence the flip.
    const uint8_t* p = static_cast<const uint8_t*>(
        PixelAddress(s.image, column, s.image->height - 1 - rowFromTop));
    ColorValue colour{};
    switch (s.image->bitsPerPixel) {
        case 8:
            // The byte is used as a gray level; the image's colour table is not consulted.
            colour = MakeGrayColor(p[0]);
            break;
        case 32:
            colour = MakeColorValue(kColorKindQuad, p[0], p[1], p[2], p[3]);
            break;
        default:
            colour = MakeBgrColor(p[0], p[1], p[2]);
            break;
    }
    // Brings each depth to the same kind, so the parent need not know the image's format.
    ConvertColor(&s.picked, kColorKindBgr, &colour);
    plat::SendMessage(plat::GetParent(control), plat::WM_COMMAND,
                      plat::MAKEWPARAM(plat::GetDlgCtrlID(control), kPreviewColourPicked),
                      reinterpret_cast<plat::LPARAM>(&s.picked));
}

// Tells the parent the image pixel under the mouse (column, row from the top), kept inside
// the image, with the notification of the button's stage.
void NotifyPoint(plat::HWND control, PreviewState& s, int32_t x, int32_t y, int code) {
    if (s.image == nullptr) return;
    int32_t pw = 0, ph = 0;
    PictureArea(control, &pw, &ph);
    const Geometry g = GeometryOf(control, s);
    if (g.viewW <= 0 || g.viewH <= 0) return;
    const int32_t ox = 1 + (pw - g.viewW) / 2;
    const int32_t oy = 1 + (ph - g.viewH) / 2;
    // Unlike PixelUnder, this accepts points outside the picture, which occur while the mouse is
    // captured. The clamp is to the image, not to the shown part: at full size with left = 50, a
    // point 20 pixels left of the picture gives column 30.
    const int64_t column = s.left + int64_t{x - ox} * g.shownW / g.viewW;
    const int64_t row = s.rowTop + int64_t{y - oy} * g.shownH / g.viewH;
    s.pointed.x = static_cast<int32_t>(std::clamp<int64_t>(column, 0, s.image->width - 1));
    s.pointed.y = static_cast<int32_t>(std::clamp<int64_t>(row, 0, s.image->height - 1));
    plat::SendMessage(plat::GetParent(control), plat::WM_COMMAND,
                      plat::MAKEWPARAM(plat::GetDlgCtrlID(control), code),
                      reinterpret_cast<plat::LPARAM>(&s.pointed));
}

// Takes image coordinates and stores them unclamped; its caller, the driver message, has checked
// them against the image.
void NotifyImagePoint(plat::HWND control, PreviewState& s, int32_t column, int32_t row, int code) {
    s.pointed.x = column;
    s.pointed.y = row;
    plat::SendMessage(plat::GetParent(control), plat::WM_COMMAND,
                      plat::MAKEWPARAM(plat::GetDlgCtrlID(control), code),
                      reinterpret_cast<plat::LPARAM>(&s.pointed));
}

plat::LRESULT PreviewProc(plat::HWND control, plat::UINT message, plat::WPARAM wParam,
                          plat::LPARAM lParam) {
    PreviewState* s = StateOf(control);
    switch (message) {
        case plat::WM_CREATE: {
            auto* state = new PreviewState();
            plat::SetWindowLongPtr(control, plat::GWLP_USERDATA,
                                   reinterpret_cast<plat::LONG_PTR>(state));
            return 0;
        }
        // Frees the state and the result copy, but not the borrowed source. Clearing the window
        // data makes later StateOf calls return null.
        case plat::WM_NCDESTROY:
            if (s != nullptr) {
                if (s->result != nullptr) DestroyRasterImage(s->result);
                s->magic = 0;
                delete s;
                plat::SetWindowLongPtr(control, plat::GWLP_USERDATA, 0);
            }
            return 0;
        case plat::WM_PAINT:
            if (s != nullptr) {
                Paint(control, *s);
                return 0;
            }
            break;
        case plat::WM_ERASEBKGND:
            // Claims the background is erased, since Paint covers the whole client area; erasing
            // first would make it flicker.
            return 1;
        case plat::WM_LBUTTONDOWN:
            // Placing points comes before panning and colour picking: while it is on, a drag does
            // not move the picture.
            if (s != nullptr && s->image != nullptr && s->picksPoints) {
                s->dragging = true;
                plat::SetCapture(control);
                NotifyPoint(control, *s, plat::GET_X_LPARAM(lParam), plat::GET_Y_LPARAM(lParam),
                            kPreviewPointDown);
                return 0;
            }
            if (s != nullptr && s->image != nullptr) {
                s->dragging = true;
                s->moved = false;
                s->dragX = plat::GET_X_LPARAM(lParam);
                s->dragY = plat::GET_Y_LPARAM(lParam);
                // Keeps moves and the release coming here when the mouse leaves the window, so a
                // drag does not get stuck.
                plat::SetCapture(control);
            }
            return 0;
        case plat::WM_MOUSEMOVE:
        case plat::WM_LBUTTONUP:
            if (s != nullptr && s->dragging && s->picksPoints) {
                const bool up = message == plat::WM_LBUTTONUP;
                if (up) {
                    // The drag is ended and the capture released before the parent is told, so its
                    // handler runs with the mouse free.
                    s->dragging = false;
                    plat::ReleaseCapture();
                }
                NotifyPoint(control, *s, plat::GET_X_LPARAM(lParam), plat::GET_Y_LPARAM(lParam),
                            up ? kPreviewPointUp : kPreviewPointMove);
                return 0;
            }
            if (s != nullptr && s->dragging) {
                const int32_t x = plat::GET_X_LPARAM(lParam), y = plat::GET_Y_LPARAM(lParam);
                // At half size one window pixel covers two image pixels, so a move 5 to the right
                // lowers left by 10 and the picture stays under the mouse.
                const int32_t factor = s->mode == 3 ? 2 : 1;
                // Mode 2 shows the whole image, so there is nothing to scroll.
                if (s->mode != 2) {
                    // The picture follows the mouse: the shown part moves the other way.
                    const int32_t oldLeft = s->left, oldTop = s->rowTop;
                    s->left -= (x - s->dragX) * factor;
                    s->rowTop -= (y - s->dragY) * factor;
                    ClampOffset(control, *s);
                    if (s->left != oldLeft || s->rowTop != oldTop) {
                        // Set when the picture really moved, not when the mouse did. A drag on an
                        // image that fits the window therefore still counts as a click.
                        s->moved = true;
                        plat::InvalidateRect(control, nullptr, plat::FALSE);
                    }
                }
                // Updated even when the offset was held at an edge, so the picture follows again
                // as soon as the mouse turns back.
                s->dragX = x;
                s->dragY = y;
                // The release has already been handled as a last move above, so its position
                // counts too.
                if (message == plat::WM_LBUTTONUP) {
                    s->dragging = false;
                    plat::ReleaseCapture();
                    int32_t column = 0, row = 0;
                    if (s->picksColour && !s->moved &&
                        PixelUnder(control, *s, x, y, &column, &row)) {
                        PickColourAt(control, *s, column, row);
                    } else {
                        // The parent hears of a pan once, at the release, not on each move. A
                        // plain click that picks no colour ends here as well.
                        NotifyAreaChanged(control);
                    }
                }
            }
            return 0;
        case plat::WM_DRIVER_SETVALUE: {
            // "X Y": show the part whose top-left pixel is (X, Y), counted from the top;
            // "pick X Y": pick the colour of image pixel (X, Y) as a click would.
            const char* text = reinterpret_cast<const char*>(lParam);
            int x = 0, y = 0;
            // The forms are tried from the most specific to the plain pair, and the first two need
            // their picking mode switched on.
            if (s != nullptr && text != nullptr && s->picksColour && s->image != nullptr &&
                std::sscanf(text, "pick %d %d", &x, &y) == 2) {
                if (x < 0 || y < 0 || x >= s->image->width || y >= s->image->height) return 0;
                PickColourAt(control, *s, x, y);
                return 1;
            }
            // "down X Y", "move X Y", "up X Y": a button stage at image pixel (X, Y).
            char stage[8] = {};
            // Three fields must be read, so a plain "10 20" falls through to the scroll below. The
            // width of 7 leaves room for the terminator in stage.
            if (s != nullptr && text != nullptr && s->picksPoints && s->image != nullptr &&
                std::sscanf(text, "%7s %d %d", stage, &x, &y) == 3) {
                if (x < 0 || y < 0 || x >= s->image->width || y >= s->image->height) return 0;
                const std::string_view name(stage);
                const int code = name == "down"   ? kPreviewPointDown
                                 : name == "move" ? kPreviewPointMove
                                 : name == "up"   ? kPreviewPointUp
                                                  : 0;
                if (code == 0) return 0;
                NotifyImagePoint(control, *s, x, y, code);
                return 1;
            }
            if (s != nullptr && text != nullptr && std::sscanf(text, "%d %d", &x, &y) == 2) {
                // Turns the absolute position into a step for Scroll, which clamps it. The result
                // is 1 even if the position was limited or unchanged.
                Scroll(control, *s, x - s->left, y - s->rowTop, true);
                return 1;
            }
            return 0;
        }
        default:
            break;
    }
    (void)wParam;
    return plat::DefWindowProc(control, message, wParam, lParam);
}

}  // namespace

plat::WNDPROC PreviewWindowProc() {
    return &PreviewProc;
}

void PreviewPickColours(plat::HWND control, bool on) {
    if (PreviewState* s = StateOf(control)) s->picksColour = on;
}

// The inverse of the mapping in PixelUnder, with fractions kept until the end. The point may lie
// outside the window when the pixel is not in the shown part.
bool PreviewImageToClient(plat::HWND control, double column, double rowFromTop,
                          plat::POINT* point) {
    PreviewPlacement p{};
    if (point == nullptr || !PreviewGetPlacement(control, &p)) return false;
    // With origin 1, left 50 and 200 columns drawn 100 wide, column 70 lands at 1 + 20 * 100 / 200
    // = 11.
    const double x = p.originX + (column - p.left) * p.viewW / p.shownW;
    const double y = p.originY + (rowFromTop - p.rowTop) * p.viewH / p.shownH;
    constexpr double kLimit = 1 << 20;  // far outside any control
    // The clamp precedes the cast because converting a double beyond the int32_t range is
    // undefined. floor takes -0.5 to -1, where a bare cast would give 0 and move the point inside
    // the window.
    point->x = static_cast<int32_t>(std::floor(std::clamp(x, -kLimit, kLimit)));
    point->y = static_cast<int32_t>(std::floor(std::clamp(y, -kLimit, kLimit)));
    return true;
}

// Image pixels per window pixel, measured across the width: 400 columns drawn 100 wide give 4. It
// is 1.0 when nothing is shown.
double PreviewPixelScale(plat::HWND control) {
    PreviewPlacement p{};
    if (!PreviewGetPlacement(control, &p)) return 1.0;
    return static_cast<double>(p.shownW) / p.viewW;
}

void PreviewPickPoints(plat::HWND control, bool on) {
    if (PreviewState* s = StateOf(control)) s->picksPoints = on;
}

// On true all four sizes are above zero, so callers can divide by them; on false out is left
// untouched.
bool PreviewGetPlacement(plat::HWND control, PreviewPlacement* out) {
    const PreviewState* s = StateOf(control);
    if (s == nullptr || s->image == nullptr || out == nullptr) return false;
    const Geometry g = GeometryOf(control, *s);
    if (g.viewW <= 0 || g.viewH <= 0 || g.shownW <= 0 || g.shownH <= 0) return false;
    int32_t pw = 0, ph = 0;
    PictureArea(control, &pw, &ph);
    *out = PreviewPlacement{1 + (pw - g.viewW) / 2,
                            1 + (ph - g.viewH) / 2,
                            s->left,
                            s->rowTop,
                            g.shownW,
                            g.shownH,
                            g.viewW,
                            g.viewH};
    return true;
}

// Stores the pointer without copying. An old result is dropped so that the new source can be seen,
// and the view starts at the centre.
void PreviewSetSource(plat::HWND dialog, int id, RasterImage* image, DisplaySettings* view) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    PreviewState* s = StateOf(control);
    if (s == nullptr) return;
    s->image = image;
    s->view = view;
    if (s->result != nullptr) {
        DestroyRasterImage(s->result);
        s->result = nullptr;
    }
    CentreOffset(control, *s);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
}

void PreviewSetMode(plat::HWND control, int32_t mode) {
    PreviewState* s = StateOf(control);
    if (s == nullptr) return;
    // Mode 0 (a picture control without zoom) shows as mode 1.
    const int32_t m = mode >= 1 && mode <= 3 ? mode : 1;
    // Returning early keeps the scroll position when the mode stays the same.
    if (s->mode == m) return;
    s->mode = m;
    // Another mode shows a part of another size, so the old offset no longer marks the same
    // centre.
    CentreOffset(control, *s);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
}

// Brings the offset back into range for the current image and window size, without repainting or
// notifying.
void PreviewPrepareRefresh(plat::HWND dialog, int id) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    PreviewState* s = StateOf(control);
    if (s != nullptr) ClampOffset(control, *s);
}

// Gives one control the mode and position of another, so both show the same place.
void PreviewCopyView(plat::HWND resultControl, plat::HWND sourceControl) {
    PreviewState* to = StateOf(resultControl);
    const PreviewState* from = StateOf(sourceControl);
    if (to == nullptr || from == nullptr || to == from) return;
    // Borrows the other control's source if there is none yet; the geometry needs an image even
    // when a result is what gets painted.
    if (to->image == nullptr) {
        to->image = from->image;
        to->view = from->view;
    }
    to->mode = from->mode;
    to->left = from->left;
    to->rowTop = from->rowTop;
    // The two windows can differ in size, so the copied offset is checked against this one.
    ClampOffset(resultControl, *to);
}

RasterImage* PreviewGetImage(plat::HWND dialog, int id) {
    const PreviewState* s = StateOf(dialog, id);
    return s != nullptr ? s->image : nullptr;
}

// Gives inclusive edges with rows counted from the bottom, so top is the larger number: with
// height 200, rowTop 30 and 100 rows shown, top is 169 and bottom 70. Without an image the right
// edge lies before the left one.
void PreviewGetSourceRect(plat::HWND dialog, int id, PixelRect* shown) {
    if (shown == nullptr) return;
    *shown = PixelRect{0, -1, -1, 0};
    plat::HWND control = plat::GetDlgItem(dialog, id);
    const PreviewState* s = StateOf(control);
    if (s == nullptr || s->image == nullptr) return;
    const Geometry g = GeometryOf(control, *s);
    const int32_t H = s->image->height;
    shown->left = s->left;
    shown->right = s->left + g.shownW - 1;
    shown->top = H - 1 - s->rowTop;
    shown->bottom = H - (s->rowTop + g.shownH);
}

// Measured from the picture's own corner, not the window's, with inclusive edges: a picture 100
// wide gives right = 99.
void PreviewGetViewRect(plat::HWND dialog, int id, plat::RECT* view) {
    if (view == nullptr) return;
    *view = plat::RECT{0, 0, -1, -1};
    plat::HWND control = plat::GetDlgItem(dialog, id);
    const PreviewState* s = StateOf(control);
    if (s == nullptr || s->image == nullptr) return;
    const Geometry g = GeometryOf(control, *s);
    *view = plat::RECT{0, 0, g.viewW - 1, g.viewH - 1};
}

// True in mode 1, and in mode 2 when the image fits without shrinking.
int32_t PreviewIsUnscaled(plat::HWND dialog, int id) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    const PreviewState* s = StateOf(control);
    if (s == nullptr || s->image == nullptr) return 0;
    const Geometry g = GeometryOf(control, *s);
    return g.shownW == g.viewW && g.shownH == g.viewH ? 1 : 0;
}

void PreviewShowResult(plat::HWND dialog, int id, const RasterImage* image, int32_t /*how*/) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    PreviewState* s = StateOf(control);
    if (s == nullptr || image == nullptr) return;
    // Copied before the old result is freed, so a failed copy leaves the old one on show, and
    // passing in the image from PreviewGetResult works.
    RasterImage* copy = DuplicateRasterImage(image);
    if (copy == nullptr) return;
    if (s->result != nullptr) DestroyRasterImage(s->result);
    s->result = copy;
    ++s->resultCount;
    plat::InvalidateRect(control, nullptr, plat::FALSE);
}

// Stored modes run from 1 to 3, so 0 means the window is not a preview.
int32_t PreviewGetMode(plat::HWND control) {
    const PreviewState* s = StateOf(control);
    return s != nullptr ? s->mode : 0;
}

// The control keeps ownership. The pointer is good until the next result or source is set or the
// control is destroyed.
const RasterImage* PreviewGetResult(plat::HWND control) {
    const PreviewState* s = StateOf(control);
    return s != nullptr ? s->result : nullptr;
}

int32_t PreviewResultCount(plat::HWND control) {
    const PreviewState* s = StateOf(control);
    return s != nullptr ? s->resultCount : 0;
}

// Clamps like a drag, but notifies the parent at once if the position changed.
void PreviewScroll(plat::HWND control, int32_t dx, int32_t dy) {
    PreviewState* s = StateOf(control);
    if (s != nullptr) Scroll(control, *s, dx, dy, true);
}

}  // namespace tessera
