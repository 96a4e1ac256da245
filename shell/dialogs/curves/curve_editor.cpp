/*
 * Runs a curve graph inside a dialog, together with its preset list and the map files behind it.
 * OpenCurveEditor hangs a CurveEditor on the dialog context, ListEditorPresets fills its list, and
 * SubclassGraph sends the graph control's messages to GraphProc, which finds the editor again
 * through the parent dialog. A press starts a drag, moves change the shared state, and the release
 * finishes the table and reports the edit. Files come in through OpenMapFile as new list entries
 * and go out through the save dialog from the working slot. CloseCurveEditor restores the old
 * window procedure before it frees the editor.
 */
#include "shell/dialogs/curves/curve_editor.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "editors/curves/curve_texts.h"
#include "platform/files/files.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/params/blocks.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/startup.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kIdSaveName = 1100;
constexpr int kIdSaveList = 1101;
constexpr int kIdSaveDescription = 1102;
// The two template ids also serve as the help topics in SaveDialogProc: A for curves, B for
// displacement.
constexpr int kSaveTemplateA = 51;
constexpr int kSaveTemplateB = 53;

HWND GraphOf(HWND dialog, const CurveEditor& editor) {
    return GetDlgItem(dialog, editor.graphId);
}

RECT ClientOf(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    return r;
}

bool Inside(const RECT& r, int x, int y) {
    // Right and bottom are outside, as usual for a RECT: a rectangle from 0 to 10 holds 9 but not
    // 10.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// --- Graph control ---------------------------------------------------------------------

void EndMouseEdit(HWND dialog, CurveEditor* editor) {
    // Common end of a drag for the three mouse tools. The drag state is cleared before the edited
    // callback runs, so the callback sees no drag in progress, and the refresh is posted last so
    // that it follows whatever the callback changed. MouseUp must have the table ready before it
    // calls this, because ShowCurveText reads it.
    ReleaseCapture();
    editor->pointDrag = false;
    editor->state->dragActive = 0;
    editor->state->selectedPoint = -1;
    ShowCurveText(dialog, *editor);
    if (editor->edited != nullptr) editor->edited(dialog, editor);
    PostScheduleRefresh(dialog);
}

void MouseDown(CurveEditor* editor, HWND graph, int x, int y) {
    MapEditorState* state = editor->state;
    const RECT graphRect = DeflateGraphRect(ClientOf(graph));
    // A press in the border around the deflated graph rectangle starts nothing, and no capture is
    // taken.
    if (!Inside(graphRect, x, y)) return;
    const bool transposed = IsTransposed(*state, editor->orientationRequest);
    switch (ToolOf(*editor)) {
        case CurveTool::kFreehand:
            SetCapture(graph);
            // With no last position the first move starts a fresh stroke instead of joining on to
            // the end of the previous one. The press itself changes no curve value.
            state->lastX = kNoPosition;
            state->lastY = kNoPosition;
            state->dragActive = 1;
            break;
        case CurveTool::kLine: {
            // The line tool needs a press on a point; a miss returns before the capture is taken
            // and leaves the state alone. On a hit dragActive marks the drag, which MouseMove and
            // MouseUp test.
            const int32_t hit = HitTestPoint(x, y, *state, graphRect, transposed);
            if (hit < 0) return;
            SetCapture(graph);
            ErasePointMarkers(graph, nullptr, state, editor->orientationRequest);
            state->selectedPoint = hit;
            state->dragActive = 1;
            break;
        }
        case CurveTool::kPoints: {
            const int32_t hit = HitTestPoint(x, y, *state, graphRect, transposed);
            if (hit < 0) return;
            SetCapture(graph);
            state->selectedPoint = hit;
            // Point drags are marked by pointDrag in the editor, not by dragActive in the state as
            // with the other two tools, so MouseMove and MouseUp test a different flag here.
            editor->pointDrag = true;
            // Draws the segments at their starting position, so the first MouseMove, which begins
            // with a call for the old position, has this one to pair with.
            DrawAdjacentSegments(graph, *state, editor->orientationRequest);
            ErasePointMarkers(graph, nullptr, state, editor->orientationRequest);
            break;
        }
        default:
            break;
    }
}

void MouseMove(CurveEditor* editor, HWND graph, int x, int y) {
    MapEditorState* state = editor->state;
    const RECT client = ClientOf(graph);
    const RECT graphRect = DeflateGraphRect(client);
    const bool transposed = IsTransposed(*state, editor->orientationRequest);
    const CurveTool tool = ToolOf(*editor);
    // Moves outside the graph rectangle are skipped without ending the stroke: the capture and
    // dragActive stay, and drawing goes on when the pointer comes back.
    if (tool == CurveTool::kFreehand && state->dragActive != 0 && Inside(graphRect, x, y)) {
        // Read before the call below, because FreehandMove is handed the state and may replace the
        // last position.
        const int32_t previousX = state->lastX;
        const int32_t previousY = state->lastY;
        FreehandMove(state, client, x, y, transposed);
        // Repaint the strip between the two mouse positions along the index axis.
        RECT strip = client;
        // Only the part the stroke passed over is repainted. For an upright graph that is a range
        // of columns: moving from x = 40 to 50 gives left 39 and right 52, so columns 39 to 51. On
        // the first move there is no earlier position and the strip is the three columns around x.
        // A transposed graph has its index axis running down, so the same sum gives rows.
        if (transposed) {
            const int32_t from = previousY == kNoPosition ? y : previousY;
            strip.top = std::min(from, y) - 1;
            strip.bottom = std::max(from, y) + 2;
            strip.left = client.left + 3;
        } else {
            const int32_t from = previousX == kNoPosition ? x : previousX;
            strip.left = std::min(from, x) - 1;
            strip.right = std::max(from, x) + 2;
            strip.top = client.top + 3;
        }
        InvalidateRect(graph, &strip, FALSE);
        UpdateWindow(graph);
        return;
    }
    if (tool == CurveTool::kLine && state->dragActive != 0 && Inside(graphRect, x, y)) {
        // The segment is drawn once for the old end point and once for the new one, so the calls
        // must stay on either side of MoveEndPoint.
        DrawEndSegment(graph, *state, editor->orientationRequest);
        MoveEndPoint(state, graphRect, x, y, transposed);
        DrawEndSegment(graph, *state, editor->orientationRequest);
        return;
    }
    if (tool == CurveTool::kPoints && editor->pointDrag) {
        const int32_t k = state->selectedPoint;
        // The index lives in shared state and is checked again on each move, so a point list that
        // has become shorter cannot lead to a write past its end.
        if (k < 0 || k >= state->pointCount) return;
        DrawAdjacentSegments(graph, *state, editor->orientationRequest);
        // Only the value is taken over; the point keeps its x, so a drag cannot change the order
        // of the points along the index axis. Unlike the other two tools, this one also follows
        // the pointer outside the graph rectangle.
        state->points[k].y = GraphToCurvePoint(graphRect, x, y, transposed).y;
        DrawAdjacentSegments(graph, *state, editor->orientationRequest);
    }
}

void MouseUp(HWND dialog, CurveEditor* editor, HWND graph) {
    MapEditorState* state = editor->state;
    switch (ToolOf(*editor)) {
        case CurveTool::kFreehand:
            // Without a drag the release belongs to a press that hit nothing, and reporting an
            // edit would be wrong. Freehand needs no rebuild here, as its moves have already gone
            // through FreehandMove.
            if (state->dragActive == 0) return;
            EndMouseEdit(dialog, editor);
            return;
        case CurveTool::kLine:
            if (state->dragActive == 0) return;
            // While dragging, only the end point moved. The table is built from it now, and it has
            // to be done before the repaint and before EndMouseEdit shows the table's values.
            BuildLinearTable(state);
            CopyAfterEdit(state);
            InvalidateRect(graph, nullptr, FALSE);
            UpdateWindow(graph);
            EndMouseEdit(dialog, editor);
            return;
        case CurveTool::kPoints:
            if (!editor->pointDrag) return;
            // As with the line tool, the moved point reaches the table only at release:
            // interpolate, copy, repaint, then report.
            InterpolatePoints(state);
            CopyAfterEdit(state);
            InvalidateRect(graph, nullptr, FALSE);
            UpdateWindow(graph);
            EndMouseEdit(dialog, editor);
            return;
        default:
            return;
    }
}

LRESULT GraphProc(HWND graph, UINT message, WPARAM wParam, LPARAM lParam) {
    // The control itself carries no data; editor and old procedure are both looked up through its
    // parent, so the graph has to be a direct child of the dialog.
    HWND dialog = GetParent(graph);
    DialogContext* context = GetDialogContext(dialog);
    CurveEditor* editor = EditorOf(dialog);
    const WNDPROC old = context != nullptr ? context->savedWindowProc : nullptr;
    auto passOn = [&] {
        return old != nullptr ? CallWindowProc(old, graph, message, wParam, lParam)
                              : DefWindowProc(graph, message, wParam, lParam);
    };
    // Messages that arrive while there is no editor or no state go to the old procedure.
    // FreeEditorPresets clears the state pointer, which brings this path into use during closing.
    if (editor == nullptr || editor->state == nullptr) return passOn();
    // The casts to int16_t keep the sign. With the capture held the pointer can be left of or
    // above the control, and a low word of 0xFFFB must read as -5, not 65531. The values mean
    // something for the mouse messages only.
    const int x = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
    const int y = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)));
    switch (message) {
        case WM_PAINT: {
            // The control's own painting comes first, so that the curve is drawn on top of it.
            passOn();
            PaintCurveGraph(graph, editor->state, ToolOf(*editor), editor->orientationRequest,
                            &editor->background);
            return 0;
        }
        case WM_ERASEBKGND:
            // Reports the background as erased without touching it, which avoids a flash before
            // each repaint during a drag.
            return 1;
        case WM_NCHITTEST:
            // The mouse tools work on the graph itself, not on the dialog behind it.
            return HTCLIENT;
        case WM_LBUTTONDOWN:
            MouseDown(editor, graph, x, y);
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(editor, graph, x, y);
            return 0;
        case WM_LBUTTONUP:
            MouseUp(dialog, editor, graph);
            return 0;
        default:
            return passOn();
    }
}

// --- Save dialog -----------------------------------------------------------------------

struct SaveSession {
    // Borrowed from the caller. The session sits on the stack of RunSaveMapDialog, which is enough
    // because the dialog is modal and ends before that function returns.
    CurveEditor* editor;
    bool written;
};

void ListSaveFolders(HWND saveDialog, const CurveEditor& editor) {
    SendDlgItemMessage(saveDialog, kIdSaveList, LB_RESETCONTENT, 0, 0);
    const char* pattern =
        LoadText(editor.kind == MapEditor::kCurves ? kTextMapPatternA : kTextMapPatternB);
    // When both folders are the same path, the second turn of the loop gets an empty string and is
    // skipped, so the folder is not searched twice.
    const bool one = std::strcmp(editor.folders.user, editor.folders.shipped) == 0;
    for (const char* folder : {editor.folders.shipped, one ? "" : editor.folders.user}) {
        if (folder[0] == '\0') continue;
        char search[kMaxFilePath];
        std::strcpy(search, folder);
        if (AppendPath(search, kMaxFilePath, pattern) == 0) continue;
        FindData found{};
        FindHandle handle = FindFirstFile(search, &found);
        if (handle == nullptr) continue;
        do {
            if ((found.attributes & kFileAttributeDirectory) != 0) continue;
            // A file name found in both folders is listed once. The start index -1 makes the
            // search cover the whole list.
            if (SendDlgItemMessage(saveDialog, kIdSaveList, LB_FINDSTRINGEXACT,
                                   static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(found.fileName)) == LB_ERR) {
                SendDlgItemMessage(saveDialog, kIdSaveList, LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(found.fileName));
            }
        } while (FindNextFile(handle, &found));
        FindClose(handle);
    }
    // The name field starts out with the search pattern, not with a proposed file name.
    SetDlgItemText(saveDialog, kIdSaveName, pattern);
}

// Writes the working slot under the typed name; false keeps the save dialog open.
bool SaveTyped(HWND saveDialog, CurveEditor* editor, const char* typed, const char* description) {
    char path[kMaxFilePath];
    char fileName[kMaxFilePath];
    // Fills both path and fileName from the typed text; everything below relies on the two being
    // set.
    if (!MapSavePath(editor->folders, typed, path, fileName)) {
        ShowTextMessage(saveDialog, kTextMapBadName, kTextMapCaption, MB_OK);
        return false;
    }
    // Asked before any file is replaced: a listed preset of that name, or a file there.
    if (IsNewMapFileName(editor->list, fileName) == 0 || FileExists(path)) {
        char question[256] = {};
        std::strncpy(question, LoadText(kTextMapReplace), sizeof question - 1);
        if (MessageBox(saveDialog, question, LoadText(kTextMapCaption), MB_YESNO) != IDYES) {
            return false;
        }
    }
    MapFile* slot = editor->list->entries[kWorkingSlot];
    // For a displacement curve the mode is kept in the editor state, so it has to be copied into
    // the slot before the slot is written.
    if (editor->kind == MapEditor::kDisplacement) {
        slot->controlValues[0] = static_cast<int16_t>(editor->state->modeValue);
    }
    // The slot takes the new names before the write, and it keeps them if the write then fails.
    PutMapText(slot->fileName, kMapFileNameSize, fileName);
    PutMapText(slot->name, kMapNameSize, description);
    if (MakeFolders(path) == 0 || !StoreMapFile(*slot, path)) {
        ShowTextMessage(saveDialog, kTextMapNotWritten, kTextMapCaption, MB_OK);
        return false;
    }
    // For curves the saved preset is remembered by its description, or by its file name when the
    // description is empty.
    if (editor->kind == MapEditor::kCurves) {
        WriteRememberedPreset(description != nullptr && description[0] != '\0' ? description
                                                                               : fileName);
    }
    return true;
}

INT_PTR SaveDialogProc(HWND saveDialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, so messages that can come earlier must test
    // it, as the help case does.
    auto* session = reinterpret_cast<SaveSession*>(GetWindowLongPtr(saveDialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtr(saveDialog, DWLP_USER, lParam);
            session = reinterpret_cast<SaveSession*>(lParam);
            PrepareDialogControls(saveDialog, LibraryModule(), 1);
            // The limits match the buffers read at IDOK: 512 characters plus the terminator fill
            // typed[513], and kMapNameSize - 1 plus the terminator fill description.
            SendDlgItemMessage(saveDialog, kIdSaveName, EM_LIMITTEXT, 512, 0);
            SendDlgItemMessage(saveDialog, kIdSaveDescription, EM_LIMITTEXT, kMapNameSize - 1, 0);
            ListSaveFolders(saveDialog, *session->editor);
            const MapFile* slot = session->editor->list->entries[kWorkingSlot];
            SetDlgItemText(saveDialog, kIdSaveDescription, slot->name);
            if (HWND name = GetDlgItem(saveDialog, kIdSaveName)) SetFocus(name);
            // FALSE tells the dialog manager that the focus has been set here; TRUE would move it
            // to the default control.
            return FALSE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id == kIdSaveList) {
                const LRESULT index =
                    SendDlgItemMessage(saveDialog, kIdSaveList, LB_GETCURSEL, 0, 0);
                if (index == LB_ERR) return TRUE;
                char text[kMaxFilePath] = {};
                // LB_GETTEXT takes no buffer size, so the length is asked first. Equal to
                // kMaxFilePath is already too long, because the terminator needs a place.
                if (SendDlgItemMessage(saveDialog, kIdSaveList, LB_GETTEXTLEN,
                                       static_cast<WPARAM>(index), 0) >= kMaxFilePath) {
                    return TRUE;
                }
                SendDlgItemMessage(saveDialog, kIdSaveList, LB_GETTEXT, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(text));
                SetDlgItemText(saveDialog, kIdSaveName, text);
                const MapPresetList* list = session->editor->list;
                // The first preset with the same file name, ignoring case, supplies the
                // description. If none matches, the description field keeps what it had.
                for (int32_t i = 0; i < list->count; ++i) {
                    if (strcasecmp(list->entries[i]->fileName, text) == 0) {
                        SetDlgItemText(saveDialog, kIdSaveDescription, list->entries[i]->name);
                        break;
                    }
                }
                return TRUE;
            }
            if (id == IDOK) {
                char typed[513] = {};
                char description[kMapNameSize] = {};
                GetDlgItemText(saveDialog, kIdSaveName, typed, sizeof typed);
                GetDlgItemText(saveDialog, kIdSaveDescription, description, sizeof description);
                // On false SaveTyped has either told the user why or been answered with a no, and
                // the dialog stays open with the typed text for another try.
                if (SaveTyped(saveDialog, session->editor, typed, description)) {
                    session->written = true;
                    EndDialog(saveDialog, 1);
                }
                return TRUE;
            }
            if (id == IDCANCEL) {
                EndDialog(saveDialog, 0);
                return TRUE;
            }
            return FALSE;
        }
        case WM_HELP:
        case WM_CONTEXTMENU: {
            // Without a session yet, the topic falls to the displacement one.
            const int32_t topic = session != nullptr && session->editor->kind == MapEditor::kCurves
                                      ? kSaveTemplateA
                                      : kSaveTemplateB;
            return message == WM_HELP ? HandleHelpMessage(LibraryModule(), LibraryHelpPath(),
                                                          wParam, lParam, topic)
                                      : HandleContextMenuHelp(LibraryModule(), LibraryHelpPath(),
                                                              wParam, lParam, topic);
        }
        case WM_CTLCOLOR:
            return reinterpret_cast<INT_PTR>(DialogCtlColor(message, reinterpret_cast<HDC>(wParam),
                                                            reinterpret_cast<HWND>(lParam)));
        default:
            return FALSE;
    }
}

// Shared by both save templates. Their size of 221 x 136 leaves 7 units at the right and bottom:
// 164 + 50 + 7 = 221 for the buttons and 69 + 60 + 7 = 136 for the list. Moving an item means
// checking both templates.
const DialogItemTemplate kSaveItems[] = {
    {"STATIC", -1, "File name:", 7, 7, 60, 9, SS_LEFT},
    {"EDIT", kIdSaveName, "", 7, 17, 150, 12, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Description:", 7, 33, 60, 9, SS_LEFT},
    {"EDIT", kIdSaveDescription, "", 7, 43, 150, 12, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Map files:", 7, 59, 60, 9, SS_LEFT},
    {"LISTBOX", kIdSaveList, "", 7, 69, 150, 60, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
    {"BUTTON", IDOK, "Save", 164, 17, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"BUTTON", IDCANCEL, "Cancel", 164, 35, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

void RegisterSaveTemplates() {
    // Static because registration is given the address, which must stay valid after this function
    // returns. The lookup at the end makes repeated calls harmless to an existing registration.
    static const DialogTemplate curves{kSaveTemplateA,
                                       "Save curve map",
                                       0,
                                       0,
                                       221,
                                       136,
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                       kSaveItems,
                                       static_cast<int>(std::size(kSaveItems))};
    static const DialogTemplate displacement{kSaveTemplateB,
                                             "Save displacement curve",
                                             0,
                                             0,
                                             221,
                                             136,
                                             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                             kSaveItems,
                                             static_cast<int>(std::size(kSaveItems))};
    if (FindDialogTemplate(kSaveTemplateA) == nullptr) RegisterDialogTemplate(&curves);
    if (FindDialogTemplate(kSaveTemplateB) == nullptr) RegisterDialogTemplate(&displacement);
}

}  // namespace

// The cast is unchecked: it holds for dialogs whose filterState was set by OpenCurveEditor, and
// the result is null before that call and after CloseCurveEditor.
CurveEditor* EditorOf(HWND dialog) {
    DialogContext* context = GetDialogContext(dialog);
    return context != nullptr ? static_cast<CurveEditor*>(context->filterState) : nullptr;
}

// The tool follows from the distance of the chosen text id to the first tool text: with
// firstToolText 100, id 102 gives 2, the line tool. Distance 0, any distance outside 1 to 3 and a
// missing state all mean the point tool.
CurveTool ToolOf(const CurveEditor& editor) {
    if (editor.state == nullptr) return CurveTool::kPoints;
    switch (editor.state->toolId - editor.firstToolText) {
        case 1:
            return CurveTool::kFreehand;
        case 2:
            return CurveTool::kLine;
        case 3:
            return CurveTool::kGamma;
        default:
            return CurveTool::kPoints;
    }
}

bool ListEditorPresets(CurveEditor* editor, const char* shippedFolder) {
    // The folders come first because the listing reads them, and the open and save dialogs use
    // them later. On false a list may already exist; it stays with the editor until
    // FreeEditorPresets.
    MapPresetFolders(editor->kind, shippedFolder, &editor->folders);
    editor->list = ListMapPresets(editor->kind, editor->folders);
    return editor->list != nullptr && NewWorkingSlot(editor->list, editor->kind);
}

// Frees the editor state as well as the presets. Both pointers are cleared so that GraphProc and
// ShowCurveText find no state to work on.
void FreeEditorPresets(CurveEditor* editor) {
    FreeMapPresets(editor->list);
    editor->list = nullptr;
    FreeMemory(editor->state);
    editor->state = nullptr;
}

// Adds the presets in list order, which OpenMapFile relies on when it uses a list index as a combo
// box position. The reset also drops the selection, so callers have to set it again.
void FillPresetCombo(HWND dialog, const CurveEditor& editor) {
    SendDlgItemMessage(dialog, editor.presetComboId, CB_RESETCONTENT, 0, 0);
    if (editor.list == nullptr) return;
    for (int32_t i = 0; i < editor.list->count; ++i) {
        SendDlgItemMessage(dialog, editor.presetComboId, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(MapDisplayText(*editor.list->entries[i])));
    }
}

bool SelectPresetByPrefix(HWND dialog, const CurveEditor& editor, const char* text) {
    // CB_SELECTSTRING matches the start of an item and ignores case, so "lin" selects the first
    // item that begins with "Linear". Without a match the selection stays as it was.
    return SendDlgItemMessage(dialog, editor.presetComboId, CB_SELECTSTRING,
                              static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) != CB_ERR;
}

int32_t SelectedPreset(HWND dialog, const CurveEditor& editor) {
    const LRESULT index = SendDlgItemMessage(dialog, editor.presetComboId, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR || editor.list == nullptr) return -1;
    // The list and the combo box hold the presets in the same order; the text is checked
    // all the same, so that a preset is only ever loaded by the name the user saw.
    if (index >= editor.list->count) return -1;
    char text[kMapNameSize + 8] = {};
    // CB_GETLBTEXT has no size argument, so a text that would not fit with its terminator counts
    // as no selection.
    if (SendDlgItemMessage(dialog, editor.presetComboId, CB_GETLBTEXTLEN,
                           static_cast<WPARAM>(index), 0) >= static_cast<LRESULT>(sizeof text)) {
        return -1;
    }
    SendDlgItemMessage(dialog, editor.presetComboId, CB_GETLBTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text));
    const int32_t found = FindMapPreset(editor.list, text);
    // The index returned is the one found by name, not the combo box position. A result at or past
    // the count means not found and becomes -1.
    return found < editor.list->count ? found : -1;
}

void FillComboFromTexts(HWND dialog, int comboId, int32_t first, int32_t last, int32_t selected) {
    SendDlgItemMessage(dialog, comboId, CB_RESETCONTENT, 0, 0);
    // Both ends of the range are included. Empty texts are left out, so positions do not follow
    // the ids: with ids 10 to 13 and 11 empty, id 12 stands at position 1. That is why
    // SelectedTextId goes back by text. If no id equals selected, nothing is selected.
    for (int32_t id = first; id <= last; ++id) {
        const char* text = LoadText(id);
        if (text[0] == '\0') continue;
        const LRESULT at =
            SendDlgItemMessage(dialog, comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (id == selected)
            SendDlgItemMessage(dialog, comboId, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

int32_t SelectedTextId(HWND dialog, int comboId, int32_t first, int32_t last) {
    const LRESULT index = SendDlgItemMessage(dialog, comboId, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return -1;
    char text[128] = {};
    if (SendDlgItemMessage(dialog, comboId, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >=
        static_cast<LRESULT>(sizeof text)) {
        return -1;
    }
    SendDlgItemMessage(dialog, comboId, CB_GETLBTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text));
    // Compares without regard to case and returns the first match, so two ids with the same text
    // cannot be told apart. No selection, a text of 128 characters or more, and no match all give
    // -1.
    for (int32_t id = first; id <= last; ++id) {
        if (strcasecmp(LoadText(id), text) == 0) return id;
    }
    return -1;
}

void SubclassGraph(HWND dialog, DialogContext* context) {
    CurveEditor* editor = EditorOf(dialog);
    if (editor == nullptr || context == nullptr) return;
    HWND graph = GraphOf(dialog, *editor);
    // A second call must not get past this test: it would save GraphProc as the old procedure, and
    // passing a message on would then call GraphProc without end.
    if (graph == nullptr || context->savedWindowProc != nullptr) return;
    context->savedWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(graph, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GraphProc)));
}

void RestoreGraph(HWND dialog, DialogContext* context) {
    CurveEditor* editor = EditorOf(dialog);
    // Needs the editor still attached, since the graph's id is read from it. If the control is
    // already gone, the saved procedure is forgotten all the same.
    if (editor == nullptr || context == nullptr || context->savedWindowProc == nullptr) return;
    if (HWND graph = GraphOf(dialog, *editor)) {
        SetWindowLongPtr(graph, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(context->savedWindowProc));
    }
    context->savedWindowProc = nullptr;
}

void InvalidateGraph(HWND dialog, const CurveEditor& editor, bool erase) {
    HWND graph = GraphOf(dialog, editor);
    InvalidateRect(graph, nullptr, erase ? TRUE : FALSE);
    // Paints at once instead of waiting for the message loop, so the graph is current when the
    // caller goes on. The control's text is then brought into line with the table.
    UpdateWindow(graph);
    ShowCurveText(dialog, editor);
}

void ErasePointMarkersOf(HWND dialog, CurveEditor* editor) {
    const CurveTool tool = ToolOf(*editor);
    // Markers belong to the point and line tools; for freehand and gamma there is nothing to
    // erase, nor to draw in DrawPointMarkersOf.
    if (tool != CurveTool::kPoints && tool != CurveTool::kLine) return;
    ErasePointMarkers(GraphOf(dialog, *editor), nullptr, editor->state, editor->orientationRequest);
}

void DrawPointMarkersOf(HWND dialog, CurveEditor* editor) {
    const CurveTool tool = ToolOf(*editor);
    if (tool != CurveTool::kPoints && tool != CurveTool::kLine) return;
    DrawPointMarkers(GraphOf(dialog, *editor), nullptr, editor->state, editor->orientationRequest);
}

bool OpenMapFile(HWND dialog, CurveEditor* editor) {
    if (editor->list == nullptr) return false;
    const bool curves = editor->kind == MapEditor::kCurves;
    // The filter pairs are separated by the text's own last character.
    char filter[96] = {};
    std::strncpy(filter, LoadText(curves ? kTextMapFilterA : kTextMapFilterB), 80);
    // With "Maps|*.map|" the last character is the bar, and each bar becomes a terminator, giving
    // the pairs "Maps" and "*.map". At most 80 of the 96 zeroed bytes are filled, so the extra
    // zero that ends the filter list is present.
    const size_t length = std::strlen(filter);
    if (length > 0) {
        const char separator = filter[length - 1];
        for (size_t i = 0; i < length; ++i) {
            if (filter[i] == separator) filter[i] = '\0';
        }
    }
    char file[256] = {};
    char title[256] = {};
    char extension[8] = {};
    std::strncpy(extension, LoadText(kTextMapExtension), 4);
    char openTitle[128] = {};
    std::strncpy(openTitle, LoadText(curves ? kTextMapOpenTitleA : kTextMapOpenTitleB),
                 sizeof openTitle - 1);
    OPENFILENAME request;
    request.hwndOwner = dialog;
    request.lpstrFilter = length > 0 ? filter : nullptr;
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = sizeof title;
    request.lpstrInitialDir = editor->folders.shipped;
    request.lpstrTitle = openTitle;
    request.lpstrDefExt = extension;
    request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileName(&request) == 0) return false;
    // Tested before a record is allocated, so a full list costs only a message and leaves the
    // editor unchanged.
    if (editor->list->count >= kMaxMapPresets) {
        ShowTextMessage(dialog, kTextMapListFull, kTextMapCaption, MB_OK);
        return false;
    }
    auto* record = AllocRecord<MapFile>();
    if (record == nullptr) return false;
    // The record belongs to this function until AppendMapPreset accepts it. Both failure paths
    // before that free it; afterwards it goes with the list in FreeEditorPresets.
    if (ReadMapFile(editor->kind, record, file) == 0) {
        FreeMemory(record);
        return false;
    }
    const int32_t index = AppendMapPreset(editor->list, record);
    if (index < 0) {
        FreeMemory(record);
        return false;
    }
    // The box is rebuilt from the longer list, so the new index is also its position there. On
    // Win32 CB_SETCURSEL sends no selection notice, so the preset is loaded here directly.
    FillPresetCombo(dialog, *editor);
    SendDlgItemMessage(dialog, editor->presetComboId, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    LoadPresetIntoEditor(editor->state, editor->list, index, editor->kind);
    return true;
}

bool RunSaveMapDialog(HWND dialog, CurveEditor* editor) {
    // The save dialog reads the working slot as soon as it opens, so without one it is not
    // started.
    if (editor->list == nullptr || editor->list->entries[kWorkingSlot] == nullptr) return false;
    RegisterSaveTemplates();
    SaveSession session{editor, false};
    const int templateId = editor->kind == MapEditor::kCurves ? kSaveTemplateA : kSaveTemplateB;
    const INT_PTR ended = DialogBoxParam(LibraryModule(), templateId, dialog, &SaveDialogProc,
                                         reinterpret_cast<LPARAM>(&session));
    // True only when the dialog was closed by a completed save; a cancel ends with 0, and any
    // other result counts as not saved.
    return ended == 1 && session.written;
}

CurveMapParams* CurveBlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    // The kind is checked before the cast, so the block of another command is never read as curve
    // parameters. Callers get null in that case.
    return context->params->commandKind == kKindCurveMap
               ? reinterpret_cast<CurveMapParams*>(context->params)
               : nullptr;
}

// Non-null promises an editor, its state and a curve block in the context, so a handler can use
// the three without further tests. The list is not part of the promise.
CurveEditor* ReadyEditorOf(HWND dialog) {
    CurveEditor* editor = EditorOf(dialog);
    if (editor == nullptr || editor->state == nullptr ||
        CurveBlockOf(GetDialogContext(dialog)) == nullptr) {
        return nullptr;
    }
    return editor;
}

CurveEditor* OpenCurveEditor(HWND dialog, DialogContext* context, const CurveEditorShape& shape) {
    AddCurveTexts();
    // The two failures differ: a wrong or missing block returns null with the dialog left open,
    // while a failed allocation also ends the dialog with 0.
    if (CurveBlockOf(context) == nullptr) return nullptr;
    auto* editor = AllocRecord<CurveEditor>();
    if (editor == nullptr) {
        EndDialog(dialog, 0);
        return nullptr;
    }
    // The shape is copied field by field and may be a temporary of the caller. State and list are
    // not set up here, so GraphOf and EditorOf work after this call but the presets need
    // ListEditorPresets.
    editor->kind = shape.kind;
    editor->orientationRequest = shape.orientationRequest;
    editor->graphId = shape.graphId;
    editor->toolComboId = shape.toolComboId;
    editor->presetComboId = shape.presetComboId;
    editor->firstToolText = shape.firstToolText;
    editor->toolCount = shape.toolCount;
    editor->edited = shape.edited;
    context->filterState = editor;
    return editor;
}

void CloseCurveEditor(HWND dialog, DialogContext* context) {
    auto* editor = static_cast<CurveEditor*>(context->filterState);
    if (editor == nullptr) return;
    // The order matters: RestoreGraph finds the editor through filterState, so it runs before
    // anything is freed and before the pointer is cleared. Once cleared, a second call returns at
    // the test above.
    RestoreGraph(dialog, context);
    FreeEditorPresets(editor);
    if (editor->background != nullptr) DeleteObject(editor->background);
    FreeMemory(editor);
    context->filterState = nullptr;
}

void OpenMapIntoEditor(HWND dialog, CurveEditor* editor, void (*loaded)(HWND, CurveEditor*)) {
    // The markers are taken off while the old points are still in the state, since loading
    // replaces them. If nothing was loaded they are drawn again for the unchanged curve.
    ErasePointMarkersOf(dialog, editor);
    if (!OpenMapFile(dialog, editor)) {
        DrawPointMarkersOf(dialog, editor);
        return;
    }
    // The callback runs before the repaint and the refresh, so that both work with what it sets
    // from the new preset.
    loaded(dialog, editor);
    InvalidateGraph(dialog, *editor, true);
    PostScheduleRefresh(dialog);
}

void ShowCurveText(HWND dialog, const CurveEditor& editor) {
    HWND graph = GraphOf(dialog, editor);
    if (graph == nullptr || editor.state == nullptr) return;
    // Falls back to the first curve table when no current one is set. Either must have at least
    // 256 entries, as index 255 is read.
    const int32_t* table = editor.state->currentTable != nullptr ? editor.state->currentTable
                                                                 : editor.state->curveTables[0];
    char text[96];
    // Writes five samples of the table into the control's text; a table that maps each value to
    // itself gives "curve 0:0 64:64 127:127 191:191 255:255". Fixed text of 27 characters plus
    // five numbers of up to 11 makes 82, which fits the 96 bytes.
    std::snprintf(text, sizeof text, "curve 0:%d 64:%d 127:%d 191:%d 255:%d", table[0], table[64],
                  table[127], table[191], table[255]);
    SetWindowText(graph, text);
}

}  // namespace tessera
