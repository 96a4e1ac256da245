#include "shell/dialogs/rotate/rotate_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

#include "editors/editors_api.h"
#include "filters/editor_blocks.h"
#include "filters/filter_instance_record.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/bound_fields.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialogs/rotate/rotation_view_paint.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

// The window procedures the dialog took over (the view's is kept in the context), a view of
// its own when the dialog runs without a filter instance, and a drag on the view: where the
// button went down and the angles the sliders showed then.
struct RotateDialogState {
    WNDPROC tiltProc;
    WNDPROC turnProc;
    RotationView ownView;
    bool dragging;
    POINT dragStart;
    int32_t startTilt;
    int32_t startTurn;
};

// A drag on the view turns the cube by a degree per pixel: sideways about the vertical axis,
// up and down about the horizontal one, the face following the pointer.
constexpr int32_t kAngleLimit = 70;

RotateParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    return context->params->commandKind == kKindRotate
               ? reinterpret_cast<RotateParams*>(context->params)
               : nullptr;
}

RotateDialogState* StateOf(const DialogContext* context) {
    return context != nullptr ? static_cast<RotateDialogState*>(context->filterState) : nullptr;
}

RotationView* ViewOf(const DialogContext* context) {
    if (context == nullptr) return nullptr;
    if (context->instance != nullptr) return &context->instance->rotationView;
    RotateDialogState* state = StateOf(context);
    return state != nullptr ? &state->ownView : nullptr;
}

int32_t RoundedDegrees(float radians) {
    return static_cast<int32_t>(
        std::lround(static_cast<double>(radians) * 180.0 / std::numbers::pi));
}

// Draws the wire frame and says in the view's text how it is turned, so that a description
// of the dialog reads it.
void ShowView(HWND dialog, const RotationView* view) {
    HWND control = GetDlgItem(dialog, kIdRotationView);
    if (control == nullptr || view == nullptr) return;
    char text[80];
    std::snprintf(text, sizeof text, "cube tilted %d, turned %d degrees",
                  RoundedDegrees(view->angleX), RoundedDegrees(view->angleY));
    SetWindowText(control, text);
    PaintRotationView(control, view);
}

void ScaleView(HWND dialog, RotationView* view) {
    RECT client{};
    GetClientRect(GetDlgItem(dialog, kIdRotationView), &client);
    view->viewScale = WireFrameScale(client.right - client.left);
}

// The view turned by angleY about the vertical axis, then angleX about the horizontal one,
// each with its own sign. The warp's rows run top to bottom like the wire frame's, so the
// picture tilts the way the wire frame shows, and a run prepared without the dialog turns the
// same way.
void TurnView(HWND dialog, RotationView* view, int32_t angleX, int32_t angleY) {
    if (view == nullptr) return;
    SetRotationY(view, static_cast<float>(angleY));
    SetRotationX(view, static_cast<float>(angleX));
    ShowView(dialog, view);
}

void TurnViewAsSliders(HWND dialog) {
    TurnView(dialog, ViewOf(GetDialogContext(dialog)), GetSliderValue(dialog, kIdTiltSlider),
             GetSliderValue(dialog, kIdTurnSlider));
}

LRESULT CallSaved(WNDPROC saved, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return saved != nullptr ? CallWindowProc(saved, control, message, wParam, lParam)
                            : DefWindowProc(control, message, wParam, lParam);
}

// While a thumb is dragged the slider repaints before it reports its value: the wire frame
// follows the thumbs at once, the block when the slider's command arrives.
LRESULT AngleSliderProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(control);
    const RotateDialogState* state = StateOf(GetDialogContext(dialog));
    WNDPROC saved = nullptr;
    if (state != nullptr) {
        saved = GetDlgCtrlID(control) == kIdTurnSlider ? state->turnProc : state->tiltProc;
    }
    const LRESULT result = CallSaved(saved, control, message, wParam, lParam);
    if (message != WM_PAINT) return result;
    TurnViewAsSliders(dialog);
    return 0;
}

// The sliders' commands, as the slider sends them when it reports a value.
void ReportSliders(HWND dialog) {
    for (const int id : {kIdTurnSlider, kIdTiltSlider}) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, 0),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
}

// Moves both thumbs to the angles the drag has reached and turns the wire frame with them; the
// block follows when the button is released, as it follows a slider when it reports.
void DragView(HWND dialog, const RotateDialogState& state, LPARAM lParam) {
    const int32_t dx = GET_X_LPARAM(lParam) - state.dragStart.x;
    const int32_t dy = GET_Y_LPARAM(lParam) - state.dragStart.y;
    const auto clampAngle = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, -kAngleLimit, kAngleLimit));
    };
    SetSliderValue(dialog, kIdTiltSlider, clampAngle(int64_t{state.startTilt} - dy));
    SetSliderValue(dialog, kIdTurnSlider, clampAngle(int64_t{state.startTurn} + dx));
    TurnViewAsSliders(dialog);
}

LRESULT RotationViewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(control);
    const DialogContext* context = GetDialogContext(dialog);
    RotateDialogState* state = StateOf(context);
    switch (message) {
        case WM_NCHITTEST:
            return HTCLIENT;  // the view takes the mouse rather than letting it through
        case WM_LBUTTONDOWN:
            if (state == nullptr) return 0;
            SetCapture(control);
            state->dragging = true;
            state->dragStart = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            state->startTilt = GetSliderValue(dialog, kIdTiltSlider);
            state->startTurn = GetSliderValue(dialog, kIdTurnSlider);
            return 0;
        case WM_MOUSEMOVE:
            if (state != nullptr && state->dragging) DragView(dialog, *state, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (state == nullptr || !state->dragging) return 0;
            DragView(dialog, *state, lParam);
            state->dragging = false;
            ReleaseCapture();
            ReportSliders(dialog);
            return 0;
        case WM_CAPTURECHANGED:
            // A drag cut short (another window took the mouse) keeps the angles it reached.
            if (state != nullptr && state->dragging) {
                state->dragging = false;
                ReportSliders(dialog);
            }
            return 0;
        default:
            break;
    }
    const LRESULT result = CallSaved(context != nullptr ? context->savedWindowProc : nullptr,
                                     control, message, wParam, lParam);
    if (message != WM_PAINT) return result;
    PaintRotationView(control, ViewOf(context));
    return 0;
}

WNDPROC Subclass(HWND dialog, int id, WNDPROC procedure) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) return nullptr;
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

void Unsubclass(HWND dialog, int id, WNDPROC saved) {
    HWND control = GetDlgItem(dialog, id);
    if (control != nullptr && saved != nullptr) {
        SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
    }
}

// The controls and the wire frame from the block.
void SetupRotate(HWND dialog, DialogContext* context) {
    const RotateParams* block = BlockOf(context);
    if (block == nullptr) return;
    ShowBoundFields(dialog, kRotateFilterId, block);
    TurnView(dialog, ViewOf(context), block->angleX, block->angleY);
}

// At OK and before each refresh: the block from the controls, and the view as the block says,
// so that the run that follows in this instance warps with it.
void ReadRotate(HWND dialog, DialogContext* context) {
    RotateParams* block = BlockOf(context);
    if (block == nullptr) return;
    ReadBoundFields(dialog, kRotateFilterId, block);
    TurnView(dialog, ViewOf(context), block->angleX, block->angleY);
}

bool RotateCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    RotateParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    if (block == nullptr || (id != kIdTiltSlider && id != kIdTurnSlider && id != kIdFitToFrame)) {
        return false;
    }
    ReadBoundField(dialog, kRotateFilterId, id, block);
    if (id != kIdFitToFrame) {
        RotationView* view = ViewOf(context);
        if (view != nullptr && id == kIdTiltSlider) {
            SetRotationX(view, static_cast<float>(block->angleX));
        }
        if (view != nullptr && id == kIdTurnSlider) {
            SetRotationY(view, static_cast<float>(block->angleY));
        }
        ShowView(dialog, view);
    }
    PostScheduleRefresh(dialog);
    return true;
}

// The angles go back to 0 and the cube to its first drawing; the fit to the frame stays.
void ResetRotate(HWND dialog, DialogContext* context) {
    SetThreeDRotateDefaults(context->hostRecord);
    if (RotationView* view = ViewOf(context)) {
        InitRotationView(view);
        ScaleView(dialog, view);
    }
}

void OpenRotate(HWND dialog, DialogContext* context) {
    auto* state = AllocRecord<RotateDialogState>();
    context->filterState = state;
    if (state == nullptr) return;
    RotationView* view = ViewOf(context);
    if (context->instance == nullptr) InitRotationView(view);
    context->savedWindowProc = Subclass(dialog, kIdRotationView, &RotationViewProc);
    state->turnProc = Subclass(dialog, kIdTurnSlider, &AngleSliderProc);
    state->tiltProc = Subclass(dialog, kIdTiltSlider, &AngleSliderProc);
    ScaleView(dialog, view);
    SetupRotate(dialog, context);
    PostMessage(dialog, WM_COMMAND, kIdRefresh, 0);
}

void Destroy(HWND dialog, DialogContext* context) {
    Unsubclass(dialog, kIdRotationView, context->savedWindowProc);
    context->savedWindowProc = nullptr;
    if (const RotateDialogState* state = StateOf(context)) {
        Unsubclass(dialog, kIdTurnSlider, state->turnProc);
        Unsubclass(dialog, kIdTiltSlider, state->tiltProc);
    }
    FreeMemory(context->filterState);
    context->filterState = nullptr;
}

// Null texts come from the filter table (TakeBoundLabels). The view is a frame that the
// dialog draws into; its 110 x 98 units give a square picture of 145 pixels.
DialogItemTemplate kRotateItems[] = {
    {"STATIC", kIdRotationView, "", 33, 0, 110, 98, SS_GRAYFRAME},
    {"STATIC", -1, nullptr, 0, 106, 56, 9, SS_LEFT},
    {kSliderClass, kIdTiltSlider, "", 58, 105, 118, 12, WS_TABSTOP},
    {"STATIC", -1, nullptr, 0, 122, 56, 9, SS_LEFT},
    {kSliderClass, kIdTurnSlider, "", 58, 121, 118, 12, WS_TABSTOP},
    {"BUTTON", kIdFitToFrame, nullptr, 0, 138, 176, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"STATIC", -1, "Drag on the cube or use the sliders; Refresh shows the turned picture.", 0, 152,
     176, 18, SS_LEFT},
};

}  // namespace

const RotationView* DialogRotationView(HWND dialog) {
    return ViewOf(GetDialogContext(dialog));
}

INT_PTR RotateDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a preview picture the dialog warns and stays open: the wire frame still turns.
    static const FilterDialogHooks hooks{.setup = SetupRotate,
                                         .read = ReadRotate,
                                         .command = RotateCommand,
                                         .reset = ResetRotate,
                                         .open = OpenRotate,
                                         .destroy = Destroy};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

void RegisterRotateDialog() {
    if (FindFilterDialog(kRotateFilterId) != nullptr) return;
    TakeBoundLabels(kRotateFilterId, kRotateItems, static_cast<int32_t>(std::size(kRotateItems)));
    RegisterDialog(kRotateFilterId, kRotateTemplateId, RotateDialog,
                   MakeFilterTemplate(kRotateTemplateId, "3-D rotation", kRotateItems,
                                      static_cast<int32_t>(std::size(kRotateItems)), 176, 170));
}

}  // namespace tessera
