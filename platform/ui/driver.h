// The driver: plays a user in front of the headless dialogs. It holds a list of scripted
// events that modal dialogs take one at a time whenever their message queue is empty, and
// records what the dialogs showed and asked (dialogs opened and closed, message boxes with
// their texts, help calls, menus, file and colour choices, beeps, screenshots, and events
// that could not be carried out). A modal dialog that runs out of events is ended with its
// default button (then with Cancel, and at last forcibly with -1, so it always ends).
//
// Tests add events in code (the Event* builders or ParseScriptLine); the host program reads
// them from a script file with ParseScript. The script format, one event per line, is the
// verb table of script.cpp (ScriptVerbs); a test holds this list to it:
//
//   # comment                      blank lines and lines starting with '#' are skipped
//   set ID VALUE                   give control ID a value as a user would: the text of an
//                                  edit field, 0/1 for a check box or radio button, the
//                                  entry text (or #INDEX) of a list or combo box, the tab
//                                  index of a tab control, or any text for the library's
//                                  own controls and push buttons it made its own, such
//                                  as colour swatches (sent as WM_DRIVER_SETVALUE)
//   select ID INDEX                choose entry INDEX (from 0) of a list, combo box or tab
//   click ID                       press and release the mouse over control ID
//   dblclick ID [X Y]              a double click (at the centre, or at X Y)
//   down ID X Y                    mouse button down at (X, Y) in the client coordinates
//                                  of control ID (0: the dialog itself)
//   move ID X Y                    mouse move, the same way
//   up ID X Y                      mouse button up, the same way
//   drag ID X1 Y1 X2 Y2 [STEPS]    down at the first point, STEPS moves (default 4), up
//   key NAME                       a key to the focus: enter, escape, tab, space, left,
//                                  right, up, down, home, end, delete, backspace, f1, or
//                                  one character
//   type TEXT                      the characters of TEXT to the focus
//   focus ID                       give control ID the keyboard focus
//   clock MS                       advance the virtual clock by MS milliseconds
//   answer ok|cancel|yes|no|abort|retry|ignore
//                                  the answer to the next message box
//   file PATH|cancel               the choice of the next open or save dialog
//   colour R G B|cancel            the choice of the next colour chooser ("color" too)
//   menu ID|cancel                 the choice of the next popup menu
//   command ID [CODE]              send WM_COMMAND (ID, CODE) to the dialog
//   help ID                        F1 over control ID (0: the dialog)
//   context ID                     right click over control ID (WM_CONTEXTMENU)
//   ok                             press the dialog's OK button
//   cancel                         press the dialog's Cancel button
//   close                          close the dialog from its frame (WM_CLOSE)
//   screenshot PATH                save the dialog as a 24-bit bitmap file now
//   describe                       record what the dialog shows (see DescribeDialog)
//
// A byte-order mark at the start of a script is skipped. Error messages quote the script's
// text with control characters and stray bytes written as \xNN.
// VALUE, TEXT and PATH run to the end of the line unless written in double quotes
// (with \" and \\ inside). Numbers are decimal and may be negative where it makes sense.
// An answer event may come before the action that asks (it waits for the next question)
// or right after it (the question takes it from the front of the event list).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace tessera::plat {

enum class EventKind {
    Set,
    Select,
    Click,
    DoubleClick,
    Down,
    Move,
    Up,
    Drag,
    Key,
    Type,
    Focus,
    Clock,
    Answer,
    File,
    Colour,
    Menu,
    Command,
    Help,
    Context,
    Ok,
    Cancel,
    Close,
    Screenshot,
    Describe
};

struct DriverEvent {
    EventKind kind = EventKind::Ok;
    int id = 0;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    int steps = 4;
    int64_t number = 0;   // clock milliseconds, select index, command code, answer id
    std::string text;     // set value, key name, typed text, path
    bool cancel = false;  // file, colour, menu: the user cancelled
    COLORREF color = 0;
    int line = 0;  // script line, 0 when made in code
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// How a verb's arguments are read (one reader each in script.cpp).
enum class ScriptGrammar {
    Nothing,
    Control,
    ControlValue,
    ControlIndex,
    ControlPoint,
    ControlOptionalPoint,
    Drag,
    KeyName,
    Text,
    Milliseconds,
    Answer,
    Path,
    PathOrCancel,
    ColourOrCancel,
    MenuOrCancel,
    Command,
    Count
};

// One verb of the script format.
struct ScriptVerb {
    const char* name;       // lower case; a line's verb matches in any letter case
    const char* alias;      // another name for it, or null
    const char* arguments;  // as the usage texts write them: "ID VALUE", "" for none
    EventKind kind;
    ScriptGrammar grammar;
    const char* meaning;
};
std::span<const ScriptVerb> ScriptVerbs();

// The text with control characters (C0, DEL, C1) and bytes that are not part of a
// well-formed UTF-8 character written as \xNN, so it can be shown on a terminal.
std::string Printable(const std::string& text);

// One line: an event, nothing for a blank or comment line, or an error message.
std::optional<DriverEvent> ParseScriptLine(const std::string& line, std::string* error);
// A whole script; false when any line is malformed (every error is listed, with its line).
bool ParseScript(const std::string& text, std::vector<DriverEvent>* events,
                 std::vector<ScriptError>* errors);
bool LoadScriptFile(const std::string& path, std::vector<DriverEvent>* events,
                    std::vector<ScriptError>* errors);

// Builders for tests.
DriverEvent EventSet(int id, const std::string& value);
DriverEvent EventSelect(int id, int index);
DriverEvent EventClick(int id);
DriverEvent EventDoubleClick(int id);
DriverEvent EventClose();
DriverEvent EventMouse(EventKind kind, int id, int x, int y);  // Down, Move or Up
DriverEvent EventDrag(int id, int x1, int y1, int x2, int y2, int steps = 4);
DriverEvent EventKey(const std::string& name);
DriverEvent EventType(const std::string& text);
DriverEvent EventFocus(int id);
DriverEvent EventClock(uint32_t milliseconds);
DriverEvent EventAnswer(int answer);             // IDOK, IDCANCEL, IDYES, ...
DriverEvent EventFile(const std::string& path);  // empty: cancel
DriverEvent EventColour(COLORREF color);
DriverEvent EventColourCancel();
DriverEvent EventMenu(int id);  // 0: cancel
DriverEvent EventCommand(int id, int code = 0);
DriverEvent EventHelp(int id);
DriverEvent EventContext(int id);
DriverEvent EventOk();
DriverEvent EventCancel();
DriverEvent EventScreenshot(const std::string& path);

enum class RecordKind {
    DialogOpened,
    DialogClosed,
    MessageBox,
    Help,
    Menu,
    OpenFile,
    SaveFile,
    Colour,
    Beep,
    Screenshot,
    Description,
    Error,
    Note  // carried out, but not quite as written (a value held within a slider's range)
};

struct DriverRecord {
    RecordKind kind = RecordKind::Error;
    std::string line;     // the whole record as one readable line
    std::string text;     // message text, help file, path, error
    std::string caption;  // message box caption, dialog caption, file dialog title
    int64_t value = 0;    // message box style, help command, template id, menu id
    int64_t answer = 0;   // what the caller got back
    HWND owner = nullptr;
};

// Events.
void DriverReset();  // drops events, pending answers and records
void DriverAddEvent(const DriverEvent& event);
void DriverAddEvents(const std::vector<DriverEvent>& events);
int DriverPendingEvents();
// Carries out one event on a dialog now (tests may call it outside a modal loop).
void DriverApply(const DriverEvent& event, HWND dialog);
// The innermost modal dialog running, or null.
HWND DriverCurrentDialog();
// "line N: " of the event being carried out (empty outside one or for events made in code),
// for controls that note how they took a value.
std::string DriverEventWhere();
// True once an event named a control the dialog does not have: the rest of the script is
// dropped and every dialog ends as cancelled, so that nothing is made of a script that does
// not fit the dialog. DriverReset clears it.
bool DriverScriptFailed();
// Records that the open dialog refused a file the script chose (missing, a folder, a FIFO):
// an error with the line of the event being carried out, counted apart so that a host can
// fail the run (the dialog itself goes on as it would for a user). DriverReset clears it.
void DriverNoteRefusedFile(const std::string& message);
int DriverRefusedFiles();

// What a dialog shows, one control a line in creation order (tab pages included):
//   ID CLASS "TEXT" and the states that apply: checked, indeterminate, disabled, hidden,
//   focus, selection=N (list, combo box, tab control).
std::string DescribeDialog(HWND dialog);

// When set, the outermost modal dialog is saved to this bitmap file as it closes (after
// its last painting, before it is destroyed). An empty path turns it off.
void DriverSetCloseScreenshot(const std::string& path);
const std::string& DriverCloseScreenshot();

// Records.
const std::vector<DriverRecord>& DriverRecords();
std::vector<std::string> DriverTranscript();
std::vector<DriverRecord> DriverRecordsOf(RecordKind kind);
void DriverNote(RecordKind kind, std::string line, std::string text = {}, std::string caption = {},
                int64_t value = 0, int64_t answer = 0, HWND owner = nullptr);

// Used by the modal loop and the common dialogs of the stand-in.
std::optional<DriverEvent> DriverNextEvent();
// The answer of the given kind waiting for the next question, taken from the pending
// answers or from the front of the event list.
std::optional<DriverEvent> DriverTakeAnswer(EventKind kind);
void DriverEnterDialog(HWND dialog);
void DriverLeaveDialog(HWND dialog);
bool DriverIsOutermostDialog(HWND dialog);

}  // namespace tessera::plat
