// The driver's script format: parsing lines into events, with clear messages for
// malformed lines. The format is described in driver.h.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/ui/driver.h"

namespace tessera::plat {
namespace {

// Turns driver script text into a list of events. LoadScriptFile reads the file and hands its text
// to ParseScript, which passes each line to ParseScriptLine. There a Lexer takes the first word,
// the verb table gives its event kind and grammar, and the grammar picks the reader that consumes
// the remaining words and fills the event. The Lexer's position is shared by the steps of a
// reader, so words must be taken in script order. A malformed line yields a message and parsing
// goes on with the next one.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits a line into words; a word in double quotes may hold blanks and \" or \\.
struct Lexer {
    // Held by reference, so the string must outlive the Lexer; at moves forward through it and is
    // never set back.
    const std::string& line;
    size_t at = 0;
    // Set for faults around quoted text. RestOfLine uses it to tell a badly quoted text from a
    // missing one.
    std::string error;

    void SkipBlanks() {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    }
    // Also moves at to the next word, which Finished relies on when it quotes the surplus text.
    bool AtEnd() {
        SkipBlanks();
        return at >= line.size();
    }
    // An empty quoted word is still a word and returns true. A quote in the middle of an unquoted
    // word is an ordinary character.
    bool Word(std::string* out) {
        SkipBlanks();
        out->clear();
        if (at >= line.size()) return false;
        if (line[at] == '"') return Quoted(out);
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') out->push_back(line[at++]);
        return true;
    }
    // Starts with at on the opening quote and leaves it just past the closing one.
    bool Quoted(std::string* out) {
        ++at;
        while (at < line.size()) {
            const char c = line[at++];
            if (c == '"') return true;
            if (c == '\\' && at < line.size()) {
                // Takes the character after a backslash literally, whichever it is: \" gives a
                // quote, while \n gives the letter n and no line break. Backslashes in a quoted
                // path must therefore be doubled.
                out->push_back(line[at++]);
                continue;
            }
            out->push_back(c);
        }
        error = "the quoted text has no closing quote";
        return false;
    }
    // The rest of the line: one quoted text, or everything up to the end (trimmed).
    bool Rest(std::string* out) {
        SkipBlanks();
        out->clear();
        // Nothing left is reported without setting error, whereas "" succeeds with an empty text.
        // That is how a script sets an edit field to empty.
        if (at >= line.size()) return false;
        if (line[at] == '"') {
            if (!Quoted(out)) return false;
            if (!AtEnd()) {
                error = "unexpected text after the quoted text";
                return false;
            }
            return true;
        }
        // Unquoted text keeps its inner blanks, quotes and backslashes as written; blanks at its
        // end are cut. Quotes are needed to keep outer blanks.
        size_t end = line.size();
        while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
        *out = line.substr(at, end - at);
        at = line.size();
        return true;
    }
};

bool Number(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    if (word.empty()) return false;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*first == '+') ++first;
    const auto result = std::from_chars(first, last, *out);
    // The whole word must be used, so "12x" fails, as does a number too big for 64 bits. The range
    // test comes after the value is stored: "70000" against a limit of 65535 returns false but
    // leaves 70000 in *out.
    return result.ec == std::errc() && result.ptr == last && *out >= low && *out <= high;
}

// A single byte passes as a key without a look at its value. Names match in any case, but
// ReadKeyName keeps the script's spelling in the event.
bool KnownKey(const std::string& name) {
    static const char* const names[] = {"enter", "return", "escape", "esc",       "tab",
                                        "space", "left",   "right",  "up",        "down",
                                        "home",  "end",    "delete", "backspace", "f1"};
    if (name.size() == 1) return true;
    for (const char* n : names) {
        if (Lower(name) == n) return true;
    }
    return false;
}

// Script text quoted in a message: printable, and cut after 60 bytes so a long line does not
// flood the report.
std::string Shown(const std::string& text) {
    constexpr size_t kMostShown = 60;
    if (text.size() <= kMostShown) return Printable(text);
    // The cut is made before escaping, so 60 bytes can still grow to 240 characters if each is
    // written as \xNN.
    return Printable(text.substr(0, kMostShown)) + "...";
}

// The largest value of a 16-bit word, the size in which WM_COMMAND carries an id and a
// notification code.
constexpr int64_t kMaxId = 65535;
constexpr int64_t kMaxCoordinate = 32767;

// What one verb's argument reader works on: the line's words, the event it fills and the
// message it leaves when the line is malformed.
struct Reading {
    // The members refer to locals of ParseScriptLine, so a Reading is valid just for the call that
    // parses one line.
    Lexer& lex;
    const std::string& line;
    const std::string& verb;
    DriverEvent& e;
    std::string& error;

    // Returns false so that a reader can set the message and give up in one return statement.
    bool Fail(const std::string& message) {
        error = message;
        return false;
    }
    // Reads an integer word into *out or reports what was expected.
    bool Integer(const char* what, int64_t low, int64_t high, int64_t* out) {
        std::string word;
        if (!lex.Word(&word)) return Fail("'" + verb + "' needs " + what);
        if (!Number(word, low, high, out)) {
            // For "click 70000" the message reads: '70000' is not a control id (0 to 65535).
            return Fail("'" + Shown(word) + "' is not " + what + " (" + std::to_string(low) +
                        " to " + std::to_string(high) + ")");
        }
        return true;
    }
    bool Control() {
        int64_t n = 0;
        if (!Integer("a control id", 0, kMaxId, &n)) return false;
        e.id = static_cast<int>(n);
        return true;
    }
    // The lower limit is the caller's choice: mouse moves and drags may leave the control and go
    // negative, a double click may not. x and y are written after both numbers have passed.
    bool Point(int* x, int* y, int64_t low) {
        int64_t a = 0, b = 0;
        if (!Integer("an x coordinate", low, kMaxCoordinate, &a) ||
            !Integer("a y coordinate", low, kMaxCoordinate, &b)) {
            return false;
        }
        *x = static_cast<int>(a);
        *y = static_cast<int>(b);
        return true;
    }
    // Refuses surplus words, so "click 5 6" fails with '6' in the message. Readers whose last
    // argument is the rest of the line do not need it.
    bool Finished() {
        if (lex.AtEnd()) return true;
        return Fail("unexpected text after '" + verb + "': '" + Shown(line.substr(lex.at)) + "'");
    }
    bool RestOfLine(const std::string& missing) {
        // Reads straight into the event's text. A fault in the quoting takes precedence over the
        // caller's message for a missing argument.
        if (lex.Rest(&e.text)) return true;
        return Fail(lex.error.empty() ? missing : lex.error);
    }
};

// One reader per argument grammar of the verb table.
bool ReadNothing(Reading& r) {
    return r.Finished();
}
// The && chains in these readers depend on left-to-right evaluation: each step consumes its words
// before the next one looks at the line, and the first failure keeps its message.
bool ReadControl(Reading& r) {
    return r.Control() && r.Finished();
}
bool ReadControlValue(Reading& r) {
    return r.Control() && r.RestOfLine("'set' needs a control id and a value");
}
bool ReadControlIndex(Reading& r) {
    return r.Control() && r.Integer("an entry index", 0, 1 << 20, &r.e.number) && r.Finished();
}
bool ReadControlPoint(Reading& r) {
    return r.Control() && r.Point(&r.e.x, &r.e.y, -kMaxCoordinate) && r.Finished();
}
bool ReadControlOptionalPoint(Reading& r) {
    if (!r.Control()) return false;
    r.e.x = r.e.y = -1;  // the centre
    // Coordinates start at 0 here, so a script cannot write the -1 that marks an omitted point.
    // Giving X without Y is an error, since Point wants both.
    if (!r.lex.AtEnd() && !r.Point(&r.e.x, &r.e.y, 0)) return false;
    return r.Finished();
}
bool ReadDrag(Reading& r) {
    if (!r.Control() || !r.Point(&r.e.x, &r.e.y, -kMaxCoordinate) ||
        !r.Point(&r.e.x2, &r.e.y2, -kMaxCoordinate)) {
        return false;
    }
    // Without this word e.steps keeps the value a new DriverEvent has.
    if (!r.lex.AtEnd()) {
        int64_t n = 0;
        if (!r.Integer("a number of steps", 1, 1000, &n)) return false;
        r.e.steps = static_cast<int>(n);
    }
    return r.Finished();
}
bool ReadKeyName(Reading& r) {
    if (!r.lex.Word(&r.e.text)) return r.Fail("'key' needs a key name or one character");
    if (!KnownKey(r.e.text)) return r.Fail("'" + Shown(r.e.text) + "' is not a key name");
    return r.Finished();
}
bool ReadText(Reading& r) {
    return r.RestOfLine("'" + r.verb + "' needs a text");
}
// The upper limit is one day, 86,400,000 milliseconds.
bool ReadMilliseconds(Reading& r) {
    return r.Integer("a number of milliseconds", 0, 24LL * 3600 * 1000, &r.e.number) &&
           r.Finished();
}
bool ReadAnswer(Reading& r) {
    static const std::pair<const char*, int> answers[] = {
        {"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},      {"no", IDNO},
        {"abort", IDABORT}, {"retry", IDRETRY},   {"ignore", IDIGNORE}};
    std::string word;
    if (!r.lex.Word(&word))
        return r.Fail("'answer' needs ok, cancel, yes, no, abort, retry or ignore");
    for (const auto& [name, id] : answers) {
        if (Lower(word) == name) {
            // The event carries the platform's button code, such as IDYES for "yes", so the words
            // do not matter after parsing.
            r.e.number = id;
            return r.Finished();
        }
    }
    return r.Fail("'" + Shown(word) +
                  "' is not an answer: use ok, cancel, yes, no, abort, retry or ignore");
}
bool ReadPath(Reading& r) {
    return r.RestOfLine("'" + r.verb + "' needs a path");
}
bool ReadPathOrCancel(Reading& r) {
    if (!ReadPath(r)) return false;
    // The quotes are gone by now, so "cancel" in quotes also cancels. A file of that name has to
    // be written with a directory, such as ./cancel.
    if (Lower(r.e.text) == "cancel") {
        r.e.cancel = true;
        r.e.text.clear();
    }
    return true;
}
bool ReadColourOrCancel(Reading& r) {
    std::string word;
    if (!r.lex.Word(&word))
        return r.Fail("'" + r.verb + "' needs three numbers from 0 to 255, or cancel");
    if (Lower(word) == "cancel") {
        r.e.cancel = true;
        return r.Finished();
    }
    int64_t red = 0, green = 0, blue = 0;
    // The first word was already taken to test for cancel, so it is checked here by hand; Integer
    // reads the other two.
    if (!Number(word, 0, 255, &red))
        return r.Fail("'" + Shown(word) + "' is not a colour value (0 to 255)");
    if (!r.Integer("a colour value", 0, 255, &green) ||
        !r.Integer("a colour value", 0, 255, &blue) || !r.Finished()) {
        return false;
    }
    // Stored after the whole line has passed: "colour 255 128 0" gives RGB(255, 128, 0).
    r.e.color = RGB(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
    return true;
}
bool ReadMenuOrCancel(Reading& r) {
    std::string word;
    int64_t n = 0;
    if (!r.lex.Word(&word)) return r.Fail("'menu' needs a menu item id or cancel");
    if (Lower(word) == "cancel") {
        r.e.cancel = true;
    } else if (Number(word, 1, kMaxId, &n)) {
        r.e.id = static_cast<int>(n);
    } else {
        return r.Fail("'" + Shown(word) + "' is not a menu item id (1 to 65535) or cancel");
    }
    return r.Finished();
}
bool ReadCommand(Reading& r) {
    int64_t n = 0;
    if (!r.Integer("a command id", 0, kMaxId, &n)) return false;
    r.e.id = static_cast<int>(n);
    // The code is optional; without it e.number keeps its initial value.
    if (!r.lex.AtEnd() && !r.Integer("a notification code", 0, kMaxId, &r.e.number)) return false;
    return r.Finished();
}

using ArgumentReader = bool (*)(Reading&);

// Indexed by the value of ScriptGrammar, so the entries must stand in the order of that
// enumeration.
constexpr ArgumentReader kReaders[] = {
    ReadNothing,      ReadControl,        ReadControlValue,
    ReadControlIndex, ReadControlPoint,   ReadControlOptionalPoint,
    ReadDrag,         ReadKeyName,        ReadText,
    ReadMilliseconds, ReadAnswer,         ReadPath,
    ReadPathOrCancel, ReadColourOrCancel, ReadMenuOrCancel,
    ReadCommand,
};
// Catches a grammar added without a reader, or the reverse. It compares counts, so two swapped
// entries would still compile and read lines by the wrong grammar.
static_assert(std::size(kReaders) == static_cast<size_t>(ScriptGrammar::Count));

// Every verb of the script format. The parser reads a line by its verb's row; the usage
// texts (driver.h, the public dialog header, the host's help, the README) are checked
// against these rows by a test.
const ScriptVerb kVerbs[] = {
    {"set", nullptr, "ID VALUE", EventKind::Set, ScriptGrammar::ControlValue,
     "give control ID a value as a user would: the text of an edit field, 0/1 for a check "
     "box or radio button, the entry text (or #INDEX) of a list or combo box, the tab index "
     "of a tab control, or any text for the library's own controls"},
    {"select", nullptr, "ID INDEX", EventKind::Select, ScriptGrammar::ControlIndex,
     "choose entry INDEX (from 0) of a list, combo box or tab control"},
    {"click", nullptr, "ID", EventKind::Click, ScriptGrammar::Control,
     "press and release the mouse over control ID"},
    {"dblclick", nullptr, "ID [X Y]", EventKind::DoubleClick, ScriptGrammar::ControlOptionalPoint,
     "a double click at the centre of control ID, or at X Y"},
    {"down", nullptr, "ID X Y", EventKind::Down, ScriptGrammar::ControlPoint,
     "mouse button down at (X, Y) in the client coordinates of control ID (0: the dialog)"},
    {"move", nullptr, "ID X Y", EventKind::Move, ScriptGrammar::ControlPoint,
     "mouse move to (X, Y) in the client coordinates of control ID"},
    {"up", nullptr, "ID X Y", EventKind::Up, ScriptGrammar::ControlPoint,
     "mouse button up at (X, Y) in the client coordinates of control ID"},
    {"drag", nullptr, "ID X1 Y1 X2 Y2 [STEPS]", EventKind::Drag, ScriptGrammar::Drag,
     "down at the first point, STEPS moves (default 4), up at the second"},
    {"key", nullptr, "NAME", EventKind::Key, ScriptGrammar::KeyName,
     "a key to the focus: enter, escape, tab, space, left, right, up, down, home, end, "
     "delete, backspace, f1, or one character"},
    {"type", nullptr, "TEXT", EventKind::Type, ScriptGrammar::Text,
     "the characters of TEXT to the focus"},
    {"focus", nullptr, "ID", EventKind::Focus, ScriptGrammar::Control,
     "give control ID the keyboard focus"},
    {"clock", nullptr, "MS", EventKind::Clock, ScriptGrammar::Milliseconds,
     "advance the virtual clock by MS milliseconds"},
    {"answer", nullptr, "ok|cancel|yes|no|abort|retry|ignore", EventKind::Answer,
     ScriptGrammar::Answer, "the answer to the next message box"},
    {"file", nullptr, "PATH|cancel", EventKind::File, ScriptGrammar::PathOrCancel,
     "the choice of the next open or save dialog"},
    {"colour", "color", "R G B|cancel", EventKind::Colour, ScriptGrammar::ColourOrCancel,
     "the choice of the next colour chooser"},
    {"menu", nullptr, "ID|cancel", EventKind::Menu, ScriptGrammar::MenuOrCancel,
     "the choice of the next popup menu"},
    {"command", nullptr, "ID [CODE]", EventKind::Command, ScriptGrammar::Command,
     "send WM_COMMAND (ID, CODE) to the dialog"},
    {"help", nullptr, "ID", EventKind::Help, ScriptGrammar::Control,
     "F1 over control ID (0: the dialog)"},
    {"context", nullptr, "ID", EventKind::Context, ScriptGrammar::Control,
     "right click over control ID (WM_CONTEXTMENU)"},
    {"ok", nullptr, "", EventKind::Ok, ScriptGrammar::Nothing, "press the dialog's OK button"},
    {"cancel", nullptr, "", EventKind::Cancel, ScriptGrammar::Nothing,
     "press the dialog's Cancel button"},
    {"close", nullptr, "", EventKind::Close, ScriptGrammar::Nothing,
     "close the dialog from its frame (WM_CLOSE)"},
    {"screenshot", nullptr, "PATH", EventKind::Screenshot, ScriptGrammar::Path,
     "save the dialog as a 24-bit bitmap file now"},
    {"describe", nullptr, "", EventKind::Describe, ScriptGrammar::Nothing,
     "record what the dialog shows: its controls, their texts, values and states"},
};

// Expects a name already in lower case, as the table's names are. The result points into the
// static table and stays valid.
const ScriptVerb* FindVerb(const std::string& lowerName) {
    for (const ScriptVerb& v : kVerbs) {
        if (lowerName == v.name || (v.alias != nullptr && lowerName == v.alias)) return &v;
    }
    return nullptr;
}

}  // namespace

std::span<const ScriptVerb> ScriptVerbs() {
    return kVerbs;
}

std::string Printable(const std::string& text) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    char hex[8];
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        // Printable ASCII, including the backslash, is copied as it is. A text that already holds
        // \x41 looks the same as an escaped byte, so the result is meant for reading and cannot be
        // converted back.
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // A whole UTF-8 sequence of a printable character stands as it is; control
        // characters (C0, DEL, C1) and stray bytes are written as \xNN.
        size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        // The length check must come first, as it keeps the tests below from reading past the end
        // of the text. Bytes that cannot start a sequence, such as C0, C1 or a lone continuation
        // byte, have length 0 and fail here.
        bool whole = length > 0 && i + length <= n;
        // Each following byte must have the form 10xxxxxx. C3 A9 passes and is kept as one
        // character; C3 followed by 41 fails.
        for (size_t k = 1; whole && k < length; ++k) whole = (p[i + k] & 0xC0) == 0x80;
        if (whole && c == 0xC2 && p[i + 1] < 0xA0) whole = false;  // C1 controls
        if (whole && c == 0xE0 && p[i + 1] < 0xA0) whole = false;  // overlong forms
        if (whole && c == 0xF0 && p[i + 1] < 0x90) whole = false;
        if (whole && c == 0xED && p[i + 1] >= 0xA0) whole = false;  // surrogates
        if (whole && c == 0xF4 && p[i + 1] >= 0x90) whole = false;  // beyond Unicode
        if (whole && c == 0xEF && p[i + 1] == 0xBB && p[i + 2] == 0xBF) whole = false;  // BOM
        if (whole) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
        // Moves on by one byte, not by the expected length, so a good character after a broken
        // start is kept: C3 41 comes out as \xC3 followed by A.
        ++i;
    }
    return out;
}

// Has three outcomes: an event; no event and an empty error for a blank line or a comment; no
// event and a message for a malformed line. error may be null.
std::optional<DriverEvent> ParseScriptLine(const std::string& raw, std::string* error) {
    std::string line = raw;
    // Lines from a file with CR LF endings still carry the CR, since the file is read in binary
    // and std::getline removes just the LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Lexer lex{line, 0, {}};
    std::string verb;
    if (error != nullptr) error->clear();
    if (!lex.Word(&verb) || verb[0] == '#') return std::nullopt;
    verb = Lower(verb);
    const ScriptVerb* row = FindVerb(verb);
    std::string message;
    if (row == nullptr) {
        message = "unknown event '" + Shown(verb) + "'";
    } else {
        DriverEvent e;
        e.kind = row->kind;
        Reading reading{lex, line, verb, e, message};
        // The reader fills e step by step, so a failed line can leave it half filled; it is
        // returned on success alone and dropped otherwise.
        if (kReaders[static_cast<size_t>(row->grammar)](reading)) return e;
    }
    if (error != nullptr) *error = message;
    return std::nullopt;
}

// Appends to both lists without clearing them, and either may be null. Events from good lines are
// kept even if others fail, so the caller must check the result before running them.
bool ParseScript(const std::string& text, std::vector<DriverEvent>* events,
                 std::vector<ScriptError>* errors) {
    // A byte-order mark that editors put at the start of a text file is not part of it.
    const bool marked = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    // Left in place, the three mark bytes would become part of the first word and make its verb
    // unknown.
    std::istringstream in(marked ? text.substr(3) : text);
    std::string line;
    int number = 0;
    bool good = true;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        std::optional<DriverEvent> e = ParseScriptLine(line, &error);
        // The message alone separates a malformed line from a skipped one, so a reader that fails
        // must leave a text that is not empty.
        if (!error.empty()) {
            good = false;
            if (errors != nullptr) errors->push_back(ScriptError{number, error});
            continue;
        }
        if (e && events != nullptr) {
            // Line numbers start at 1 and count blank and comment lines too, so they match what a
            // text editor shows.
            e->line = number;
            events->push_back(*e);
        }
    }
    return good;
}

bool LoadScriptFile(const std::string& path, std::vector<DriverEvent>* events,
                    std::vector<ScriptError>* errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errors != nullptr)
            errors->push_back(ScriptError{0, "cannot open the script file '" + path + "'"});
        return false;
    }
    constexpr std::streamsize kMaxScript = 16 << 20;
    std::string text;
    // One byte more than the limit of 16,777,216, so that a file of exactly that size is accepted
    // and a larger one is noticed without reading all of it.
    text.resize(static_cast<size_t>(kMaxScript) + 1);
    in.read(text.data(), kMaxScript + 1);
    // A shorter file makes read stop at the end and set the stream's fail state, which is expected
    // here; gcount gives the number of bytes that arrived.
    if (in.gcount() > kMaxScript) {
        if (errors != nullptr)
            errors->push_back(
                ScriptError{0, "the script file '" + path + "' is larger than 16 MB"});
        return false;
    }
    // Cuts off the unused zero bytes, which would otherwise be parsed as script text.
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseScript(text, events, errors);
}

}  // namespace tessera::plat
