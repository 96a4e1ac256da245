// The scatter dialog's main procedure: the frame's skeleton, the tab control and its pages,
// the preset list and buttons, Reset, OK and Cancel.
#include "shell/dialogs/scatter/scatter_dialog.h"

#include <cstring>

#include "editors/editors_api.h"
#include "editors/scatter/scatter_presets.h"
#include "editors/scatter/scatter_thumbnail.h"
#include "filters/filter_table.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/params/defaults.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/entry_controls.h"
#include "ui/startup.h"

namespace tessera {

using namespace plat;

namespace {

// The order fixes the tab order and matches kScatterPageTemplates. The titles here are
// placeholders that SetupScatter overwrites with texts 1183 to 1187. The last three pages share
// one procedure.
const PageDesc kPages[5] = {
    {kScatterPageTemplates[0], &ScatterPage1, 0, "Placing"},
    {kScatterPageTemplates[1], &ScatterPage2, 0, "Colour"},
    {kScatterPageTemplates[2], &ScatterVariationPage, 0, "Size"},
    {kScatterPageTemplates[3], &ScatterVariationPage, 0, "Turn"},
    {kScatterPageTemplates[4], &ScatterVariationPage, 0, "Opacity"},
};

// Builds the dialog's own state, then the pages, then the preset list. Without a block or memory
// it stops early and leaves filterState unset, which the other hooks test for.
void SetupScatter(HWND dialog, DialogContext* context) {
    auto* block = reinterpret_cast<ScatterParams*>(context->params);
    if (block == nullptr) return;
    auto* state = static_cast<ScatterDialogState*>(
        AllocMemory(static_cast<int32_t>(sizeof(ScatterDialogState))));
    if (state == nullptr) return;  // the dialog shows the frame only
    state->dialog = dialog;
    // Copied before the strings below are touched, so Cancel restores the block exactly as it was
    // found.
    state->kept = *block;
    state->keptValid = true;
    state->palette = MakeGreyPalette();
    // Set before the pages are created, since they reach the state through the context by
    // ScatterStateOf.
    context->filterState = state;
    // Forces an end on both strings, so later reads stay inside the arrays whatever the block
    // held.
    block->presetName[sizeof block->presetName - 1] = '\0';
    block->shapePath[sizeof block->shapePath - 1] = '\0';
    // Cleared before the pages are made: the placing page's update records the custom shape.
    block->customShapePath[0] = '\0';
    // A local copy is needed because the titles are filled in and kPages is constant.
    PageDesc pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = kPages[i];
        std::snprintf(pages[i].title, sizeof pages[i].title, "%s", LoadText(kTextPageTitles + i));
    }
    // Creating the pages does not choose one: the first tab is selected and its page shown only
    // when this succeeded.
    if (CreateDialogPages(dialog, pages, 5, 0, LibraryModule()) != 0) {
        SendDlgItemMessage(dialog, kIdScatterTabs, TCM_SETCURSEL, 0, 0);
        ShowSelectedPage(dialog);
    }
    FillPresetList(dialog);
    UpdatePresetButtons(dialog, block);
}

// The pages go first, as their procedures can reach the state until they are destroyed. Clearing
// filterState at the end makes a second call skip the freeing.
void ReleaseScatterState(HWND dialog, DialogContext* context) {
    DestroyDialogPages(dialog);
    if (context == nullptr || context->filterState == nullptr) return;
    auto* state = static_cast<ScatterDialogState*>(context->filterState);
    ReleaseShapeThumbnails(state);
    if (state->palette != nullptr) DeleteObject(state->palette);
    FreeMemory(state);
    context->filterState = nullptr;
}

// Reset: the last-used preset again; without one the dialog closes as cancelled.
void ResetScatter(HWND dialog, DialogContext* context, ScatterParams* block) {
    BeginRefresh(dialog);
    if (SetScatterParamsDefaults(context->hostRecord) != 0) {
        // The pages and the preset list are finished as on any other close, then -1 ends the
        // dialog.
        SendToPages(dialog, WM_COMMAND, kIdCancel, 0);
        StorePresetList(dialog);
        EndDialog(dialog, -1);
        return;
    }
    SelectPreset(dialog, block);
    // The pages are told only after SelectPreset has run, so they show the final values of the
    // block.
    SendToPages(dialog, kPageUpdateMessage, 0, 0);
    UpdatePresetButtons(dialog, block);
    // Posted, so the refresh is handled after this command has returned.
    PostMessage(dialog, WM_COMMAND, kIdRefresh, 0);
}

// The pages store their values and the preset list is written as the dialog closes.
void StorePages(HWND dialog, int id) {
    SendToPages(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
    StorePresetList(dialog);
}

// Without a state there are no pages to store, but OK still reports 1.
int ScatterOkResult(HWND dialog, DialogContext* context) {
    if (context->filterState != nullptr) StorePages(dialog, kIdOk);
    return 1;
}

// Cancel puts back the block the dialog opened on.
void CancelScatter(HWND dialog, DialogContext* context) {
    auto* state = static_cast<ScatterDialogState*>(context->filterState);
    if (state == nullptr) return;
    // This must come before the block is put back, so that anything the pages write while closing
    // is overwritten by the kept copy.
    StorePages(dialog, kIdCancel);
    auto* block = reinterpret_cast<ScatterParams*>(context->params);
    if (state->keptValid && block != nullptr) *block = state->kept;
}

// Reset is the scatter's own command rather than the skeleton's reset: it may close the
// dialog, and it posts the refresh instead of rendering at once.
bool ScatterCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    // False means the command was not taken here, which is also the answer for every id while the
    // dialog has no state.
    auto* block = reinterpret_cast<ScatterParams*>(context->params);
    if (block == nullptr || context->filterState == nullptr) return false;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
        case kIdReset:
            ResetScatter(dialog, context, block);
            return true;
        case kIdPresetSave:
            if (code == BN_CLICKED) {
                if (SaveScatterPreset(block) == 0) {
                    ShowTextMessage(dialog, kTextNotSaved, kTextPresetCaption,
                                    MB_OK | MB_ICONWARNING);
                }
                UpdatePresetButtons(dialog, block);
            }
            return true;
        case kIdPresetSaveAs:
            if (code == BN_CLICKED) SavePresetAs(dialog, block);
            return true;
        case kIdPresetDelete:
            if (code == BN_CLICKED) DeletePreset(dialog, block);
            return true;
        case kIdPresetList:
            // Order matters: the preset is loaded into the block, the pages then show it, and the
            // buttons and the preview follow from the new values.
            if (code == CBN_SELCHANGE) {
                SelectPreset(dialog, block);
                SendToPages(dialog, kPageUpdateMessage, 0, 0);
                UpdatePresetButtons(dialog, block);
                PostScheduleRefresh(dialog);
            }
            return true;
        case kIdHelp: {
            HWND page = CurrentDialogPage(dialog);
            const DialogPageState* pages = GetDialogPages(dialog);
            // The topic is the template number of the page in front, so the third page gives 107;
            // when no page matches it stays at the main dialog's 110.
            int topic = kScatterTemplateId;
            for (int32_t i = 0; pages != nullptr && i < pages->pageCount; ++i) {
                if (pages->pages[i] == page) topic = kScatterPageTemplates[i];
            }
            ShowDialogHelp(LibraryHelpPath(), page != nullptr ? page : dialog, topic);
            return true;
        }
        default:
            return false;
    }
}

// Without a preview image the dialog opens without a message; the result preview stays empty.
const FilterDialogHooks kScatterHooks{.setup = SetupScatter,
                                      .command = ScatterCommand,
                                      .warnWithoutPreview = false,
                                      .okResult = ScatterOkResult,
                                      .cancel = CancelScatter,
                                      .destroy = ReleaseScatterState};

}  // namespace

// A window that has a dialog context is the main dialog itself. Otherwise it is taken for a page
// and its owner is tried, which must have a context too; if not, the result is null.
HWND ScatterMainDialog(HWND window) {
    if (window == nullptr) return nullptr;
    if (GetDialogContext(window) != nullptr) return window;
    HWND owner = PageOwnerDialog(window);
    return owner != nullptr && GetDialogContext(owner) != nullptr ? owner : nullptr;
}

DialogContext* ScatterContextOf(HWND window) {
    HWND main = ScatterMainDialog(window);
    return main != nullptr ? GetDialogContext(main) : nullptr;
}

// Null when any link is absent: main dialog, context or parameters. Callers test for this before
// they use the block.
ScatterParams* ScatterBlockOf(HWND window) {
    DialogContext* context = ScatterContextOf(window);
    return context != nullptr ? reinterpret_cast<ScatterParams*>(context->params) : nullptr;
}

ScatterDialogState* ScatterStateOf(HWND window) {
    DialogContext* context = ScatterContextOf(window);
    return context != nullptr ? static_cast<ScatterDialogState*>(context->filterState) : nullptr;
}

namespace {

// Finds the filter table's row for a slider by its control id. Rows of other control kinds are
// passed over even if their id matches; an unknown id gives null, and the two functions below then
// do nothing.
const BlockField* SliderField(int id) {
    for (const BlockField& field : DialogFieldsOf(kScatterFilterId)) {
        if (field.control == FieldControl::kSlider && field.controlId == id) return &field;
    }
    return nullptr;
}

}  // namespace

void ShowScatterSlider(HWND page, int id, const ScatterParams& block) {
    const BlockField* field = SliderField(id);
    if (field == nullptr) return;
    // The range comes from the table row, so a changed limit there reaches the slider without a
    // change here.
    SetSliderControl(page, id, field->minimum, field->maximum, 1, FieldValue(&block, *field));
}

void ReadScatterSlider(HWND page, int id, ScatterParams& block) {
    const BlockField* field = SliderField(id);
    if (field != nullptr) PutFieldValue(&block, *field, GetSliderValue(page, id));
}

// Accepts a page or the main dialog. The flag is set before the buttons are updated, as they are
// worked out from the block, and the refresh is only scheduled, so the caller does not wait for a
// rendering.
void MarkScatterChanged(HWND page) {
    ScatterParams* block = ScatterBlockOf(page);
    HWND main = ScatterMainDialog(page);
    if (block == nullptr || main == nullptr) return;
    block->modified = 1;
    UpdatePresetButtons(main, block);
    PostScheduleRefresh(main);
}

// The shared filter dialog procedure does the work; the hooks above add what is particular to the
// scatter.
INT_PTR ScatterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kScatterHooks);
}

void EnterScatterDialog() {
    AddScatterDialogTexts();
    RegisterScatterPageTemplates();
    // A dialog already registered for this filter is kept. The texts and page templates above are
    // added either way.
    if (FindFilterDialog(kScatterFilterId) != nullptr) return;
    RegisterDialog(kScatterFilterId, kScatterTemplateId, ScatterDialog, ScatterMainTemplate());
}

}  // namespace tessera
