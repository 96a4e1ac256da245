#include "shell/dialogs/steps/step_dialogs.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "editors/editors_api.h"
#include "editors/steps/step_support.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/random.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/params/blocks.h"
#include "shell/params/step_lists.h"
#include "shell/preview/render_preview.h"
#include "shell/protocol/protocol.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

// What differs between the three dialogs.
struct StepDialogSheet {
    int32_t filterId;
    int32_t buttonCount;
    int amountAId;
    int amountBId;  // 0: the amount B is the direction (218)
    int32_t startA;
    int32_t startB;
    const char* caption;
    const char* labels[9];
};

constexpr StepDialogSheet kSheets[] = {
    {216,
     9,
     135,
     136,
     10,
     10,
     "Noise steps",
     {"Noise", "Noise, mono", "Noise, spread", "Diffuse", "Average", "Despeckle", "Minimum",
      "Median", "Maximum"}},
    {217,
     5,
     131,
     132,
     10,
     50,
     "Sharpen steps",
     {"Local contrast", "Smooth", "Edges", "Laplacian", "Unsharp"}},
    {218,
     5,
     131,
     0,
     10,
     0,
     "Blur steps",
     {"Directional", "Sharpen", "Soft blur", "Gaussian", "Smear"}},
};

const StepDialogSheet* SheetOf(int32_t filterId) {
    for (const StepDialogSheet& s : kSheets) {
        if (s.filterId == filterId) return &s;
    }
    return nullptr;
}

// The dialog's own state: the copy of the visible preview part as it was delivered, the same
// part with the list applied (what the result preview shows), the rectangles the copy was
// made from, and the current amounts.
struct StepDialogState {
    const StepDialogSheet* sheet;
    RasterImage* copy;
    RasterImage* result;
    int32_t unscaled;
    RECT view;
    PixelRect shown;
    int32_t amountA;
    int32_t amountB;
    // The list the block held at opening: Cancel puts it back, OK lets it go.
    FilterStep* keptList;
};

StepDialogState* StateOf(const DialogContext* context) {
    return context != nullptr ? static_cast<StepDialogState*>(context->filterState) : nullptr;
}

StepListParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr ||
        context->params->commandKind != kKindStepList) {
        return nullptr;
    }
    return reinterpret_cast<StepListParams*>(context->params);
}

FilterStep* HeadOf(const DialogContext* context, const StepDialogState* state) {
    return StepListHead(BlockOf(context), state->sheet->filterId);
}

void DestroyCopies(StepDialogState* state) {
    if (state->copy != nullptr) DestroyRasterImage(state->copy);
    if (state->result != nullptr) DestroyRasterImage(state->result);
    state->copy = nullptr;
    state->result = nullptr;
}

// Runs one step from a duplicate of image back into it, without progress or abort, as the
// run does for each step of the stored list.
void RunOneStep(DialogContext* context, int32_t filterId, RasterImage* image,
                const FilterStep& step) {
    RasterImage* source = DuplicateRasterImage(image);
    if (source == nullptr) return;
    HostFilterRecord* record = context->hostRecord;
    switch (filterId) {
        case 216:
            ApplySequenceStepA(image, source, record, step.stepFilterId, context->instance,
                               step.amountA, step.amountB, step.variant, 0, 1, nullptr, nullptr);
            break;
        case 217:
            ApplySequenceStepB(image, source, record, step.stepFilterId, step.amountA, step.amountB,
                               0, 1, nullptr, nullptr);
            break;
        default:
            ApplyStepById(image, source, record, step.stepFilterId, step.amountA, step.amountB, 0,
                          1, nullptr, nullptr);
            break;
    }
    DestroyRasterImage(source);
}

void ShowResult(HWND dialog, const StepDialogState* state) {
    if (state->result == nullptr) return;
    PreviewCopyView(GetDlgItem(dialog, kIdResultPreview), GetDlgItem(dialog, kIdSourcePreview));
    PreviewShowResult(dialog, kIdResultPreview, state->result, state->unscaled != 0 ? 1 : 2);
}

constexpr int kIdListText = 150;

// The label of a step as its button shows it.
const char* StepLabel(const StepDialogSheet& sheet, const FilterStep& step) {
    for (int button = kIdFirstStepButton; button < kIdFirstStepButton + sheet.buttonCount;
         ++button) {
        int32_t id = 0, variant = 0;
        if (StepOfButton(sheet.filterId, button, &id, &variant) && id == step.stepFilterId &&
            (sheet.filterId != 216 || variant == step.variant)) {
            return sheet.labels[button - kIdFirstStepButton];
        }
    }
    return "?";
}

// The list as a line of text: the count, then the steps in order.
void ShowListText(HWND dialog, const DialogContext* context, const StepDialogState* state) {
    char text[512];
    int32_t count = 0;
    for (const FilterStep* s = HeadOf(context, state); s != nullptr; s = s->next) ++count;
    int used = std::snprintf(text, sizeof text, count == 1 ? "1 step" : "%d steps",
                             static_cast<int>(count));
    const char* separator = ": ";
    for (const FilterStep* s = HeadOf(context, state); s != nullptr; s = s->next) {
        if (used < 0 || static_cast<size_t>(used) >= sizeof text - 1) break;
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "%s%s",
                              separator, StepLabel(*state->sheet, *s));
        separator = ", ";
    }
    SetDlgItemText(dialog, kIdListText, text);
}

// The result from the copy: every step of the list applied in order.
void RunWholeList(HWND dialog, DialogContext* context, StepDialogState* state) {
    ShowListText(dialog, context, state);
    if (state->copy == nullptr) return;
    if (state->result != nullptr) DestroyRasterImage(state->result);
    state->result = DuplicateRasterImage(state->copy);
    if (state->result == nullptr) return;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The random steps draw the numbers the run draws: the same seed, the same steps before.
    SeedRandom(kRunSeed);
    for (const FilterStep* s = HeadOf(context, state); s != nullptr; s = s->next) {
        RunOneStep(context, state->sheet->filterId, state->result, *s);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ShowResult(dialog, state);
}

bool SameRects(const StepDialogState* state, const RECT& view, const PixelRect& shown) {
    return std::memcmp(&state->view, &view, sizeof view) == 0 &&
           std::memcmp(&state->shown, &shown, sizeof shown) == 0;
}

// Makes the copy of the visible preview part anew when forced, when there is none, or when
// the shown part or the view changed; true when it did. Without a preview image there is
// nothing to copy, and nothing is made.
bool RefreshPreviewSourceCopy(HWND dialog, StepDialogState* state, bool force) {
    if (PreviewGetImage(dialog, kIdSourcePreview) == nullptr) return false;
    RECT view{};
    PixelRect shown{};
    PreviewGetViewRect(dialog, kIdSourcePreview, &view);
    PreviewGetSourceRect(dialog, kIdSourcePreview, &shown);
    if (!force && state->copy != nullptr && SameRects(state, view, shown)) return false;
    DestroyCopies(state);
    PreviewBuffer buffer;
    if (MakePreviewImage(dialog, kIdSourcePreview, &buffer) != 0) {
        // The buffer's output is the shown part as delivered: it becomes the copy.
        state->copy = buffer.outputImage;
        buffer.outputImage = nullptr;
        state->unscaled = PreviewIsUnscaled(dialog, kIdSourcePreview);
    }
    ReleasePreviewImage(&buffer);
    state->view = view;
    state->shown = shown;
    return state->copy != nullptr;
}

void ShowAmounts(HWND dialog, const StepDialogState* state) {
    const StepDialogSheet& s = *state->sheet;
    SetSliderControl(dialog, s.amountAId, 0, kMaxStepAmount, 1, state->amountA);
    if (s.amountBId != 0) {
        SetSliderControl(dialog, s.amountBId, 0, kMaxStepAmount, 1, state->amountB);
    } else {
        for (int i = 0; i < 8; ++i) {
            CheckDlgButton(dialog, kIdFirstDirection + i,
                           i == state->amountB ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// Empties the list (its slot cleared with it), the amounts back to their start values, and
// the result preview shows the unprocessed copy.
void ResetStepDialog(HWND dialog, DialogContext* context, StepDialogState* state) {
    StepListParams* block = BlockOf(context);
    FilterStep* head = StepListHead(block, state->sheet->filterId);
    FreeStepList(head);
    if (block != nullptr) SetStepListHead(block, state->sheet->filterId, nullptr);
    state->amountA = state->sheet->startA;
    state->amountB = state->sheet->startB;
    ShowAmounts(dialog, state);
    RefreshPreviewSourceCopy(dialog, state, true);
    RunWholeList(dialog, context, state);
}

void AppendStep(HWND dialog, DialogContext* context, StepDialogState* state, int buttonId) {
    const int32_t filterId = state->sheet->filterId;
    int32_t stepId = 0, variant = 0;
    StepListParams* block = BlockOf(context);
    if (block == nullptr || !StepOfButton(filterId, buttonId, &stepId, &variant)) return;
    FilterStep* head = StepListHead(block, filterId);
    int32_t count = 0;
    FilterStep* last = head;
    for (FilterStep* s = head; s != nullptr; s = s->next) {
        last = s;
        ++count;
    }
    // A list longer than a block keeps would lose its tail when stored: refuse the step.
    if (count >= kMaxStoredSteps) {
        MessageBeep(0);
        return;
    }
    FilterStep* step = NewFilterStep(stepId, state->amountA, state->amountB, variant);
    if (step == nullptr) return;
    if (last == nullptr) {
        if (SetStepListHead(block, filterId, step) == 0) {
            FreeStepList(step);
            return;
        }
    } else {
        last->next = step;
        step->previous = last;
    }
    // The whole list runs again from the copy rather than the new step alone on the last
    // result: the random steps then draw the numbers the run will draw for them.
    RunWholeList(dialog, context, state);
}

void UndoLastStep(HWND dialog, DialogContext* context, StepDialogState* state) {
    StepListParams* block = BlockOf(context);
    FilterStep* head = StepListHead(block, state->sheet->filterId);
    if (head == nullptr) return;
    FilterStep* last = head;
    while (last->next != nullptr) last = last->next;
    if (last == head) {
        SetStepListHead(block, state->sheet->filterId, nullptr);
    } else {
        last->previous->next = nullptr;
    }
    last->previous = nullptr;
    FreeMemory(last);
    RefreshPreviewSourceCopy(dialog, state, true);
    RunWholeList(dialog, context, state);
}

// Cancel: the list built in the dialog goes, the one the block held comes back, so that a
// cancelled dialog does not lose the stored steps.
void RestoreKeptList(DialogContext* context, StepDialogState* state) {
    StepListParams* block = BlockOf(context);
    const int32_t filterId = state->sheet->filterId;
    FreeStepList(StepListHead(block, filterId));
    if (block != nullptr) SetStepListHead(block, filterId, nullptr);
    if (block != nullptr && state->keptList != nullptr &&
        SetStepListHead(block, filterId, state->keptList) != 0) {
        state->keptList = nullptr;
    }
}

bool OnCommand(HWND dialog, DialogContext* context, StepDialogState* state, WPARAM wParam) {
    const int id = LOWORD(wParam);
    const StepDialogSheet& s = *state->sheet;
    if (id >= kIdFirstStepButton && id < kIdFirstStepButton + s.buttonCount) {
        AppendStep(dialog, context, state, id);
        SetFocus(dialog);
        return true;
    }
    if (id == s.amountAId) {
        state->amountA = GetSliderValue(dialog, id);
        return true;
    }
    if (s.amountBId != 0 && id == s.amountBId) {
        state->amountB = GetSliderValue(dialog, id);
        return true;
    }
    if (s.amountBId == 0 && id >= kIdFirstDirection && id < kIdFirstDirection + 8) {
        state->amountB = id - kIdFirstDirection;
        ShowAmounts(dialog, state);
        return true;
    }
    switch (id) {
        case kIdSourcePreview:
            if (HIWORD(wParam) == 1 && RefreshPreviewSourceCopy(dialog, state, false)) {
                RunWholeList(dialog, context, state);
            }
            return false;  // the frame follows the view change too
        case kIdUndoStep:
            UndoLastStep(dialog, context, state);
            return true;
        default:
            return false;
    }
}

// The dialog starts with an empty list, whatever list the block held; that list is kept
// aside until the dialog ends.
template <int32_t filterId>
void OpenSteps(HWND dialog, DialogContext* context) {
    auto* state = static_cast<StepDialogState*>(AllocMemory(sizeof(StepDialogState)));
    if (state == nullptr) {
        EndDialog(dialog, 0);
        return;
    }
    *state = StepDialogState{};
    state->sheet = SheetOf(filterId);
    context->filterState = state;
    if (StepListParams* block = BlockOf(context); block != nullptr) {
        state->keptList = StepListHead(block, filterId);
        SetStepListHead(block, filterId, nullptr);
    }
    ResetStepDialog(dialog, context, state);
}

bool StepsCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    StepDialogState* state = StateOf(context);
    return state != nullptr && OnCommand(dialog, context, state, wParam);
}

void ResetSteps(HWND dialog, DialogContext* context) {
    if (StepDialogState* state = StateOf(context)) ResetStepDialog(dialog, context, state);
}

// Refresh: the result already holds the list applied; it is shown again as it is.
void ShowSteps(HWND dialog, DialogContext* context) {
    if (const StepDialogState* state = StateOf(context)) ShowResult(dialog, state);
}

// OK: the list built stays in the block; the one it held before is freed.
int StepsOkResult(HWND, DialogContext* context) {
    StepDialogState* state = StateOf(context);
    if (state == nullptr) return 0;
    FreeStepList(state->keptList);
    state->keptList = nullptr;
    return 1;
}

void RestoreSteps(HWND, DialogContext* context) {
    if (StepDialogState* state = StateOf(context)) RestoreKeptList(context, state);
}

void ReleaseSteps(HWND, DialogContext* context) {
    StepDialogState* state = StateOf(context);
    if (state == nullptr) return;
    // Ended another way than OK or Cancel (the window closed): as Cancel.
    if (state->keptList != nullptr) RestoreKeptList(context, state);
    FreeStepList(state->keptList);
    DestroyCopies(state);
    FreeMemory(state);
    context->filterState = nullptr;
}

// Without a preview image the dialog warns and goes on.
template <int32_t filterId>
INT_PTR StepDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static const FilterDialogHooks hooks{.command = StepsCommand,
                                         .reset = ResetSteps,
                                         .open = OpenSteps<filterId>,
                                         .render = ShowSteps,
                                         .okResult = StepsOkResult,
                                         .cancel = RestoreSteps,
                                         .destroy = ReleaseSteps};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

// The panel of each dialog: the step buttons in a grid of three columns, the amounts below
// them, the undo button last.
constexpr int kColumnWidth = 58;
constexpr int kButtonHeight = 14;

DialogItemTemplate kNoiseItems[] = {
    {"STATIC", -1, "Steps", 0, 0, 176, 9, SS_LEFT},
    {"BUTTON", 126, "Noise", 0, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 127, "Noise, mono", 59, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 128, "Noise, spread", 118, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 129, "Diffuse", 0, 26, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 130, "Average", 59, 26, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 131, "Despeckle", 118, 26, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 132, "Minimum", 0, 42, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 133, "Median", 59, 42, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 134, "Maximum", 118, 42, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"STATIC", -1, "Amount", 0, 62, 60, 9, SS_LEFT},
    {kSliderClass, 135, "", 0, 72, 176, 12, WS_TABSTOP},
    {"STATIC", -1, "Second amount", 0, 88, 60, 9, SS_LEFT},
    {kSliderClass, 136, "", 0, 98, 176, 12, WS_TABSTOP},
    {"BUTTON", kIdUndoStep, "Undo last step", 0, 118, 70, kButtonHeight, WS_TABSTOP},
    {"STATIC", kIdListText, "", 0, 135, 176, 9, SS_LEFT},
};

DialogItemTemplate kSharpenItems[] = {
    {"STATIC", -1, "Steps", 0, 0, 176, 9, SS_LEFT},
    {"BUTTON", 126, "Local contrast", 0, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 127, "Smooth", 59, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 128, "Edges", 118, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 129, "Laplacian", 0, 26, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 130, "Unsharp", 59, 26, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"STATIC", -1, "Amount", 0, 46, 60, 9, SS_LEFT},
    {kSliderClass, 131, "", 0, 56, 176, 12, WS_TABSTOP},
    {"STATIC", -1, "Second amount", 0, 72, 60, 9, SS_LEFT},
    {kSliderClass, 132, "", 0, 82, 176, 12, WS_TABSTOP},
    {"BUTTON", kIdUndoStep, "Undo last step", 0, 102, 70, kButtonHeight, WS_TABSTOP},
    {"STATIC", kIdListText, "", 0, 119, 176, 9, SS_LEFT},
};

DialogItemTemplate kBlurItems[] = {
    {"STATIC", -1, "Steps", 0, 0, 176, 9, SS_LEFT},
    {"BUTTON", 126, "Directional", 0, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 127, "Sharpen", 59, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 128, "Soft blur", 118, 10, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 129, "Gaussian", 0, 26, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"BUTTON", 130, "Smear", 59, 26, kColumnWidth, kButtonHeight, WS_TABSTOP},
    {"STATIC", -1, "Amount", 0, 46, 60, 9, SS_LEFT},
    {kSliderClass, 131, "", 0, 56, 176, 12, WS_TABSTOP},
    {"STATIC", -1, "Direction", 0, 72, 60, 9, SS_LEFT},
    {"BUTTON", 140, "Up", 0, 82, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", 141, "Up right", 40, 82, 52, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", 142, "Right", 92, 82, 34, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", 143, "Down right", 126, 82, 50, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", 144, "Down", 0, 94, 40, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", 145, "Down left", 40, 94, 52, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", 146, "Left", 92, 94, 34, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", 147, "Up left", 126, 94, 50, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", kIdUndoStep, "Undo last step", 0, 110, 70, kButtonHeight, WS_TABSTOP},
    {"STATIC", kIdListText, "", 0, 127, 176, 9, SS_LEFT},
};

}  // namespace

bool StepOfButton(int32_t filterId, int buttonId, int32_t* stepFilterId, int32_t* variant) {
    static constexpr int32_t kNoise[9] = {210, 210, 210, 214, 225, 212, 203, 206, 205};
    static constexpr int32_t kSharpen[5] = {209, 200, 204, 202, 201};
    static constexpr int32_t kBlur[5] = {211, 208, 207, 263, 264};
    const int index = buttonId - kIdFirstStepButton;
    const int32_t* ids = filterId == 216 ? kNoise : filterId == 217 ? kSharpen : kBlur;
    const int count = filterId == 216 ? 9 : 5;
    if (filterId < 216 || filterId > 218 || index < 0 || index >= count) return false;
    *stepFilterId = ids[index];
    *variant = filterId == 216 && index < 3 ? index : 0;
    return true;
}

INT_PTR StepSequenceDialogA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StepDialogMessage<216>(dialog, message, wParam, lParam);
}

INT_PTR StepSequenceDialogB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StepDialogMessage<217>(dialog, message, wParam, lParam);
}

INT_PTR StepSequenceDialogC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StepDialogMessage<218>(dialog, message, wParam, lParam);
}

void RegisterStepDialogs() {
    if (FindFilterDialog(216) == nullptr) {
        // Small screens get the same panel under the other template id.
        const int32_t templateId = DialogTemplateIdFor(216);
        RegisterDialog(216, templateId, StepSequenceDialogA,
                       MakeFilterTemplate(templateId, kSheets[0].caption, kNoiseItems,
                                          static_cast<int32_t>(std::size(kNoiseItems)), 176, 144));
    }
    if (FindFilterDialog(217) == nullptr) {
        RegisterDialog(
            217, 47, StepSequenceDialogB,
            MakeFilterTemplate(47, kSheets[1].caption, kSharpenItems,
                               static_cast<int32_t>(std::size(kSharpenItems)), 176, 128));
    }
    if (FindFilterDialog(218) == nullptr) {
        RegisterDialog(218, 48, StepSequenceDialogC,
                       MakeFilterTemplate(48, kSheets[2].caption, kBlurItems,
                                          static_cast<int32_t>(std::size(kBlurItems)), 176, 136));
    }
}

}  // namespace tessera
