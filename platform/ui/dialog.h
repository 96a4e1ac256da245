// Dialogs from templates: modal dialogs with their own message loop (DialogBoxParam),
// modeless child dialogs such as tab pages (CreateDialogParam), the dialog manager's
// keys (Enter, Escape, Tab) and the helpers that read and set dialog items.
//
// A template is a C++ table compiled into the program: the dialog's id, caption, place
// and size in dialog units, style, and its controls in creation (and tab) order, each with
// its class, id, text, rectangle in dialog units and style. Controls always get WS_CHILD,
// and WS_VISIBLE unless marked hidden. Dialog units map to pixels with the base units
// (6 x 12 by default): x * 6 / 4 and y * 12 / 8.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace tessera::plat {

struct DialogItemTemplate {
    const char* className = "STATIC";
    int id = -1;
    const char* text = "";
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool hidden = false;
};

struct DialogTemplate {
    int id = 0;
    const char* caption = "";
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DialogItemTemplate* items = nullptr;
    int itemCount = 0;
};

// Templates are looked up by id; the table must outlive its registration. Registering an
// id again replaces the earlier template.
bool RegisterDialogTemplate(const DialogTemplate* dialogTemplate);
void UnregisterDialogTemplate(int id);
const DialogTemplate* FindDialogTemplate(int id);

// Runs a modal dialog: creates it from the template, sends WM_INITDIALOG with lParam =
// param, then takes posted messages and the driver's events until EndDialog. Returns the
// EndDialog result, -1 when the template or one of its control classes is unknown.
INT_PTR DialogBoxParam(HINSTANCE instance, int templateId, HWND owner, DLGPROC procedure,
                       LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// A modeless dialog (a child page when the template has WS_CHILD).
HWND CreateDialogParam(HINSTANCE instance, int templateId, HWND parent, DLGPROC procedure,
                       LPARAM param);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// DM_GETDEFID answers MAKELONG(id, DC_HASDEFID).
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();
void SetDialogBaseUnits(int x, int y);

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Leading blanks, an optional sign (when signed), digits; *ok is FALSE for anything else
// or for a value out of range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// Finds a control by id anywhere below a dialog (tab pages included), visible ones first.
HWND FindDialogControl(HWND dialog, int id);
// The id of the dialog's default button (IDOK when none is marked).
int DefaultButtonId(HWND dialog);
// The dialog manager's handling of a key for a dialog; true when it took the key.
bool DialogKey(HWND dialog, WPARAM key);

}  // namespace tessera::plat
