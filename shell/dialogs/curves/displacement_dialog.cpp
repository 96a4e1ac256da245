/*
 * Runs a dialog that edits one curve together with an orientation, a mode and an amount, and puts
 * the result into a CurveMapParams block. Opening, reset and save all go through StartEditor,
 * which lists the presets, builds a new editor state and loads the preset it selects. The curve
 * lives in that state and is copied to the block by StoreMapsB, so StoreCurve has to run before
 * the block's curve is used; the amount and the radio buttons reach the block as they change. The
 * orientation is held twice, in the state's modeValue and the block's option, and both must be set
 * together.
 */
#include "shell/dialogs/curves/displacement_dialog.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "editors/curves/curve_texts.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/bound_fields.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialogs/curves/curve_editor.h"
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

constexpr int kIdSavePreset = 413;
constexpr int kIdOpenMap = 414;
constexpr int kIdGraph = 431;
constexpr int kIdTool = 432;
constexpr int kIdPreset = 433;
constexpr int kIdAmount = 442;
// The button to check is found as kIdRows + option, so these two ids have to stay next to each
// other with the rows first.
constexpr int kIdRows = 450;     // orientation 0: each row shifts sideways
constexpr int kIdColumns = 451;  // orientation 1: each column shifts up or down
constexpr int kIdWrap = 460;     // modes 460..462
constexpr int kIdForeground = 462;

CurveMapParams* BlockOf(const DialogContext* context) {
    return CurveBlockOf(context);
}

// Two buttons stand for the option, so any nonzero value is folded to 1 before the fields are
// shown: 7 becomes 1 and selects the columns.
void SetupMapControlsB(HWND dialog, CurveMapParams* block) {
    block->option = block->option != 0 ? 1 : 0;
    ShowBoundFields(dialog, kDisplacementFilterId, block);
}

// Makes the state from the presets already in editor->list, so the list has to be read first. A
// null `from` is passed by reset and after a save, where the block's curve is not to be taken up
// again.
bool BuildEditorState(HWND dialog, CurveEditor* editor, const CurveMapParams* from) {
    editor->state = CreateMapEditorStateB(editor->list, from);
    if (editor->state == nullptr) return false;
    editor->state->dialog = dialog;
    editor->state->graphWindow = GetDlgItem(dialog, kIdGraph);
    // This matches the entry OpenDisplacement and ResetDisplacement select when they fill the tool
    // list.
    editor->state->toolId = kTextToolPointsB;
    return true;
}

// Lists the presets and selects the entry of the last listed one's text, loading it.
bool StartEditor(HWND dialog, CurveEditor* editor, DialogContext* context,
                 const CurveMapParams* from) {
    // Reset and save come here with a list already loaded; it is released before the next one is
    // read.
    FreeEditorPresets(editor);
    // The order matters: the state is built on the list, and a failed listing stops before that.
    // The callers close the dialog when this fails.
    if (!ListEditorPresets(editor, context->dataPath) || !BuildEditorState(dialog, editor, from)) {
        return false;
    }
    FillPresetCombo(dialog, *editor);
    const MapPresetList* list = editor->list;
    // An empty list leaves the new state as it was built. With three presets the text of
    // entries[2] is looked up, and an empty list must not reach the count - 1 index.
    if (list->count > 0 &&
        SelectPresetByPrefix(dialog, *editor, MapDisplayText(*list->entries[list->count - 1]))) {
        // The preset loaded is the one the combo box ended up selecting, not simply the last
        // entry, so the curve and the visible choice agree even if the text matched another entry.
        LoadPresetIntoEditor(editor->state, editor->list, SelectedPreset(dialog, *editor),
                             editor->kind);
    }
    return true;
}

// Carries the orientation from the state to the block and the radio buttons. It has to be 0 or 1:
// 1 checks control 450 + 1 = 451, the columns.
void TakeOrientation(HWND dialog, CurveEditor* editor, CurveMapParams* block) {
    block->option = editor->state->modeValue;
    CheckRadioButton(dialog, kIdRows, kIdColumns, kIdRows + block->option);
}

// Also called by Save to bring back the tool after the state was rebuilt. With no usable selection
// the current tool stays.
void SelectTool(HWND dialog, CurveEditor* editor) {
    const int32_t id = SelectedTextId(dialog, kIdTool, kTextToolPointsB, kTextToolLineB);
    if (id < 0) return;
    editor->state->toolId = static_cast<int16_t>(id);
    // Choosing the line tool changes the curve at once, without any drag in the graph. The end
    // points must be found before the table is built from them, and the copy comes last so that it
    // takes the finished table.
    if (ToolOf(*editor) == CurveTool::kLine) {
        FindEndPoints(editor->state);
        BuildLinearTable(editor->state);
        CopyAfterEdit(editor->state);
    }
}

// The curve into the block, at OK and before each preview.
void StoreCurve(HWND dialog, DialogContext* context) {
    // Without a ready editor the block keeps the curve it has.
    CurveEditor* editor = ReadyEditorOf(dialog);
    if (editor != nullptr) StoreMapsB(editor->state, editor->list, BlockOf(context));
}

void RenderCurve(HWND dialog, DialogContext* context) {
    if (ReadyEditorOf(dialog) != nullptr) RefreshResultPreview(dialog, context);
}

void Edited(HWND, CurveEditor* editor) {
    CopyAfterEdit(editor->state);
}

// Ties the shared curve editor to this dialog's graph, tool and preset controls, and hands it
// Edited as the callback that copies the state after an edit.
constexpr CurveEditorShape kDisplacementShape{
    MapEditor::kDisplacement, 1, kIdGraph, kIdTool, kIdPreset, kTextToolPointsB, 3, &Edited};

void OpenDisplacement(HWND dialog, DialogContext* context) {
    CurveEditor* editor = OpenCurveEditor(dialog, context, kDisplacementShape);
    if (editor == nullptr) return;
    CurveMapParams* block = BlockOf(context);
    // The block's own curve is the starting point here, unlike on reset. If the editor cannot be
    // built the dialog closes with 0.
    if (!StartEditor(dialog, editor, context, block)) {
        EndDialog(dialog, 0);
        return;
    }
    // Without a preset the orientation is the block's; a loaded preset brings its own.
    if (editor->state->presetIndex < 0 || SelectedPreset(dialog, *editor) < 0) {
        editor->state->modeValue = block->option != 0 ? 1 : 0;
    }
    FillComboFromTexts(dialog, kIdTool, kTextToolPointsB, kTextToolLineB, kTextToolPointsB);
    // The option goes into the block before the controls are set up, because they are shown from
    // the block.
    block->option = editor->state->modeValue;
    SetupMapControlsB(dialog, block);
    // The graph window is subclassed here once; reset and save replace the state behind it and
    // leave the window alone.
    SubclassGraph(dialog, context);
    ShowCurveText(dialog, *editor);
}

// Reset: the defaults, the presets listed again and the last one loaded; the skeleton then
// renders the preview.
void ResetDisplacement(HWND dialog, DialogContext* context) {
    CurveEditor* editor = ReadyEditorOf(dialog);
    if (editor == nullptr) return;
    CurveMapParams* block = BlockOf(context);
    // The markers are erased while the state they were drawn from still exists; StartEditor puts
    // another in its place.
    ErasePointMarkersOf(dialog, editor);
    SetCurveMapDefaults(context->hostRecord);
    if (!StartEditor(dialog, editor, context, nullptr)) {
        EndDialog(dialog, 0);
        return;
    }
    // With no preset to bring an orientation, reset falls back to shifting rows.
    if (SelectedPreset(dialog, *editor) < 0) editor->state->modeValue = 0;
    FillComboFromTexts(dialog, kIdTool, kTextToolPointsB, kTextToolLineB, kTextToolPointsB);
    block->option = editor->state->modeValue;
    SetupMapControlsB(dialog, block);
    InvalidateGraph(dialog, *editor, true);
}

// Stores the curve, lets the user save it and lists the presets again so that a new one appears.
// The rebuild in StartEditor would lose the tool, the curve and the orientation, so all three are
// kept aside and put back afterwards.
void Save(HWND dialog, DialogContext* context, CurveEditor* editor) {
    // Read now because StartEditor sets the state back to the points tool.
    const LRESULT tool = SendDlgItemMessage(dialog, kIdTool, CB_GETCURSEL, 0, 0);
    ErasePointMarkersOf(dialog, editor);
    StoreMapsB(editor->state, editor->list, BlockOf(context));
    // On false nothing has been rebuilt, so it is enough to draw the erased markers again.
    if (!RunSaveMapDialog(dialog, editor)) {
        DrawPointMarkersOf(dialog, editor);
        return;
    }
    const int32_t orientation = editor->state->modeValue;
    // The size has to match the state's curveTables, since both copies use the size of this array:
    // 4 * 256 * 4 = 4096 bytes.
    int32_t curves[4][256];
    std::memcpy(curves, editor->state->curveTables, sizeof curves);
    if (!StartEditor(dialog, editor, context, nullptr)) {
        EndDialog(dialog, 0);
        return;
    }
    // The user goes on with the curve just saved, whichever preset the list selects.
    std::memcpy(editor->state->curveTables, curves, sizeof curves);
    editor->state->modeValue = orientation;
    TakeOrientation(dialog, editor, BlockOf(context));
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the tool has to be passed on to the state by the
    // call that follows.
    SendDlgItemMessage(dialog, kIdTool, CB_SETCURSEL, static_cast<WPARAM>(tool), 0);
    // This must come after the curve is back in place: with the line tool it rebuilds the table
    // from the curve's end points.
    SelectTool(dialog, editor);
    InvalidateGraph(dialog, *editor, true);
}

// OK takes the amount and the two choices as the controls show them.
int DisplacementOkResult(HWND dialog, DialogContext* context) {
    CurveMapParams* block = BlockOf(context);
    // Without a ready editor the result is 0 and the block is left alone.
    if (ReadyEditorOf(dialog) == nullptr) return 0;
    ReadBoundFields(dialog, kDisplacementFilterId, block);
    return 1;
}

// Handed to OpenMapIntoEditor, so that the orientation in the state after a map is opened also
// reaches the block and the buttons.
void ShowOpenedMap(HWND dialog, CurveEditor* editor) {
    TakeOrientation(dialog, editor, BlockOf(GetDialogContext(dialog)));
}

bool DisplacementCommand(HWND dialog, WPARAM wParam, LPARAM lParam, DialogContext* context) {
    CurveEditor* editor = ReadyEditorOf(dialog);
    CurveMapParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Without an editor a command counts as handled, and none of the cases below meets a null
    // state.
    if (editor == nullptr) return true;
    MapEditorState* state = editor->state;
    switch (id) {
        case kIdSavePreset:
            Save(dialog, context, editor);
            return true;
        case kIdOpenMap:
            OpenMapIntoEditor(dialog, editor, &ShowOpenedMap);
            return true;
        case kIdTool:
            // Other notifications of the list, and commands that carry no control window, are
            // swallowed without effect.
            if (code != CBN_SELCHANGE || lParam == 0) return true;
            ErasePointMarkersOf(dialog, editor);
            SelectTool(dialog, editor);
            InvalidateGraph(dialog, *editor, true);
            return true;
        case kIdPreset:
            if (code != CBN_SELCHANGE || lParam == 0) return true;
            ErasePointMarkersOf(dialog, editor);
            // The orientation is taken over only from a preset that did load; the graph is redrawn
            // either way, as the markers are already gone.
            if (LoadPresetIntoEditor(state, editor->list, SelectedPreset(dialog, *editor),
                                     editor->kind)) {
                TakeOrientation(dialog, editor, block);
            }
            InvalidateGraph(dialog, *editor, true);
            PostScheduleRefresh(dialog);
            return true;
        case kIdAmount:
            ReadBoundField(dialog, kDisplacementFilterId, kIdAmount, block);
            PostScheduleRefresh(dialog);
            return true;
        case kIdRows:
        case kIdColumns: {
            ErasePointMarkersOf(dialog, editor);
            // 450 gives 0 and 451 gives 1.
            state->modeValue = id - kIdRows;
            TakeOrientation(dialog, editor, block);
            // The entry of the loaded preset takes the new orientation too, in the list in memory.
            // The index can be negative when no preset is loaded, so it is checked at both ends.
            const int32_t preset = state->presetIndex;
            if (preset >= 0 && preset < editor->list->count) {
                editor->list->entries[preset]->controlValues[0] =
                    static_cast<int16_t>(state->modeValue);
            }
            InvalidateGraph(dialog, *editor, false);
            PostScheduleRefresh(dialog);
            return true;
        }
        case kIdWrap:
        case kIdWrap + 1:
        case kIdForeground:
            // Checks the chosen mode and clears the other two before the field is read into the
            // block.
            CheckRadioButton(dialog, kIdWrap, kIdForeground, id);
            ReadBoundField(dialog, kDisplacementFilterId, id, block);
            PostScheduleRefresh(dialog);
            return true;
        default:
            return false;
    }
}

// Without a preview image the dialog warns and goes on; the first control takes the focus.
const FilterDialogHooks kDisplacementHooks{.read = StoreCurve,
                                           .command = DisplacementCommand,
                                           .reset = ResetDisplacement,
                                           .open = OpenDisplacement,
                                           .render = RenderCurve,
                                           .okResult = DisplacementOkResult,
                                           .destroy = CloseCurveEditor,
                                           .focusFirstControl = true};

// Null texts come from the filter table (TakeBoundLabels).
DialogItemTemplate kDisplacementItems[] = {
    {"STATIC", kIdGraph, "", 0, 0, 120, 120, SS_LEFT},
    {"STATIC", -1, "Tool:", 126, 0, 90, 9, SS_LEFT},
    {"COMBOBOX", kIdTool, "", 126, 10, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", -1, nullptr, 126, 27, 90, 9, SS_LEFT},
    {kSliderClass, kIdAmount, "", 126, 37, 90, 12, WS_TABSTOP},
    {"BUTTON", -1, nullptr, 126, 53, 90, 34, BS_GROUPBOX},
    {"BUTTON", kIdRows, nullptr, 131, 63, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", kIdColumns, nullptr, 131, 74, 80, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", -1, nullptr, 126, 89, 90, 45, BS_GROUPBOX},
    {"BUTTON", kIdWrap, nullptr, 131, 99, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", kIdWrap + 1, nullptr, 131, 110, 80, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", kIdForeground, nullptr, 131, 121, 80, 10, BS_AUTORADIOBUTTON},
    {"STATIC", -1, "Preset:", 0, 126, 40, 9, SS_LEFT},
    {"COMBOBOX", kIdPreset, "", 0, 136, 120, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"BUTTON", kIdSavePreset, "Save...", 126, 138, 42, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdOpenMap, "Open...", 174, 138, 42, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

}  // namespace

INT_PTR MapEditorDialogB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kDisplacementHooks);
}

// A second call finds the dialog registered and changes nothing. The labels have to be filled in
// before the template is made from the items.
void RegisterDisplacementDialog() {
    if (FindFilterDialog(kDisplacementFilterId) != nullptr) return;
    TakeBoundLabels(kDisplacementFilterId, kDisplacementItems,
                    static_cast<int32_t>(std::size(kDisplacementItems)));
    // The panel is 216 by 152 units, which the items fill exactly: Open ends at 174 + 42 = 216
    // across and 138 + 14 = 152 down.
    RegisterDialog(
        kDisplacementFilterId, kDisplacementTemplateId, MapEditorDialogB,
        MakeFilterTemplate(kDisplacementTemplateId, "Curve displacement", kDisplacementItems,
                           static_cast<int32_t>(std::size(kDisplacementItems)), 216, 152));
}

}  // namespace tessera
