// The frame's owner-drawn buttons, placing a dialog, control colours, fitting an image to a
// control and drawing a button face with a picture.
#include <algorithm>

#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/view/image_view.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "transfer/transfer_rect.h"
#include "ui/colour_context.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/image_paint.h"

namespace tessera {
namespace {

// Stock brushes belong to the system, so callers never delete them.
plat::HBRUSH Stock(int index) {
    return static_cast<plat::HBRUSH>(plat::GetStockObject(index));
}

// Fills (x, y, w, h); nothing for an empty size.
void FillBox(plat::HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, plat::HBRUSH brush) {
    if (w <= 0 || h <= 0) return;
    const plat::RECT r{x, y, x + w, y + h};
    plat::FillRect(dc, &r, brush);
}

// Resamples the whole of image into (x, y, w, h) of target; false on failure.
bool ResampleInto(RasterImage* target, int32_t x, int32_t y, int32_t w, int32_t h,
                  const RasterImage* image) {
    // Each call makes its own paint state and destroys it whatever the transfer returns. The
    // const_cast is needed because TransferRect takes a non-const source.
    PaintState* state = CreatePaintState();
    if (state == nullptr) return false;
    const int32_t r = TransferRect(state, target, x, y, w, h, const_cast<RasterImage*>(image), 0, 0,
                                   image->width, image->height, kTransferCopy);
    DestroyPaintState(state);
    return r != 0;
}

}  // namespace

// Draws one of the frame's picture buttons. Returns 1 when the button is handled and 0 for another
// control, a null item or a dialog without a context.
int32_t DrawDialogButton(plat::HWND dialog, plat::WPARAM, const plat::DRAWITEMSTRUCT* item) {
    const DialogContext* context = GetDialogContext(dialog);
    if (item == nullptr || context == nullptr) return 0;
    int32_t bitmap = 0;
    bool pressed = false;
    switch (item->CtlID) {
        case kIdAutoPreview:
            bitmap = kBitmapAutoPreview;
            // The preview buttons are toggles: they look pressed according to the context's state,
            // not while the mouse holds them down. The three mode buttons compare previewMode with
            // 1, 2 and 3, so at most one appears pressed.
            pressed = context->autoPreview != 0;
            break;
        case kIdModeActual:
            bitmap = kBitmapModeActual;
            pressed = context->previewMode == 1;
            break;
        case kIdModeFit:
            bitmap = kBitmapModeFit;
            pressed = context->previewMode == 2;
            break;
        case kIdModeHalf:
            bitmap = kBitmapModeHalf;
            pressed = context->previewMode == 3;
            break;
        case kIdAbout:
            // This button keeps no state, so its look follows the item's selection. A full redraw
            // shows it raised, and any other action, such as a focus change, returns 1 without
            // drawing.
            if ((item->itemAction & plat::ODA_SELECT) != 0) {
                bitmap = kBitmapAbout;
                pressed = (item->itemState & plat::ODS_SELECTED) != 0;
            } else if ((item->itemAction & plat::ODA_DRAWENTIRE) != 0) {
                bitmap = kBitmapAbout;
            } else {
                return 1;
            }
            break;
        default:
            return 0;
    }
    DrawButtonBitmap(context->buttonBitmaps, item->hDC, &item->rcItem, bitmap, 0, 0, 0, 0,
                     pressed ? 2 : 0);
    return 1;
}

// Centres the dialog on its parent, or on the screen if it has none, then corrects the position
// for special parents and for the screen edges.
void PositionDialog(plat::HWND dialog, plat::HWND hostWindow) {
    plat::RECT d{};
    plat::GetWindowRect(dialog, &d);
    const int32_t screenW = plat::GetSystemMetrics(plat::SM_CXSCREEN);
    const int32_t screenH = plat::GetSystemMetrics(plat::SM_CYSCREEN);
    plat::HWND parent = plat::GetParent(dialog);
    plat::RECT p{0, 0, screenW - 1, screenH - 1};
    if (parent != nullptr) plat::GetWindowRect(parent, &p);
    const int32_t dw = d.right - d.left + 1, dh = d.bottom - d.top + 1;
    const int32_t pw = p.right - p.left + 1, ph = p.bottom - p.top + 1;
    // The middle of the parent less half the dialog: for a parent from 0 to 799 and a dialog 301
    // wide, x = (0 + 799 - 301) / 2 = 249.
    int32_t x = (p.left + p.right - dw) / 2;
    int32_t y = (p.top + p.bottom - dh) / 2;
    // Over the host's window the dialog stays centred sideways but sits near the top, two caption
    // heights and eight dialog units down. The test also holds when both handles are null; p is
    // then the screen.
    if (parent == hostWindow) {
        plat::RECT units{8, 8, 0, 0};
        plat::MapDialogRect(dialog, &units);
        y = p.top + 2 * plat::GetSystemMetrics(plat::SM_CYCAPTION) + units.top;
    } else if (pw < dw || ph < dh) {
        // Centring on a parent smaller than the dialog would hide it, so the dialog is set in from
        // the parent's top left corner by 16 dialog units, converted to pixels for its font.
        plat::RECT units{16, 16, 0, 0};
        plat::MapDialogRect(dialog, &units);
        x = p.left + units.left;
        y = p.top + units.top;
    }
    // Running over the right or bottom edge drops the placement on both axes and centres the
    // dialog on the screen.
    if (x + dw > screenW || y + dh > screenH) {
        x = (screenW - dw) / 2;
        y = (screenH - dh) / 2;
    }
    // Keeps the top left corner visible. A dialog 900 high on a screen 768 high would otherwise
    // start at (768 - 900) / 2 = -66.
    x = std::max(x, 0);
    y = std::max(y, 0);
    plat::SetWindowPos(dialog, nullptr, x, y, 0, 0, plat::SWP_NOSIZE | plat::SWP_NOZORDER);
}

// Returns null for edit fields, list boxes and scroll bars, without touching the device context.
// For other messages it sets the text background to the button face colour and returns a stock
// brush, which the caller must not delete.
plat::HBRUSH DialogCtlColor(plat::UINT message, plat::HDC dc, plat::HWND) {
    switch (plat::LOWORD(message)) {
        case plat::WM_CTLCOLOREDIT:
        case plat::WM_CTLCOLORLISTBOX:
        case plat::WM_CTLCOLORSCROLLBAR:
            return nullptr;
        default:
            break;
    }
    plat::HBRUSH brush = Stock(plat::LTGRAY_BRUSH);
    plat::UnrealizeObject(brush);
    if (dc != nullptr) plat::SetBkColor(dc, plat::GetSysColor(plat::COLOR_BTNFACE));
    return brush;
}

// Makes a resampled copy that fills the control's image area in one direction and keeps its
// proportions in the other; small images are enlarged. The caller owns the result. Null means an
// empty image or area, or a failed allocation or resample.
RasterImage* FitImageToControl(plat::HWND control, const RasterImage* image) {
    if (image == nullptr || image->width <= 0 || image->height <= 0) return nullptr;
    plat::RECT r{};
    GetControlImageRect(control, &r);
    // The sizes are widened to 64 bits because their products are compared below and could
    // overflow 32 bits.
    const int64_t boxW = r.right - r.left, boxH = r.bottom - r.top;
    if (boxW <= 0 || boxH <= 0) return nullptr;
    const int64_t W = image->width, H = image->height;
    // For a 400 x 200 image in a 100 x 100 box, 400 * 100 exceeds 200 * 100, so w stays 100 and h
    // becomes 200 * 100 / 400 = 50. The lower limit of 1 keeps a very thin image from rounding
    // down to nothing.
    int64_t w = boxW, h = boxH;
    // The side that meets the box first decides: compare the shapes, not the overhangs.
    if (W * boxH > H * boxW) {
        h = std::max<int64_t>(1, H * boxW / W);
    } else {
        w = std::max<int64_t>(1, W * boxH / H);
    }
    RasterImage* fitted = NewImageLike(image, static_cast<int32_t>(w), static_cast<int32_t>(h));
    if (fitted == nullptr) return nullptr;
    if (!ResampleInto(fitted, 0, 0, fitted->width, fitted->height, image)) {
        DestroyRasterImage(fitted);
        return nullptr;
    }
    return fitted;
}

// Composes the face and picture in a memory bitmap, copies it to dc in one step and then draws the
// frame on top. Without an image only a light gray box is drawn.
void DrawButtonFace(plat::HDC dc, int32_t x, int32_t y, int32_t w, int32_t h,
                    const RasterImage* image, int32_t flags, const DisplaySettings*) {
    if (dc == nullptr) return;
    if (image == nullptr) {
        FillBox(dc, x, y, w, h, Stock(plat::LTGRAY_BRUSH));
        return;
    }
    const bool noFrame = (flags & kFaceNoFrame) != 0;
    int32_t fw = w, fh = h;
    if (!noFrame) {
        FillBox(dc, x, y, w, h, Stock(plat::LTGRAY_BRUSH));
        // Leaves one pixel on each side for the frame, which is why the final BitBlt starts at x +
        // 1, y + 1.
        fw = w - 2;
        fh = h - 2;
    }
    // Too small for edges and a picture; with a frame, the gray box filled above remains as the
    // result.
    if (w < 8 || h < 8) return;
    // Focus gives the same sunken edges as pressing, but only kFacePressed darkens the fill.
    const bool sunk = (flags & (kFacePressed | kFaceFocus)) != 0;
    plat::HDC memory = plat::CreateCompatibleDC(dc);
    plat::HBITMAP bitmap = plat::CreateCompatibleBitmap(dc, fw, fh);
    if (memory == nullptr || bitmap == nullptr) {
        if (bitmap != nullptr) plat::DeleteObject(bitmap);
        if (memory != nullptr) plat::DeleteDC(memory);
        return;
    }
    // Kept so that it can be selected back at the end; a bitmap cannot be deleted while it is
    // selected into a device context.
    plat::HGDIOBJ oldBitmap = plat::SelectObject(memory, bitmap);
    FillBox(memory, 0, 0, fw, fh,
            Stock((flags & kFacePressed) != 0 ? plat::GRAY_BRUSH : plat::LTGRAY_BRUSH));
    int32_t shift = 0;
    if (sunk) {
        FillBox(memory, 0, 0, fw, 2, Stock(plat::BLACK_BRUSH));
        FillBox(memory, 0, 0, 2, fh, Stock(plat::BLACK_BRUSH));
        FillBox(memory, 2, 2, fw - 2, 2, Stock(plat::GRAY_BRUSH));
        FillBox(memory, 2, 2, 2, fh - 2, Stock(plat::GRAY_BRUSH));
        // Moves the picture one pixel right and down, so that it appears to sink with the face.
        shift = 1;
    } else {
        FillBox(memory, 0, 0, fw, 2, Stock(plat::WHITE_BRUSH));
        FillBox(memory, 0, 0, 2, fh, Stock(plat::WHITE_BRUSH));
        FillBox(memory, fw - 2, 1, 2, fh - 1, Stock(plat::GRAY_BRUSH));
        FillBox(memory, 1, fh - 2, fw - 1, 2, Stock(plat::GRAY_BRUSH));
        const plat::COLORREF face = plat::GetSysColor(plat::COLOR_BTNFACE);
        // The two corners where the light and dark edges meet get the neutral face colour.
        plat::SetPixel(memory, fw - 1, 0, face);
        plat::SetPixel(memory, 0, fh - 1, face);
    }
    // The margin is taken off both sides: a framed button 32 wide has fw = 30, which leaves 16
    // pixels for the picture, or 24 with the small margin.
    const int32_t m = (flags & kFaceSmallMargin) != 0 ? 3 : 7;
    const int32_t iw = fw - 2 * m, ih = fh - 2 * m;
    RasterImage* copy = nullptr;
    const RasterImage* picture = image;
    // Only a picture larger than the inner area in some direction is resampled; otherwise the
    // image itself is painted.
    if (iw >= 1 && ih >= 1 && (image->width > iw || image->height > ih)) {
        copy = NewImageLike(image, iw, ih);
        // If the copy could not be made, picture becomes null and the face is still drawn, without
        // a picture.
        picture = copy;
        if (copy != nullptr) {
            bool ok = true;
            if ((flags & kFaceStretch) != 0) {
                ok = ResampleInto(copy, 0, 0, iw, ih, image);
            } else {
                // Filled first because the picture keeps its proportions and may leave bands of
                // the copy uncovered.
                FillImageBytes(copy, sunk ? 0x80 : 0xC0);
                const int64_t W = image->width, H = image->height;
                int32_t cw = iw, ch = ih, cx = 0, cy = 0;
                // The same comparison of shapes as in FitImageToControl, with the rest split
                // evenly. A 64 x 32 image in a 16 x 16 area gets ch = 32 * 16 / 64 = 8 and cy = 4.
                if (W * ih > H * iw) {
                    ch = static_cast<int32_t>(std::max<int64_t>(1, H * iw / W));
                    cy = (ih - ch) / 2;
                } else {
                    cw = static_cast<int32_t>(std::max<int64_t>(1, W * ih / H));
                    cx = (iw - cw) / 2;
                }
                ok = ResampleInto(copy, cx, cy, cw, ch, image);
            }
            // Only the picture is dropped; copy still holds the allocation, so it is destroyed at
            // the end.
            if (!ok) picture = nullptr;
        }
    }
    if (iw >= 1 && ih >= 1 && picture != nullptr) {
        PaintImage(memory, picture, m + shift, m + shift, iw, ih, 0, 0, picture->width,
                   picture->height);
    }
    plat::BitBlt(dc, noFrame ? x : x + 1, noFrame ? y : y + 1, fw, fh, memory, 0, 0, plat::SRCCOPY);
    plat::HBRUSH frame = plat::CreateSolidBrush(plat::GetSysColor(plat::COLOR_WINDOWFRAME));
    // A stock brush takes over if none could be created; only a created brush is deleted later.
    plat::HBRUSH frameBrush = frame != nullptr ? frame : Stock(plat::BLACK_BRUSH);
    if ((flags & kFaceFullFrame) != 0) {
        const plat::RECT r{x, y, x + w, y + h};
        plat::FrameRect(dc, &r, frameBrush);
    } else if (!noFrame) {
        // The four sides are drawn separately and stop short of the corner pixels, which gives the
        // frame a rounded look. kFaceFullFrame draws the corners too.
        FillBox(dc, x + 1, y, w - 2, 1, frameBrush);
        FillBox(dc, x, y + 1, 1, h - 2, frameBrush);
        FillBox(dc, x + w - 1, y + 1, 1, h - 2, frameBrush);
        FillBox(dc, x + 1, y + h - 1, w - 2, 1, frameBrush);
    }
    if (frame != nullptr) plat::DeleteObject(frame);
    if (copy != nullptr) DestroyRasterImage(copy);
    // The order matters: deselect the bitmap, delete it, then delete the device context.
    plat::SelectObject(memory, oldBitmap);
    plat::DeleteObject(bitmap);
    plat::DeleteDC(memory);
}

// Draws through a temporary view that lives for this call only, and returns the result of the
// drawing or 0 if no view could be made. With null settings the view keeps the values it was
// created with.
int32_t DrawImageWithSettings(const DisplaySettings* settings, plat::HDC dc,
                              const RasterImage* image, const plat::RECT* target) {
    ImageView* view = CreateImageView();
    if (view == nullptr) return 0;
    if (settings != nullptr) {
        // The background is packed as 0x00BBGGRR, so 0x00C08040 gives blue C0, green 80 and red
        // 40.
        const ColorValue background =
            MakeBgrColor(static_cast<uint8_t>((settings->background >> 16) & 0xFF),
                         static_cast<uint8_t>((settings->background >> 8) & 0xFF),
                         static_cast<uint8_t>(settings->background & 0xFF));
        SetViewBackground(view, &background);
        SetViewOption1(view, settings->option1);
        SetViewOption2(view, settings->option2);
    }
    const int32_t drawn = DrawImageToWindow(view, dc, image, target, nullptr);
    DestroyImageView(view);
    return drawn;
}

}  // namespace tessera
