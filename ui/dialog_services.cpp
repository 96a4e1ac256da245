// Window classes, button bitmaps, the button menu, help and images of the dialog layer.
#include "ui/dialog_services.h"

#include <map>
#include <new>

#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace tessera {

// Registers the library's window classes, turns ordinary buttons into ones that paint a numbered
// picture, and hands menu and help requests to the window system. SetupBitmapButton replaces a
// button's window procedure and keeps the former one, with the picture number, in a map keyed by
// window handle. BitmapButtonProc looks the button up there for each message, paints through
// DrawButtonBitmap and forwards what it does not handle. The entry lives until the button is
// destroyed, so dialogs need no matching release call.
plat::WNDPROC PreviewWindowProc();
plat::WNDPROC SliderWindowProc();
plat::WNDPROC NumberFieldWindowProc();

namespace {

// Asks for the class first, because registering a name twice fails in the window system; a class
// already present counts as success.
int32_t RegisterLibraryClass(plat::HINSTANCE module, const char* name, plat::WNDPROC procedure) {
    plat::WNDCLASS existing;
    if (plat::GetClassInfo(module, name, &existing) != 0) return 1;
    plat::WNDCLASS c;
    c.lpfnWndProc = procedure;
    c.hInstance = module;
    c.lpszClassName = name;
    return plat::RegisterClass(&c) != 0 ? 1 : 0;
}

struct BitmapButton {
    plat::WNDPROC previous;
    int32_t bitmap;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other source files.
std::map<plat::HWND, BitmapButton>& BitmapButtons() {
    static std::map<plat::HWND, BitmapButton> buttons;
    return buttons;
}

plat::LRESULT BitmapButtonProc(plat::HWND button, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam) {
    auto& buttons = BitmapButtons();
    const auto it = buttons.find(button);
    if (it == buttons.end()) return plat::DefWindowProc(button, message, wParam, lParam);
    // Copied rather than referenced: the erase under WM_NCDESTROY frees the map's entry, yet the
    // former procedure is still needed after it.
    const BitmapButton entry = it->second;
    if (message == plat::WM_PAINT) {
        plat::PAINTSTRUCT ps;
        plat::HDC dc = plat::BeginPaint(button, &ps);
        plat::RECT r;
        plat::GetClientRect(button, &r);
        // The former procedure still tracks the mouse and keyboard, so it is the one that knows
        // whether the button is down.
        const bool pushed = (plat::CallWindowProc(entry.previous, button, plat::BM_GETSTATE, 0, 0) &
                             plat::BST_PUSHED) != 0;
        // Disabled wins over pushed: a disabled button gives 4 even while its pushed bit is set.
        const int32_t state = plat::IsWindowEnabled(button) == 0 ? 4 : pushed ? 2 : 0;
        DrawButtonBitmap(nullptr, dc, &r, entry.bitmap, 0, 0, 0, 0, state);
        plat::EndPaint(button, &ps);
        return 0;
    }
    // This is the last message a window gets. Dropping the entry keeps a later window that reuses
    // the handle value from being taken for one already set up.
    if (message == plat::WM_NCDESTROY) {
        buttons.erase(button);
        plat::SetWindowLongPtr(button, plat::GWLP_WNDPROC,
                               reinterpret_cast<plat::LONG_PTR>(entry.previous));
    }
    return plat::CallWindowProc(entry.previous, button, message, wParam, lParam);
}

struct BitmapLabel {
    int32_t bitmap;
    const char* label;
};

// The pictures of the button bitmaps: the frame's buttons, the host menu and the eight
// directions.
constexpr BitmapLabel kBitmapLabels[] = {
    {21, "1:1"}, {22, "Fit"}, {23, "Auto"}, {24, "1:2"}, {25, "i"},  {59, "Host"},
    {50, "N"},   {51, "NE"},  {52, "E"},    {53, "SE"},  {54, "S"},  {55, "SW"},
    {56, "W"},   {57, "NW"},  {60, "Up"},   {61, "Rt"},  {62, "Dn"}, {63, "Lt"},
};

}  // namespace

struct ButtonBitmapSet {
    uint32_t magic;
    plat::HINSTANCE module;
};

int32_t RegisterPreviewControl(plat::HINSTANCE module) {
    return RegisterLibraryClass(module, kPreviewClass, PreviewWindowProc());
}
int32_t RegisterControlClassA(plat::HINSTANCE module) {
    return RegisterLibraryClass(module, kSliderClass, SliderWindowProc());
}
int32_t RegisterControlClassB(plat::HINSTANCE module) {
    return RegisterLibraryClass(module, kNumberFieldClass, NumberFieldWindowProc());
}
void UnregisterPreviewControl(plat::HINSTANCE module) {
    plat::UnregisterClass(kPreviewClass, module);
}
void UnregisterControlClassA(plat::HINSTANCE module) {
    plat::UnregisterClass(kSliderClass, module);
}
void UnregisterControlClassB(plat::HINSTANCE module) {
    plat::UnregisterClass(kNumberFieldClass, module);
}
void EnsureLibraryClasses(plat::HINSTANCE module) {
    RegisterPreviewControl(module);
    RegisterControlClassB(module);
    RegisterControlClassA(module);
}

int32_t PrepareDialogControls(plat::HWND dialog, plat::HINSTANCE, int32_t) {
    return dialog != nullptr ? 1 : 0;
}

// Gives 0 when the dialog has no such control. May be called again for the same button to change
// its picture.
int32_t SetupBitmapButton(plat::HWND dialog, int id, int32_t bitmap) {
    plat::HWND button = plat::GetDlgItem(dialog, id);
    if (button == nullptr) return 0;
    auto& buttons = BitmapButtons();
    const auto it = buttons.find(button);
    if (it != buttons.end()) {
        // Only the number changes here. Replacing the procedure a second time would record
        // BitmapButtonProc as its own predecessor, and forwarding would then never end.
        it->second.bitmap = bitmap;
    } else {
        const auto previous = reinterpret_cast<plat::WNDPROC>(plat::SetWindowLongPtr(
            button, plat::GWLP_WNDPROC, reinterpret_cast<plat::LONG_PTR>(&BitmapButtonProc)));
        buttons[button] = BitmapButton{previous, bitmap};
    }
    // No background erase is needed, since DrawButtonBitmap fills the whole client area.
    plat::InvalidateRect(button, nullptr, plat::FALSE);
    return 1;
}

// Gives null when memory runs out; the result is released with DestroyButtonBitmaps, which also
// accepts null.
ButtonBitmapSet* CreateButtonBitmaps(plat::HINSTANCE module) {
    // The pictures are drawn when asked for; the set only records the module.
    return new (std::nothrow) ButtonBitmapSet{0x42424D53, module};
}

void DestroyButtonBitmaps(ButtonBitmapSet* set) {
    delete set;
}

// A linear search of the table: 59 gives "Host", while 58 has no entry and gives null, which
// leaves the button face without text.
const char* ButtonBitmapLabel(int32_t bitmap) {
    for (const BitmapLabel& entry : kBitmapLabels) {
        if (entry.bitmap == bitmap) return entry.label;
    }
    return nullptr;
}

// Paints from back to front: face, edges, selection frame, label. The set and the four numbers
// before state are ignored, so callers may pass null and zeros.
void DrawButtonBitmap(const ButtonBitmapSet*, plat::HDC dc, const plat::RECT* rect, int32_t bitmap,
                      int32_t, int32_t, int32_t, int32_t, int32_t state) {
    if (dc == nullptr || rect == nullptr) return;
    const plat::RECT r = *rect;
    const bool pressed = state == 2;
    plat::FillRect(dc, &r,
                   static_cast<plat::HBRUSH>(
                       plat::GetStockObject(pressed ? plat::GRAY_BRUSH : plat::LTGRAY_BRUSH)));
    const auto light = static_cast<plat::HBRUSH>(plat::GetStockObject(plat::WHITE_BRUSH));
    const auto dark = static_cast<plat::HBRUSH>(plat::GetStockObject(plat::DKGRAY_BRUSH));
    const plat::RECT top{r.left, r.top, r.right, r.top + 1};
    const plat::RECT left{r.left, r.top, r.left + 1, r.bottom};
    // Right and bottom bounds are exclusive: for a rectangle 0, 0, 40, 20 this strip covers row 19
    // only.
    const plat::RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    const plat::RECT right{r.right - 1, r.top, r.right, r.bottom};
    // Swapping light and dark makes a pressed button look sunken. Bottom and right are filled
    // last, so they own the corners they share with the other two edges.
    plat::FillRect(dc, &top, pressed ? dark : light);
    plat::FillRect(dc, &left, pressed ? dark : light);
    plat::FillRect(dc, &bottom, pressed ? light : dark);
    plat::FillRect(dc, &right, pressed ? light : dark);
    if (state == 1) {
        plat::RECT focus{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        plat::FrameRect(dc, &focus,
                        static_cast<plat::HBRUSH>(plat::GetStockObject(plat::BLACK_BRUSH)));
    }
    const char* label = ButtonBitmapLabel(bitmap);
    if (label != nullptr) {
        plat::RECT text = r;
        // The label moves one pixel right and down together with the sunken face.
        if (pressed) plat::OffsetRect(&text, 1, 1);
        plat::SetBkMode(dc, plat::TRANSPARENT);
        plat::SetTextColor(
            dc, state == 4 ? plat::GetSysColor(plat::COLOR_GRAYTEXT) : plat::RGB(0, 0, 0));
        plat::DrawText(dc, label, -1, &text,
                       plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    }
}

int32_t ShowButtonMenu(plat::HMENU menu, int32_t flags, int32_t x, int32_t y, int32_t reserved,
                       plat::HWND owner, const plat::RECT* buttonRect) {
    if (menu == nullptr) return 0;
    return plat::TrackPopupMenu(menu, static_cast<plat::UINT>(flags), x, y, reserved, owner,
                                buttonRect);
}

void ShowDialogHelp(const char* helpPath, plat::HWND dialog, int32_t helpId) {
    plat::WinHelp(dialog, helpPath != nullptr ? helpPath : "", plat::HELP_CONTEXT,
                  static_cast<uintptr_t>(helpId));
}

// For WM_HELP, lParam points to a HELPINFO whose item handle is the control asked about; a null
// lParam leaves the window null. The result 1 marks the message as handled.
plat::INT_PTR HandleHelpMessage(plat::HINSTANCE, const char* helpPath, plat::WPARAM,
                                plat::LPARAM lParam, int32_t helpId) {
    const auto* info = reinterpret_cast<const plat::HELPINFO*>(lParam);
    plat::HWND window = info != nullptr ? info->hItemHandle : nullptr;
    plat::WinHelp(window, helpPath != nullptr ? helpPath : "", plat::HELP_CONTEXTPOPUP,
                  static_cast<uintptr_t>(helpId));
    return 1;
}

// For WM_CONTEXTMENU, wParam carries the handle of the window that was clicked.
plat::INT_PTR HandleContextMenuHelp(plat::HINSTANCE, const char* helpPath, plat::WPARAM wParam,
                                    plat::LPARAM, int32_t helpId) {
    plat::WinHelp(reinterpret_cast<plat::HWND>(wParam), helpPath != nullptr ? helpPath : "",
                  plat::HELP_CONTEXTMENU, static_cast<uintptr_t>(helpId));
    return 1;
}

RasterImage* NewImageLike(const RasterImage* model, int32_t width, int32_t height) {
    if (model == nullptr || width <= 0 || height <= 0) return nullptr;
    return CreateImageLike(model, width, height);
}

// A null control gives an empty rectangle. Otherwise a 102 x 102 client area becomes 1, 1, 101,
// 101, which is 100 pixels each way.
void GetControlImageRect(plat::HWND control, plat::RECT* rect) {
    if (rect == nullptr) return;
    *rect = plat::RECT{0, 0, 0, 0};
    if (control == nullptr) return;
    plat::GetClientRect(control, rect);
    // Both sides must exceed two pixels, or the inset would leave nothing: 3 x 3 shrinks to one
    // pixel, 50 x 2 stays whole.
    if (rect->right - rect->left > 2 && rect->bottom - rect->top > 2) {
        plat::InflateRect(rect, -1, -1);
    }
}

}  // namespace tessera
