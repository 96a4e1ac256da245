/*
 * Lets the user distort a picture by its four corners, either by dragging handles in a small
 * editor or by typing percentages. The parameter block holds the corners in percent, and a
 * CornerEditor record in the context's filterState holds them in editor pixels. Typed values go
 * from the block to the editor, drags change both, and each then renews the display and schedules
 * a preview refresh. The editor is a static control whose window procedure is replaced, so that
 * the drawing follows its own paint. Opening creates the record and saves the block's values for
 * Cancel; closing restores the procedure and frees the record.
 */
#include "shell/dialogs/corners/corner_dialog.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialogs/corners/corner_editor.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

// The pointer stays this far inside the editor's right and bottom edges while a handle is
// held.
constexpr int kClipInset = 6;

// The kind is checked before the cast, so a block of another filter comes out as null. The
// handlers that test the result then leave it untouched.
CornerDistortParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    return context->params->commandKind == kKindCornerDistort
               ? reinterpret_cast<CornerDistortParams*>(context->params)
               : nullptr;
}

// Null before the editor is opened, after it is closed and when its record could not be allocated.
CornerEditor* EditorOf(const DialogContext* context) {
    return context != nullptr ? static_cast<CornerEditor*>(context->filterState) : nullptr;
}

RECT ClientOf(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    return r;
}

// The picture the corners are measured on: the source preview's, else the filter
// rectangle's size (the editor then keeps the picture's shape all the same).
void PictureSize(const DialogContext* context, int32_t* width, int32_t* height) {
    *width = 0;
    *height = 0;
    if (const RasterImage* image = context->sourcePreviewImage) {
        *width = image->width;
        *height = image->height;
    }
    // If either side is missing, both are taken from the target rectangle, so a width and a height
    // from different sources never mix.
    if ((*width <= 0 || *height <= 0) && context->hostRecord != nullptr) {
        const HostRect& r = context->hostRecord->targetRect;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
    }
}

constexpr int32_t kTwoDecimals = 18;  // number field format: two decimals

// The fields run x, y for each corner in turn: corner 2's y field is the first id + 2 * 2 + 1 = 5.
// CornerCommand turns an id back into a corner by the same rule.
int FieldOf(int32_t corner, bool vertical) {
    return kIdCornerFirstField + 2 * corner + (vertical ? 1 : 0);
}

void ShowCornerFields(HWND dialog, const CornerDistortParams& b) {
    for (int32_t i = 0; i < 4; ++i) {
        SetNumberFieldValue(dialog, FieldOf(i, false), static_cast<double>(b.cornerPosX[i]),
                            kTwoDecimals);
        SetNumberFieldValue(dialog, FieldOf(i, true), static_cast<double>(b.cornerPosY[i]),
                            kTwoDecimals);
    }
}

// The eight fields share one range, whatever the corner or direction. Each field is given its
// format before its range and starting value.
void InitCornerFields(HWND dialog, const CornerDistortParams& b) {
    float low = 0.0f, high = 0.0f;
    CornerRange(&low, &high);
    for (int32_t i = 0; i < 4; ++i) {
        for (const bool vertical : {false, true}) {
            const int id = FieldOf(i, vertical);
            InitNumberField(dialog, id, kTwoDecimals, 0, 0, 0, 0);
            const float value = vertical ? b.cornerPosY[i] : b.cornerPosX[i];
            SetNumberFieldRange(dialog, id, static_cast<double>(low), static_cast<double>(high),
                                static_cast<double>(value), 0, kTwoDecimals, 0, 0, 1.0,
                                kTwoDecimals);
        }
    }
}

// The editor's text names the handles' centres (top-left, top-right, bottom-right,
// bottom-left) in its own pixels, where a press picks them up.
void ShowHandlePlaces(HWND control, const CornerEditor& editor) {
    char text[96];
    int used = std::snprintf(text, sizeof text, "Corner editor: handles at");
    for (const RECT& r : editor.handleRects) {
        // snprintf returns the length it wanted, which can exceed the buffer. Stopping here keeps
        // the size passed below from wrapping round to a huge unsigned number.
        if (used < 0 || used >= static_cast<int>(sizeof text)) break;
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), " %d,%d",
                              static_cast<int>(r.left) + kHandleHalf,
                              static_cast<int>(r.top) + kHandleHalf);
    }
    // DrawCornerEditor comes here during a paint, and setting a static control's text makes it
    // paint again. Setting only a changed text stops that from going round endlessly.
    char shown[96] = {};
    GetWindowText(control, shown, sizeof shown);
    if (std::strcmp(shown, text) != 0) SetWindowText(control, text);
}

// Draws the whole editor into a bitmap in memory and copies it to the control in one go, so no
// half-drawn state shows during a drag. The order is the stacking: background, picture, red corner
// outline, blue frame, white handles, black border.
void DrawCornerEditor(HWND control, const DialogContext* context, CornerEditor* editor) {
    const RECT client = ClientOf(control);
    // The drawing is one pixel smaller than the client area each way: 201 pixels give 200.
    const int32_t W = client.right - 1;
    const int32_t H = client.bottom - 1;
    if (editor == nullptr || W <= 0 || H <= 0) return;
    // The handles are placed anew from the present client size, so the rectangles drawn below are
    // the ones in the record that a press is tested against.
    PlaceHandles(editor, client.right, client.bottom);
    ShowHandlePlaces(control, *editor);
    HDC dc = GetDC(control);
    if (dc == nullptr) return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(dc, W, H) : nullptr;
    // Without a bitmap nothing is drawn, and what was obtained so far is given back.
    if (bitmap == nullptr) {
        if (memory != nullptr) DeleteDC(memory);
        ReleaseDC(control, dc);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    const RECT all{0, 0, W, H};
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
    // The corners and the frame are kept without the margin, so it is added to each point drawn
    // from them. The handle rectangles are used as they are.
    const int32_t mx = DrawnMargin(client.right);
    const int32_t my = DrawnMargin(client.bottom);
    // The picture in its rectangle, under the lines: the corners show where its corners go.
    if (context != nullptr && context->sourcePreviewImage != nullptr) {
        // Points 0 and 2 of the frame are its top left and bottom right, enough to span the
        // rectangle.
        const RECT picture{editor->frameX[0] + mx, editor->frameY[0] + my, editor->frameX[2] + mx,
                           editor->frameY[2] + my};
        DrawImageWithSettings(context->view, memory, context->sourcePreviewImage, &picture);
    }

    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(memory, red);
    POINT quad[5];
    for (int32_t i = 0; i < 5; ++i) {
        // The index modulo 4 makes the fifth point the first again, which closes the outline. The
        // casts drop fractions: 12.9 is drawn at 12.
        quad[i] = POINT{static_cast<int32_t>(editor->cornerX[i % 4]) + mx,
                        static_cast<int32_t>(editor->cornerY[i % 4]) + my};
    }
    Polyline(memory, quad, 5);

    HPEN blue = CreatePen(PS_DASHDOT, 1, RGB(0, 0, 255));
    SelectObject(memory, blue);
    POINT frame[5];
    for (int32_t i = 0; i < 5; ++i) {
        frame[i] = POINT{editor->frameX[i % 4] + mx, editor->frameY[i % 4] + my};
    }
    Polyline(memory, frame, 5);
    // Both pens may be deleted only now: red left the device context when blue was selected, and
    // blue leaves it here.
    SelectObject(memory, oldPen);
    DeleteObject(red);
    DeleteObject(blue);

    const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    for (const RECT& handle : editor->handleRects) FillRect(memory, &handle, white);
    FrameRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BitBlt(dc, 0, 0, W, H, memory, 0, 0, SRCCOPY);
    // The bitmap has to be out of the memory context before it is deleted.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(control, dc);
}

// UpdateWindow has the paint done before the call returns, so the outline keeps up with the
// pointer during a drag instead of waiting for the queue to empty.
void RedrawEditor(HWND dialog) {
    HWND control = GetDlgItem(dialog, kIdCornerEditor);
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
}

// Every message goes to the control's own procedure; after a paint the editor is drawn
// over it. The editor may already be gone while the window lives on.
LRESULT CornerEditorProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // The context belongs to the dialog, the control's parent, and is looked up for each message.
    const DialogContext* context = GetDialogContext(GetParent(control));
    const WNDPROC saved = context != nullptr ? context->savedWindowProc : nullptr;
    const LRESULT result = saved != nullptr
                               ? CallWindowProc(saved, control, message, wParam, lParam)
                               : DefWindowProc(control, message, wParam, lParam);
    if (message != WM_PAINT) return result;
    DrawCornerEditor(control, context, EditorOf(context));
    return 0;
}

// Any drag mode other than parallel is shown as mirrored, so exactly one of the two buttons is
// checked. Fit to frame is checked only for the value 1.
void SetupCornerControls(HWND dialog, DialogContext* context) {
    const CornerDistortParams* b = BlockOf(context);
    if (b == nullptr) return;
    const bool parallel = b->dragMode == kDragParallel;
    CheckDlgButton(dialog, kIdCornerParallel, parallel ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kIdCornerMirrored, parallel ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, kIdCornerFit, b->fitToFrame == 1 ? BST_CHECKED : BST_UNCHECKED);
    ShowCornerFields(dialog, *b);
}

// The block's corners in the editor's pixels, with the editor's size as the control has it.
void PlaceOnEditor(HWND dialog, DialogContext* context, CornerEditor* editor) {
    CornerDistortParams* b = BlockOf(context);
    if (b == nullptr || editor == nullptr) return;
    HWND control = GetDlgItem(dialog, kIdCornerEditor);
    const RECT client = ClientOf(control);
    int32_t width = 0, height = 0;
    PictureSize(context, &width, &height);
    // The corners come first because the handles are centred on them. The editor's size is worked
    // out from the client height alone.
    PlaceCorners(editor, b, CornerEditorSize(client.bottom), width, height);
    PlaceHandles(editor, client.right, client.bottom);
    ShowHandlePlaces(control, *editor);
}

// The new window procedure may run before the record exists, which is allowed because drawing with
// a null editor does nothing. If the allocation fails, the fields and buttons still work on the
// block and only the editor stays without its drawing.
void OpenCornerEditor(HWND dialog, DialogContext* context) {
    CornerDistortParams* b = BlockOf(context);
    if (b == nullptr) return;
    b->editorOpened = 1;
    if (HWND control = GetDlgItem(dialog, kIdCornerEditor)) {
        context->savedWindowProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CornerEditorProc)));
    }
    auto* editor = AllocRecord<CornerEditor>();
    // From here on the context owns the record; CloseCornerEditor frees it.
    context->filterState = editor;
    if (editor != nullptr) {
        // The opening percentages are kept once: a reset later does not replace them, so a
        // Cancel after it still goes back to what the dialog opened on.
        InitCornerEditor(editor, *b);
        PlaceOnEditor(dialog, context, editor);
    }
    InitCornerFields(dialog, *b);
    SetupCornerControls(dialog, context);
    // Posted rather than sent, so the first preview run starts only after this function has
    // returned.
    PostMessage(dialog, WM_COMMAND, kIdRefresh, 0);
}

// CornerCommand has already checked the block, so it is not tested here.
void ChooseMode(HWND dialog, DialogContext* context, int32_t mode) {
    CornerDistortParams* b = BlockOf(context);
    b->dragMode = mode;
    // These radio buttons do not switch themselves, so both are set here.
    CheckDlgButton(dialog, kIdCornerMirrored, mode == kDragMirrored ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kIdCornerParallel, mode == kDragParallel ? BST_CHECKED : BST_UNCHECKED);
    // A new mode starts again from the undistorted picture.
    if (CornerEditor* editor = EditorOf(context)) CornersToRectangle(editor, b);
    ShowCornerFields(dialog, *b);
    RedrawEditor(dialog);
    PostScheduleRefresh(dialog);
}

// True means the command is dealt with, false that it is not one of this dialog's. The mode
// buttons, the check box and the fields all write straight to the block, which is why the hook
// table needs no separate reading step.
bool CornerCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    CornerDistortParams* b = BlockOf(context);
    if (b == nullptr) return false;
    switch (LOWORD(wParam)) {
        case kIdCornerMirrored:
            ChooseMode(dialog, context, kDragMirrored);
            return true;
        case kIdCornerParallel:
            ChooseMode(dialog, context, kDragParallel);
            return true;
        case kIdCornerFit:
            // The check box has toggled itself by the time the command arrives, so its state is
            // already the new one.
            b->fitToFrame = IsDlgButtonChecked(dialog, kIdCornerFit) == BST_CHECKED ? 1 : 0;
            PostScheduleRefresh(dialog);
            return true;
        default:
            break;
    }
    const int id = LOWORD(wParam);
    // The eight fields take the ids from the first one up to the first + 7.
    if (id < kIdCornerFirstField || id >= kIdCornerFirstField + 8) return false;
    // Only a new value counts; the fields' other notifications are not theirs to act on.
    if (HIWORD(wParam) != kNumberFieldChanged) return true;
    // Undoes FieldOf: an offset of 5 gives corner 5 / 2 = 2, and the remainder 1 selects y.
    const int32_t corner = (id - kIdCornerFirstField) / 2;
    const auto value = static_cast<float>(GetNumberFieldValue(dialog, id, kTwoDecimals));
    if ((id - kIdCornerFirstField) % 2 == 0) {
        b->cornerPosX[corner] = value;
    } else {
        b->cornerPosY[corner] = value;
    }
    // A typed value moves its own corner only. The block is passed as const, so the partner corner
    // keeps its percentages, unlike in a drag.
    if (CornerEditor* editor = EditorOf(context)) PlaceCorner(editor, *b, corner);
    RedrawEditor(dialog);
    PostScheduleRefresh(dialog);
    return true;
}

// The defaults are written through the host's record into the same block, and the editor's pixels
// are then worked out from them again. The number fields are not written here; SetupCornerControls
// does that.
void ResetCorners(HWND dialog, DialogContext* context) {
    SetCornerDistortDefaults(context->hostRecord);
    PlaceOnEditor(dialog, context, EditorOf(context));
    RedrawEditor(dialog);
}

// Puts back the corners, the mode and the fit setting saved when the dialog opened. Without an
// editor record there are no saved values, and the block is left as it is.
void CancelCorners(HWND, DialogContext* context) {
    CornerDistortParams* b = BlockOf(context);
    const CornerEditor* editor = EditorOf(context);
    if (b == nullptr || editor == nullptr) return;
    for (int32_t i = 0; i < 4; ++i) {
        b->cornerPosX[i] = editor->savedCornerX[i];
        b->cornerPosY[i] = editor->savedCornerY[i];
    }
    b->dragMode = editor->savedDragMode;
    b->fitToFrame = editor->savedFitToFrame;
}

// The mouse message's point (dialog coordinates) in the editor control's; true when it lies
// in the control's client rectangle.
bool EditorPoint(HWND dialog, LPARAM lParam, POINT* point, RECT* client) {
    HWND control = GetDlgItem(dialog, kIdCornerEditor);
    // The point and rectangle are not written in this case; the caller has zeroed them beforehand.
    if (control == nullptr) return false;
    *point = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Going through screen coordinates takes the control's place in the dialog and its border into
    // account.
    ClientToScreen(dialog, point);
    ScreenToClient(control, point);
    *client = ClientOf(control);
    // The right and bottom edges do not belong to the rectangle: a client width of 201 accepts x
    // from 0 to 200.
    return PtInRect(client, *point) != 0;
}

// A drag is a press on a handle, moves and a release, tied together by the record's dragging flag.
// During the moves only the fields and the editor are renewed; the preview refresh waits for the
// release.
void Mouse(HWND dialog, UINT message, LPARAM lParam) {
    DialogContext* context = GetDialogContext(dialog);
    CornerDistortParams* b = BlockOf(context);
    CornerEditor* editor = EditorOf(context);
    if (b == nullptr || editor == nullptr) return;
    POINT p{};
    RECT client{};
    const bool inside = EditorPoint(dialog, lParam, &p, &client);
    switch (message) {
        case WM_LBUTTONDOWN:
            // Cleared first, so that a press beside the handles cannot carry on an earlier drag.
            editor->dragging = 0;
            if (inside && HitCornerHandle(editor, p)) {
                RECT held{};
                GetWindowRect(GetDlgItem(dialog, kIdCornerEditor), &held);
                // An editor whose screen rectangle runs from 100 to 301 holds the pointer between
                // 100 and 295. This keeps the pointer on the editor, so the moves and the release
                // go on reaching the dialog.
                held.right -= kClipInset;
                held.bottom -= kClipInset;
                ClipCursor(&held);
                editor->dragging = 1;
            }
            return;
        case WM_MOUSEMOVE:
            // DragCornerPair has to report success before anything is redrawn; its result is then
            // already in the block and the record.
            if (editor->dragging == 1 && inside && DragCornerPair(b, editor, p, client)) {
                ShowCornerFields(dialog, *b);
                RedrawEditor(dialog);
            }
            return;
        default:  // WM_LBUTTONUP
            // A release ends the drag wherever the pointer is, so the inside test is left out. It
            // also runs without a drag, and then still schedules a refresh.
            editor->dragging = 0;
            ClipCursor(nullptr);
            EndCornerDrag(editor);
            PostScheduleRefresh(dialog);
            return;
    }
}

// If the dialog closes in the middle of a drag, the pointer must be set free here, as no release
// will follow. The context's pointers are cleared before the memory goes, so EditorOf cannot
// return a freed record.
void CloseCornerEditor(HWND dialog, DialogContext* context) {
    CornerEditor* editor = EditorOf(context);
    if (editor != nullptr && editor->dragging == 1) ClipCursor(nullptr);
    HWND control = GetDlgItem(dialog, kIdCornerEditor);
    if (control != nullptr && context->savedWindowProc != nullptr) {
        SetWindowLongPtr(control, GWLP_WNDPROC,
                         reinterpret_cast<LONG_PTR>(context->savedWindowProc));
    }
    context->savedWindowProc = nullptr;
    context->filterState = nullptr;
    FreeMemory(editor);
}

constexpr int kEditorSide = 134;  // dialog units; 201 pixels at the usual base units
// The right column starts at 134 + 8 = 142 and ends at 292, the panel's width.
constexpr int kRight = kEditorSide + 8;
constexpr int kRightWidth = 150;
constexpr int kPanelWidth = kRight + kRightWidth;
constexpr int kTextX = kRight + 6;
constexpr int kTextWidth = kRightWidth - 6;

constexpr int kFieldWidth = 40;
// The x fields start at 200 and the y fields at 246, so the latter end at 286, inside the panel.
constexpr int kFieldX = kRight + 58;
constexpr int kFieldY = kFieldX + kFieldWidth + 6;
// The four corner rows lie at 70, 83, 96 and 109.
constexpr int kRowTop = 70;
constexpr int kRowStep = 13;

// The order of the items is also the tab order. The editor is a static control without SS_NOTIFY,
// so mouse messages over it pass through to the dialog, where Mouse takes them. The field rows
// follow the corner order of the block: top left, top right, bottom right, bottom left.
const DialogItemTemplate kCornerItems[] = {
    {"STATIC", kIdCornerEditor, "Corner editor", 0, 0, kEditorSide, kEditorSide, SS_LEFT},
    {"STATIC", -1, "The partner corner moves:", kRight, 1, kRightWidth, 9, SS_LEFT},
    {"BUTTON", kIdCornerMirrored, "the opposite way (mirrored)", kTextX, 12, kTextWidth, 10,
     BS_RADIOBUTTON | WS_TABSTOP},
    {"BUTTON", kIdCornerParallel, "the same way (parallel)", kTextX, 24, kTextWidth, 10,
     BS_RADIOBUTTON},
    {"BUTTON", kIdCornerFit, "Fit to frame", kRight, 41, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", kIdReset, "Reset", kRight + kRightWidth - 44, 39, 44, 14,
     BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", -1, "Corner", kRight, kRowTop - 11, 56, 9, SS_LEFT},
    {"STATIC", -1, "x %", kFieldX, kRowTop - 11, kFieldWidth, 9, SS_CENTER},
    {"STATIC", -1, "y %", kFieldY, kRowTop - 11, kFieldWidth, 9, SS_CENTER},
    {"STATIC", -1, "Top left", kTextX, kRowTop + 2, 50, 9, SS_LEFT},
    {kNumberFieldClass, kIdCornerFirstField, "", kFieldX, kRowTop, kFieldWidth, 12, WS_TABSTOP},
    {kNumberFieldClass, kIdCornerFirstField + 1, "", kFieldY, kRowTop, kFieldWidth, 12, WS_TABSTOP},
    {"STATIC", -1, "Top right", kTextX, kRowTop + kRowStep + 2, 50, 9, SS_LEFT},
    {kNumberFieldClass, kIdCornerFirstField + 2, "", kFieldX, kRowTop + kRowStep, kFieldWidth, 12,
     WS_TABSTOP},
    {kNumberFieldClass, kIdCornerFirstField + 3, "", kFieldY, kRowTop + kRowStep, kFieldWidth, 12,
     WS_TABSTOP},
    {"STATIC", -1, "Bottom right", kTextX, kRowTop + 2 * kRowStep + 2, 50, 9, SS_LEFT},
    {kNumberFieldClass, kIdCornerFirstField + 4, "", kFieldX, kRowTop + 2 * kRowStep, kFieldWidth,
     12, WS_TABSTOP},
    {kNumberFieldClass, kIdCornerFirstField + 5, "", kFieldY, kRowTop + 2 * kRowStep, kFieldWidth,
     12, WS_TABSTOP},
    {"STATIC", -1, "Bottom left", kTextX, kRowTop + 3 * kRowStep + 2, 50, 9, SS_LEFT},
    {kNumberFieldClass, kIdCornerFirstField + 6, "", kFieldX, kRowTop + 3 * kRowStep, kFieldWidth,
     12, WS_TABSTOP},
    {kNumberFieldClass, kIdCornerFirstField + 7, "", kFieldY, kRowTop + 3 * kRowStep, kFieldWidth,
     12, WS_TABSTOP},
    {"STATIC", -1, "Drag a handle or type a value.", kRight, kRowTop + 4 * kRowStep + 2,
     kRightWidth, 9, SS_LEFT},
};

}  // namespace

INT_PTR CornerDistortDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a preview image the dialog warns and stays open: the corners are measured on
    // the filter's rectangle instead.
    static const FilterDialogHooks hooks{.setup = SetupCornerControls,
                                         .command = CornerCommand,
                                         .reset = ResetCorners,
                                         .open = OpenCornerEditor,
                                         .cancel = CancelCorners,
                                         .destroy = CloseCornerEditor};
    // The drags on the editor's picture reach the dialog as its own mouse messages.
    switch (message) {
        // The mouse messages are answered before the shared frame sees them. Mouse does nothing
        // with them while there is no block or no editor record.
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            Mouse(dialog, message, lParam);
            return TRUE;
        default:
            return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
    }
}

void RegisterCornerDistortDialog() {
    // An entry already present for this filter is kept, so calling this again changes nothing.
    if (FindFilterDialog(kCornerFilterId) != nullptr) return;
    // The panel is as high as the editor, 134 units. The last hint line ends at 70 + 4 * 13 + 2 +
    // 9 = 133, so another row needs more height.
    RegisterDialog(kCornerFilterId, kCornerTemplateId, CornerDistortDialog,
                   MakeFilterTemplate(kCornerTemplateId, "Corner distortion", kCornerItems,
                                      static_cast<int32_t>(std::size(kCornerItems)), kPanelWidth,
                                      kEditorSide));
}

}  // namespace tessera
