// The driver: the event list, pending answers, the records, and the carrying out of each
// event on a dialog as a user's action (mouse, keys, values).
#include "platform/ui/driver.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls_internal.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_internal.h"

namespace tessera::plat {
namespace {

// Plays a script of user actions against dialogs by sending them window messages, and keeps a
// record of what happened. Events wait in a queue; the caller takes one with DriverNextEvent and
// hands it to DriverApply with the dialog it is meant for. Answers to questions such as file or
// colour choices are parked instead, until DriverTakeAnswer asks for their kind. Errors,
// screenshots and descriptions all pass through DriverNote into the records. Everything lives in
// one shared state behind State(), so DriverReset has to run between independent scripts.
struct DriverState {
    std::deque<DriverEvent> events;
    std::vector<DriverEvent> answers;  // waiting for the next question of their kind
    std::vector<DriverRecord> records;
    std::vector<HWND> dialogs;
    bool buttonDown = false;
    std::string closeScreenshot;
    int currentLine = 0;  // of the event being carried out
    bool scriptFailed = false;
    int refusedFiles = 0;  // files the script chose that an open dialog refused
};

// Built on first use and kept until the program ends, so the references that DriverRecords and
// DriverCloseScreenshot return into it stay bound to live objects. There is no locking here.
DriverState& State() {
    static DriverState state;
    return state;
}

// These kinds do nothing to a dialog by themselves. ApplyEvent parks them, and DriverTakeAnswer
// hands them out by kind.
bool IsAnswer(EventKind kind) {
    return kind == EventKind::Answer || kind == EventKind::File || kind == EventKind::Colour ||
           kind == EventKind::Menu;
}

std::string Where(const DriverEvent& e) {
    return e.line > 0 ? "line " + std::to_string(e.line) + ": " : std::string();
}

// Only records the error, once with the script line and once bare. It does not stop the event, so
// each caller must return or break itself.
void Fail(const DriverEvent& e, const std::string& message) {
    DriverNote(RecordKind::Error, Where(e) + message, message);
}

// Upper-cases the class name so that it compares equal whatever case it was registered in. Names
// compared with it must be in capitals too, which is why WC_TABCONTROL goes through ToUpperAscii.
std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassName(window, name, sizeof name);
    return ToUpperAscii(name);
}

// Resolves the control of an event; null (with an error recorded) when a user could not
// reach it.
HWND Target(const DriverEvent& e, HWND dialog, bool needEnabled) {
    // Id 0 means the dialog itself, returned before the visible and enabled tests. Callers that
    // need a real control must compare the result with the dialog.
    if (e.id == 0) return dialog;
    HWND control = FindDialogControl(dialog, e.id);
    if (control == nullptr) {
        char caption[256] = {};
        GetWindowText(dialog, caption, sizeof caption);
        Fail(e, "there is no control " + std::to_string(e.id) + " in the dialog \"" + caption +
                    "\"; the script is not used further and the dialog is cancelled");
        // A missing control means the script no longer matches the dialog, so the queued events
        // and parked answers are dropped too. A hidden or disabled control fails only the one
        // event.
        DriverState& s = State();
        s.scriptFailed = true;
        s.events.clear();
        s.answers.clear();
        return nullptr;
    }
    // FindDialogControl prefers visible controls, so a hidden result means that no visible one
    // below the dialog has this id.
    if (!IsWindowVisible(control)) {
        Fail(e, "control " + std::to_string(e.id) + " is hidden");
        return nullptr;
    }
    if (needEnabled && !IsWindowEnabled(control)) {
        Fail(e, "control " + std::to_string(e.id) + " is disabled");
        return nullptr;
    }
    return control;
}

// Sends a mouse message as the window system would: to the window holding the capture,
// or to the window under the point, passing through windows that answer HTTRANSPARENT.
void Mouse(const DriverEvent& e, HWND window, UINT message, POINT client, WPARAM keys) {
    POINT screen = client;
    // The point goes through screen coordinates because the receiver may be another window with
    // another origin. Client (5, 5) in a window at screen (100, 50) is screen (105, 55), which a
    // receiver with its origin at (90, 40) sees as (15, 15).
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    GetCursorPos(&screen);  // a clipped pointer stays inside its rectangle
    HWND receiver = GetCapture();
    // While a window holds the capture it gets the message directly, with no hit test, enabled
    // test or WM_SETCURSOR. A drag therefore goes on reaching the control that captured the
    // pointer, even outside its rectangle.
    if (receiver == nullptr) {
        receiver = window;
        while (GetParent(receiver) != nullptr &&
               (GetWindowLongPtr(receiver, GWL_STYLE) & WS_CHILD) != 0 &&
               SendMessage(receiver, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) ==
                   HTTRANSPARENT) {
            receiver = GetParent(receiver);
        }
        // Tests the window that really receives the message, which after the climb above may be a
        // parent of the control the event named.
        if (!IsWindowEnabled(receiver)) {
            Fail(e, "the mouse is over a disabled window");
            return;
        }
        SendMessage(receiver, WM_SETCURSOR, reinterpret_cast<WPARAM>(receiver),
                    MAKELPARAM(HTCLIENT, static_cast<int>(message)));
    }
    // The handlers of WM_NCHITTEST and WM_SETCURSOR have already run and may have destroyed the
    // receiver.
    if (LookupWindow(receiver) == nullptr) return;
    POINT local = screen;
    ScreenToClient(receiver, &local);
    SendMessage(receiver, message, keys, MAKELPARAM(local.x, local.y));
}

// A client rectangle starts at (0, 0), so half of right and bottom is the middle: 75 x 23 gives
// (37, 11).
POINT Centre(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return POINT{r.right / 2, r.bottom / 2};
}

// The press can make a handler destroy the control, in which case no release is sent. The release
// can destroy it as well, so callers must look the control up again before using it further.
void ClickAt(const DriverEvent& e, HWND control) {
    const POINT p = Centre(control);
    Mouse(e, control, WM_LBUTTONDOWN, p, MK_LBUTTON);
    if (LookupWindow(control) == nullptr) return;
    Mouse(e, control, WM_LBUTTONUP, p, 0);
}

// Ignores case, so "on" and "ON" both give BST_CHECKED. On an unknown word it returns false and
// leaves *out untouched.
bool ParseCheck(const std::string& text, WPARAM* out) {
    std::string t = ToUpperAscii(text);
    if (t == "1" || t == "ON" || t == "TRUE" || t == "CHECKED")
        *out = BST_CHECKED;
    else if (t == "0" || t == "OFF" || t == "FALSE" || t == "UNCHECKED")
        *out = BST_UNCHECKED;
    else if (t == "2" || t == "INDETERMINATE")
        *out = BST_INDETERMINATE;
    else
        return false;
    return true;
}

// Chooses the way to set a value by the control's class. Check boxes and radio buttons are clicked
// until they show the wanted state, so the dialog sees the same messages as from a user; edits,
// lists and tabs are set directly; other classes are offered the text with WM_DRIVER_SETVALUE.
void SetValue(const DriverEvent& e, HWND dialog) {
    HWND control = Target(e, dialog, true);
    if (control == nullptr || control == dialog) {
        // For a null control Target has already recorded the reason, so only the dialog itself
        // needs a message here.
        if (control == dialog) Fail(e, "'set' needs a control id");
        return;
    }
    const std::string name = ClassOf(control);
    if (name == "BUTTON") {
        // The button kinds are numbers within the BS_TYPEMASK bits, not separate flags, so they
        // must be masked out and compared for equality.
        const DWORD kind = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE)) & BS_TYPEMASK;
        WPARAM wanted = 0;
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW ||
            kind == BS_GROUPBOX) {
            // A button the library made a control of its own (a colour swatch) may take one.
            if (SendMessage(control, WM_DRIVER_SETVALUE, 0,
                            reinterpret_cast<LPARAM>(e.text.c_str())) != 0)
                return;
            Fail(e, "button " + std::to_string(e.id) + " takes no value; click it");
            return;
        }
        if (!ParseCheck(e.text, &wanted)) {
            Fail(e, "'" + e.text + "' is no check state (0, 1 or 2)");
            return;
        }
        const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
        // A click cannot clear a radio button, so the request is refused instead of clicked.
        // Asking for 0 on one that is already clear passes this test and then needs no click.
        if (radio && wanted == BST_UNCHECKED && SendMessage(control, BM_GETCHECK, 0, 0) != 0) {
            Fail(e, "radio button " + std::to_string(e.id) +
                        " is cleared by choosing another of its group");
            return;
        }
        // Automatic buttons change by clicks; the others only report the click.
        for (int i = 0;
             i < 3 && static_cast<WPARAM>(SendMessage(control, BM_GETCHECK, 0, 0)) != wanted; ++i) {
            // A three-state box steps through unchecked, checked and indeterminate, so going from
            // 1 to 0 takes two clicks. The limit of three ends the loop when the wanted state is
            // never reached.
            ClickAt(e, control);
            // The click may have closed the dialog, and the loop condition would then query a
            // window that is gone.
            if (LookupWindow(control) == nullptr) return;
            // A button that is not automatic leaves its state to the dialog's procedure, so
            // further clicks would only repeat the notification.
            if (kind != BS_AUTOCHECKBOX && kind != BS_AUTO3STATE && kind != BS_AUTORADIOBUTTON)
                break;
        }
        return;
    }
    if (name == "EDIT") {
        // The focus moves before the text changes, in the order a user would cause, so the control
        // left behind loses the focus first.
        SetFocus(control);
        SetWindowText(control, e.text.c_str());
        return;
    }
    if (name == "COMBOBOX" || name == "LISTBOX") {
        SetFocus(control);
        LRESULT index = -1;
        // "#3" is a zero-based index and picks the fourth entry, without a text search. It also
        // reaches entries that share their text with another.
        if (!e.text.empty() && e.text[0] == '#') {
            index = std::atol(e.text.c_str() + 1);
        } else {
            // The start value -1 searches from the first entry. No match gives a negative index,
            // which is left for DriverSelectListItem to judge.
            index =
                SendMessage(control, name == "COMBOBOX" ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(e.text.c_str()));
        }
        if (!DriverSelectListItem(control, index))
            Fail(e, "control " + std::to_string(e.id) + " has no entry '" + e.text + "'");
        return;
    }
    if (name == ToUpperAscii(WC_TABCONTROL)) {
        LRESULT index = -1;
        const LRESULT count = SendMessage(control, TCM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[128] = {};
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessage(control, TCM_GETITEM, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(&item));
            // The loop does not stop at a match, so of several tabs with the same title the last
            // one is chosen.
            if (ToUpperAscii(text) == ToUpperAscii(e.text)) index = i;
        }
        // Titles come before numbers: "2" picks a tab titled 2 if there is one, and otherwise the
        // tab at index 2, the third.
        if (index < 0 && !e.text.empty() && std::isdigit(static_cast<unsigned char>(e.text[0])))
            index = std::atol(e.text.c_str());
        if (!DriverSelectTab(control, index))
            Fail(e, "tab control " + std::to_string(e.id) + " has no tab '" + e.text + "'");
        return;
    }
    // Zero is also what a window gives for a message it does not handle, so it is taken as a
    // refusal.
    if (SendMessage(control, WM_DRIVER_SETVALUE, 0, reinterpret_cast<LPARAM>(e.text.c_str())) ==
        0) {
        Fail(e, "control " + std::to_string(e.id) + " of class " + name + " takes no value");
    }
}

// A character of 0 marks a key that produces no WM_CHAR, such as an arrow.
struct Key {
    const char* name;
    WPARAM key;
    char character;
};
constexpr Key kKeys[] = {
    {"enter", VK_RETURN, '\r'}, {"return", VK_RETURN, '\r'},  {"escape", VK_ESCAPE, 0},
    {"esc", VK_ESCAPE, 0},      {"tab", VK_TAB, 0},           {"space", VK_SPACE, ' '},
    {"left", VK_LEFT, 0},       {"right", VK_RIGHT, 0},       {"up", VK_UP, 0},
    {"down", VK_DOWN, 0},       {"home", VK_HOME, 0},         {"end", VK_END, 0},
    {"delete", VK_DELETE, 0},   {"backspace", VK_BACK, '\b'}, {"f1", VK_F1, 0}};

// The HELPINFO lives on this stack frame, so its address is good only until SendMessage returns. A
// handler that needs it later must copy it.
void SendHelp(HWND dialog, HWND control) {
    HELPINFO info;
    info.iCtrlId = control == dialog ? 0 : GetDlgCtrlID(control);
    info.hItemHandle = control;
    info.dwContextId = 0;
    GetCursorPos(&info.MousePos);
    SendMessage(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// Looks the text up among the named keys, then accepts any single character. F1 becomes WM_HELP;
// Enter, Escape and Tab are offered to the dialog manager first; whatever is left goes to the
// focused window as key down, character and key up.
void PressKey(const DriverEvent& e, HWND dialog) {
    WPARAM key = 0;
    char character = 0;
    for (const Key& k : kKeys) {
        if (ToUpperAscii(e.text) == ToUpperAscii(k.name)) {
            key = k.key;
            character = k.character;
        }
    }
    // For letters the virtual key code equals the capital's ASCII code: "a" sends key 0x41 with
    // the character 'a', so the case survives in WM_CHAR.
    if (key == 0 && e.text.size() == 1) {
        character = e.text[0];
        key = static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(character)));
    }
    if (key == 0) {
        Fail(e, "'" + e.text + "' is not a key");
        return;
    }
    HWND focus = GetFocus();
    // A focus outside this dialog must not receive its keys, so the dialog itself takes them
    // instead.
    if (focus == nullptr || (focus != dialog && !IsChild(dialog, focus))) focus = dialog;
    if (key == VK_F1) {
        SendHelp(dialog, focus);
        return;
    }
    if ((key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) && DialogKey(dialog, key)) return;
    SendMessage(focus, WM_KEYDOWN, key, 1);
    // The window may destroy itself while handling one message, so it is looked up again before
    // each of the next two.
    if (character != 0 && LookupWindow(focus) != nullptr) {
        SendMessage(focus, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)), 1);
    }
    if (LookupWindow(focus) != nullptr) SendMessage(focus, WM_KEYUP, key, 1);
}

// Clicks the button when it is visible, so a disabled one is refused as it would be for a user.
// When it is absent or hidden the dialog gets the WM_COMMAND directly, with a null lParam if there
// is no button at all.
void PressButton(const DriverEvent& e, HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button != nullptr && IsWindowVisible(button)) {
        if (!IsWindowEnabled(button)) {
            Fail(e, std::string(id == IDOK ? "OK" : "Cancel") + " is disabled");
            return;
        }
        ClickAt(e, button);
        return;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

// Forgets the open dialogs without closing them. Called from inside DriverApply, it would have its
// currentLine overwritten again when that call returns.
void DriverReset() {
    DriverState& s = State();
    s.events.clear();
    s.answers.clear();
    s.records.clear();
    s.dialogs.clear();
    s.buttonDown = false;
    s.closeScreenshot.clear();
    s.currentLine = 0;
    s.scriptFailed = false;
    s.refusedFiles = 0;
}

// The same prefix as Where, for code that runs during an event but does not have it at hand. It is
// empty while no event is being carried out.
std::string DriverEventWhere() {
    const int line = State().currentLine;
    return line > 0 ? "line " + std::to_string(line) + ": " : std::string();
}

// Set by Target when a control does not exist, and kept until DriverReset.
bool DriverScriptFailed() {
    return State().scriptFailed;
}

void DriverNoteRefusedFile(const std::string& message) {
    DriverNote(RecordKind::Error, DriverEventWhere() + message, message);
    ++State().refusedFiles;
}

int DriverRefusedFiles() {
    return State().refusedFiles;
}

void DriverSetCloseScreenshot(const std::string& path) {
    State().closeScreenshot = path;
}
const std::string& DriverCloseScreenshot() {
    return State().closeScreenshot;
}

void DriverAddEvent(const DriverEvent& event) {
    State().events.push_back(event);
}

void DriverAddEvents(const std::vector<DriverEvent>& events) {
    for (const DriverEvent& e : events) State().events.push_back(e);
}

// Counts the queue only; answers already parked are not included.
int DriverPendingEvents() {
    return static_cast<int>(State().events.size());
}

// Returns a copy, so the event stays usable when carrying it out clears or extends the queue.
std::optional<DriverEvent> DriverNextEvent() {
    DriverState& s = State();
    if (s.events.empty()) return std::nullopt;
    DriverEvent e = s.events.front();
    s.events.pop_front();
    return e;
}

// Prefers the oldest parked answer of the kind, then the event at the head of the queue. It looks
// no further: with Click and then File queued, a file question gets nothing, because taking the
// File would overtake the Click. When the Click is the event being carried out it has already left
// the queue, and the File is found.
std::optional<DriverEvent> DriverTakeAnswer(EventKind kind) {
    DriverState& s = State();
    auto it = std::find_if(s.answers.begin(), s.answers.end(),
                           [kind](const DriverEvent& e) { return e.kind == kind; });
    if (it != s.answers.end()) {
        DriverEvent e = *it;
        s.answers.erase(it);
        return e;
    }
    if (!s.events.empty() && s.events.front().kind == kind) {
        DriverEvent e = s.events.front();
        s.events.pop_front();
        return e;
    }
    return std::nullopt;
}

// The list works as a stack with the innermost dialog last; DriverCurrentDialog reads its end.
void DriverEnterDialog(HWND dialog) {
    State().dialogs.push_back(dialog);
}

// Removes the dialog wherever it stands, so dialogs need not leave in the reverse of the order
// they entered.
void DriverLeaveDialog(HWND dialog) {
    auto& d = State().dialogs;
    d.erase(std::remove(d.begin(), d.end(), dialog), d.end());
}

// True only while the dialog is the sole one entered; with a second dialog open it is false for
// both.
bool DriverIsOutermostDialog(HWND dialog) {
    const auto& d = State().dialogs;
    return d.size() == 1 && d.front() == dialog;
}

HWND DriverCurrentDialog() {
    const auto& d = State().dialogs;
    return d.empty() ? nullptr : d.back();
}

namespace {
void ApplyEvent(const DriverEvent& e, HWND dialog);
}  // namespace

void DriverApply(const DriverEvent& e, HWND dialog) {
    // An event may open a dialog that carries out events of its own.
    const int outer = State().currentLine;
    State().currentLine = e.line;
    ApplyEvent(e, dialog);
    State().currentLine = outer;
}

namespace {

// Answers and clock steps are handled first because they need no dialog. For the rest, any message
// sent may destroy the control or the dialog, so handles are looked up again between messages.
void ApplyEvent(const DriverEvent& e, HWND dialog) {
    if (IsAnswer(e.kind)) {
        State().answers.push_back(e);
        return;
    }
    if (e.kind == EventKind::Clock) {
        AdvanceClock(static_cast<uint32_t>(e.number));
        return;
    }
    if (LookupWindow(dialog) == nullptr) {
        Fail(e, "there is no dialog to take the event");
        return;
    }
    switch (e.kind) {
        case EventKind::Set:
            SetValue(e, dialog);
            break;
        case EventKind::Select: {
            HWND control = Target(e, dialog, true);
            if (control == nullptr || control == dialog) break;
            const bool tab = ClassOf(control) == ToUpperAscii(WC_TABCONTROL);
            // A list takes the focus as in SetValue; a tab control is switched without a focus
            // change here.
            if (!tab) SetFocus(control);
            const bool done = tab ? DriverSelectTab(control, static_cast<LRESULT>(e.number))
                                  : DriverSelectListItem(control, static_cast<LRESULT>(e.number));
            if (!done)
                Fail(e, "control " + std::to_string(e.id) + " has no entry " +
                            std::to_string(e.number));
            break;
        }
        case EventKind::Click:
            if (HWND control = Target(e, dialog, true)) ClickAt(e, control);
            break;
        case EventKind::DoubleClick:
            if (HWND control = Target(e, dialog, true)) {
                // A negative x asks for the centre, which is what EventDoubleClick sets.
                const POINT p = e.x < 0 ? Centre(control) : POINT{e.x, e.y};
                // A double click arrives as press, release, WM_LBUTTONDBLCLK and release. The
                // first click alone may close the window, hence the test before each further
                // message.
                Mouse(e, control, WM_LBUTTONDOWN, p, MK_LBUTTON);
                if (LookupWindow(control) != nullptr) Mouse(e, control, WM_LBUTTONUP, p, 0);
                if (LookupWindow(control) != nullptr)
                    Mouse(e, control, WM_LBUTTONDBLCLK, p, MK_LBUTTON);
                if (LookupWindow(control) != nullptr) Mouse(e, control, WM_LBUTTONUP, p, 0);
            }
            break;
        case EventKind::Close:
            SendMessage(dialog, WM_CLOSE, 0, 0);
            break;
        case EventKind::Down:
        case EventKind::Move:
        case EventKind::Up: {
            // Only a press requires an enabled control. A move or release must still get through
            // to a window that holds the capture after the control was disabled.
            HWND control = Target(e, dialog, e.kind == EventKind::Down);
            if (control == nullptr) break;
            const UINT message = e.kind == EventKind::Down   ? WM_LBUTTONDOWN
                                 : e.kind == EventKind::Move ? WM_MOUSEMOVE
                                                             : WM_LBUTTONUP;
            // Updated before the message goes out, so a press carries MK_LBUTTON, a release does
            // not, and moves between them report the button as held.
            if (e.kind == EventKind::Down) State().buttonDown = true;
            if (e.kind == EventKind::Up) State().buttonDown = false;
            Mouse(e, control, message, POINT{e.x, e.y}, State().buttonDown ? MK_LBUTTON : 0);
            break;
        }
        case EventKind::Drag: {
            HWND control = Target(e, dialog, true);
            if (control == nullptr) break;
            Mouse(e, control, WM_LBUTTONDOWN, POINT{e.x, e.y}, MK_LBUTTON);
            // Multiplying before dividing keeps the integer steps even and lands the last one on
            // the end point: x from 10 to 20 in 4 steps gives 12, 15, 17, 20. With 0 steps the
            // body never runs, so nothing is divided by zero.
            for (int i = 1; i <= e.steps && LookupWindow(control) != nullptr; ++i) {
                const POINT p{e.x + (e.x2 - e.x) * i / e.steps, e.y + (e.y2 - e.y) * i / e.steps};
                Mouse(e, control, WM_MOUSEMOVE, p, MK_LBUTTON);
            }
            if (LookupWindow(control) != nullptr)
                Mouse(e, control, WM_LBUTTONUP, POINT{e.x2, e.y2}, 0);
            // Cleared even when the control vanished during the drag and got no release, so that a
            // later Move does not report a held button.
            State().buttonDown = false;
            break;
        }
        case EventKind::Key:
            PressKey(e, dialog);
            break;
        case EventKind::Type: {
            // The receiver is chosen once. If a handler moves the focus during the text, the
            // remaining characters still go to the first window. Only WM_CHAR is sent, with no key
            // down or up.
            HWND focus = GetFocus();
            if (focus == nullptr || (focus != dialog && !IsChild(dialog, focus))) focus = dialog;
            for (char c : e.text) {
                if (LookupWindow(focus) == nullptr) break;
                SendMessage(focus, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
            }
            break;
        }
        case EventKind::Focus:
            if (HWND control = Target(e, dialog, true)) {
                // SetFocus returns the previous focus, and null can also mean that nothing had it,
                // so GetFocus settles whether the call failed.
                if (SetFocus(control) == nullptr && GetFocus() != control)
                    Fail(e, "control cannot take the focus");
            }
            break;
        case EventKind::Command:
            // Bypasses Target, so a command can be sent for a hidden, disabled or absent control;
            // an absent one gives a null lParam. The number is the notification code in the high
            // word.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(e.id, static_cast<int>(e.number)),
                        reinterpret_cast<LPARAM>(FindDialogControl(dialog, e.id)));
            break;
        case EventKind::Help:
            if (HWND control = Target(e, dialog, false)) SendHelp(dialog, control);
            break;
        case EventKind::Context:
            if (HWND control = Target(e, dialog, false)) {
                POINT p = Centre(control);
                // WM_CONTEXTMENU carries screen coordinates, unlike the button messages.
                ClientToScreen(control, &p);
                SendMessage(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control),
                            MAKELPARAM(p.x, p.y));
            }
            break;
        case EventKind::Ok:
            PressButton(e, dialog, IDOK);
            break;
        case EventKind::Cancel:
            PressButton(e, dialog, IDCANCEL);
            break;
        case EventKind::Screenshot: {
            const bool saved = SaveWindowBitmap(dialog, e.text);
            DriverNote(
                saved ? RecordKind::Screenshot : RecordKind::Error,
                Where(e) + (saved ? "screenshot \"" : "screenshot failed \"") + e.text + "\"",
                e.text);
            break;
        }
        case EventKind::Describe: {
            const std::string shown = DescribeDialog(dialog);
            char caption[256] = {};
            GetWindowText(dialog, caption, sizeof caption);
            // The line repeats the caption for the transcript, while the text holds the bare
            // description for comparing.
            DriverNote(RecordKind::Description,
                       Where(e) + "dialog \"" + caption + "\" shows:\n" + shown, shown, caption);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// Writes one line for each window below the dialog, such as 1 Button "OK" focus, with the state
// words in a fixed order so that two descriptions can be compared as text.
std::string DescribeDialog(HWND dialog) {
    std::string out;
    ForEachWindow(dialog, [&](Window* w) {
        if (w->handle == dialog) return;
        const std::string name = ClassOf(w->handle);
        out += std::to_string(w->id) + " " + w->windowClass->name + " \"" + w->text + "\"";
        if (name == "BUTTON") {
            const LRESULT check = SendMessage(w->handle, BM_GETCHECK, 0, 0);
            if (check == BST_CHECKED) out += " checked";
            if (check == BST_INDETERMINATE) out += " indeterminate";
        }
        if (name == "COMBOBOX")
            out += " selection=" + std::to_string(SendMessage(w->handle, CB_GETCURSEL, 0, 0));
        if (name == "LISTBOX")
            out += " selection=" + std::to_string(SendMessage(w->handle, LB_GETCURSEL, 0, 0));
        if (name == ToUpperAscii(WC_TABCONTROL)) {
            out += " selection=" + std::to_string(SendMessage(w->handle, TCM_GETCURSEL, 0, 0));
        }
        char state[128] = {};
        if (SendMessage(w->handle, WM_DRIVER_DESCRIBE, sizeof state,
                        reinterpret_cast<LPARAM>(state)) != 0) {
            // The control fills this buffer itself, so the last byte is forced to zero in case its
            // text was not terminated.
            state[sizeof state - 1] = '\0';
            out += std::string(" ") + state;
        }
        if (!IsWindowEnabled(w->handle)) out += " disabled";
        // Reads the control's own style bit, so a visible control on a hidden page is not marked
        // hidden.
        if ((w->style & WS_VISIBLE) == 0) out += " hidden";
        if (GetFocus() == w->handle) out += " focus";
        out += "\n";
    });
    return out;
}

// A live reference: the next DriverNote may reallocate the vector, so pointers to single records
// must not be kept across events. DriverRecordsOf returns copies.
const std::vector<DriverRecord>& DriverRecords() {
    return State().records;
}

std::vector<std::string> DriverTranscript() {
    std::vector<std::string> lines;
    for (const DriverRecord& r : State().records) lines.push_back(r.line);
    return lines;
}

std::vector<DriverRecord> DriverRecordsOf(RecordKind kind) {
    std::vector<DriverRecord> out;
    for (const DriverRecord& r : State().records) {
        if (r.kind == kind) out.push_back(r);
    }
    return out;
}

void DriverNote(RecordKind kind, std::string line, std::string text, std::string caption,
                int64_t value, int64_t answer, HWND owner) {
    DriverRecord r;
    r.kind = kind;
    r.line = std::move(line);
    r.text = std::move(text);
    r.caption = std::move(caption);
    r.value = value;
    r.answer = answer;
    r.owner = owner;
    State().records.push_back(std::move(r));
}

// Builders.
DriverEvent EventSet(int id, const std::string& value) {
    // Each builder fills only the fields its kind needs and leaves the others, the script line
    // among them, at the defaults of DriverEvent.
    DriverEvent e;
    e.kind = EventKind::Set;
    e.id = id;
    e.text = value;
    return e;
}
DriverEvent EventSelect(int id, int index) {
    DriverEvent e;
    e.kind = EventKind::Select;
    e.id = id;
    e.number = index;
    return e;
}
DriverEvent EventClick(int id) {
    DriverEvent e;
    e.kind = EventKind::Click;
    e.id = id;
    return e;
}
DriverEvent EventDoubleClick(int id) {
    DriverEvent e;
    e.kind = EventKind::DoubleClick;
    e.id = id;
    e.x = e.y = -1;
    return e;
}
DriverEvent EventClose() {
    DriverEvent e;
    e.kind = EventKind::Close;
    return e;
}
DriverEvent EventMouse(EventKind kind, int id, int x, int y) {
    DriverEvent e;
    e.kind = kind;
    e.id = id;
    e.x = x;
    e.y = y;
    return e;
}
DriverEvent EventDrag(int id, int x1, int y1, int x2, int y2, int steps) {
    DriverEvent e;
    e.kind = EventKind::Drag;
    e.id = id;
    e.x = x1;
    e.y = y1;
    e.x2 = x2;
    e.y2 = y2;
    // At least one step, so that a drag includes a move to its end point before the release.
    e.steps = std::max(steps, 1);
    return e;
}
DriverEvent EventKey(const std::string& name) {
    DriverEvent e;
    e.kind = EventKind::Key;
    e.text = name;
    return e;
}
DriverEvent EventType(const std::string& text) {
    DriverEvent e;
    e.kind = EventKind::Type;
    e.text = text;
    return e;
}
DriverEvent EventFocus(int id) {
    DriverEvent e;
    e.kind = EventKind::Focus;
    e.id = id;
    return e;
}
DriverEvent EventClock(uint32_t milliseconds) {
    DriverEvent e;
    e.kind = EventKind::Clock;
    e.number = milliseconds;
    return e;
}
DriverEvent EventAnswer(int answer) {
    DriverEvent e;
    e.kind = EventKind::Answer;
    e.number = answer;
    return e;
}
DriverEvent EventFile(const std::string& path) {
    DriverEvent e;
    e.kind = EventKind::File;
    e.text = path;
    // An empty path stands for dismissing the file dialog.
    e.cancel = path.empty();
    return e;
}
DriverEvent EventColour(COLORREF color) {
    DriverEvent e;
    e.kind = EventKind::Colour;
    e.color = color;
    return e;
}
DriverEvent EventColourCancel() {
    DriverEvent e;
    e.kind = EventKind::Colour;
    // Cancelling needs its own flag because no colour value is free to mean it: 0 is black.
    e.cancel = true;
    return e;
}
DriverEvent EventMenu(int id) {
    DriverEvent e;
    e.kind = EventKind::Menu;
    e.id = id;
    // Id 0 means the menu was closed without a choice.
    e.cancel = id == 0;
    return e;
}
DriverEvent EventCommand(int id, int code) {
    DriverEvent e;
    e.kind = EventKind::Command;
    e.id = id;
    e.number = code;
    return e;
}
DriverEvent EventHelp(int id) {
    DriverEvent e;
    e.kind = EventKind::Help;
    e.id = id;
    return e;
}
DriverEvent EventContext(int id) {
    DriverEvent e;
    e.kind = EventKind::Context;
    e.id = id;
    return e;
}
DriverEvent EventOk() {
    DriverEvent e;
    e.kind = EventKind::Ok;
    return e;
}
DriverEvent EventCancel() {
    DriverEvent e;
    e.kind = EventKind::Cancel;
    return e;
}
DriverEvent EventScreenshot(const std::string& path) {
    DriverEvent e;
    e.kind = EventKind::Screenshot;
    e.text = path;
    return e;
}

}  // namespace tessera::plat
