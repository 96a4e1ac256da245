// Colour swatches: any control turned into a field of one colour by subclassing it. A click
// opens the stand-in's colour chooser; a script may also set the colour directly.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/gfx/gdi.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"
#include "ui/entry_controls.h"

namespace tessera {
namespace {

// What is kept for one subclassed control, from InitColorSwatch until ReleaseColorSwatch or the
// destruction of the window. ownProcedure is the window procedure found at subclassing; unhandled
// messages go there and it is put back at the end.
struct SwatchState {
    plat::WNDPROC ownProcedure = nullptr;
    ColorValue shown{};     // blue, green, red
    ColorValue scripted{};  // the colour a script set, taken by the next PickSwatchColor
    bool hasScripted = false;
};

// The map's nodes do not move when other swatches are added or removed, so a SwatchState pointer
// holds until its own entry is erased.
std::map<plat::HWND, SwatchState>& Swatches() {
    static std::map<plat::HWND, SwatchState> swatches;
    return swatches;
}

// Null means that the control is not a swatch at present; the functions below use this as their
// test.
SwatchState* StateOf(plat::HWND control) {
    auto found = Swatches().find(control);
    return found == Swatches().end() ? nullptr : &found->second;
}

// Components are stored blue first, so the order is turned round: 0, 128, 255 becomes RGB(255,
// 128, 0).
plat::COLORREF RgbOf(const ColorValue& bgr) {
    return plat::RGB(bgr.components[2], bgr.components[1], bgr.components[0]);
}

// The colour as blue, green, red; black for a colour that does not convert.
ColorValue AsBgr(const ColorValue* colour) {
    ColorValue bgr = MakeBgrColor(0, 0, 0);
    if (colour != nullptr && ConvertColor(&bgr, kColorKindBgr, colour) == 0) {
        bgr = MakeBgrColor(0, 0, 0);
    }
    return bgr;
}

// Writes red, green, blue in decimal, a form that ParseScriptColour reads back. The longest text,
// "255 255 255", needs 12 bytes with its terminator.
void ShowText(plat::HWND control, const ColorValue& bgr) {
    char text[24];
    std::snprintf(text, sizeof text, "%u %u %u", bgr.components[2], bgr.components[1],
                  bgr.components[0]);
    plat::SetWindowText(control, text);
}

// Draws a black frame, a white one inside it and then the field, which starts two pixels in. A
// disabled control shows the button face colour instead of its own.
void Paint(plat::HWND control, const SwatchState& s) {
    plat::PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it, and the matching EndPaint, WM_PAINT
    // would keep arriving.
    plat::HDC dc = plat::BeginPaint(control, &ps);
    plat::RECT r;
    plat::GetClientRect(control, &r);
    plat::FrameRect(dc, &r, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::BLACK_BRUSH)));
    plat::RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    plat::FrameRect(dc, &inner, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::WHITE_BRUSH)));
    plat::RECT field{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    if (plat::IsWindowEnabled(control) != plat::FALSE) {
        plat::HBRUSH brush = plat::CreateSolidBrush(RgbOf(s.shown));
        plat::FillRect(dc, &field, brush);
        // Only the brush created here is deleted; the stock and system colour brushes belong to
        // the system.
        plat::DeleteObject(brush);
    } else {
        plat::FillRect(dc, &field, plat::GetSysColorBrush(plat::COLOR_BTNFACE));
    }
    plat::EndPaint(control, &ps);
}

// "R G B" or "#RRGGBB"; false for anything else.
bool ParseScriptColour(const char* text, ColorValue* out) {
    if (text == nullptr) return false;
    while (*text == ' ') ++text;
    unsigned r = 0, g = 0, b = 0;
    // Catches any non-blank character after the third number. sscanf then returns 4 instead of 3
    // and the text is refused, so "1 2 3 x" fails while "1 2 3 " passes.
    char rest = 0;
    if (text[0] == '#') {
        // Ensures that text + 7 lies within the string before it is compared with end.
        if (std::strlen(text) < 7) return false;
        char* end = nullptr;
        const unsigned long value = std::strtoul(text + 1, &end, 16);
        // The number must stop right after the seventh character, where the text must end too.
        // "#FF8000" gives 255, 128, 0.
        if (end != text + 7 || *end != '\0') return false;
        r = (value >> 16) & 0xFF;
        g = (value >> 8) & 0xFF;
        b = value & 0xFF;
    } else if (std::sscanf(text, "%u %u %u %c", &r, &g, &b, &rest) != 3 || r > 255 || g > 255 ||
               b > 255) {
        return false;
    }
    *out = MakeBgrColor(static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r));
    return true;
}

// Window procedure of a swatch. It does the painting and takes scripted colours itself, and passes
// other messages to the control's own procedure.
plat::LRESULT SwatchProc(plat::HWND control, plat::UINT message, plat::WPARAM wParam,
                         plat::LPARAM lParam) {
    SwatchState* s = StateOf(control);
    if (s == nullptr) return plat::DefWindowProc(control, message, wParam, lParam);
    // Copied now because WM_NCDESTROY erases the entry that s points to and still needs the
    // procedure afterwards.
    const plat::WNDPROC own = s->ownProcedure;
    switch (message) {
        case plat::WM_PAINT:
            Paint(control, *s);
            return 0;
        case plat::WM_ERASEBKGND:
            // Reports the background as erased, so it is not cleared before each paint; Paint
            // covers the whole client area.
            return 1;
        case plat::WM_DRIVER_SETVALUE: {
            ColorValue picked{};
            if (!ParseScriptColour(reinterpret_cast<const char*>(lParam), &picked)) return 0;
            s->scripted = picked;
            s->hasScripted = true;
            // SendMessage returns only after the parent has handled the command, so a
            // PickSwatchColor call made in that handler finds the scripted colour waiting.
            plat::SendMessage(plat::GetParent(control), plat::WM_COMMAND,
                              plat::MAKEWPARAM(plat::GetDlgCtrlID(control), kSwatchColourSet),
                              reinterpret_cast<plat::LPARAM>(control));
            // The parent's handler may have released the swatch or destroyed the control, so the
            // old pointer cannot be used. Clearing the flag keeps a colour nobody took from being
            // picked up by a later command.
            s = StateOf(control);
            if (s != nullptr) s->hasScripted = false;
            return 1;
        }
        // The last message a window receives: the entry goes, the original procedure is restored,
        // and that procedure still gets the message for its own cleanup.
        case plat::WM_NCDESTROY:
            Swatches().erase(control);
            plat::SetWindowLongPtr(control, plat::GWLP_WNDPROC,
                                   reinterpret_cast<plat::LONG_PTR>(own));
            return plat::CallWindowProc(own, control, message, wParam, lParam);
        default:
            return plat::CallWindowProc(own, control, message, wParam, lParam);
    }
}

// The chooser's remembered colours, one set per chooser key.
plat::COLORREF* CustomColours(int32_t key) {
    // Static, because the chooser writes the user's custom colours back into this array; they are
    // there again at the next call with the same key. A new set starts all white.
    static std::map<int32_t, std::array<plat::COLORREF, 16>> sets;
    auto [entry, made] = sets.try_emplace(key);
    if (made) entry->second.fill(plat::RGB(255, 255, 255));
    return entry->second.data();
}

// The choice in the kind of *colour when it converts there, else as blue, green, red.
void StoreChoice(ColorValue* colour, const ColorValue& bgr) {
    // Keeps the caller's kind where possible. After a failed conversion, *colour changes its kind
    // to blue, green, red.
    ColorValue converted{};
    if (ConvertColor(&converted, colour->kind, &bgr) != 0) {
        *colour = converted;
    } else {
        *colour = bgr;
    }
}

}  // namespace

// Turns the control into a swatch, or just updates the colour if it already is one. Returns 0 only
// when the dialog has no such control.
int32_t InitColorSwatch(ColorContext*, plat::HWND dialog, int id, const ColorValue* colour, int32_t,
                        int32_t) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    if (control == nullptr) return 0;
    SwatchState* s = StateOf(control);
    // Subclassing twice would store SwatchProc as its own predecessor, and passing a message on
    // would then recurse without end.
    if (s == nullptr) {
        SwatchState fresh;
        fresh.ownProcedure =
            reinterpret_cast<plat::WNDPROC>(plat::GetWindowLongPtr(control, plat::GWLP_WNDPROC));
        // The entry is made before the procedure is installed, so SwatchProc finds its state from
        // the first message on.
        s = &Swatches().emplace(control, fresh).first->second;
        plat::SetWindowLongPtr(control, plat::GWLP_WNDPROC,
                               reinterpret_cast<plat::LONG_PTR>(&SwatchProc));
    }
    s->shown = AsBgr(colour);
    ShowText(control, s->shown);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
    return 1;
}

// Changes the colour of an existing swatch; unlike InitColorSwatch it never subclasses, and
// returns 0 for a plain control.
int32_t SetSwatchColor(plat::HWND dialog, int id, const ColorValue* colour) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    SwatchState* s = StateOf(control);
    if (s == nullptr || colour == nullptr) return 0;
    s->shown = AsBgr(colour);
    ShowText(control, s->shown);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
    return 1;
}

// The colour comes back as blue, green, red, whatever kind was passed when it was set.
bool GetSwatchColor(plat::HWND dialog, int id, ColorValue* colour) {
    const SwatchState* s = StateOf(plat::GetDlgItem(dialog, id));
    if (s == nullptr || colour == nullptr) return false;
    *colour = s->shown;
    return true;
}

// Answers a swatch's WM_COMMAND, with the control id in the low word of wParam and the
// notification in the high word. Returns 1 only when a colour was chosen, scripted or from the
// chooser; on 0, *colour is unchanged.
int32_t PickSwatchColor(ColorContext*, plat::HWND dialog, plat::WPARAM wParam, plat::LPARAM,
                        int32_t, ColorValue* colour, int32_t, int32_t chooserKey) {
    if (colour == nullptr) return 0;
    const int id = plat::LOWORD(wParam);
    const int code = plat::HIWORD(wParam);
    plat::HWND control = plat::GetDlgItem(dialog, id);
    SwatchState* s = StateOf(control);
    if (s == nullptr || plat::IsWindowEnabled(control) == plat::FALSE) return 0;
    ColorValue chosen{};
    if (code == kSwatchColourSet && s->hasScripted) {
        chosen = s->scripted;
        s->hasScripted = false;
    } else if (code == plat::BN_CLICKED) {
        plat::CHOOSECOLOR request;
        request.hwndOwner = dialog;
        // The chooser starts from the caller's *colour, not from the colour the swatch shows.
        request.rgbResult = RgbOf(AsBgr(colour));
        request.lpCustColors = CustomColours(chooserKey);
        request.Flags = plat::CC_RGBINIT | plat::CC_FULLOPEN;
        if (plat::ChooseColor(&request) == plat::FALSE) return 0;
        chosen = MakeBgrColor(static_cast<uint8_t>(plat::GetBValue(request.rgbResult)),
                              static_cast<uint8_t>(plat::GetGValue(request.rgbResult)),
                              static_cast<uint8_t>(plat::GetRValue(request.rgbResult)));
        s = StateOf(control);  // the chooser ran a loop of its own
        if (s == nullptr) return 0;
    } else {
        return 0;
    }
    // The caller gets the colour in its own kind, while the swatch keeps the unconverted blue,
    // green, red value.
    StoreChoice(colour, chosen);
    s->shown = chosen;
    ShowText(control, chosen);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
    return 1;
}

void ReleaseColorSwatch(plat::HWND dialog, int id) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    SwatchState* s = StateOf(control);
    if (s == nullptr) return;
    // The saved procedure is read from the entry, so it must be restored before the entry is
    // erased.
    plat::SetWindowLongPtr(control, plat::GWLP_WNDPROC,
                           reinterpret_cast<plat::LONG_PTR>(s->ownProcedure));
    Swatches().erase(control);
    // TRUE asks for an erase, so that the control's normal look replaces the colour field.
    plat::InvalidateRect(control, nullptr, plat::TRUE);
}

}  // namespace tessera
