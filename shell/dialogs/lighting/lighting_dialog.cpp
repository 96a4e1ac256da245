#include "shell/dialogs/lighting/lighting_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>

#include "editors/lighting/light_set.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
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

constexpr int32_t kMaxHeight = 200;
// The direction handle stands at height / 3 from the light, so dragging it to distance d
// raises the light to 3 d.
constexpr double kHeightPerDistance = 3.0;
constexpr int32_t kDirectionHandleHalf = 3;
constexpr int32_t kNominalView = 300;

// The set as it was when the dialog opened, for Cancel.
struct LightDialogState {
    LightSet opened;
    bool dragging;  // a handle was hit when the button went down
};

LightSet* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    return context->params->commandKind == kKindLightingBlock
               ? reinterpret_cast<LightSet*>(context->params)
               : nullptr;
}

LightSource* Current(LightSet* set) {
    HoldCurrentLight(set);
    return &set->lights[set->currentLight];
}

bool IsSpot(const LightSource& l) {
    return l.height != kAmbientHeight;
}

int32_t PositionHalf(const LightSource& l) {
    return std::clamp(l.intensity, 1, 200) / 50 + 3;
}

POINT DirectionHandle(const LightSource& l) {
    const double r = std::clamp(l.height, 1, kMaxHeight) / 3;
    const double a = l.spotDirection * std::numbers::pi / 180.0;
    return POINT{l.posX + static_cast<int32_t>(r * std::sin(a)),
                 l.posY - static_cast<int32_t>(r * std::cos(a))};
}

bool Within(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t half) {
    return std::abs(x - cx) <= half && std::abs(y - cy) <= half;
}

// The view is the picture the source preview shows: without one the filter's rectangle.
void SetUpView(LightSet* set, const DialogContext* context) {
    const RasterImage* image = context->sourcePreviewImage;
    int32_t w = image != nullptr ? image->width : 0;
    int32_t h = image != nullptr ? image->height : 0;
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
    set->rangeMaxX = set->viewImageWidth - 1;
    set->rangeMaxY = set->viewImageHeight - 1;
}

void KeepFractions(LightSet* set) {
    LightSetToFractions(set, set->viewImageWidth, set->viewImageHeight);
}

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
    SetNumberFieldRange(dialog, kIdLightHeight, 1, kMaxHeight, spot ? l.height : 1, 0, 16, 0, 0,
                        1.0, 16);
    SetSliderControl(dialog, kIdLightDirection, 0, 359, 1, l.spotDirection);
    SetSliderControl(dialog, kIdLightElevation, 0, 90, 1, l.spotElevation);
    SetSliderControl(dialog, kIdLightCone, 1, 180, 1, l.coneAngle);
    SetSliderControl(dialog, kIdLightIntensity, 1, 200, 1, l.intensity);
    SetSliderControl(dialog, kIdLightAmount, 1, 200, 1, l.lightAmount);
    SetSwatchColor(dialog, kIdLightColour, &l.color);
    char name[sizeof l.name + 1] = {};
    std::memcpy(name, l.name, sizeof l.name);
    char title[96];
    std::snprintf(title, sizeof title, "Light %d of %d: %s (%s)", set->currentLight + 1,
                  set->lightCount, name, spot ? "spot" : "ambient");
    SetDlgItemText(dialog, kIdLightTitle, title);
}

// A light other than the current one stands within 10/300 of the picture of (x, y), given
// in 1/300 of the picture's width and height.
bool LightSpotTaken(const LightSet* set, int32_t x, int32_t y) {
    for (int32_t i = 0; i < set->lightCount; ++i) {
        if (i == set->currentLight) continue;
        const LightSource& l = set->lights[i];
        const int32_t lx = static_cast<int32_t>(int64_t{l.posX} * 300 / set->viewImageWidth);
        const int32_t ly = static_cast<int32_t>(int64_t{l.posY} * 300 / set->viewImageHeight);
        if (std::abs(x - lx) < 10 && std::abs(y - ly) < 10) return true;
    }
    return false;
}

// The first free place of a grid over the picture for the current light; it keeps its
// place when every one is taken.
void FindFreeLightSpot(LightSet* set) {
    LightSource& l = set->lights[set->currentLight];
    for (int32_t y = 50; y <= 250; y += 50) {
        for (int32_t x = 30; x <= 270; x += 30) {
            if (!LightSpotTaken(set, x, y)) {
                l.posX = set->viewImageWidth * x / 300;
                l.posY = set->viewImageHeight * y / 300;
                return;
            }
        }
    }
}

void AddLight(LightSet* set) {
    if (set->lightCount >= kMaxLights) return;
    LightSet defaults{};
    FillDefaultLightSet(&defaults);
    set->lights[set->lightCount] = defaults.lights[1];
    set->currentLight = set->lightCount;
    ++set->lightCount;
    FindFreeLightSpot(set);
}

void RemoveLight(LightSet* set) {
    if (set->lightCount <= 1) return;
    const int32_t last = set->lightCount - 1;
    if (set->currentLight != last) set->lights[set->currentLight] = set->lights[last];
    set->lights[last] = LightSource{};
    set->lightCount = last;
    set->currentLight = 0;
}

void NewSet(LightSet* set) {
    FillDefaultLightSet(set);
    ScaleLightSet(set, set->viewImageWidth, set->viewImageHeight);
}

INT_PTR InitDialog(HWND dialog, LPARAM lParam) {
    if (!BeginFilterDialog(dialog, lParam, true, false)) return TRUE;
    DialogContext* context = GetDialogContext(dialog);
    LightSet* set = BlockOf(context);
    if (set == nullptr) return TRUE;
    auto* state = AllocRecord<LightDialogState>();
    if (state != nullptr) state->opened = *set;
    context->filterState = state;
    SetUpView(set, context);
    if (set->newSetPending == 1) {
        NewSet(set);
    } else {
        ScaleLightSet(set, set->viewImageWidth, set->viewImageHeight);
    }
    KeepFractions(set);
    for (int id : {kIdLightX, kIdLightY, kIdLightHeight})
        InitNumberField(dialog, id, 16, 0, 0, 0, 0);
    PreviewPickPoints(GetDlgItem(dialog, kIdSourcePreview), true);
    InitColorSwatch(context->colorContext, dialog, kIdLightColour, &Current(set)->color, 1, 1);
    ShowCurrentLight(dialog, set);
    PostMessage(dialog, WM_COMMAND, kIdRefresh, 0);
    return TRUE;
}

void Changed(HWND dialog, LightSet* set) {
    KeepFractions(set);
    PostScheduleRefresh(dialog);
}

void Refresh(HWND dialog, DialogContext* context) {
    BeginRefresh(dialog);
    RefreshResultPreview(dialog, context);
}

INT_PTR Command(HWND dialog, WPARAM wParam, LPARAM lParam) {
    DialogContext* context = GetDialogContext(dialog);
    LightSet* set = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (set == nullptr) {
        if (id == kIdOk || id == kIdCancel) EndDialog(dialog, 0);
        return TRUE;
    }
    LightSource* m = Current(set);
    switch (id) {
        case kIdOk:
            KeepFractions(set);
            EndDialog(dialog, 1);
            return TRUE;
        case kIdCancel:
            if (const auto* state = static_cast<const LightDialogState*>(context->filterState)) {
                *set = state->opened;
            }
            EndDialog(dialog, 0);
            return TRUE;
        case kIdSourcePreview:
            if ((code == kPreviewPointDown || code == kPreviewPointMove ||
                 code == kPreviewPointUp) &&
                lParam != 0) {
                const auto* p = reinterpret_cast<const POINT*>(lParam);
                auto* state = static_cast<LightDialogState*>(context->filterState);
                if (state == nullptr) return TRUE;
                if (code == kPreviewPointDown) {
                    state->dragging = HitLightHandle(set, p->x, p->y);
                } else if (state->dragging) {
                    DragLightHandle(set, p->x, p->y);
                }
                ShowCurrentLight(dialog, set);
                KeepFractions(set);
                if (code == kPreviewPointUp && state->dragging) {
                    state->dragging = false;
                    Refresh(dialog, context);
                }
                return TRUE;
            }
            return HandleCommonCommand(dialog, wParam, lParam) != 0 ? TRUE : FALSE;
        case kIdLightIntensity:
            m->intensity = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return TRUE;
        case kIdLightCone:
            m->coneAngle = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return TRUE;
        case kIdLightDirection:
            m->spotDirection = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return TRUE;
        case kIdLightElevation:
            m->spotElevation = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return TRUE;
        case kIdLightAmount:
            m->lightAmount = GetSliderValue(dialog, id);
            Changed(dialog, set);
            return TRUE;
        case kIdLightX:
        case kIdLightY:
        case kIdLightHeight:
            if (code == kNumberFieldChanged) {
                const auto value = static_cast<int32_t>(GetNumberFieldValue(dialog, id, 16));
                if (id == kIdLightX) m->posX = value;
                if (id == kIdLightY) m->posY = value;
                if (id == kIdLightHeight && IsSpot(*m))
                    m->height = std::clamp(value, 1, kMaxHeight);
                Changed(dialog, set);
            }
            return TRUE;
        case kIdLightColour: {
            ColorValue picked = m->color;
            if (PickSwatchColor(context->colorContext, dialog, wParam, lParam, 0, &picked, 0,
                                kSwatchChooser) != 0) {
                ConvertColor(&m->color, kColorKindBgr, &picked);
                SetSwatchColor(dialog, id, &m->color);
                Changed(dialog, set);
            }
            return TRUE;
        }
        case kIdAddLight:
            AddLight(set);
            ShowCurrentLight(dialog, set);
            Changed(dialog, set);
            return TRUE;
        case kIdRemoveLight:
            RemoveLight(set);
            ShowCurrentLight(dialog, set);
            Changed(dialog, set);
            return TRUE;
        case kIdRefresh:
            Refresh(dialog, context);
            return TRUE;
        case kIdReset:
            NewSet(set);
            KeepFractions(set);
            ShowCurrentLight(dialog, set);
            Refresh(dialog, context);
            return TRUE;
        default:
            return HandleCommonCommand(dialog, wParam, lParam) != 0 ? TRUE : FALSE;
    }
}

DialogItemTemplate kLightingItems[] = {
    {"STATIC", kIdLightTitle, "", 0, 0, 176, 9, SS_LEFT},
    {"BUTTON", kIdAddLight, "Add light", 0, 11, 56, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdRemoveLight, "Remove light", 60, 11, 56, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdLightColour, "", 140, 11, 36, 13, BS_PUSHBUTTON | WS_TABSTOP},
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
    {"STATIC", -1, "Drag a light or its direction handle on the left preview.", 0, 128, 176, 18,
     SS_LEFT},
};

}  // namespace

bool HitLightHandle(LightSet* set, int32_t x, int32_t y) {
    Current(set);
    for (int32_t i = 0; i < set->lightCount; ++i) {
        const LightSource& l = set->lights[i];
        int32_t handle = -1;
        if (IsSpot(l)) {
            const POINT d = DirectionHandle(l);
            if (Within(x, y, d.x, d.y, kDirectionHandleHalf)) handle = 1;
        }
        if (handle < 0 && Within(x, y, l.posX, l.posY, PositionHalf(l))) handle = 0;
        if (handle >= 0) {
            set->currentLight = i;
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
    if (!IsSpot(l)) return;
    const double ex = l.posX - x;
    const double ey = l.posY - y;
    const double d = std::sqrt(ex * ex + ey * ey);
    if (d == 0) return;  // on the light itself the handle gives no direction
    auto degrees =
        static_cast<int32_t>(std::acos(std::clamp(ey / d, -1.0, 1.0)) * 180.0 / std::numbers::pi);
    if (ex > 0) degrees = 360 - degrees;
    l.spotDirection = degrees % 360;
    l.height = std::clamp(static_cast<int32_t>(d * kHeightPerDistance), 1, kMaxHeight);
}

INT_PTR LightingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return InitDialog(dialog, lParam);
        case WM_COMMAND:
            return Command(dialog, wParam, lParam);
        case WM_DESTROY: {
            ReleaseColorSwatch(dialog, kIdLightColour);
            DialogContext* context = GetDialogContext(dialog);
            if (context != nullptr) {
                FreeMemory(context->filterState);
                context->filterState = nullptr;
            }
            return TRUE;
        }
        default: {
            INT_PTR result = FALSE;
            return HandleFrameMessage(dialog, message, wParam, lParam, &result) ? result : FALSE;
        }
    }
}

void RegisterLightingDialog() {
    if (FindFilterDialog(kLightingFilterId) != nullptr) return;
    RegisterDialog(kLightingFilterId, kLightingTemplateId, LightingDialog,
                   MakeFilterTemplate(kLightingTemplateId, "Lighting", kLightingItems,
                                      static_cast<int32_t>(std::size(kLightingItems)), 176, 148));
}

}  // namespace tessera
