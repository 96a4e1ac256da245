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
#include "shell/dialogs/rotate/rotation_view_paint.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

// The window procedures the dialog took over (the view's is kept in the context), and a
// view of its own when the dialog runs without a filter instance.
struct RotateDialogState {
    WNDPROC tiltProc;
    WNDPROC turnProc;
    RotationView ownView;
    // A drag on the view: where the button went down and the angles the sliders showed then.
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

// The view turned as the block says: by angleY about the vertical axis, then angleX about the
// horizontal one, each with its own sign. The warp's rows run top to bottom like the wire
// frame's, so the picture tilts the way the wire frame shows, and a run prepared without the
// dialog turns the same way.
void TurnViewAsBlock(RotationView* view, const RotateParams& block) {
    SetRotationY(view, static_cast<float>(block.angleY));
    SetRotationX(view, static_cast<float>(block.angleX));
}

const DialogContext* ContextOfControl(HWND control) {
    return GetDialogContext(GetParent(control));
}

LRESULT CallSaved(WNDPROC saved, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return saved != nullptr ? CallWindowProc(saved, control, message, wParam, lParam)
                            : DefWindowProc(control, message, wParam, lParam);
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
void DragView(HWND control, const RotateDialogState* state, LPARAM lParam) {
    HWND dialog = GetParent(control);
    const int32_t dx = GET_X_LPARAM(lParam) - state->dragStart.x;
    const int32_t dy = GET_Y_LPARAM(lParam) - state->dragStart.y;
    const auto clampAngle = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, -kAngleLimit, kAngleLimit));
    };
    SetSliderValue(dialog, kIdTiltSlider, clampAngle(int64_t{state->startTilt} - dy));
    SetSliderValue(dialog, kIdTurnSlider, clampAngle(int64_t{state->startTurn} + dx));
    if (RotationView* view = ViewOf(GetDialogContext(dialog))) {
        SetRotationY(view, static_cast<float>(GetSliderValue(dialog, kIdTurnSlider)));
        SetRotationX(view, static_cast<float>(GetSliderValue(dialog, kIdTiltSlider)));
        ShowView(dialog, view);
    }
}

LRESULT RotationViewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const DialogContext* context = ContextOfControl(control);
    RotateDialogState* state = StateOf(context);
    HWND dialog = GetParent(control);
    switch (message) {
        case WM_NCHITTEST:
            return HTCLIENT;  // the view takes the mouse rather than letting it through
        case WM_LBUTTONDOWN:
            if (state == nullptr) break;
            SetCapture(control);
            state->dragging = true;
            state->dragStart = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            state->startTilt = GetSliderValue(dialog, kIdTiltSlider);
            state->startTurn = GetSliderValue(dialog, kIdTurnSlider);
            return 0;
        case WM_MOUSEMOVE:
            if (state != nullptr && state->dragging) DragView(control, state, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (state == nullptr || !state->dragging) return 0;
            DragView(control, state, lParam);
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

// While a thumb is dragged the slider repaints before it reports its value: the wire frame
// follows the thumb at once, the block when the slider's command arrives.
LRESULT SliderTurnProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const DialogContext* context = ContextOfControl(control);
    const RotateDialogState* state = StateOf(context);
    const LRESULT result =
        CallSaved(state != nullptr ? state->turnProc : nullptr, control, message, wParam, lParam);
    if (message != WM_PAINT) return result;
    HWND dialog = GetParent(control);
    if (RotationView* view = ViewOf(context)) {
        SetRotationY(view, static_cast<float>(GetSliderValue(dialog, kIdTurnSlider)));
        SetRotationX(view, static_cast<float>(GetSliderValue(dialog, kIdTiltSlider)));
        ShowView(dialog, view);
    }
    return 0;
}

LRESULT SliderTiltProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const DialogContext* context = ContextOfControl(control);
    const RotateDialogState* state = StateOf(context);
    const LRESULT result =
        CallSaved(state != nullptr ? state->tiltProc : nullptr, control, message, wParam, lParam);
    if (message != WM_PAINT) return result;
    HWND dialog = GetParent(control);
    if (RotationView* view = ViewOf(context)) {
        SetRotationX(view, static_cast<float>(GetSliderValue(dialog, kIdTiltSlider)));
        ShowView(dialog, view);
    }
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

INT_PTR InitDialog(HWND dialog, LPARAM lParam) {
    if (!BeginFilterDialog(dialog, lParam, true, false)) return TRUE;
    DialogContext* context = GetDialogContext(dialog);
    RotateParams* block = BlockOf(context);
    if (block == nullptr) return TRUE;
    auto* state = AllocRecord<RotateDialogState>();
    context->filterState = state;
    if (state == nullptr) return TRUE;
    RotationView* view = ViewOf(context);
    if (context->instance == nullptr) {
        InitRotationView(view);
        TurnViewAsBlock(view, *block);
    }
    context->savedWindowProc = Subclass(dialog, kIdRotationView, &RotationViewProc);
    state->turnProc = Subclass(dialog, kIdTurnSlider, &SliderTurnProc);
    state->tiltProc = Subclass(dialog, kIdTiltSlider, &SliderTiltProc);
    ScaleView(dialog, view);
    ShowBoundFields(dialog, kRotateFilterId, block);
    ShowView(dialog, view);
    PostMessage(dialog, WM_COMMAND, kIdRefresh, 0);
    return TRUE;
}

void Refresh(HWND dialog, DialogContext* context) {
    BeginRefresh(dialog);
    RefreshResultPreview(dialog, context);
}

INT_PTR Command(HWND dialog, WPARAM wParam, LPARAM lParam) {
    DialogContext* context = GetDialogContext(dialog);
    RotateParams* block = BlockOf(context);
    RotationView* view = ViewOf(context);
    const int id = LOWORD(wParam);
    if (block == nullptr || view == nullptr) {
        if (id == kIdOk || id == kIdCancel) EndDialog(dialog, 0);
        return TRUE;
    }
    switch (id) {
        case kIdOk:
            // The run that follows in this instance warps with the view as the block says.
            ReadBoundFields(dialog, kRotateFilterId, block);
            TurnViewAsBlock(view, *block);
            EndDialog(dialog, 1);
            return TRUE;
        case kIdCancel:
            // The block keeps what the controls last wrote, as the host keeps it.
            EndDialog(dialog, 0);
            return TRUE;
        case kIdTiltSlider:
            ReadBoundField(dialog, kRotateFilterId, id, block);
            SetRotationX(view, static_cast<float>(block->angleX));
            ShowView(dialog, view);
            PostScheduleRefresh(dialog);
            return TRUE;
        case kIdTurnSlider:
            ReadBoundField(dialog, kRotateFilterId, id, block);
            SetRotationY(view, static_cast<float>(block->angleY));
            ShowView(dialog, view);
            PostScheduleRefresh(dialog);
            return TRUE;
        case kIdFitToFrame:
            ReadBoundField(dialog, kRotateFilterId, id, block);
            PostScheduleRefresh(dialog);
            return TRUE;
        case kIdRefresh:
            Refresh(dialog, context);
            return TRUE;
        case kIdReset:
            // The angles go back to 0; the fit to the frame stays as it is.
            SetThreeDRotateDefaults(context->hostRecord);
            InitRotationView(view);
            TurnViewAsBlock(view, *block);
            ScaleView(dialog, view);
            ShowBoundFields(dialog, kRotateFilterId, block);
            ShowView(dialog, view);
            Refresh(dialog, context);
            return TRUE;
        default:
            return HandleCommonCommand(dialog, wParam, lParam) != 0 ? TRUE : FALSE;
    }
}

void Destroy(HWND dialog) {
    DialogContext* context = GetDialogContext(dialog);
    if (context == nullptr) return;
    Unsubclass(dialog, kIdRotationView, context->savedWindowProc);
    context->savedWindowProc = nullptr;
    if (RotateDialogState* state = StateOf(context)) {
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
    switch (message) {
        case WM_INITDIALOG:
            return InitDialog(dialog, lParam);
        case WM_COMMAND:
            return Command(dialog, wParam, lParam);
        case WM_DESTROY:
            Destroy(dialog);
            return TRUE;
        default: {
            INT_PTR result = FALSE;
            return HandleFrameMessage(dialog, message, wParam, lParam, &result) ? result : FALSE;
        }
    }
}

void RegisterRotateDialog() {
    if (FindFilterDialog(kRotateFilterId) != nullptr) return;
    TakeBoundLabels(kRotateFilterId, kRotateItems, static_cast<int32_t>(std::size(kRotateItems)));
    RegisterDialog(kRotateFilterId, kRotateTemplateId, RotateDialog,
                   MakeFilterTemplate(kRotateTemplateId, "3-D rotation", kRotateItems,
                                      static_cast<int32_t>(std::size(kRotateItems)), 176, 170));
}

}  // namespace tessera
