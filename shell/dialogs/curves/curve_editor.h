// What the dialogs of the two curve editors (curves 237, curve displacement 256) share: the
// editor record kept in the dialog context, the subclassed graph control with its mouse
// tools, the preset combo box, opening a map file and the save dialog.
#pragma once

#include <cstdint>

#include "editors/curves/curve_editor_state.h"
#include "editors/curves/curve_graph_paint.h"
#include "editors/curves/map_presets.h"
#include "platform/ui/ui_types.h"
#include "ui/dialog_context.h"

namespace tessera {

struct CurveEditor {
    MapEditor kind;
    int32_t orientationRequest;  // 0 curves, 1 displacement
    int graphId;
    int toolComboId;
    int presetComboId;
    int32_t firstToolText;  // the tools' name texts, in the order of CurveTool
    int32_t toolCount;
    MapFolders folders;
    MapPresetList* list;
    MapEditorState* state;
    plat::HBITMAP background;
    bool pointDrag;  // a point of the points tool is being dragged
    // Called after a mouse edit ended (the curve changed): the editor's own follow-up.
    void (*edited)(plat::HWND dialog, CurveEditor* editor);
};

CurveEditor* EditorOf(plat::HWND dialog);
CurveTool ToolOf(const CurveEditor& editor);

// Lists the presets (always a list, empty when none can be read) with a new working slot.
bool ListEditorPresets(CurveEditor* editor, const char* shippedFolder);
// Frees the list, the working slot and the state.
void FreeEditorPresets(CurveEditor* editor);

// The preset combo box: every preset's display text; none selected.
void FillPresetCombo(plat::HWND dialog, const CurveEditor& editor);
// Selects the first entry that begins with text (letter case ignored); false when none.
bool SelectPresetByPrefix(plat::HWND dialog, const CurveEditor& editor, const char* text);
// The selected preset's index in the list, or -1 (no selection, or a text no preset has).
int32_t SelectedPreset(plat::HWND dialog, const CurveEditor& editor);

// Fills a tool or channel combo box with the texts of ids first..last and selects the
// entry of text id selected (-1: none).
void FillComboFromTexts(plat::HWND dialog, int comboId, int32_t first, int32_t last,
                        int32_t selected);
// The id among first..last whose text equals the combo box's selected text (letter case
// ignored), or -1.
int32_t SelectedTextId(plat::HWND dialog, int comboId, int32_t first, int32_t last);

// Subclasses the graph control (its paint and mouse messages); the old procedure is kept in
// the dialog context and put back by RestoreGraph.
void SubclassGraph(plat::HWND dialog, DialogContext* context);
void RestoreGraph(plat::HWND dialog, DialogContext* context);
void InvalidateGraph(plat::HWND dialog, const CurveEditor& editor, bool erase);
// Markers of the points and line tools.
void ErasePointMarkersOf(plat::HWND dialog, CurveEditor* editor);
void DrawPointMarkersOf(plat::HWND dialog, CurveEditor* editor);

// The open dialog: a chosen map file of the editor's kind appended to the list, selected in
// the combo box and loaded; true when that happened. A full list is refused with a message.
bool OpenMapFile(plat::HWND dialog, CurveEditor* editor);

// The save dialog over the working slot: a plain file name in the user folder, written by
// temporary file and rename. True when a file was written; the dialog stays open on a
// refused name or a failed write.
bool RunSaveMapDialog(plat::HWND dialog, CurveEditor* editor);

// What sets one editor's record apart: its kind, controls, tools and edit follow-up.
struct CurveEditorShape {
    MapEditor kind;
    int32_t orientationRequest;
    int graphId;
    int toolComboId;
    int presetComboId;
    int32_t firstToolText;
    int32_t toolCount;
    void (*edited)(plat::HWND dialog, CurveEditor* editor);
};

// The curve map block of the context; null for a block of another kind.
CurveMapParams* CurveBlockOf(const DialogContext* context);
// The editor of an open dialog with its state and block; null while any is missing (the
// dialog then ignores its own commands).
CurveEditor* ReadyEditorOf(plat::HWND dialog);
// A new editor record of that shape kept in the context (the editors' texts added to the
// string table first); null when there is no block or no room, the dialog then ended with 0.
CurveEditor* OpenCurveEditor(plat::HWND dialog, DialogContext* context,
                             const CurveEditorShape& shape);
// WM_DESTROY of both editors: frees the editor with its list, state and background and puts
// the graph's own procedure back.
void CloseCurveEditor(plat::HWND dialog, DialogContext* context);

// Open...: a chosen map file loaded into the editor, then `loaded` shows what it brought,
// the graph is repainted and a refresh scheduled; without one the markers come back.
void OpenMapIntoEditor(plat::HWND dialog, CurveEditor* editor,
                       void (*loaded)(plat::HWND dialog, CurveEditor* editor));

// The short text of a curve the graph shows as its window text (its levels at the five
// point indices), so that a description of the dialog names the curve.
void ShowCurveText(plat::HWND dialog, const CurveEditor& editor);

}  // namespace tessera
