/*
 * Shows seventeen picture buttons in a modal dialog and writes the marked one's kind to the block
 * on OK. ChooseKindDialog keeps the state on its stack and publishes it through g_picker;
 * KindPickerProc replaces the kind buttons' procedures with KindButtonProc at the start and puts
 * them back on WM_DESTROY. After the initial mark, changes go through kMsgMarkKind, sent by the
 * buttons for the mouse and by the dialog for the keyboard. The dialog then repaints the old and
 * new button, and a button being painted asks back with kMsgGetMarkedKind whether it is the marked
 * one.
 */
#include "shell/dialogs/pattern_fill/kind_picker_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "patternfill/pattern_params.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/kind_pictures.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/startup.h"

namespace tessera {

using namespace plat;

namespace {

// Kinds count from 1, array slots from 0. The button ids from first to last must not span more
// than this, or buttonProcedures would be overrun.
constexpr int kKindCount = 17;
constexpr COLORREF kMarkColour = 0x00FF0000;  // blue
constexpr int kMarkPen = 2;

// The one picker running: the marked button, whether the mouse went down on a kind button
// and is still held, the buttons' own procedures and the pictures.
struct PickerState {
    PatternParams* block = nullptr;
    const HBITMAP* bitmaps = nullptr;
    // A button id, not a kind; 0 while nothing is marked.
    int marked = 0;
    bool held = false;
    WNDPROC buttonProcedures[kKindCount] = {};
};
// Set only while ChooseKindDialog runs, which also uses it to refuse a second picker.
PickerState* g_picker = nullptr;

// The first button gives kind 1, the one two ids further gives kind 3.
int KindOfButton(int id) {
    return id - (kIdFirstKindButton - 1);
}

bool InsideClient(HWND window, LPARAM lParam) {
    RECT r;
    GetClientRect(window, &r);
    return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

// Asks the dialog by message; the result stays 0, no mark, if the message is not answered.
int MarkedId(HWND picker) {
    int32_t marked = 0;
    SendMessage(picker, kMsgGetMarkedKind, 0, reinterpret_cast<LPARAM>(&marked));
    return marked;
}

// Paints background, picture and mark itself, in that order. A button without a picture shows only
// the grey background, even when marked.
void PaintKindButton(HWND button, const PickerState& state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(button, &ps);
    RECT client;
    GetClientRect(button, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    const int id = GetDlgCtrlID(button);
    const int kind = KindOfButton(id);
    // A null table or an id outside the kinds gives no bitmap instead of a read outside the table.
    HBITMAP bitmap = state.bitmaps != nullptr && kind >= 1 && kind <= kKindCount
                         ? state.bitmaps[kind - 1]
                         : nullptr;
    BITMAP info{};
    if (bitmap != nullptr && GetObject(bitmap, sizeof info, &info) != 0) {
        // Centres a picture smaller than the button: 48 pixels in 60 gives an offset of 6.
        const int ox = std::abs(info.bmWidth - client.right) / 2;
        const int oy = std::abs(info.bmHeight - client.bottom) / 2;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, ox, oy, std::min<int>(client.right, info.bmWidth),
               std::min<int>(client.bottom, info.bmHeight), memory, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before that is deleted. It belongs to the caller and
        // is not deleted here.
        SelectObject(memory, old);
        DeleteDC(memory);
        if (MarkedId(GetParent(button)) == id) {
            HPEN pen = CreatePen(PS_SOLID, kMarkPen, kMarkColour);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            // With the null brush the picture stays visible inside the mark.
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, ox, oy + 1, ox + info.bmWidth - 6, oy + info.bmHeight - 4);
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            // The pen is deleted only after the old one is selected back.
            DeleteObject(pen);
        }
    }
    EndPaint(button, &ps);
}

// Replaces the kind buttons' procedure. Keys and other unhandled messages still reach the button's
// own procedure, which is what produces the click notice for a button pressed from the keyboard.
LRESULT KindButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    PickerState* state = g_picker;
    const int id = GetDlgCtrlID(button);
    if (state == nullptr || id < kIdFirstKindButton || id > kIdLastKindButton) {
        return DefWindowProc(button, message, wParam, lParam);
    }
    WNDPROC own = state->buttonProcedures[id - kIdFirstKindButton];
    HWND picker = GetParent(button);
    switch (message) {
        case WM_PAINT:
            PaintKindButton(button, *state);
            return 0;
        case WM_LBUTTONDOWN:
            if (InsideClient(button, lParam)) {
                SendMessage(picker, kMsgMarkKind, 0, id);
                state->held = true;
            }
            // The button's own procedure does not see the press, so it takes no mouse capture.
            // Later moves thus go to whichever button is under the mouse, which lets a drag pass
            // the mark along.
            return 0;
        case WM_MOUSEMOVE:
            // Dragging across the buttons moves the mark.
            if (state->held && InsideClient(button, lParam) && MarkedId(picker) != id) {
                // Sent only when the mark really changes, so moves within the marked button cause
                // no repainting.
                SendMessage(picker, kMsgMarkKind, 0, id);
            }
            return 0;
        case WM_LBUTTONUP:
            state->held = false;
            return CallWindowProc(own, button, message, wParam, lParam);
        case WM_MOUSEACTIVATE:
            return 3;
        case WM_NCHITTEST:
            return DefWindowProc(button, message, wParam, lParam);
        case WM_DRIVER_DESCRIBE: {
            // Only the marked button answers. The buffer needs 7 bytes: six letters and the
            // closing zero.
            if (MarkedId(picker) != id || lParam == 0 || wParam < 7) return 0;
            char* out = reinterpret_cast<char*>(lParam);
            std::copy_n("marked", 7, out);
            return 1;
        }
        default:
            return CallWindowProc(own, button, message, wParam, lParam);
    }
}

void RedrawButton(HWND picker, int id) {
    HWND button = GetDlgItem(picker, id);
    if (button == nullptr) return;
    // No erasing is asked for, as PaintKindButton fills the whole client area itself.
    InvalidateRect(button, nullptr, FALSE);
    // Paints now instead of when the queue runs empty, so the mark keeps up with a drag.
    UpdateWindow(button);
}

// Seventeen buttons in rows of six, each with its kind's name under it.
constexpr int kColumns = 6;
constexpr int kMargin = 7;
// The pictures sit left of their buttons' middle (the mark needs room right and below), so
// the grid starts a little further in and each name is centred under its picture.
constexpr int kGridLeft = 10;
constexpr int kGridRight = 4;
constexpr int kButtonWidth = 30;
constexpr int kButtonHeight = 28;
constexpr int kPitchX = 32;
// Leaves 12 units under a button; its name takes 1 unit of gap and 9 of height.
constexpr int kPitchY = 40;
// Division rounded up: (17 + 5) / 6 = 3 rows, the last holding five buttons.
constexpr int kRows = (kKindCount + kColumns - 1) / kColumns;
// 10 + 5 * 32 + 30 + 4 = 204 units wide; the command row below starts at 7 + 3 * 40 + 2 = 129 and
// the height comes to 150.
constexpr int kDialogWidth = kGridLeft + (kColumns - 1) * kPitchX + kButtonWidth + kGridRight;
constexpr int kCommandTop = kMargin + kRows * kPitchY + 2;
constexpr int kDialogHeight = kCommandTop + 14 + kMargin;

// A button and its name label alternate, kind k (from 0) at 2k and 2k + 1; OK, Cancel and Help
// follow at 34 to 36, making 37 items.
struct PickerItems {
    DialogItemTemplate items[2 * kKindCount + 3];
    PickerItems() : items{} {
        for (int k = 0; k < kKindCount; ++k) {
            // Example: k = 8 is column 2 of row 1, so x = 10 + 64 = 74 and y = 7 + 40 = 47.
            const int x = kGridLeft + (k % kColumns) * kPitchX;
            const int y = kMargin + (k / kColumns) * kPitchY;
            items[2 * k] =
                DialogItemTemplate{"BUTTON",      kIdFirstKindButton + k,    "", x, y, kButtonWidth,
                                   kButtonHeight, BS_PUSHBUTTON | WS_TABSTOP};
            items[2 * k + 1] = DialogItemTemplate{
                "STATIC", -1, "", x - 3, y + kButtonHeight + 1, kButtonWidth + 2, 9, SS_CENTER};
        }
        // The command buttons are set from the right margin, 4 units apart: right is 197, so OK
        // starts at 39, Cancel at 93 and Help at 147.
        const int right = kDialogWidth - kMargin;
        items[2 * kKindCount] =
            DialogItemTemplate{"BUTTON",    kIdOk, "OK", right - 3 * 50 - 2 * 4,
                               kCommandTop, 50,    14,   BS_DEFPUSHBUTTON | WS_TABSTOP};
        items[2 * kKindCount + 1] =
            DialogItemTemplate{"BUTTON",    kIdCancel, "Cancel", right - 2 * 50 - 4,
                               kCommandTop, 50,        14,       BS_PUSHBUTTON | WS_TABSTOP};
        items[2 * kKindCount + 2] = DialogItemTemplate{
            "BUTTON", kIdHelp, "Help", right - 50, kCommandTop, 50, 14, BS_PUSHBUTTON | WS_TABSTOP};
    }
};

// The one item table, with the names filled in on the first call. It is static because the dialog
// template keeps a pointer to its items.
PickerItems& Items() {
    static PickerItems items;
    static bool named = false;
    if (!named) {
        named = true;
        for (int k = 0; k < kKindCount; ++k) {
            // The button gets the name too, though PaintKindButton does not draw it.
            items.items[2 * k].text = KindName(k + 1);
            items.items[2 * k + 1].text = KindName(k + 1);
        }
    }
    return items;
}

}  // namespace

INT_PTR KindPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PickerState* state = g_picker;
    if (state == nullptr) return FALSE;
    switch (message) {
        case WM_INITDIALOG: {
            HWND owner = GetParent(dialog);
            // When the owner is a dialog with a context, the picker is placed by that context's
            // host window, else by the owner.
            const DialogContext* context = owner != nullptr ? GetDialogContext(owner) : nullptr;
            PositionDialog(dialog, context != nullptr ? context->hostWindow : owner);
            PrepareDialogControls(dialog, LibraryModule(), 0);
            const int32_t kind = state->block->symmetryKind;
            // Kind 5 marks the fifth button; a kind outside 1 to 17 opens the picker with no mark.
            state->marked = kind >= 1 && kind <= kKindCount ? kind + kIdFirstKindButton - 1 : 0;
            for (int id = kIdFirstKindButton; id <= kIdLastKindButton; ++id) {
                HWND button = GetDlgItem(dialog, id);
                if (button == nullptr) continue;
                // The own procedure is saved before it is replaced, since KindButtonProc passes
                // messages on to it. A missing button keeps a null entry, which WM_DESTROY skips.
                state->buttonProcedures[id - kIdFirstKindButton] =
                    reinterpret_cast<WNDPROC>(GetWindowLongPtr(button, GWLP_WNDPROC));
                SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KindButtonProc));
            }
            state->held = false;
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kIdOk:
                    // OK without a mark leaves the block's kind as it was, but still ends the
                    // dialog with 1.
                    if (state->marked != 0)
                        state->block->symmetryKind = KindOfButton(state->marked);
                    EndDialog(dialog, 1);
                    return TRUE;
                case kIdCancel:
                    EndDialog(dialog, 0);
                    return TRUE;
                case kIdHelp:
                    ShowDialogHelp(LibraryHelpPath(), dialog, kKindPickerTemplateId);
                    return TRUE;
                default:
                    // A kind button pressed from the keyboard (the mouse marks on its own).
                    if (LOWORD(wParam) >= kIdFirstKindButton &&
                        LOWORD(wParam) <= kIdLastKindButton && HIWORD(wParam) == BN_CLICKED) {
                        SendMessage(dialog, kMsgMarkKind, 0, LOWORD(wParam));
                        return TRUE;
                    }
                    return FALSE;
            }
        case kMsgGetMarkedKind:
            if (lParam != 0) *reinterpret_cast<int32_t*>(lParam) = state->marked;
            return TRUE;
        case kMsgMarkKind: {
            const int id = static_cast<int>(lParam);
            // Other ids are ignored, so marked holds only 0 or the id of a kind button.
            if (id < kIdFirstKindButton || id > kIdLastKindButton) return TRUE;
            const int old = state->marked;
            // Must be stored before the redraws: RedrawButton paints at once, and the painting
            // button asks for this value.
            state->marked = id;
            // The old button is painted again to lose its mark, unless there was none or it is the
            // same button.
            if (old != 0 && old != id) RedrawButton(dialog, old);
            RedrawButton(dialog, id);
            return TRUE;
        }
        case WM_HELP:
            return HandleHelpMessage(LibraryModule(), LibraryHelpPath(), wParam, lParam,
                                     kKindPickerTemplateId);
        case WM_CONTEXTMENU:
            return HandleContextMenuHelp(LibraryModule(), LibraryHelpPath(), wParam, lParam,
                                         kKindPickerTemplateId);
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(DialogCtlColor(message, reinterpret_cast<HDC>(wParam),
                                                            reinterpret_cast<HWND>(lParam)));
        case WM_DESTROY:
            // Undone here because the buttons still get messages after this one, while the state
            // goes away once the dialog has ended.
            for (int id = kIdFirstKindButton; id <= kIdLastKindButton; ++id) {
                HWND button = GetDlgItem(dialog, id);
                WNDPROC own = state->buttonProcedures[id - kIdFirstKindButton];
                if (button != nullptr && own != nullptr) {
                    SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
                }
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// Gives 1 after OK, and 0 after Cancel, without a block, while another picker runs or when the
// dialog fails. bitmaps may be null; the buttons then stay plain grey.
int32_t ChooseKindDialog(HWND owner, PatternParams* block, const HBITMAP bitmaps[17]) {
    if (block == nullptr || g_picker != nullptr) return 0;
    RegisterKindPickerTemplate();
    PickerState state;
    state.block = block;
    state.bitmaps = bitmaps;
    // The state is a local, valid for as long as the modal call below runs.
    g_picker = &state;
    const INT_PTR result =
        DialogBoxParam(LibraryModule(), kKindPickerTemplateId, owner, &KindPickerProc, 0);
    g_picker = nullptr;
    if (result != 1) return 0;
    // Repaints at once whatever part of the owner is waiting to be painted, before the caller goes
    // on.
    if (owner != nullptr) UpdateWindow(owner);
    return 1;
}

void RegisterKindPickerTemplate() {
    // Built on the first call; later calls register the same template again.
    static const DialogTemplate picker{kKindPickerTemplateId,
                                       "Symmetry kind",
                                       0,
                                       0,
                                       kDialogWidth,
                                       kDialogHeight,
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                       Items().items,
                                       2 * kKindCount + 3};
    RegisterDialogTemplate(&picker);
}

}  // namespace tessera
