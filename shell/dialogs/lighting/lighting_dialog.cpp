// The lighting dialog. Lights are placed in pixels of the source preview's picture and kept
// as fractions of it; the markers over the source preview are drawn by inverting the screen
// after the picture is painted: a circle for each light's position, sized by its intensity,
// and for a spot light a line to the direction handle, at height / 3 screen pixels toward
// the direction; the current light is framed.
#include "shell/dialogs/lighting/lighting_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>

#include "editors/lighting/light_presets.h"
#include "editors/lighting/light_set.h"
#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialogs/lighting/light_preset_commands.h"
#include "shell/params/blocks.h"
#include "shell/params/derived_values.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/entry_controls.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

// At this height the direction handle stands 200 / 3 = 66 screen pixels from its light, its
// farthest.
constexpr int32_t kMaxHeight = 200;
// The direction handle stands at height / 3 screen pixels from the light, so dragging it to
// distance d raises the light to 3 d.
constexpr double kHeightPerDistance = 3.0;
// The handle is 2 * 3 + 1 = 7 pixels wide; HitLightHandle uses the same half, so what is drawn is
// what can be taken.
constexpr int32_t kDirectionHandleHalf = 3;
constexpr int32_t kFrameGap = 2;  // the current light's frame around its handles
constexpr int32_t kNominalView = 300;

// The set as it was when the dialog opened, for Cancel, and the source preview's own
// procedure under the marker drawing.
struct LightDialogState {
    // Copied before OpenLighting sets up the view and scales the lights, so it still has the
    // values the block came with.
    LightSet opened;
    bool dragging;  // a handle was hit when the button went down
    // Null until the preview's procedure has been replaced; DestroyLighting then knows there is
    // nothing to put back.
    WNDPROC previewProcedure;
};

// The kind is checked before the cast, so a parameter block of another command is never read as a
// light set. Callers take null as "no lighting here".
LightSet* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    return context->params->commandKind == kKindLightingBlock
               ? reinterpret_cast<LightSet*>(context->params)
               : nullptr;
}

// Null when the state could not be allocated or has been released, so the callers test it before
// use.
LightDialogState* StateOf(const DialogContext* context) {
    return context != nullptr ? static_cast<LightDialogState*>(context->filterState) : nullptr;
}

// HoldCurrentLight runs before currentLight serves as an index. The pointer is into the set: after
// a change of current light it still points at the earlier record.
LightSource* Current(LightSet* set) {
    HoldCurrentLight(set);
    return &set->lights[set->currentLight];
}

// An ambient light is told by a special height value alone. Storing any other height turns it into
// a spot light, so code that writes height must check this first.
bool IsSpot(const LightSource& l) {
    return l.height != kAmbientHeight;
}

// Half the side of the position handle's square, in screen pixels.
int32_t PositionHalf(const LightSource& l) {
    // Integer division gives steps of 50: intensity 1 to 49 yields 3, 100 yields 5 and 200 yields
    // 7. Drawing and hit testing share the result.
    return std::clamp(l.intensity, 1, 200) / 50 + 3;
}

// The direction handle's offset from the light, in screen pixels.
POINT DirectionOffset(const LightSource& l) {
    const int32_t r = std::clamp(l.height, 1, kMaxHeight) / 3;
    const double a = l.spotDirection * std::numbers::pi / 180.0;
    // Direction 0 points up and angles grow clockwise; the cosine is negated because y grows
    // downward. With height 90 and direction 90, r is 30 and the offset is (30, 0).
    // DragLightHandle is the inverse and must change together with this.
    return POINT{static_cast<int32_t>(r * std::sin(a)), -static_cast<int32_t>(r * std::cos(a))};
}

// The scale is picture pixels per screen pixel. DragLightHandle divides by it, so zero, negative
// and non-finite values fall back to 1.
double ScaleOf(const LightSet* set) {
    return std::isfinite(set->pixelScale) && set->pixelScale > 0 ? set->pixelScale : 1.0;
}

bool Within(double x, double y, double cx, double cy, double half) {
    return std::fabs(x - cx) <= half && std::fabs(y - cy) <= half;
}

// The view is the picture the source preview shows: without one the filter's rectangle.
void SetUpView(LightSet* set, const DialogContext* context) {
    const RasterImage* image = context->sourcePreviewImage;
    int32_t w = image != nullptr ? image->width : 0;
    int32_t h = image != nullptr ? image->height : 0;
    // The filter's rectangle steps in when there is no picture or when either of its sides is not
    // positive.
    if ((w <= 0 || h <= 0) && context->hostRecord != nullptr) {
        const HostRect& r = context->hostRecord->targetRect;
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
    // With neither, positions are shown in 1/300 of the picture, so the fractions the dialog
    // keeps still place the lights where they were.
    if (w <= 0 || h <= 0) {
        w = kNominalView;
        h = kNominalView;
    }
    set->viewImageWidth = w;
    set->viewImageHeight = h;
    set->pixelScale = 1.0;
    set->viewOriginX = 0;
    set->viewOriginY = 0;
    set->rangeMinX = 0;
    set->rangeMinY = 0;
    // The ranges are inclusive, so a picture 640 wide lets x run from 0 to 639.
    set->rangeMaxX = set->viewImageWidth - 1;
    set->rangeMaxY = set->viewImageHeight - 1;
}

// The source preview's scale as it shows the picture now.
void FollowPreviewScale(HWND dialog, LightSet* set) {
    set->pixelScale = PreviewPixelScale(GetDlgItem(dialog, kIdSourcePreview));
}

// Has to follow each change of a light's pixel position, since the run reads the fractions and not
// the pixels.
void KeepFractions(LightSet* set) {
    LightSetToFractions(set, set->viewImageWidth, set->viewImageHeight);
}

// Nothing is inverted here. The preview repaints its picture first, which wipes the old markers,
// and LightPreviewProc then draws the new ones; inverting without that repaint would leave both
// mixed.
void RedrawMarkers(HWND dialog) {
    InvalidateRect(GetDlgItem(dialog, kIdSourcePreview), nullptr, FALSE);
}

void InvertCircle(HDC dc, POINT c, int32_t half) {
    // The right and bottom edges of an ellipse's box are exclusive; the + 1 makes the circle 2 *
    // half + 1 wide and centres it on c.
    Ellipse(dc, c.x - half, c.y - half, c.x + half + 1, c.y + half + 1);
}

void InvertFrame(HDC dc, const RECT& r) {
    // The fifth point closes the frame. A line leaves out its last pixel, so the starting corner
    // is not inverted a second time, which would make it vanish.
    const POINT corners[] = {{r.left, r.top},
                             {r.right, r.top},
                             {r.right, r.bottom},
                             {r.left, r.bottom},
                             {r.left, r.top}};
    Polyline(dc, corners, static_cast<int>(std::size(corners)));
}

// Draws every light's markers over the source preview, the current light framed.
void DrawAllLightMarkers(HWND control, const LightSet* set) {
    HDC dc = GetDC(control);
    if (dc == nullptr) return;
    // Inverting needs no colour choice and shows on dark and light pictures alike.
    const int oldRop = SetROP2(dc, R2_NOT);
    // Without the empty brush the ellipses would invert their insides as well as their outlines.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The set is const here and cannot be put right, so the count is limited locally to stay
    // within the array.
    const int32_t count = std::clamp(set->lightCount, 1, kMaxLights);
    for (int32_t i = 0; i < count; ++i) {
        const LightSource& l = set->lights[i];
        POINT p{};
        // Adding 0.5 aims at the middle of the picture pixel, which matters when the preview
        // enlarges it. A failed conversion ends the drawing for the remaining lights too.
        if (!PreviewImageToClient(control, l.posX + 0.5, l.posY + 0.5, &p)) break;
        const int32_t half = PositionHalf(l);
        InvertCircle(dc, p, half);
        RECT handles{p.x - half, p.y - half, p.x + half + 1, p.y + half + 1};
        if (IsSpot(l)) {
            const POINT o = DirectionOffset(l);
            const POINT d{p.x + o.x, p.y + o.y};
            // The line runs from the circle's edge to the handle's, so no pixel is inverted
            // twice.
            const double length = std::hypot(o.x, o.y);
            // A line is drawn when there is room between the two circles. For intensity 100 half
            // is 5, so the length must exceed 9; height 60 gives length 20, and the line runs from
            // 6 to 16 pixels from the light.
            if (length > half + kDirectionHandleHalf + 1) {
                const double ux = o.x / length, uy = o.y / length;
                MoveToEx(dc, p.x + static_cast<int32_t>(std::lround(ux * (half + 1))),
                         p.y + static_cast<int32_t>(std::lround(uy * (half + 1))), nullptr);
                LineTo(dc, d.x - static_cast<int32_t>(std::lround(ux * (kDirectionHandleHalf + 1))),
                       d.y - static_cast<int32_t>(std::lround(uy * (kDirectionHandleHalf + 1))));
            }
            InvertCircle(dc, d, kDirectionHandleHalf);
            const RECT square{d.x - kDirectionHandleHalf, d.y - kDirectionHandleHalf,
                              d.x + kDirectionHandleHalf + 1, d.y + kDirectionHandleHalf + 1};
            // The frame of a current spot light must enclose the direction handle too, so both
            // boxes are joined before the gap is added.
            UnionRect(&handles, &handles, &square);
        }
        if (i == set->currentLight) {
            InflateRect(&handles, kFrameGap, kFrameGap);
            InvertFrame(dc, handles);
        }
    }
    // The old brush and drawing mode go back before the device context is released.
    SelectObject(dc, oldBrush);
    SetROP2(dc, oldRop);
    ReleaseDC(control, dc);
}

LRESULT LightPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(control);
    DialogContext* context = GetDialogContext(dialog);
    const LightDialogState* state = StateOf(context);
    const LightSet* set = BlockOf(context);
    // With the dialog's state gone there is no earlier procedure to call, so the message gets
    // default handling.
    if (state == nullptr || state->previewProcedure == nullptr)
        return DefWindowProc(control, message, wParam, lParam);
    // The preview's own procedure goes first: it paints the picture that the markers must lie on
    // top of.
    const LRESULT result =
        CallWindowProc(state->previewProcedure, control, message, wParam, lParam);
    if (message == WM_PAINT && set != nullptr && set->lightMarkersShown == 1)
        DrawAllLightMarkers(control, set);
    return result;
}

void ShowMarkerButton(HWND dialog, const LightSet* set) {
    // The label names what the next click will do, not the present state.
    SetDlgItemText(dialog, kIdLightMarkers,
                   set->lightMarkersShown == 1 ? "Hide markers" : "Show markers");
}

void ShowLightButtons(HWND dialog, const LightSet* set) {
    // Together the two buttons keep the count between 1 and kMaxLights.
    EnableWindow(GetDlgItem(dialog, kIdAddLight), set->lightCount < kMaxLights ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kIdRemoveLight), set->lightCount > 1 ? TRUE : FALSE);
}

// Brings the controls, title, preset list, buttons and markers in line with the current light.
// Call it after anything that changes which light is current or replaces its values.
void ShowCurrentLight(HWND dialog, LightSet* set) {
    const LightSource& l = *Current(set);
    SetNumberFieldRange(dialog, kIdLightX, set->rangeMinX, set->rangeMaxX, l.posX, 0, 16, 0, 0, 1.0,
                        16);
    SetNumberFieldRange(dialog, kIdLightY, set->rangeMinY, set->rangeMaxY, l.posY, 0, 16, 0, 0, 1.0,
                        16);
    const bool spot = IsSpot(l);
    for (int id : {kIdLightHeight, kIdLightDirection, kIdLightElevation, kIdLightCone}) {
        EnableWindow(GetDlgItem(dialog, id), spot ? TRUE : FALSE);
    }
    // An ambient light shows 1 in the disabled field. Its stored height is left alone, because
    // that value is what marks it as ambient.
    SetNumberFieldRange(dialog, kIdLightHeight, 1, kMaxHeight, spot ? l.height : 1, 0, 16, 0, 0,
                        1.0, 16);
    SetSliderControl(dialog, kIdLightDirection, 0, 359, 1, l.spotDirection);
    SetSliderControl(dialog, kIdLightElevation, 0, 90, 1, l.spotElevation);
    SetSliderControl(dialog, kIdLightCone, 1, 180, 1, l.coneAngle);
    SetSliderControl(dialog, kIdLightIntensity, 1, 200, 1, l.intensity);
    SetSliderControl(dialog, kIdLightAmount, 1, 200, 1, l.lightAmount);
    SetSwatchColor(dialog, kIdLightColour, &l.color);
    // The name is copied as raw bytes and then cut at its last byte, so the title and the list
    // lookup get a terminated string even if the record's name has no terminator.
    char name[sizeof l.name + 1] = {};
    std::memcpy(name, l.name, sizeof l.name);
    name[sizeof l.name - 1] = '\0';
    char title[96];
    std::snprintf(title, sizeof title, "Light %d of %d: %s (%s)", set->currentLight + 1,
                  set->lightCount, name, spot ? "spot" : "ambient");
    SetDlgItemText(dialog, kIdLightTitle, title);
    SelectListedPreset(dialog, name);
    ShowLightButtons(dialog, set);
    RedrawMarkers(dialog);
}

void RemoveLight(LightSet* set) {
    if (set->lightCount <= 1) return;
    const int32_t last = set->lightCount - 1;
    // The last light fills the gap, so the order can change: removing index 1 of four moves light
    // 3 to index 1 and leaves three.
    if (set->currentLight != last) set->lights[set->currentLight] = set->lights[last];
    set->lights[last] = LightSource{};
    set->lightCount = last;
    // The old index may now lie past the end, so the first light becomes current.
    set->currentLight = 0;
}

// A fresh set: the selected preset and the preset new lights take.
void NewSet(LightSet* set) {
    FillDefaultLightSet(set);
    set->lightCount = 1;
    set->currentLight = 0;
    AddPresetLight(set);
}

// The first set-up: the view, the lights in its pixels, the fields, the marker drawing over
// the source preview and the first preview.
void OpenLighting(HWND dialog, DialogContext* context) {
    LightSet* set = BlockOf(context);
    if (set == nullptr) return;
    auto* state = AllocRecord<LightDialogState>();
    // If the allocation failed the dialog still opens and its fields work, but without markers,
    // dragging or the copy for Cancel.
    if (state != nullptr) state->opened = *set;
    context->filterState = state;
    // The view's size has to be known before the lights are placed, as ScaleLightSet below is
    // given it.
    SetUpView(set, context);
    FollowPreviewScale(dialog, set);
    if (set->newSetPending == 1) {
        NewSet(set);
    } else {
        ScaleLightSet(set, set->viewImageWidth, set->viewImageHeight);
    }
    // Done for new and kept sets alike, so the fractions agree with the pixel positions before the
    // first preview runs.
    KeepFractions(set);
    set->lightMarkersShown = 1;
    for (int id : {kIdLightX, kIdLightY, kIdLightHeight})
        InitNumberField(dialog, id, 16, 0, 0, 0, 0);
    HWND preview = GetDlgItem(dialog, kIdSourcePreview);
    PreviewPickPoints(preview, true);
    if (state != nullptr && preview != nullptr) {
        // The old procedure is stored before the new one goes in, because LightPreviewProc may be
        // called at once and passes messages on to it.
        state->previewProcedure =
            reinterpret_cast<WNDPROC>(GetWindowLongPtr(preview, GWLP_WNDPROC));
        SetWindowLongPtr(preview, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LightPreviewProc));
    }
    FillLightPresetList(dialog);
    InitColorSwatch(context->colorContext, dialog, kIdLightColour, &Current(set)->color, 1, 1);
    ShowMarkerButton(dialog, set);
    ShowCurrentLight(dialog, set);
    // Posted rather than sent, so the first preview is rendered after this set-up has returned.
    PostMessage(dialog, WM_COMMAND, kIdRefresh, 0);
}

// The current light's controls, after a reset.
void ShowLighting(HWND dialog, DialogContext* context) {
    if (LightSet* set = BlockOf(context)) ShowCurrentLight(dialog, set);
}

// The lights' fractions of the view, which the run places them by.
void ReadLighting(HWND, DialogContext* context) {
    if (LightSet* set = BlockOf(context)) KeepFractions(set);
}

int LightingOkResult(HWND, DialogContext* context) {
    return BlockOf(context) != nullptr ? 1 : 0;
}

void CancelLighting(HWND, DialogContext* context) {
    LightSet* set = BlockOf(context);
    const LightDialogState* state = StateOf(context);
    // This puts back the light set alone; presets saved or deleted while the dialog was open are
    // not undone here.
    if (set != nullptr && state != nullptr) *set = state->opened;
}

// Reset: a fresh set.
void ResetLighting(HWND, DialogContext* context) {
    LightSet* set = BlockOf(context);
    if (set == nullptr) return;
    NewSet(set);
    // NewSet places lights in pixels, so the fractions have to be worked out anew for the run.
    KeepFractions(set);
}

// Puts the source preview's procedure back and releases the dialog's state.
void DestroyLighting(HWND dialog, DialogContext* context) {
    ReleaseColorSwatch(dialog, kIdLightColour);
    LightDialogState* state = StateOf(context);
    HWND preview = GetDlgItem(dialog, kIdSourcePreview);
    if (state != nullptr && state->previewProcedure != nullptr && preview != nullptr) {
        // The procedure goes back while the state still exists, since LightPreviewProc finds the
        // preview's own procedure in it.
        SetWindowLongPtr(preview, GWLP_WNDPROC,
                         reinterpret_cast<LONG_PTR>(state->previewProcedure));
    }
    FreeMemory(context->filterState);
    context->filterState = nullptr;
}

// The common end of an edit. The refresh is posted, so the control's handler does not wait for the
// filter to run.
void Changed(HWND dialog, LightSet* set) {
    KeepFractions(set);
    RedrawMarkers(dialog);
    PostScheduleRefresh(dialog);
}

// The preview runs the filter over the part of the picture the source preview shows (at
// actual pixels) or over that part scaled to the view; the run places the lights by their
// fractions of its buffer. For the preview the fractions are those of the lights' places in
// that buffer, so each light lights the part where its marker stands; the dialog's own
// places and fractions are put back afterwards.
void RenderLighting(HWND dialog, DialogContext* context) {
    LightSet* set = BlockOf(context);
    if (set == nullptr) {
        RefreshResultPreview(dialog, context);
        return;
    }
    // The full array is kept, unused records included, because the loop below rewrites the
    // fractions of the whole array.
    LightSource kept[kMaxLights];
    std::memcpy(kept, set->lights, sizeof kept);
    PixelRect shown{};
    RECT view{};
    PreviewGetSourceRect(dialog, kIdSourcePreview, &shown);
    PreviewGetViewRect(dialog, kIdSourcePreview, &view);
    const double w = static_cast<double>(shown.right) - shown.left + 1;
    // Both edges are inclusive, hence the + 1, and rows count from the bottom, so top is the
    // larger number.
    const double h = static_cast<double>(shown.top) - shown.bottom + 1;
    const bool unscaled = PreviewIsUnscaled(dialog, kIdSourcePreview) != 0;
    // At actual pixels the buffer is as large as the shown part; otherwise it has the size of the
    // view.
    const double bw = unscaled ? w : static_cast<double>(view.right) - view.left + 1;
    const double bh = unscaled ? h : static_cast<double>(view.bottom) - view.top + 1;
    // Turns the bottom-up row into the top-down one that posY uses: in a picture 300 high, a
    // shown.top of 199 gives 300 - 1 - 199 = 100.
    const double topRow = static_cast<double>(set->viewImageHeight) - 1 - shown.top;
    // An empty part or view would mean dividing by zero; the fractions then stay those of the
    // whole picture.
    if (w > 0 && h > 0 && bw > 0 && bh > 0) {
        for (LightSource& l : set->lights) {
            // Say the part starts at x 100, is 200 wide and fills a buffer of 400. A light at x
            // 150 gives bx = 50 * 400 / 200 = 100 and fracX = 100.5 / 400 = 0.25125. A light at x
            // 50 gives bx = -100, a negative fraction, so it stays outside the buffer instead of
            // moving to its edge.
            const double bx = std::floor((l.posX - shown.left) * bw / w);
            const double by = std::floor((l.posY - topRow) * bh / h);
            l.fracX = (bx + 0.5) / bw;
            l.fracY = (by + 0.5) / bh;
        }
    }
    RefreshResultPreview(dialog, context);
    // Must come after the preview call, which works from the temporary fractions, so that the
    // block again holds those of the whole view.
    std::memcpy(set->lights, kept, sizeof kept);
    RedrawMarkers(dialog);
}

// A drag's end refreshes the preview at once, as the refresh button does.
void Refresh(HWND dialog, DialogContext* context) {
    BeginRefresh(dialog);
    RenderLighting(dialog, context);
}

// The point is in pixels of the picture, like posX and posY. A press picks a handle, moves drag
// it, and the release ends the drag and runs the filter.
void PointOnPreview(HWND dialog, DialogContext* context, LightSet* set, int code, const POINT& p) {
    LightDialogState* state = StateOf(context);
    if (state == nullptr) return;
    // The handles have a fixed size on the screen, so hit testing and dragging need the zoom as it
    // is at this moment.
    FollowPreviewScale(dialog, set);
    if (code == kPreviewPointDown) {
        // Handles are only taken while they are shown.
        state->dragging = set->lightMarkersShown == 1 && HitLightHandle(set, p.x, p.y);
    } else if (state->dragging) {
        // A press does not get here, so clicking a handle without moving selects its light; the
        // release does, and applies the final point.
        DragLightHandle(set, p.x, p.y);
    }
    if (!state->dragging) return;
    // Needed on the press as well, because the hit may have made another light current.
    ShowCurrentLight(dialog, set);
    KeepFractions(set);
    // While the pointer moves, just the fields and markers follow; the filter run waits for the
    // release.
    if (code == kPreviewPointUp) {
        state->dragging = false;
        Refresh(dialog, context);
    }
}

// The lighting's own commands; without a lighting block every command but the frame's is
// taken and does nothing.
bool LightingCommand(HWND dialog, WPARAM wParam, LPARAM lParam, DialogContext* context) {
    LightSet* set = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (set == nullptr) return true;
    // Taken before the switch, so currentLight has been held before the preset commands index with
    // it.
    LightSource* m = Current(set);
    switch (id) {
        case kIdSourcePreview:
            if ((code == kPreviewPointDown || code == kPreviewPointMove ||
                 code == kPreviewPointUp) &&
                lParam != 0) {
                PointOnPreview(dialog, context, set, code, *reinterpret_cast<const POINT*>(lParam));
                return true;
            }
            // The result stays false so that the frame can handle the changed area too.
            if (code == kPreviewAreaChanged) RedrawMarkers(dialog);
            return false;
        case kIdLightIntensity:
            m->intensity = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return true;
        case kIdLightCone:
            m->coneAngle = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return true;
        case kIdLightDirection:
            m->spotDirection = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return true;
        case kIdLightElevation:
            m->spotElevation = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return true;
        case kIdLightAmount:
            m->lightAmount = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return true;
        case kIdLightX:
        case kIdLightY:
        case kIdLightHeight:
            // The field's other notifications are taken without touching the light.
            if (code == kNumberFieldChanged) {
                const auto value = static_cast<int32_t>(GetNumberFieldValue(dialog, id, 16));
                if (id == kIdLightX) m->posX = value;
                if (id == kIdLightY) m->posY = value;
                // Without the check, a value in this field would turn an ambient light into a spot
                // light.
                if (id == kIdLightHeight && IsSpot(*m))
                    m->height = std::clamp(value, 1, kMaxHeight);
                Changed(dialog, set);
            }
            return true;
        case kIdLightColour: {
            // The chooser works on a copy, so the light's colour changes only when a colour was
            // picked, and then after conversion to the BGR kind.
            ColorValue picked = m->color;
            if (PickSwatchColor(context->colorContext, dialog, wParam, lParam, 0, &picked, 0,
                                kSwatchChooser) != 0) {
                ConvertColor(&m->color, kColorKindBgr, &picked);
                SetSwatchColor(dialog, id, &m->color);
                Changed(dialog, set);
            }
            return true;
        }
        case kIdAddLight:
            if (set->lightCount < kMaxLights) {
                // The next record becomes current and takes the selected preset.
                set->lights[set->lightCount] = *m;
                set->currentLight = set->lightCount;
                ++set->lightCount;
                // The call is given no index, so currentLight must already be the new record.
                LoadSelectedPreset(set);
                ShowCurrentLight(dialog, set);
                Changed(dialog, set);
            }
            return true;
        case kIdRemoveLight:
            RemoveLight(set);
            ShowCurrentLight(dialog, set);
            Changed(dialog, set);
            return true;
        case kIdLightPresets:
            if (code == CBN_SELCHANGE) {
                // A preset becomes the selected one only after it has loaded; a damaged or missing
                // one leaves the profile's choice alone.
                if (ApplyPresetToLight(dialog, set, set->currentLight, nullptr)) {
                    char name[sizeof m->name] = {};
                    // Copying one byte less than the size leaves the zero of the initialiser as
                    // terminator.
                    std::memcpy(name, m->name, sizeof name - 1);
                    WriteSelectedLightPreset(name);
                }
                // Runs after a failed load too: the list then returns to the preset the light
                // still has.
                ShowCurrentLight(dialog, set);
                Changed(dialog, set);
            }
            return true;
        case kIdSaveLightPreset:
            // The result is 0 when the user backed out or nothing could be saved, and then no
            // refresh is needed.
            if (SavePresetCommand(dialog, set) != 0) {
                ShowCurrentLight(dialog, set);
                Changed(dialog, set);
            }
            return true;
        case kIdDeleteLightPreset:
            if (DeletePresetCommand(dialog, set) != 0) {
                ShowCurrentLight(dialog, set);
                Changed(dialog, set);
            }
            return true;
        case kIdLightMarkers:
            set->lightMarkersShown = set->lightMarkersShown == 1 ? 0 : 1;
            ShowMarkerButton(dialog, set);
            RedrawMarkers(dialog);
            return true;
        default:
            // Commands not handled here are left to the dialog frame.
            return false;
    }
}

// The layout fills the 176 by 164 area named in RegisterLightingDialog: the widest rows end at 46
// + 130 = 176 and the hint at 146 + 18 = 164. A change to the layout may need a change there.
DialogItemTemplate kLightingItems[] = {
    {"STATIC", kIdLightTitle, "", 0, 0, 176, 9, SS_LEFT},
    {"BUTTON", kIdAddLight, "Add light", 0, 11, 42, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdRemoveLight, "Remove", 44, 11, 36, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdLightMarkers, "Hide markers", 82, 11, 56, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdLightColour, "", 142, 11, 34, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", -1, "X:", 0, 30, 12, 9, SS_LEFT},
    {kNumberFieldClass, kIdLightX, "", 12, 28, 40, 12, WS_TABSTOP},
    {"STATIC", -1, "Y:", 60, 30, 12, 9, SS_LEFT},
    {kNumberFieldClass, kIdLightY, "", 72, 28, 40, 12, WS_TABSTOP},
    {"STATIC", -1, "Height:", 118, 30, 26, 9, SS_LEFT},
    {kNumberFieldClass, kIdLightHeight, "", 146, 28, 30, 12, WS_TABSTOP},
    {"STATIC", -1, "Intensity:", 0, 47, 44, 9, SS_LEFT},
    {kSliderClass, kIdLightIntensity, "", 46, 46, 130, 12, WS_TABSTOP},
    {"STATIC", -1, "Amount:", 0, 63, 44, 9, SS_LEFT},
    {kSliderClass, kIdLightAmount, "", 46, 62, 130, 12, WS_TABSTOP},
    {"STATIC", -1, "Direction:", 0, 79, 44, 9, SS_LEFT},
    {kSliderClass, kIdLightDirection, "", 46, 78, 130, 12, WS_TABSTOP},
    {"STATIC", -1, "Elevation:", 0, 95, 44, 9, SS_LEFT},
    {kSliderClass, kIdLightElevation, "", 46, 94, 130, 12, WS_TABSTOP},
    {"STATIC", -1, "Cone:", 0, 111, 44, 9, SS_LEFT},
    {kSliderClass, kIdLightCone, "", 46, 110, 130, 12, WS_TABSTOP},
    {"STATIC", -1, "Preset:", 0, 130, 28, 9, SS_LEFT},
    {"COMBOBOX", kIdLightPresets, "", 30, 128, 78, 90, CBS_DROPDOWNLIST | WS_TABSTOP},
    {"BUTTON", kIdSaveLightPreset, "Save...", 110, 127, 32, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdDeleteLightPreset, "Delete", 144, 127, 32, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", -1, "Drag a light or its direction handle on the left preview.", 0, 146, 176, 18,
     SS_LEFT},
};

}  // namespace

bool HitLightHandle(LightSet* set, int32_t x, int32_t y) {
    // Called for its effect on currentLight, not for its result.
    Current(set);
    const double scale = ScaleOf(set);
    // Where handles of several lights overlap, the one with the lowest index is taken.
    for (int32_t i = 0; i < set->lightCount; ++i) {
        const LightSource& l = set->lights[i];
        int32_t handle = -1;
        if (IsSpot(l)) {
            const POINT o = DirectionOffset(l);
            // Offset and half size are in screen pixels, while x and y are in picture pixels, so
            // both are scaled: at scale 2 the handle's half of 3 covers 6 picture pixels. This
            // handle is tested before the light's own, so at small heights, where the two overlap,
            // it can still be pulled out.
            if (Within(x, y, l.posX + o.x * scale, l.posY + o.y * scale,
                       kDirectionHandleHalf * scale))
                handle = 1;
        }
        if (handle < 0 && Within(x, y, l.posX, l.posY, PositionHalf(l) * scale)) handle = 0;
        if (handle >= 0) {
            set->currentLight = i;
            // 0 is the light's position and 1 its direction handle; DragLightHandle reads this on
            // the following moves.
            set->dragHandle = handle;
            return true;
        }
    }
    return false;
}

void DragLightHandle(LightSet* set, int32_t x, int32_t y) {
    LightSource& l = *Current(set);
    if (set->dragHandle == 0) {
        l.posX = x;
        l.posY = y;
        return;
    }
    // An ambient light has no direction handle, and setting a height below would make it a spot
    // light.
    if (!IsSpot(l)) return;
    const double scale = ScaleOf(set);
    // The differences run from the pointer to the light, so ey is positive when the pointer is
    // above it, which makes straight up angle 0.
    const double ex = (l.posX - x) / scale;
    const double ey = (l.posY - y) / scale;
    const double d = std::sqrt(ex * ex + ey * ey);
    if (d == 0) return;  // on the light itself the handle gives no direction
    // The clamp keeps rounding from pushing the ratio past 1, where the arc cosine is not a
    // number. A pointer 20 pixels right of the light at scale 1 gives ex = -20, ey = 0 and 90
    // degrees.
    auto degrees =
        static_cast<int32_t>(std::acos(std::clamp(ey / d, -1.0, 1.0)) * 180.0 / std::numbers::pi);
    // The arc cosine covers 0 to 180 degrees, so a pointer left of the light is mirrored: 90
    // becomes 270. Just left of straight up, 0 becomes 360, which the remainder below turns back
    // into 0.
    if (ex > 0) degrees = 360 - degrees;
    l.spotDirection = degrees % 360;
    // A distance of 20 gives height 60, which DirectionOffset draws at 20 again. At distance 80
    // the product of 240 is held at 200, so the handle stops following the pointer outward.
    l.height = std::clamp(static_cast<int32_t>(d * kHeightPerDistance), 1, kMaxHeight);
}

INT_PTR LightingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // One constant table serves every message; what belongs to an open dialog lives in its
    // DialogContext, not here.
    static const FilterDialogHooks hooks{.setup = ShowLighting,
                                         .read = ReadLighting,
                                         .command = LightingCommand,
                                         .reset = ResetLighting,
                                         .open = OpenLighting,
                                         .render = RenderLighting,
                                         .okResult = LightingOkResult,
                                         .cancel = CancelLighting,
                                         .destroy = DestroyLighting,
                                         .focusFirstControl = true};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

void RegisterLightingDialog() {
    RegisterLightPresetResources();
    // A repeated call stops here, so the dialog is not registered twice.
    if (FindFilterDialog(kLightingFilterId) != nullptr) return;
    RegisterDialog(kLightingFilterId, kLightingTemplateId, LightingDialog,
                   MakeFilterTemplate(kLightingTemplateId, "Lighting", kLightingItems,
                                      static_cast<int32_t>(std::size(kLightingItems)), 176, 164));
}

}  // namespace tessera
