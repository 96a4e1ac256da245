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
constexpr int kIdRows = 450;     // orientation 0: each row shifts sideways
constexpr int kIdColumns = 451;  // orientation 1: each column shifts up or down
constexpr int kIdWrap = 460;     // modes 460..462
constexpr int kIdForeground = 462;

CurveMapParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    return context->params->commandKind == kKindCurveMap
               ? reinterpret_cast<CurveMapParams*>(context->params)
               : nullptr;
}

void SetupMapControlsB(HWND dialog, CurveMapParams* block) {
    block->option = block->option != 0 ? 1 : 0;
    ShowBoundFields(dialog, kDisplacementFilterId, block);
}

bool BuildEditorState(HWND dialog, CurveEditor* editor, const CurveMapParams* from) {
    editor->state = CreateMapEditorStateB(editor->list, from);
    if (editor->state == nullptr) return false;
    editor->state->dialog = dialog;
    editor->state->graphWindow = GetDlgItem(dialog, kIdGraph);
    editor->state->toolId = kTextToolPointsB;
    return true;
}

// Lists the presets and selects the entry of the last listed one's text, loading it.
bool StartEditor(HWND dialog, CurveEditor* editor, DialogContext* context,
                 const CurveMapParams* from) {
    FreeEditorPresets(editor);
    if (!ListEditorPresets(editor, context->dataPath) || !BuildEditorState(dialog, editor, from)) {
        return false;
    }
    FillPresetCombo(dialog, *editor);
    const MapPresetList* list = editor->list;
    if (list->count > 0 &&
        SelectPresetByPrefix(dialog, *editor, MapDisplayText(*list->entries[list->count - 1]))) {
        LoadPresetIntoEditor(editor->state, editor->list, SelectedPreset(dialog, *editor),
                             editor->kind);
    }
    return true;
}

void TakeOrientation(HWND dialog, CurveEditor* editor, CurveMapParams* block) {
    block->option = editor->state->modeValue;
    CheckRadioButton(dialog, kIdRows, kIdColumns, kIdRows + block->option);
}

void SelectTool(HWND dialog, CurveEditor* editor) {
    const int32_t id = SelectedTextId(dialog, kIdTool, kTextToolPointsB, kTextToolLineB);
    if (id < 0) return;
    editor->state->toolId = static_cast<int16_t>(id);
    if (ToolOf(*editor) == CurveTool::kLine) {
        FindEndPoints(editor->state);
        BuildLinearTable(editor->state);
        CopyAfterEdit(editor->state);
    }
}

void Refresh(HWND dialog, DialogContext* context, CurveEditor* editor) {
    BeginRefresh(dialog);
    StoreMapsB(editor->state, editor->list, BlockOf(context));
    RefreshResultPreview(dialog, context);
}

void Edited(HWND, CurveEditor* editor) {
    CopyAfterEdit(editor->state);
}

INT_PTR InitDialog(HWND dialog, LPARAM lParam) {
    AddCurveTexts();
    BeginFilterDialog(dialog, lParam, true, false);
    DialogContext* context = GetDialogContext(dialog);
    CurveMapParams* block = BlockOf(context);
    if (block == nullptr) return TRUE;
    auto* editor = AllocRecord<CurveEditor>();
    if (editor == nullptr) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    editor->kind = MapEditor::kDisplacement;
    editor->orientationRequest = 1;
    editor->graphId = kIdGraph;
    editor->toolComboId = kIdTool;
    editor->presetComboId = kIdPreset;
    editor->firstToolText = kTextToolPointsB;
    editor->toolCount = 3;
    editor->edited = &Edited;
    context->filterState = editor;
    if (!StartEditor(dialog, editor, context, block)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // Without a preset the orientation is the block's; a loaded preset brings its own.
    if (editor->state->presetIndex < 0 || SelectedPreset(dialog, *editor) < 0) {
        editor->state->modeValue = block->option != 0 ? 1 : 0;
    }
    FillComboFromTexts(dialog, kIdTool, kTextToolPointsB, kTextToolLineB, kTextToolPointsB);
    block->option = editor->state->modeValue;
    SetupMapControlsB(dialog, block);
    SubclassGraph(dialog, context);
    ShowCurveText(dialog, *editor);
    return TRUE;
}

void Reset(HWND dialog, DialogContext* context, CurveEditor* editor) {
    CurveMapParams* block = BlockOf(context);
    ErasePointMarkersOf(dialog, editor);
    SetCurveMapDefaults(context->hostRecord);
    if (!StartEditor(dialog, editor, context, nullptr)) {
        EndDialog(dialog, 0);
        return;
    }
    if (SelectedPreset(dialog, *editor) < 0) editor->state->modeValue = 0;
    FillComboFromTexts(dialog, kIdTool, kTextToolPointsB, kTextToolLineB, kTextToolPointsB);
    block->option = editor->state->modeValue;
    SetupMapControlsB(dialog, block);
    InvalidateGraph(dialog, *editor, true);
    Refresh(dialog, context, editor);
}

void Save(HWND dialog, DialogContext* context, CurveEditor* editor) {
    const LRESULT tool = SendDlgItemMessage(dialog, kIdTool, CB_GETCURSEL, 0, 0);
    ErasePointMarkersOf(dialog, editor);
    StoreMapsB(editor->state, editor->list, BlockOf(context));
    if (!RunSaveMapDialog(dialog, editor)) {
        DrawPointMarkersOf(dialog, editor);
        return;
    }
    const int32_t orientation = editor->state->modeValue;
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
    SendDlgItemMessage(dialog, kIdTool, CB_SETCURSEL, static_cast<WPARAM>(tool), 0);
    SelectTool(dialog, editor);
    InvalidateGraph(dialog, *editor, true);
}

INT_PTR Command(HWND dialog, WPARAM wParam, LPARAM lParam) {
    DialogContext* context = GetDialogContext(dialog);
    CurveEditor* editor = EditorOf(dialog);
    CurveMapParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (editor == nullptr || editor->state == nullptr || block == nullptr) {
        if (id == kIdOk || id == kIdCancel) EndDialog(dialog, 0);
        return TRUE;
    }
    MapEditorState* state = editor->state;
    switch (id) {
        case kIdOk:
            ReadBoundFields(dialog, kDisplacementFilterId, block);
            StoreMapsB(state, editor->list, block);
            EndDialog(dialog, 1);
            return TRUE;
        case kIdCancel:
            EndDialog(dialog, 0);
            return TRUE;
        case kIdRefresh:
            Refresh(dialog, context, editor);
            return TRUE;
        case kIdReset:
            Reset(dialog, context, editor);
            return TRUE;
        case kIdSavePreset:
            Save(dialog, context, editor);
            return TRUE;
        case kIdOpenMap:
            ErasePointMarkersOf(dialog, editor);
            if (OpenMapFile(dialog, editor)) {
                TakeOrientation(dialog, editor, block);
                InvalidateGraph(dialog, *editor, true);
                PostScheduleRefresh(dialog);
            } else {
                DrawPointMarkersOf(dialog, editor);
            }
            return TRUE;
        case kIdTool:
            if (code != CBN_SELCHANGE || lParam == 0) return TRUE;
            ErasePointMarkersOf(dialog, editor);
            SelectTool(dialog, editor);
            InvalidateGraph(dialog, *editor, true);
            return TRUE;
        case kIdPreset:
            if (code != CBN_SELCHANGE || lParam == 0) return TRUE;
            ErasePointMarkersOf(dialog, editor);
            if (LoadPresetIntoEditor(state, editor->list, SelectedPreset(dialog, *editor),
                                     editor->kind)) {
                TakeOrientation(dialog, editor, block);
            }
            InvalidateGraph(dialog, *editor, true);
            PostScheduleRefresh(dialog);
            return TRUE;
        case kIdAmount:
            ReadBoundField(dialog, kDisplacementFilterId, kIdAmount, block);
            PostScheduleRefresh(dialog);
            return TRUE;
        case kIdRows:
        case kIdColumns: {
            ErasePointMarkersOf(dialog, editor);
            state->modeValue = id - kIdRows;
            TakeOrientation(dialog, editor, block);
            const int32_t preset = state->presetIndex;
            if (preset >= 0 && preset < editor->list->count) {
                editor->list->entries[preset]->controlValues[0] =
                    static_cast<int16_t>(state->modeValue);
            }
            InvalidateGraph(dialog, *editor, false);
            PostScheduleRefresh(dialog);
            return TRUE;
        }
        case kIdWrap:
        case kIdWrap + 1:
        case kIdForeground:
            CheckRadioButton(dialog, kIdWrap, kIdForeground, id);
            ReadBoundField(dialog, kDisplacementFilterId, id, block);
            PostScheduleRefresh(dialog);
            return TRUE;
        default:
            return HandleCommonCommand(dialog, wParam, lParam) != 0 ? TRUE : FALSE;
    }
}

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
    return CurveEditorMessage(dialog, message, wParam, lParam, &InitDialog, &Command);
}

void RegisterDisplacementDialog() {
    if (FindFilterDialog(kDisplacementFilterId) != nullptr) return;
    TakeBoundLabels(kDisplacementFilterId, kDisplacementItems,
                    static_cast<int32_t>(std::size(kDisplacementItems)));
    RegisterDialog(
        kDisplacementFilterId, kDisplacementTemplateId, MapEditorDialogB,
        MakeFilterTemplate(kDisplacementTemplateId, "Curve displacement", kDisplacementItems,
                           static_cast<int32_t>(std::size(kDisplacementItems)), 216, 152));
}

}  // namespace tessera
