/*
 * Runs the dialog of the curves editor, in which the user shapes tone curves with mouse tools, a
 * gamma slider and presets. FilterDialogMessage receives the window messages and calls the
 * functions collected in kCurvesHooks. Opening builds the preset list first and then the editor
 * state that works on it. Commands from the controls change that state, repaint the graph and post
 * a delayed preview refresh. Before each preview and at OK the curves are copied from the state
 * into the parameter block. Reset and a successful save throw list and state away and build them
 * again, so pointers into them do not outlive either step.
 */
#include "shell/dialogs/curves/curves_dialog.h"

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
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

// Ids shared by the template items below and the command switch. This one is also passed to
// ReadBoundField, so it must stay the id under which the filter's check box is bound.
constexpr int kIdOnlyChannel = 321;
constexpr int kIdGamma = 330;
constexpr int kIdGraph = 331;
constexpr int kIdTool = 332;
constexpr int kIdPreset = 333;
constexpr int kIdChannel = 335;
constexpr int kIdSavePreset = 313;
constexpr int kIdOpenMap = 314;

CurveMapParams* BlockOf(const DialogContext* context) {
    return CurveBlockOf(context);
}

// The host's image mode decides how the state is created and how gamma curves are applied. Without
// a context or host record, mode 3 stands in.
int16_t HostModeOf(const DialogContext* context) {
    return context != nullptr && context->hostRecord != nullptr ? context->hostRecord->hostImageMode
                                                                : 3;
}

// The state of a fresh or rebuilt list: the tool, the points, the preset the combo box
// shows loaded (from the block's maps when none is).
bool BuildEditorState(HWND dialog, CurveEditor* editor, DialogContext* context, bool fromBlock) {
    // Created over the preset list, which must therefore exist already. With fromBlock false a
    // null block is passed, so the new state takes nothing from the current parameters.
    editor->state = CreateMapEditorStateA(editor->list, HostModeOf(context),
                                          fromBlock ? BlockOf(context) : nullptr);
    if (editor->state == nullptr) return false;
    MapEditorState* state = editor->state;
    state->dialog = dialog;
    state->graphWindow = GetDlgItem(dialog, kIdGraph);
    // A new state begins with the points tool; a caller that wants another tool kept must select
    // it again afterwards.
    state->toolId = kTextToolPointsA;
    return true;
}

// Offers only the channels of the set that the current choice belongs to. Set 3 has a single
// entry, offset 9, so the box is disabled. Set 2 covers offsets 4 to 8, the remaining case 0 to 3.
// For example, a choice of 5 in set 2 lists offsets 4 to 8 and selects offset 5.
void FillChannelCombo(HWND dialog, const MapEditorState& state) {
    if (ChannelSetOf(state.channelChoice) == 3) {
        FillComboFromTexts(dialog, kIdChannel, kTextChannelFirst + 9, kTextChannelFirst + 9,
                           kTextChannelFirst + 9);
        EnableWindow(GetDlgItem(dialog, kIdChannel), FALSE);
        return;
    }
    const bool four = ChannelSetOf(state.channelChoice) == 2;
    FillComboFromTexts(dialog, kIdChannel, kTextChannelFirst + (four ? 4 : 0),
                       kTextChannelFirst + (four ? 8 : 3), kTextChannelFirst + state.channelChoice);
}

// Sets range and position from the state, so the state must exist. The slider accepts input only
// while the gamma tool is chosen.
void ShowGammaSlider(HWND dialog, const CurveEditor& editor) {
    SetSliderControl(dialog, kIdGamma, kGammaMinimum, kGammaMaximum, 1, editor.state->modeValue);
    EnableWindow(GetDlgItem(dialog, kIdGamma), ToolOf(editor) == CurveTool::kGamma ? TRUE : FALSE);
}

// Selects the remembered preset (or the first) and loads the one selected.
void SelectStartPreset(HWND dialog, CurveEditor* editor) {
    FillPresetCombo(dialog, *editor);
    // With no presets there is nothing to select or load, and the state stays as it was created.
    if (editor->list->count == 0) return;
    char remembered[96] = {};
    ReadRememberedPreset(remembered, sizeof remembered);
    // An empty remembered name is tested first, because every entry begins with an empty prefix.
    // When nothing matches, the first entry is taken.
    if (remembered[0] == '\0' || !SelectPresetByPrefix(dialog, *editor, remembered)) {
        SendDlgItemMessage(dialog, kIdPreset, CB_SETCURSEL, 0, 0);
    }
    // The index is looked up from the text now selected, so this must come after the selection
    // above.
    LoadPresetIntoEditor(editor->state, editor->list, SelectedPreset(dialog, *editor),
                         editor->kind);
}

// Takes the tool from the combo box text, not from an argument, so the box must already show the
// wanted entry. A text that matches no tool leaves the state unchanged. Choosing gamma or line
// reshapes the current curve at once; the other tools only change the tool id.
void SelectTool(HWND dialog, CurveEditor* editor, DialogContext* context) {
    const int32_t id = SelectedTextId(dialog, kIdTool, kTextToolPointsA, kTextToolGammaA);
    if (id < 0) return;
    MapEditorState* state = editor->state;
    state->toolId = static_cast<int16_t>(id);
    if (ToolOf(*editor) == CurveTool::kGamma) {
        SetSliderControl(dialog, kIdGamma, kGammaMinimum, kGammaMaximum, 1, state->modeValue);
        ApplyGammaCurve(HostModeOf(context), state, BlockOf(context), state->modeValue);
    } else if (ToolOf(*editor) == CurveTool::kLine) {
        // The end points have to be found first, since the straight curve is built from them; the
        // result is then copied on as after a mouse edit.
        FindEndPoints(state);
        BuildLinearTable(state);
        CopyAfterEdit(state);
    }
    EnableWindow(GetDlgItem(dialog, kIdGamma), ToolOf(*editor) == CurveTool::kGamma ? TRUE : FALSE);
}

void SelectChannel(HWND dialog, CurveEditor* editor) {
    const int32_t id = SelectedTextId(dialog, kIdChannel, kTextChannelFirst, kTextChannelFirst + 9);
    if (id < 0) return;
    MapEditorState* state = editor->state;
    // Text ids run in step with the choices: the text kTextChannelFirst + 6 gives choice 6.
    const int32_t choice = id - kTextChannelFirst;
    // A choice of the other set is not offered; one from a stale text is ignored.
    if (ChannelSetOf(choice) != ChannelSetOf(state->channelChoice)) return;
    state->channelChoice = choice;
    // Must follow the new channelChoice, so that the current table is the one of the channel just
    // chosen. The working slot's channel flags are then set to match.
    SelectCurrentTable(state);
    MapFile* slot = editor->list->entries[kWorkingSlot];
    ChannelChoiceFlags(choice, &slot->channelSet, &slot->allChannels);
}

// The curves into the block, at OK and before each preview. A stopped or failed preview
// leaves the editor open: the render shows its message.
void StoreCurves(HWND dialog, DialogContext* context) {
    CurveEditor* editor = ReadyEditorOf(dialog);
    if (editor != nullptr) StoreMapsA(editor->state, editor->list, BlockOf(context));
}

void RenderCurves(HWND dialog, DialogContext* context) {
    if (ReadyEditorOf(dialog) != nullptr) RefreshResultPreview(dialog, context);
}

// The curves editor needs no follow-up to a mouse edit, but its shape has a callback to fill.
void Edited(HWND, CurveEditor*) {}

// Rebuilds list, slot and state (after a save, a reset, an open that failed to keep them).
bool Rebuild(HWND dialog, CurveEditor* editor, DialogContext* context, bool fromBlock) {
    // Frees the state too, so a MapEditorState pointer fetched before the call is dangling after
    // it. On false the editor is left incomplete; both callers then end the dialog.
    FreeEditorPresets(editor);
    if (!ListEditorPresets(editor, context->dataPath) ||
        !BuildEditorState(dialog, editor, context, fromBlock)) {
        return false;
    }
    SelectStartPreset(dialog, editor);
    return true;
}

// Filled by position, in the field order of CurveEditorShape. The 4 is the tool count and goes
// with the text ids from kTextToolPointsA on.
constexpr CurveEditorShape kCurvesShape{MapEditor::kCurves, 0, kIdGraph, kIdTool, kIdPreset,
                                        kTextToolPointsA,   4, &Edited};

void OpenCurves(HWND dialog, DialogContext* context) {
    CurveEditor* editor = OpenCurveEditor(dialog, context, kCurvesShape);
    if (editor == nullptr) return;
    // The list comes first because the state is created over it. If either fails, the dialog ends
    // with 0 before a control is filled.
    if (!ListEditorPresets(editor, context->dataPath) ||
        !BuildEditorState(dialog, editor, context, true)) {
        EndDialog(dialog, 0);
        return;
    }
    FillComboFromTexts(dialog, kIdTool, kTextToolPointsA, kTextToolGammaA, kTextToolPointsA);
    SelectStartPreset(dialog, editor);
    // The channel box and the slider show values from the state, so they are filled after the
    // start preset has had its chance to change them.
    FillChannelCombo(dialog, *editor->state);
    ShowGammaSlider(dialog, *editor);
    CheckDlgButton(dialog, kIdOnlyChannel,
                   BlockOf(context)->option != 0 ? BST_CHECKED : BST_UNCHECKED);
    // The graph control is taken over only now, when list, state and start preset are in place for
    // painting and mouse input.
    SubclassGraph(dialog, context);
    ShowCurveText(dialog, *editor);
}

// Reset: no channel alone, the presets listed again and the start preset loaded; the
// skeleton then renders the preview.
void ResetCurves(HWND dialog, DialogContext* context) {
    CurveEditor* editor = ReadyEditorOf(dialog);
    if (editor == nullptr) return;
    CurveMapParams* block = BlockOf(context);
    CheckDlgButton(dialog, kIdOnlyChannel, BST_UNCHECKED);
    // Box and block are cleared together so that they agree when the preview is rendered.
    block->option = 0;
    // The markers are erased while the old state still exists; Rebuild frees it.
    ErasePointMarkersOf(dialog, editor);
    // Passing false builds the state without the block, so the curves being reset do not come back
    // through it.
    if (!Rebuild(dialog, editor, context, false)) {
        EndDialog(dialog, 0);
        return;
    }
    FillComboFromTexts(dialog, kIdTool, kTextToolPointsA, kTextToolGammaA, kTextToolPointsA);
    FillChannelCombo(dialog, *editor->state);
    ShowGammaSlider(dialog, *editor);
    InvalidateGraph(dialog, *editor, true);
}

// Stores the curves in the block and the slider's gamma in the working slot before the save dialog
// runs over that slot. If nothing was written, the markers are drawn again and the editor goes on
// with the same state.
void Save(HWND dialog, DialogContext* context, CurveEditor* editor) {
    const LRESULT channel = SendDlgItemMessage(dialog, kIdChannel, CB_GETCURSEL, 0, 0);
    const LRESULT tool = SendDlgItemMessage(dialog, kIdTool, CB_GETCURSEL, 0, 0);
    ErasePointMarkersOf(dialog, editor);
    StoreMapsA(editor->state, editor->list, BlockOf(context));
    editor->list->entries[kWorkingSlot]->controlValues[0] =
        static_cast<int16_t>(GetSliderValue(dialog, kIdGamma));
    if (!RunSaveMapDialog(dialog, editor)) {
        DrawPointMarkersOf(dialog, editor);
        return;
    }
    // The saved file is listed now: the editor starts again from the lists, keeping what
    // the user had chosen.
    const int32_t choice = editor->state->channelChoice;
    int32_t curves[4][256];
    // Rebuild loads the start preset over the fresh state, which would replace the user's curves.
    // All four tables of 256 entries are therefore held here by value; curveTables must keep this
    // same size and layout for both copies.
    std::memcpy(curves, editor->state->curveTables, sizeof curves);
    if (!Rebuild(dialog, editor, context, true)) {
        EndDialog(dialog, 0);
        return;
    }
    editor->state->channelChoice = choice;
    std::memcpy(editor->state->curveTables, curves, sizeof curves);
    // Selects the table anew, since both the channel and the table contents have just been put
    // back.
    SelectCurrentTable(editor->state);
    SendDlgItemMessage(dialog, kIdChannel, CB_SETCURSEL, static_cast<WPARAM>(channel), 0);
    SendDlgItemMessage(dialog, kIdTool, CB_SETCURSEL, static_cast<WPARAM>(tool), 0);
    // The rebuilt state is on the points tool, and SelectTool reads the combo box, so the box
    // selection above has to be restored first.
    SelectTool(dialog, editor, context);
    InvalidateGraph(dialog, *editor, true);
}

// OK keeps the name of the preset shown for the next opening.
int CurvesOkResult(HWND dialog, DialogContext*) {
    if (ReadyEditorOf(dialog) == nullptr) return 0;
    char text[kMapNameSize + 8] = {};
    const LRESULT index = SendDlgItemMessage(dialog, kIdPreset, CB_GETCURSEL, 0, 0);
    // With no preset selected, the name remembered earlier is kept. CB_GETLBTEXT takes no buffer
    // size, so an entry has to fit into text with its ending zero.
    if (index != CB_ERR) {
        SendDlgItemMessage(dialog, kIdPreset, CB_GETLBTEXT, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(text));
        WriteRememberedPreset(text);
    }
    return 1;
}

// Callback of OpenMapIntoEditor: moves the slider to the gamma value that the opened map left in
// the state.
void ShowOpenedMap(HWND dialog, CurveEditor* editor) {
    SetSliderValue(dialog, kIdGamma, editor->state->modeValue);
}

// True means the command is dealt with, false leaves it to the caller. While the editor is not
// ready, every command is reported as handled and does nothing.
bool CurvesCommand(HWND dialog, WPARAM wParam, LPARAM lParam, DialogContext* context) {
    CurveEditor* editor = ReadyEditorOf(dialog);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (editor == nullptr) return true;
    CurveMapParams* block = BlockOf(context);
    MapEditorState* state = editor->state;
    switch (id) {
        case kIdSavePreset:
            Save(dialog, context, editor);
            return true;
        case kIdOpenMap:
            OpenMapIntoEditor(dialog, editor, &ShowOpenedMap);
            return true;
        case kIdOnlyChannel:
            ReadBoundField(dialog, kCurvesFilterId, kIdOnlyChannel, block);
            PostScheduleRefresh(dialog);
            return true;
        case kIdGamma: {
            const int32_t v = GetSliderValue(dialog, kIdGamma);
            // The value is kept in two places: in the working slot, under the index belonging to
            // the current channel choice, and in modeValue, from which the slider is set again
            // later. By the control's label, 150 stands for a gamma of 1.50.
            editor->list->entries[kWorkingSlot]
                ->controlValues[GammaValueIndex(state->channelChoice)] = static_cast<int16_t>(v);
            state->modeValue = v;
            ApplyGammaCurve(HostModeOf(context), state, block, v);
            InvalidateGraph(dialog, *editor, true);
            PostScheduleRefresh(dialog);
            return true;
        }
        case kIdTool:
            // Only a changed selection sent by the control itself counts. Other notifications,
            // such as the list opening or closing, are swallowed.
            if (code != CBN_SELCHANGE || lParam == 0) return true;
            // Erased before the tool changes, while tool and points are still those the markers
            // were drawn for.
            ErasePointMarkersOf(dialog, editor);
            SelectTool(dialog, editor, context);
            InvalidateGraph(dialog, *editor, true);
            PostScheduleRefresh(dialog);
            return true;
        case kIdPreset: {
            if (code != CBN_SELCHANGE || lParam == 0) return true;
            ErasePointMarkersOf(dialog, editor);
            // A text no listed preset has (not found) loads nothing.
            if (LoadPresetIntoEditor(state, editor->list, SelectedPreset(dialog, *editor),
                                     editor->kind)) {
                // The slider follows only a preset that was really loaded; otherwise it keeps its
                // position, matching the unchanged state.
                SetSliderValue(dialog, kIdGamma, state->modeValue);
            }
            InvalidateGraph(dialog, *editor, true);
            PostScheduleRefresh(dialog);
            return true;
        }
        case kIdChannel:
            if (code != CBN_SELCHANGE || lParam == 0) return true;
            ErasePointMarkersOf(dialog, editor);
            SelectChannel(dialog, editor);
            InvalidateGraph(dialog, *editor, false);
            PostScheduleRefresh(dialog);
            return true;
        default:
            return false;
    }
}

// Without a preview image the dialog warns and goes on; the first control takes the focus.
const FilterDialogHooks kCurvesHooks{.read = StoreCurves,
                                     .command = CurvesCommand,
                                     .reset = ResetCurves,
                                     .open = OpenCurves,
                                     .render = RenderCurves,
                                     .okResult = CurvesOkResult,
                                     .destroy = CloseCurveEditor,
                                     .focusFirstControl = true};

// Null texts come from the filter table (TakeBoundLabels).
DialogItemTemplate kCurvesItems[] = {
    {"STATIC", kIdGraph, "", 0, 0, 120, 120, SS_LEFT},
    {"STATIC", -1, "Tool:", 126, 0, 90, 9, SS_LEFT},
    {"COMBOBOX", kIdTool, "", 126, 10, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Channel:", 126, 28, 90, 9, SS_LEFT},
    {"COMBOBOX", kIdChannel, "", 126, 38, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Gamma (x 100):", 126, 56, 90, 9, SS_LEFT},
    {kSliderClass, kIdGamma, "", 126, 66, 90, 12, WS_TABSTOP},
    {"BUTTON", kIdOnlyChannel, nullptr, 126, 84, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"STATIC", -1, "Preset:", 0, 126, 40, 9, SS_LEFT},
    {"COMBOBOX", kIdPreset, "", 0, 136, 120, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"BUTTON", kIdSavePreset, "Save...", 126, 135, 42, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdOpenMap, "Open...", 174, 135, 42, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

}  // namespace

// Dialog procedure named at registration. It holds no logic of its own: the shared skeleton
// handles each message and calls back through kCurvesHooks.
INT_PTR MapEditorDialogA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kCurvesHooks);
}

void RegisterCurvesDialog() {
    // A second call does nothing, so the dialog is registered once.
    if (FindFilterDialog(kCurvesFilterId) != nullptr) return;
    // Must run before the template is made: it supplies the check box label, which is null in
    // kCurvesItems.
    TakeBoundLabels(kCurvesFilterId, kCurvesItems, static_cast<int32_t>(std::size(kCurvesItems)));
    // The size 216 by 150 encloses the items: the right column ends at 126 + 90 = 216 and the
    // buttons at 135 + 14 = 149. The height of 80 given to the combo boxes includes their
    // dropped-down lists.
    RegisterDialog(kCurvesFilterId, kCurvesTemplateId, MapEditorDialogA,
                   MakeFilterTemplate(kCurvesTemplateId, "Curves", kCurvesItems,
                                      static_cast<int32_t>(std::size(kCurvesItems)), 216, 150));
}

}  // namespace tessera
