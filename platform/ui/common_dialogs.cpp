// Message boxes, menus, file and colour dialogs, help and beeps: recorded by the driver
// and answered from its script.
#include "platform/ui/common_dialogs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/window_internal.h"

namespace tessera::plat {
namespace {

// Why an open dialog refuses a chosen path that must name an existing file.
std::string WhyNotAFile(const std::string& path) {
    // The caller has already found that the path is not a regular file. The last return relies on
    // this: once a failed stat and a folder are ruled out, only the special kinds remain.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? "does not exist"
                               : std::string("cannot be read: ") + std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) return "is a folder";
    return "is not a regular file (a FIFO, a device or a socket)";
}

// Escapes quotes, backslashes and newlines so that a text stays on one line of the record and its
// end can be told. Null and empty texts both come out as a bare pair of quotes.
std::string Quote(const char* text) {
    std::string out = "\"";
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        if (*p == '"' || *p == '\\') out.push_back('\\');
        if (*p == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(*p);
    }
    return out + "\"";
}

std::string Hex(uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

// Names a window by class and control id, in the form class#id, instead of by its handle value. A
// window whose class name cannot be read is recorded as invalid.
std::string OwnerName(HWND owner) {
    if (owner == nullptr) return "none";
    char name[64];
    if (GetClassName(owner, name, sizeof name) == 0) return "invalid";
    return std::string(name) + "#" + std::to_string(GetDlgCtrlID(owner));
}

// The buttons of a message box type, in order.
std::vector<int> Buttons(UINT type) {
    // The order matters because MessageBox uses the default-button style as an index into this
    // list: MB_YESNO with MB_DEFBUTTON2 picks IDNO. Types not listed here, MB_OK among them, get
    // the single OK button.
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

// A popup entry has submenu set and leaves id at 0; other entries keep their id and a null
// submenu. The lookups tell the two apart by submenu, not by the flags.
struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HMENU submenu = nullptr;
};
struct Menu {
    std::vector<MenuItem> items;
};
// Handles are table keys and not addresses: the first is 0x50000, the next 0x50008. The counter
// only grows, so the handle of a destroyed menu is simply not found and cannot reach a newer menu.
struct MenuTable {
    std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
    uintptr_t next = 0x50000;
};
MenuTable& Menus() {
    static MenuTable table;
    return table;
}
Menu* LookupMenu(HMENU handle) {
    auto it = Menus().menus.find(reinterpret_cast<uintptr_t>(handle));
    return it == Menus().menus.end() ? nullptr : it->second.get();
}
// By position, only this menu is searched. By command, the search goes depth first through
// submenus and returns the first match, passing over separators and the popup entries themselves.
// The result points into the menu's item vector, so it must not be kept across an AppendMenu to
// that menu.
MenuItem* FindItem(HMENU handle, UINT item, UINT flags) {
    Menu* m = LookupMenu(handle);
    if (m == nullptr) return nullptr;
    if ((flags & MF_BYPOSITION) != 0) return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& i : m->items) {
        if (i.submenu == nullptr && (i.flags & MF_SEPARATOR) == 0 && i.id == item) return &i;
        if (i.submenu != nullptr) {
            if (MenuItem* inner = FindItem(i.submenu, item, flags)) return inner;
        }
    }
    return nullptr;
}
// Appends the items as one line, such as 1 "Open", -, "More" [2 "Cut" disabled], calling itself
// for the part in brackets.
void DescribeMenu(HMENU handle, std::string* out) {
    const Menu* m = LookupMenu(handle);
    if (m == nullptr) return;
    for (const MenuItem& i : m->items) {
        // An opening bracket at the end means the next item is the first of its list and takes no
        // comma. Item texts cannot confuse this test, as they are quoted and end with a quote
        // mark.
        if (!out->empty() && out->back() != '[') *out += ", ";
        if ((i.flags & MF_SEPARATOR) != 0) {
            *out += "-";
        } else if (i.submenu != nullptr) {
            *out += Quote(i.text.c_str()) + " [";
            DescribeMenu(i.submenu, out);
            *out += "]";
        } else {
            *out += std::to_string(i.id) + " " + Quote(i.text.c_str());
            if ((i.flags & (MF_GRAYED | MF_DISABLED)) != 0) *out += " disabled";
        }
    }
}

// FileDialog clears this on entry and sets it only for a path that is too long. After a FALSE
// result, 0 therefore means a cancel or a refused file.
DWORD& LastDialogError() {
    static DWORD error = 0;
    return error;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FilterText(const char* filter) {
    std::string out;
    if (filter == nullptr) return out;
    // Pairs of texts up to an empty text, bounded so a filter without its end stops.
    const char* p = filter;
    // The inner texts are joined with bars: "Images", "*.bmp" and the closing empty text give
    // Images|*.bmp.
    for (int n = 0; n < 64 && *p != '\0'; ++n) {
        const size_t length = strnlen(p, 1024);
        if (!out.empty()) out += "|";
        out.append(p, length);
        p += length + 1;
    }
    return out;
}

// Takes the path from the driver's script, completes and checks it, then writes it back into the
// request. Each outcome for a non-null request leaves one open or save record ending in the path
// or in cancel; refusals add a record of their own before it.
BOOL FileDialog(OPENFILENAME* request, bool open) {
    LastDialogError() = 0;
    if (request == nullptr) return FALSE;
    // The caller's buffer may lack an end zero, so the read is limited to nMaxFile characters.
    const std::string initial =
        request->lpstrFile != nullptr && request->nMaxFile > 0
            ? std::string(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile))
            : std::string();
    std::string line =
        std::string(open ? "open-file" : "save-file") + " title=" + Quote(request->lpstrTitle) +
        " filter=" + Quote(FilterText(request->lpstrFilter).c_str()) +
        " index=" + std::to_string(request->nFilterIndex) +
        " dir=" + Quote(request->lpstrInitialDir) + " file=" + Quote(initial.c_str()) +
        " ext=" + Quote(request->lpstrDefExt) + " flags=" + Hex(request->Flags);
    const RecordKind kind = open ? RecordKind::OpenFile : RecordKind::SaveFile;
    std::optional<DriverEvent> answer = DriverTakeAnswer(EventKind::File);
    // With no scripted answer the dialog cancels at once instead of waiting, and an empty path
    // counts as a cancel too.
    if (!answer || answer->cancel || answer->text.empty()) {
        DriverNote(kind, line + " -> cancel", {},
                   request->lpstrTitle != nullptr ? request->lpstrTitle : "", request->Flags, 0,
                   request->hwndOwner);
        return FALSE;
    }
    std::string path = answer->text;
    // A name without an extension takes the default one.
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name. With the default "bmp", "/a.b/pic"
    // becomes "/a.b/pic.bmp", while "/a/pic.jpg" stays as it is.
    if (request->lpstrDefExt != nullptr && *request->lpstrDefExt != '\0' &&
        (dot == std::string::npos || (slash != std::string::npos && dot < slash))) {
        path += std::string(".") + request->lpstrDefExt;
    }
    // The test comes after the default extension is added, so it checks the name the caller will
    // really receive. A save dialog skips it, since its target may be new.
    if (open && (request->Flags & OFN_FILEMUSTEXIST) != 0 && !FileExists(path)) {
        DriverNoteRefusedFile("file " + Quote(path.c_str()) + " " + WhyNotAFile(path) +
                              "; the dialog stays cancelled");
        DriverNote(kind, line + " -> cancel", {},
                   request->lpstrTitle != nullptr ? request->lpstrTitle : "", request->Flags, 0,
                   request->hwndOwner);
        return FALSE;
    }
    // nMaxFile includes the end zero. When the path does not fit, the caller's buffer keeps its
    // old text.
    if (request->lpstrFile == nullptr || path.size() + 1 > request->nMaxFile) {
        LastDialogError() = FNERR_BUFFERTOOSMALL;
        DriverNote(RecordKind::Error,
                   "path " + Quote(path.c_str()) + " does not fit the caller's buffer");
        DriverNote(kind, line + " -> cancel", {}, {}, request->Flags, 0, request->hwndOwner);
        return FALSE;
    }
    std::memcpy(request->lpstrFile, path.c_str(), path.size() + 1);
    // The slash position found earlier still holds, because an extension is only added at the end.
    // For "/tmp/cat.bmp" the name offset is 5 and the extension offset 9, just past the dot;
    // without a dot in the name, the extension offset is that of the end zero.
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    request->nFileOffset = static_cast<WORD>(std::min<size_t>(nameAt, 0xFFFF));
    const size_t extDot = path.find_last_of('.');
    request->nFileExtension = static_cast<WORD>(extDot != std::string::npos && extDot >= nameAt
                                                    ? std::min<size_t>(extDot + 1, 0xFFFF)
                                                    : path.size());
    if (request->lpstrFileTitle != nullptr && request->nMaxFileTitle > 0) {
        GetFileTitle(path.c_str(), request->lpstrFileTitle,
                     static_cast<WORD>(std::min<DWORD>(request->nMaxFileTitle, 0xFFFF)));
    }
    DriverNote(kind, line + " -> " + Quote(path.c_str()), path,
               request->lpstrTitle != nullptr ? request->lpstrTitle : "", request->Flags, 1,
               request->hwndOwner);
    return TRUE;
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const std::vector<int> buttons = Buttons(type);
    size_t defaultIndex = (type & MB_DEFBUTTON3) != 0 ? 2 : (type & MB_DEFBUTTON2) != 0 ? 1 : 0;
    // A default beyond the last button falls back to the first: MB_YESNO with MB_DEFBUTTON3 asks
    // for index 2 of two buttons and gets IDYES.
    if (defaultIndex >= buttons.size()) defaultIndex = 0;
    int answer = buttons[defaultIndex];
    if (std::optional<DriverEvent> scripted = DriverTakeAnswer(EventKind::Answer)) {
        const int wanted = static_cast<int>(scripted->number);
        // A scripted answer counts only if the box has that button, so callers do not receive a
        // result their box type could not give.
        if (std::find(buttons.begin(), buttons.end(), wanted) != buttons.end()) {
            answer = wanted;
        } else {
            DriverNote(RecordKind::Error,
                       "answer " + std::to_string(wanted) +
                           " is not a button of the message box; its default button is taken");
        }
    }
    DriverNote(RecordKind::MessageBox,
               "messagebox owner=" + OwnerName(owner) + " caption=" + Quote(caption) +
                   " text=" + Quote(text) + " style=" + Hex(type) + " -> " + std::to_string(answer),
               text != nullptr ? text : "", caption != nullptr ? caption : "", type, answer, owner);
    return answer;
}

BOOL MessageBeep(UINT type) {
    DriverNote(RecordKind::Beep, "beep " + Hex(type), {}, {}, type);
    return TRUE;
}

HMENU CreatePopupMenu() {
    MenuTable& t = Menus();
    const uintptr_t key = t.next;
    t.next += 8;
    t.menus.emplace(key, std::make_unique<Menu>());
    return reinterpret_cast<HMENU>(key);
}

HMENU CreateMenu() {
    return CreatePopupMenu();
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
    Menu* m = LookupMenu(menu);
    if (m == nullptr) return FALSE;
    MenuItem item;
    item.flags = flags;
    item.text = text != nullptr && (flags & MF_SEPARATOR) == 0 ? text : "";
    if ((flags & MF_POPUP) != 0) {
        item.submenu = reinterpret_cast<HMENU>(id);
        // For a popup, id carries the submenu's handle, which must be in the table already. The
        // check comes before the item is added, so a failed call leaves the menu unchanged.
        if (LookupMenu(item.submenu) == nullptr) return FALSE;
    } else {
        item.id = id;
    }
    m->items.push_back(item);
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
    Menu* m = LookupMenu(menu);
    if (m == nullptr) return FALSE;
    // The items are copied because the erase below destroys the menu that owns them. Erasing
    // before the recursion also means that a submenu linked twice is destroyed once and merely not
    // found the second time.
    const std::vector<MenuItem> items = m->items;
    Menus().menus.erase(reinterpret_cast<uintptr_t>(menu));
    for (const MenuItem& i : items) {
        if (i.submenu != nullptr) DestroyMenu(i.submenu);
    }
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    const Menu* m = LookupMenu(menu);
    return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
    const Menu* m = LookupMenu(menu);
    if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size()))
        return 0xFFFFFFFFu;
    const MenuItem& i = m->items[static_cast<size_t>(position)];
    // Popup entries have no command id and give the same value as a bad position.
    return i.submenu != nullptr ? 0xFFFFFFFFu : static_cast<UINT>(i.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    const Menu* m = LookupMenu(menu);
    if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size()))
        return nullptr;
    return m->items[static_cast<size_t>(position)].submenu;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* i = FindItem(menu, item, flags);
    if (i == nullptr) return 0xFFFFFFFFu;
    const UINT previous = i->flags & (MF_GRAYED | MF_DISABLED);
    // Only the two disabling bits are replaced, so a check mark or separator flag survives.
    // Passing neither bit enables the item, and the old bits are returned so that a caller can
    // restore them.
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* i = FindItem(menu, item, flags);
    if (i == nullptr) return 0xFFFFFFFFu;
    const DWORD previous = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    const MenuItem* i = FindItem(menu, item, flags);
    if (i == nullptr) return 0;
    // Without a buffer the full length is returned, not counting the end zero.
    if (buffer == nullptr || size <= 0) return static_cast<int>(i->text.size());
    // One place is kept for the end zero: "Paste" with a size of 4 is cut to "Pas" and returns 3.
    const size_t n = std::min(i->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, i->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (LookupMenu(menu) == nullptr) return FALSE;
    std::string items = "[";
    DescribeMenu(menu, &items);
    items += "]";
    // Zero stands for no choice in the record and in the result, so items need a nonzero id to be
    // told from a cancel.
    UINT_PTR chosen = 0;
    if (std::optional<DriverEvent> answer = DriverTakeAnswer(EventKind::Menu);
        answer && !answer->cancel) {
        // The search by command enters submenus, so a script can pick a nested item by its id
        // alone. A disabled item is refused, as a user could not choose it either.
        const MenuItem* item = FindItem(menu, static_cast<UINT>(answer->id), MF_BYCOMMAND);
        if (item != nullptr && (item->flags & (MF_GRAYED | MF_DISABLED)) == 0) {
            chosen = item->id;
        } else {
            DriverNote(RecordKind::Error,
                       "menu item " + std::to_string(answer->id) +
                           " is not an enabled item of the menu; nothing is chosen");
        }
    }
    DriverNote(RecordKind::Menu,
               "menu at " + std::to_string(x) + "," + std::to_string(y) + " items=" + items +
                   " -> " + (chosen != 0 ? std::to_string(chosen) : std::string("cancel")),
               items, {}, static_cast<int64_t>(chosen), static_cast<int64_t>(chosen), owner);
    // With TPM_RETURNCMD the id itself is the result and no message goes out. Otherwise the result
    // only says whether something was chosen, and the owner gets WM_COMMAND as a posted message,
    // which it handles after this call has returned.
    if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(chosen);
    if (chosen == 0) return FALSE;
    if ((flags & TPM_NONOTIFY) == 0 && owner != nullptr) PostMessage(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}

int LiveMenuCount() {
    // Submenus are counted too, since each has its own table entry.
    return static_cast<int>(Menus().menus.size());
}

BOOL GetOpenFileName(OPENFILENAME* request) {
    return FileDialog(request, true);
}
BOOL GetSaveFileName(OPENFILENAME* request) {
    return FileDialog(request, false);
}
DWORD CommDlgExtendedError() {
    return LastDialogError();
}

// Returns 0 on success, -1 for a null path, or else the size needed with the end zero:
// "/a/cat.bmp" with a size of 4 gives 8 and writes nothing. The needed size is capped at 0x7FFF so
// that it cannot turn negative and look like the error.
int16_t GetFileTitle(const char* path, char* buffer, WORD size) {
    if (path == nullptr) return -1;
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    const size_t length = std::strlen(name);
    if (buffer == nullptr || length + 1 > size)
        return static_cast<int16_t>(std::min<size_t>(length + 1, 0x7FFF));
    std::memcpy(buffer, name, length + 1);
    return 0;
}

BOOL ChooseColor(CHOOSECOLOR* request) {
    if (request == nullptr) return FALSE;
    // The line is built first because rgbResult is both the initial colour and the place for the
    // answer, and is overwritten below. A cancel leaves it unchanged.
    std::string line =
        "colour initial=" + Hex(request->rgbResult) + " flags=" + Hex(request->Flags);
    std::optional<DriverEvent> answer = DriverTakeAnswer(EventKind::Colour);
    if (!answer || answer->cancel) {
        DriverNote(RecordKind::Colour, line + " -> cancel", {}, {}, request->rgbResult, 0,
                   request->hwndOwner);
        return FALSE;
    }
    request->rgbResult = answer->color;
    DriverNote(RecordKind::Colour,
               line + " -> " + std::to_string(GetRValue(answer->color)) + " " +
                   std::to_string(GetGValue(answer->color)) + " " +
                   std::to_string(GetBValue(answer->color)),
               {}, {}, request->rgbResult, 1, request->hwndOwner);
    return TRUE;
}

BOOL WinHelp(HWND window, const char* helpFile, UINT command, uintptr_t data) {
    std::string detail = std::to_string(data);
    // For these two commands data is the address of a control list, which can differ from run to
    // run. A fixed word and a 0 are recorded instead, so that records stay comparable.
    if (command == HELP_WM_HELP || command == HELP_CONTEXTMENU) detail = "control-list";
    DriverNote(
        RecordKind::Help,
        "help file=" + Quote(helpFile) + " command=" + std::to_string(command) + " data=" + detail,
        helpFile != nullptr ? helpFile : "", {}, command,
        command == HELP_WM_HELP || command == HELP_CONTEXTMENU ? 0 : static_cast<int64_t>(data),
        window);
    return TRUE;
}

}  // namespace tessera::plat
