// The engine behind every slider dialog: binding the controls of a row to the block, the
// frame's message skeleton with the row's own controls, and the refresh of the result
// preview.
#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"
#include "shell/dialog/dialog_skeleton.h"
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

// The row of the slider dialog whose message is being handled; the skeleton's hooks take
// it from here. Set for the length of each message, so a message of another slider dialog
// sent meanwhile sees its own row.
const SliderDialogRow* g_sheet = nullptr;

class CurrentSheet {
  public:
    explicit CurrentSheet(const SliderDialogRow& sheet) : previous_(g_sheet) { g_sheet = &sheet; }
    ~CurrentSheet() { g_sheet = previous_; }
    CurrentSheet(const CurrentSheet&) = delete;
    CurrentSheet& operator=(const CurrentSheet&) = delete;

  private:
    const SliderDialogRow* previous_;
};

// WM_INITDIALOG after the frame's steps: the row's set-up.
void OpenSliders(HWND dialog, DialogContext* context) {
    const SliderDialogRow& sheet = *g_sheet;
    SliderParams* params = BlockOf(context);
    if (HasControls(sheet) && params != nullptr) {
        SetupSliderControls(dialog, sheet, context, params);
        const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
        if (routines.afterInit != nullptr) routines.afterInit(dialog, context, params);
    }
}

// Reset (rows with controls): the defaults, the controls from them, the row's follow-up.
void ResetSliders(HWND dialog, DialogContext* context) {
    const SliderDialogRow& sheet = *g_sheet;
    SliderParams* params = BlockOf(context);
    if (params == nullptr) return;
    const SliderDialogControl* buttons = DirectionControl(sheet);
    if (buttons != nullptr) InvalidateDirectionButton(dialog, *buttons, params->direction);
    SetDefaultParams(context->hostRecord);
    SetupSliderControls(dialog, sheet, context, params);
    if (buttons != nullptr) InvalidateDirectionButton(dialog, *buttons, params->direction);
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    if (routines.afterReset != nullptr) routines.afterReset(dialog, context, params);
}

// The after-preview: the controls read back, the source's area, the render.
void RenderSliders(HWND dialog, DialogContext* context) {
    if (BlockOf(context) != nullptr) RefreshSliderPreview(dialog, *g_sheet, context);
}

// OK: the controls into the block and the row's last word. Without a usable block OK still
// ends with 1.
int SlidersOkResult(HWND dialog, DialogContext* context) {
    const SliderDialogRow& sheet = *g_sheet;
    SliderParams* params = BlockOf(context);
    if (params == nullptr) return 1;
    if (sheet.readsControls) ReadSliderControls(dialog, sheet, params);
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    if (routines.beforeOk != nullptr) routines.beforeOk(dialog, context, params);
    return 1;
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

// The row's own controls. Without a usable block every command but OK and Cancel is
// ignored.
bool SlidersCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    const SliderDialogRow& sheet = *g_sheet;
    SliderParams* params = BlockOf(context);
    const int32_t id = LOWORD(wParam);
    const int32_t code = HIWORD(wParam);
    if (params == nullptr) return true;
    if (!HasControls(sheet)) return false;
    if (g_settingControls > 0 && ControlOfId(sheet, id) != nullptr) return true;
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    if (routines.command != nullptr && routines.command(dialog, sheet, context, params, id, code)) {
        return true;
    }
    if (const SliderDialogControl* control = ControlOfId(sheet, id)) {
        OwnControlCommand(sheet, dialog, params, *control, id, code);
        return true;
    }
    if (sheet.extraRefreshId != 0 && id == sheet.extraRefreshId) {
        PostScheduleRefresh(dialog);
        return true;
    }
    return false;
}

// The row's drawn controls: its own drawing first, then the direction buttons.
void DrawSliderItem(HWND dialog, const DRAWITEMSTRUCT* item, DialogContext* context) {
    const SliderDialogRow& sheet = *g_sheet;
    SliderParams* params = BlockOf(context);
    if (params == nullptr) return;
    const SliderParticularRoutines& routines = ParticularRoutines(sheet.particular);
    if (routines.drawItem != nullptr && routines.drawItem(dialog, context, item)) return;
    const SliderDialogControl* buttons = DirectionControl(sheet);
    const int32_t id = static_cast<int32_t>(item->CtlID);
    if (buttons == nullptr || id < buttons->id || id > buttons->lastId) return;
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
    const CurrentSheet current(sheet);
    // What a row says about a missing preview image, and whether it has a reset.
    FilterDialogHooks hooks{
        .command = SlidersCommand,
        .reset = HasControls(sheet) ? ResetSliders : nullptr,
        .warnWithoutPreview = sheet.withoutPreview != NoPreviewBehaviour::kSilent,
        .closeWithoutPreview = sheet.withoutPreview == NoPreviewBehaviour::kClose,
        .open = OpenSliders,
        .render = RenderSliders,
        .okResult = SlidersOkResult,
        .drawItem = DrawSliderItem};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

}  // namespace tessera
