// The engine behind every slider dialog: binding the controls of a row to the block, the
// frame's message skeleton with the row's own controls, and the refresh of the result
// preview.
#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"
#include "shell/dialogs/slider_dialog.h"
#include "shell/dialogs/slider_dialog_particulars.h"
#include "shell/params/defaults.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

int g_settingControls = 0;

// A stored field as the set-up shows it: its low 16 bits, sign-extended.
int32_t Low16(int32_t value) {
    return static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}

SliderParams* BlockOf(DialogContext* context) {
    return context == nullptr ? nullptr : reinterpret_cast<SliderParams*>(context->params);
}

const SliderDialogControl* ControlOfId(const SliderDialogRow& sheet, int32_t id) {
    for (const SliderDialogControl& control : sheet.controls) {
        if (id >= control.id && id <= control.lastId) return &control;
    }
    return nullptr;
}

const SliderDialogControl* DirectionControl(const SliderDialogRow& sheet) {
    for (const SliderDialogControl& control : sheet.controls) {
        if (control.kind == SliderControlKind::kDirectionButtons) return &control;
    }
    return nullptr;
}

// Repaints the direction button that stands for the block's direction, when it is one.
void InvalidateDirectionButton(HWND dialog, const SliderDialogControl& buttons, int32_t direction) {
    if (direction < 0 || direction > buttons.lastId - buttons.id) return;
    InvalidateRect(GetDlgItem(dialog, buttons.id + direction), nullptr, FALSE);
}

void CheckRadioGroup(HWND dialog, const SliderDialogControl& group, int32_t index) {
    if (index >= 0 && index <= group.lastId - group.id) {
        CheckRadioButton(dialog, group.id, group.lastId, group.id + index);
        return;
    }
    // A kept index outside the group checks none of its buttons rather than a button of
    // another group.
    for (int32_t id = group.id; id <= group.lastId; ++id) CheckDlgButton(dialog, id, BST_UNCHECKED);
}

bool HasControls(const SliderDialogRow& sheet) {
    return sheet.particular != SliderParticular::kNoControls;
}

// WM_INITDIALOG: the frame's steps, then the row's set-up. TRUE when the dialog was ended
// because it closes without a preview image.
INT_PTR InitDialog(const SliderDialogRow& sheet, HWND dialog, LPARAM lParam) {
    const bool warn = sheet.withoutPreview != NoPreviewBehaviour::kSilent;
    const bool close = sheet.withoutPreview == NoPreviewBehaviour::kClose;
    if (!BeginFilterDialog(dialog, lParam, warn, close)) return TRUE;
    DialogContext* context = GetDialogContext(dialog);
    SliderParams* params = BlockOf(context);
    if (HasControls(sheet) && params != nullptr) {
        SetupSliderControls(dialog, sheet, context, params);
        const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
        if (routines.afterInit != nullptr) routines.afterInit(dialog, context, params);
    }
    return FALSE;
}

void Reset(const SliderDialogRow& sheet, HWND dialog, DialogContext* context,
           SliderParams* params) {
    const SliderDialogControl* buttons = DirectionControl(sheet);
    if (buttons != nullptr) InvalidateDirectionButton(dialog, *buttons, params->direction);
    PreviewPrepareRefresh(dialog, kIdSourcePreview);
    SetDefaultParams(context->hostRecord);
    SetupSliderControls(dialog, sheet, context, params);
    if (buttons != nullptr) InvalidateDirectionButton(dialog, *buttons, params->direction);
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    if (routines.afterReset != nullptr) routines.afterReset(dialog, context, params);
    RefreshSliderPreview(dialog, sheet, context);
}

// A command from one of the row's controls (steps 3 and 4 of the pattern).
void OwnControlCommand(const SliderDialogRow& sheet, HWND dialog, SliderParams* params,
                       const SliderDialogControl& control, int32_t id, int32_t code) {
    switch (control.kind) {
        case SliderControlKind::kNone:  // controls are made only for fields that have one
            break;
        case SliderControlKind::kSlider:
            break;
        case SliderControlKind::kCheckBox:
            if (code != BN_CLICKED) return;
            break;
        case SliderControlKind::kRadioGroup:
            if (code != BN_CLICKED) return;
            params->*control.field = id - control.id;
            break;
        case SliderControlKind::kDirectionButtons: {
            if (code != BN_CLICKED) return;
            InvalidateDirectionButton(dialog, control, params->direction);
            params->direction = id - control.id;
            InvalidateRect(GetDlgItem(dialog, id), nullptr, FALSE);
            break;
        }
    }
    (void)sheet;
    PostScheduleRefresh(dialog);
}

INT_PTR Command(const SliderDialogRow& sheet, HWND dialog, WPARAM wParam, LPARAM lParam) {
    DialogContext* context = GetDialogContext(dialog);
    SliderParams* params = BlockOf(context);
    const int32_t id = LOWORD(wParam);
    const int32_t code = HIWORD(wParam);
    if (context == nullptr || params == nullptr) {
        if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id == IDOK ? 1 : 0);
        return TRUE;
    }
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    switch (id) {
        case IDOK:
            if (sheet.readsControls) ReadSliderControls(dialog, sheet, params);
            if (routines.beforeOk != nullptr) routines.beforeOk(dialog, context, params);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case kIdRefresh:
            if (HasControls(sheet)) {
                BeginRefresh(dialog);
            } else {
                PreviewPrepareRefresh(dialog, kIdSourcePreview);
            }
            RefreshSliderPreview(dialog, sheet, context);
            return TRUE;
        case kIdReset:
            if (!HasControls(sheet)) break;
            Reset(sheet, dialog, context, params);
            return TRUE;
        default:
            break;
    }
    if (HasControls(sheet)) {
        if (g_settingControls > 0 && ControlOfId(sheet, id) != nullptr) return TRUE;
        if (routines.command != nullptr &&
            routines.command(dialog, sheet, context, params, id, code)) {
            return TRUE;
        }
        if (const SliderDialogControl* control = ControlOfId(sheet, id)) {
            OwnControlCommand(sheet, dialog, params, *control, id, code);
            return TRUE;
        }
        if (sheet.extraRefreshId != 0 && id == sheet.extraRefreshId) {
            PostScheduleRefresh(dialog);
            return TRUE;
        }
    }
    return HandleCommonCommand(dialog, wParam, lParam);
}

INT_PTR DrawItem(const SliderDialogRow& sheet, HWND dialog, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr) return TRUE;
    if (DrawDialogButton(dialog, wParam, item) != 0) return TRUE;
    DialogContext* context = GetDialogContext(dialog);
    SliderParams* params = BlockOf(context);
    if (context == nullptr || params == nullptr) return TRUE;
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    if (routines.drawItem != nullptr && routines.drawItem(dialog, context, item)) return TRUE;
    const SliderDialogControl* buttons = DirectionControl(sheet);
    const int32_t id = static_cast<int32_t>(item->CtlID);
    if (buttons == nullptr || id < buttons->id || id > buttons->lastId) return TRUE;
    const bool selected = id - buttons->id == params->direction;
    RECT rect = item->rcItem;
    DrawButtonBitmap(context->buttonBitmaps, item->hDC, &rect, id - sheet.bitmapOffset, 0, 0, 0, 0,
                     selected ? 1 : 0);
    if (sheet.focusMark && !selected && GetFocus() == item->hwndItem) {
        RECT mark{};
        GetClientRect(item->hwndItem, &mark);
        mark.left += 2;
        mark.top += 2;
        mark.right -= 3;
        mark.bottom -= 3;
        DrawFocusRect(item->hDC, &mark);
    }
    return TRUE;
}

}  // namespace

bool SliderDialogIsSettingControls() {
    return g_settingControls > 0;
}

SettingControlsScope::SettingControlsScope() {
    ++g_settingControls;
}

SettingControlsScope::~SettingControlsScope() {
    --g_settingControls;
}

void SetupSliderControls(HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                         SliderParams* params) {
    if (params == nullptr) return;
    SettingControlsScope setting;
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    if (routines.beforeSetup != nullptr) routines.beforeSetup(dialog, context, params);
    for (const SliderDialogControl& control : sheet.controls) {
        const int32_t value = params->*control.field;
        switch (control.kind) {
            case SliderControlKind::kNone:  // controls are made only for fields that have one
                break;
            case SliderControlKind::kSlider:
                SetSliderControl(dialog, control.id, control.minimum, control.maximum, 1,
                                 Low16(value));
                break;
            case SliderControlKind::kCheckBox:
                SendDlgItemMessage(dialog, control.id, BM_SETCHECK,
                                   static_cast<WPARAM>(static_cast<intptr_t>(Low16(value))), 0);
                break;
            case SliderControlKind::kRadioGroup:
                CheckRadioGroup(dialog, control, value);
                break;
            case SliderControlKind::kDirectionButtons:
                break;  // drawn from the field
        }
    }
    if (routines.afterSetup != nullptr) routines.afterSetup(dialog, context, params);
}

void ReadSliderControls(HWND dialog, const SliderDialogRow& sheet, SliderParams* params) {
    if (params == nullptr || !sheet.readsControls) return;
    for (const SliderDialogControl& control : sheet.controls) {
        switch (control.kind) {
            case SliderControlKind::kNone:  // controls are made only for fields that have one
                break;
            case SliderControlKind::kSlider:
                params->*control.field = GetSliderValue(dialog, control.id);
                break;
            case SliderControlKind::kCheckBox:
                params->*control.field =
                    static_cast<int32_t>(SendDlgItemMessage(dialog, control.id, BM_GETCHECK, 0, 0));
                break;
            case SliderControlKind::kRadioGroup:
            case SliderControlKind::kDirectionButtons:
                break;  // written when clicked
        }
    }
    if (sheet.constantMode != kNoConstantMode) params->mode = sheet.constantMode;
}

int32_t RefreshSliderPreview(HWND dialog, const SliderDialogRow& sheet, DialogContext* context) {
    if (context == nullptr) return 0;
    SliderParams* params = BlockOf(context);
    if (params != nullptr && sheet.readsControls) ReadSliderControls(dialog, sheet, params);
    PreviewCopyView(GetDlgItem(dialog, kIdResultPreview), GetDlgItem(dialog, kIdSourcePreview));
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    if (params != nullptr && routines.beforeRender != nullptr) {
        routines.beforeRender(dialog, context, params);
    }
    return RenderPreviewByKind(dialog, kIdResultPreview, context);
}

void SetupDialogControls(HWND dialog, SliderParams* params) {
    if (params == nullptr) return;
    const SliderDialogRow* sheet = FindSliderDialog(params->filterId);
    if (sheet != nullptr) SetupSliderControls(dialog, *sheet, GetDialogContext(dialog), params);
}

void ReadDialogControls(HWND dialog, SliderParams* params) {
    if (params == nullptr) return;
    const SliderDialogRow* sheet = FindSliderDialog(params->filterId);
    if (sheet != nullptr) ReadSliderControls(dialog, *sheet, params);
}

int32_t RefreshAfterPreview(HWND dialog, DialogContext* context) {
    SliderParams* params = BlockOf(context);
    if (params == nullptr) return 0;
    const SliderDialogRow* sheet = FindSliderDialog(params->filterId);
    return sheet == nullptr ? 0 : RefreshSliderPreview(dialog, *sheet, context);
}

void RerunSetup(HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                SliderParams* params) {
    ReadSliderControls(dialog, sheet, params);
    SetupSliderControls(dialog, sheet, context, params);
}

INT_PTR SliderDialogProc(const SliderDialogRow& sheet, HWND dialog, UINT message, WPARAM wParam,
                         LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return InitDialog(sheet, dialog, lParam);
        case WM_COMMAND:
            return Command(sheet, dialog, wParam, lParam);
        case kScheduleRefreshMessage:
            if (!HasControls(sheet)) return FALSE;
            ScheduleRefresh(dialog, lParam);
            return TRUE;
        case WM_TIMER:
            if (!HasControls(sheet)) return FALSE;
            HandleRefreshTimer(dialog, wParam);
            return TRUE;
        case WM_DRAWITEM:
            return DrawItem(sheet, dialog, wParam, lParam);
        case WM_HELP:
        case WM_CONTEXTMENU:
            return HandleDialogHelp(dialog, message, wParam, lParam);
        case WM_DESTROY:
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace tessera
