// The driver's script format: parsing lines into events, with clear messages for
// malformed lines. The format is described in driver.h.
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/ui/driver.h"

namespace tessera::plat {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits a line into words; a word in double quotes may hold blanks and \" or \\.
struct Lexer {
    const std::string& line;
    size_t at = 0;
    std::string error;

    void SkipBlanks() {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    }
    bool AtEnd() {
        SkipBlanks();
        return at >= line.size();
    }
    bool Word(std::string* out) {
        SkipBlanks();
        out->clear();
        if (at >= line.size()) return false;
        if (line[at] == '"') return Quoted(out);
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') out->push_back(line[at++]);
        return true;
    }
    bool Quoted(std::string* out) {
        ++at;
        while (at < line.size()) {
            const char c = line[at++];
            if (c == '"') return true;
            if (c == '\\' && at < line.size()) {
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
        if (at >= line.size()) return false;
        if (line[at] == '"') {
            if (!Quoted(out)) return false;
            if (!AtEnd()) {
                error = "unexpected text after the quoted text";
                return false;
            }
            return true;
        }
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
    if (*first == '+') ++first;
    const auto result = std::from_chars(first, last, *out);
    return result.ec == std::errc() && result.ptr == last && *out >= low && *out <= high;
}

bool KnownKey(const std::string& name) {
    static const char* const names[] = {"enter", "return", "escape", "esc", "tab", "space",
                                        "left", "right", "up", "down", "home", "end",
                                        "delete", "backspace", "f1"};
    if (name.size() == 1) return true;
    for (const char* n : names) {
        if (Lower(name) == n) return true;
    }
    return false;
}

}  // namespace

std::optional<DriverEvent> ParseScriptLine(const std::string& raw, std::string* error) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Lexer lex{line, 0, {}};
    std::string verb;
    auto fail = [&](const std::string& message) -> std::optional<DriverEvent> {
        if (error != nullptr) *error = message;
        return std::nullopt;
    };
    if (error != nullptr) error->clear();
    if (!lex.Word(&verb) || verb[0] == '#') return std::nullopt;
    verb = Lower(verb);
    DriverEvent e;
    std::string word;
    // Reads an integer word into *out or reports what was expected.
    auto integer = [&](const char* what, int64_t low, int64_t high, int64_t* out) {
        if (!lex.Word(&word)) {
            if (error != nullptr) *error = "'" + verb + "' needs " + what;
            return false;
        }
        if (!Number(word, low, high, out)) {
            if (error != nullptr) {
                *error = "'" + word + "' is not " + what + " (" + std::to_string(low) + " to " +
                         std::to_string(high) + ")";
            }
            return false;
        }
        return true;
    };
    auto finished = [&]() {
        if (!lex.AtEnd()) {
            if (error != nullptr) *error = "unexpected text after '" + verb + "': '" + line.substr(lex.at) + "'";
            return false;
        }
        return true;
    };
    int64_t n = 0, a = 0, b = 0, c = 0, d = 0;
    constexpr int64_t kMaxId = 65535;
    constexpr int64_t kMaxCoordinate = 32767;
    if (verb == "set" || verb == "select" || verb == "click" || verb == "focus" || verb == "help" ||
        verb == "context") {
        if (!integer("a control id", 0, kMaxId, &n)) return std::nullopt;
        e.id = static_cast<int>(n);
        if (verb == "set") {
            e.kind = EventKind::Set;
            if (!lex.Rest(&e.text)) {
                return fail(lex.error.empty() ? "'set' needs a control id and a value" : lex.error);
            }
            return e;
        }
        if (verb == "select") {
            e.kind = EventKind::Select;
            if (!integer("an entry index", 0, 1 << 20, &n)) return std::nullopt;
            e.number = n;
        } else {
            e.kind = verb == "click" ? EventKind::Click : verb == "focus" ? EventKind::Focus
                     : verb == "help"  ? EventKind::Help : EventKind::Context;
        }
        if (!finished()) return std::nullopt;
        return e;
    }
    if (verb == "down" || verb == "move" || verb == "up") {
        e.kind = verb == "down" ? EventKind::Down : verb == "move" ? EventKind::Move : EventKind::Up;
        if (!integer("a control id", 0, kMaxId, &n) || !integer("an x coordinate", -kMaxCoordinate, kMaxCoordinate, &a) ||
            !integer("a y coordinate", -kMaxCoordinate, kMaxCoordinate, &b) || !finished()) {
            return std::nullopt;
        }
        e.id = static_cast<int>(n);
        e.x = static_cast<int>(a);
        e.y = static_cast<int>(b);
        return e;
    }
    if (verb == "drag") {
        e.kind = EventKind::Drag;
        if (!integer("a control id", 0, kMaxId, &n) || !integer("an x coordinate", -kMaxCoordinate, kMaxCoordinate, &a) ||
            !integer("a y coordinate", -kMaxCoordinate, kMaxCoordinate, &b) ||
            !integer("an x coordinate", -kMaxCoordinate, kMaxCoordinate, &c) ||
            !integer("a y coordinate", -kMaxCoordinate, kMaxCoordinate, &d)) {
            return std::nullopt;
        }
        e.id = static_cast<int>(n);
        e.x = static_cast<int>(a);
        e.y = static_cast<int>(b);
        e.x2 = static_cast<int>(c);
        e.y2 = static_cast<int>(d);
        if (!lex.AtEnd()) {
            if (!integer("a number of steps", 1, 1000, &n)) return std::nullopt;
            e.steps = static_cast<int>(n);
        }
        if (!finished()) return std::nullopt;
        return e;
    }
    if (verb == "key") {
        e.kind = EventKind::Key;
        if (!lex.Word(&e.text)) return fail("'key' needs a key name or one character");
        if (!KnownKey(e.text)) return fail("'" + e.text + "' is not a key name");
        if (!finished()) return std::nullopt;
        return e;
    }
    if (verb == "type") {
        e.kind = EventKind::Type;
        if (!lex.Rest(&e.text)) return fail(lex.error.empty() ? "'type' needs a text" : lex.error);
        return e;
    }
    if (verb == "clock") {
        e.kind = EventKind::Clock;
        if (!integer("a number of milliseconds", 0, 24LL * 3600 * 1000, &n) || !finished()) return std::nullopt;
        e.number = n;
        return e;
    }
    if (verb == "answer") {
        e.kind = EventKind::Answer;
        if (!lex.Word(&word)) return fail("'answer' needs ok, cancel, yes, no, abort, retry or ignore");
        static const std::pair<const char*, int> answers[] = {{"ok", IDOK},       {"cancel", IDCANCEL},
                                                              {"yes", IDYES},     {"no", IDNO},
                                                              {"abort", IDABORT}, {"retry", IDRETRY},
                                                              {"ignore", IDIGNORE}};
        bool known = false;
        for (const auto& [name, id] : answers) {
            if (Lower(word) == name) {
                e.number = id;
                known = true;
            }
        }
        if (!known) return fail("'" + word + "' is not an answer: use ok, cancel, yes, no, abort, retry or ignore");
        if (!finished()) return std::nullopt;
        return e;
    }
    if (verb == "file" || verb == "screenshot") {
        e.kind = verb == "file" ? EventKind::File : EventKind::Screenshot;
        if (!lex.Rest(&e.text)) return fail(lex.error.empty() ? "'" + verb + "' needs a path" : lex.error);
        if (e.kind == EventKind::File && Lower(e.text) == "cancel") {
            e.cancel = true;
            e.text.clear();
        }
        return e;
    }
    if (verb == "colour" || verb == "color") {
        e.kind = EventKind::Colour;
        if (!lex.Word(&word)) return fail("'" + verb + "' needs three numbers from 0 to 255, or cancel");
        if (Lower(word) == "cancel") {
            e.cancel = true;
            if (!finished()) return std::nullopt;
            return e;
        }
        if (!Number(word, 0, 255, &a)) return fail("'" + word + "' is not a colour value (0 to 255)");
        if (!integer("a colour value", 0, 255, &b) || !integer("a colour value", 0, 255, &c) || !finished()) {
            return std::nullopt;
        }
        e.color = RGB(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
        return e;
    }
    if (verb == "menu") {
        e.kind = EventKind::Menu;
        if (!lex.Word(&word)) return fail("'menu' needs a menu item id or cancel");
        if (Lower(word) == "cancel") {
            e.cancel = true;
        } else if (Number(word, 1, kMaxId, &n)) {
            e.id = static_cast<int>(n);
        } else {
            return fail("'" + word + "' is not a menu item id (1 to 65535) or cancel");
        }
        if (!finished()) return std::nullopt;
        return e;
    }
    if (verb == "command") {
        e.kind = EventKind::Command;
        if (!integer("a command id", 0, kMaxId, &n)) return std::nullopt;
        e.id = static_cast<int>(n);
        if (!lex.AtEnd()) {
            if (!integer("a notification code", 0, kMaxId, &n)) return std::nullopt;
            e.number = n;
        }
        if (!finished()) return std::nullopt;
        return e;
    }
    if (verb == "dblclick") {
        e.kind = EventKind::DoubleClick;
        if (!integer("a control id", 0, kMaxId, &n)) return std::nullopt;
        e.id = static_cast<int>(n);
        e.x = e.y = -1;  // the centre
        if (!lex.AtEnd()) {
            if (!integer("an x coordinate", 0, kMaxCoordinate, &a) || !integer("a y coordinate", 0, kMaxCoordinate, &b)) {
                return std::nullopt;
            }
            e.x = static_cast<int>(a);
            e.y = static_cast<int>(b);
        }
        if (!finished()) return std::nullopt;
        return e;
    }
    if (verb == "ok" || verb == "cancel" || verb == "describe" || verb == "close") {
        e.kind = verb == "ok"       ? EventKind::Ok
                 : verb == "cancel" ? EventKind::Cancel
                 : verb == "close"  ? EventKind::Close
                                    : EventKind::Describe;
        if (!finished()) return std::nullopt;
        return e;
    }
    return fail("unknown event '" + verb + "'");
}

bool ParseScript(const std::string& text, std::vector<DriverEvent>* events, std::vector<ScriptError>* errors) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool good = true;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        std::optional<DriverEvent> e = ParseScriptLine(line, &error);
        if (!error.empty()) {
            good = false;
            if (errors != nullptr) errors->push_back(ScriptError{number, error});
            continue;
        }
        if (e && events != nullptr) {
            e->line = number;
            events->push_back(*e);
        }
    }
    return good;
}

bool LoadScriptFile(const std::string& path, std::vector<DriverEvent>* events, std::vector<ScriptError>* errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errors != nullptr) errors->push_back(ScriptError{0, "cannot open the script file '" + path + "'"});
        return false;
    }
    constexpr std::streamsize kMaxScript = 16 << 20;
    std::string text;
    text.resize(static_cast<size_t>(kMaxScript) + 1);
    in.read(text.data(), kMaxScript + 1);
    if (in.gcount() > kMaxScript) {
        if (errors != nullptr) errors->push_back(ScriptError{0, "the script file '" + path + "' is larger than 16 MB"});
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseScript(text, events, errors);
}

}  // namespace tessera::plat
