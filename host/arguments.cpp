/*
 * Turns the command line into a Command record and holds the fixed texts the program prints.
 * ParseArguments settles help and version from the first word alone, then makes one pass over the
 * remaining arguments, sorting them into options and positional ones, and finally checks the
 * positional count for the command. OptionValue and NamesABitmap are its helpers; OptionValue can
 * move the loop index forward. No file is opened here, so a malformed line is reported before any
 * image is read.
 */
#include "arguments.h"

#include <string_view>

namespace tessera::host {
namespace {

// Takes the value of an option given as "--name value" or "--name=value".
bool OptionValue(std::string_view name, int argc, const char* const* argv, int* i,
                 std::string* value, bool* matched, std::string* error) {
    // The result reports errors, not matches: true with *matched false means the argument is some
    // other option and the caller should try the next name.
    const std::string_view arg = argv[*i];
    *matched = false;
    if (arg == name) {
        *matched = true;
        // Checked before the index moves, so a trailing "--set" gives an error instead of reading
        // past argv. When a next argument exists it is taken as the value whatever it looks like,
        // even if it starts with "--".
        if (*i + 1 >= argc) {
            *error = std::string(name) + " needs a value";
            return false;
        }
        *value = argv[++*i];
        // *i now points at the value, so the caller's ++i steps past both arguments.
        return true;
    }
    // The size test comes first because it makes arg[name.size()] a valid index. The '=' test
    // keeps longer names apart: "--settings" starts with "--set" but has 't' in that place.
    // "--set=a=b" yields "a=b", and "--set=" yields an empty value.
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        *matched = true;
        *value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return true;
}

// False when the file name has an extension other than ".bmp" (in any letter case): bitmaps
// are the only kind written, and a name such as out.png would hide that.
bool NamesABitmap(std::string_view path) {
    // Folders are cut off first so that a dot in one is not taken for an extension: "a.d/out" has
    // none.
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, so ".bmp" counts as a name without an extension and is
    // accepted.
    if (dot == std::string_view::npos || dot == 0) return true;  // no extension
    const std::string_view extension = name.substr(dot + 1);
    // Setting bit 0x20 lowers an ASCII capital, 'B' (0x42) becoming 'b' (0x62). "out." has an
    // empty extension and fails the size test before any character is indexed.
    return extension.size() == 3 && (extension[0] | 0x20) == 'b' && (extension[1] | 0x20) == 'm' &&
           (extension[2] | 0x20) == 'p';
}

}  // namespace

// The pieces are joined by the preprocessor's string concatenation, so TESSERA_VERSION must be a
// macro that expands to a string literal.
const char* VersionText() {
    return "tessera " TESSERA_VERSION "\n";
}

const char* UsageHint() {
    return "Try 'tessera --help' for the commands and options.\n";
}

// Nothing ties this text to ParseArguments, so a new command or option has to be added in both
// places.
const char* UsageText() {
    return "usage: tessera list\n"
           "       tessera show FILTER\n"
           "       tessera --version\n"
           "       tessera run FILTER IN.bmp OUT.bmp [--set field=value]... [--dialog SCRIPT]\n"
           "                   [--screenshot FILE] [--no-extension]\n"
           "FILTER is a filter id or name (any letter case). Run reads 1-, 4-, 8- and 24-bit\n"
           "bitmaps and writes 8-bit grey or 24-bit ones. Each filter's last settings are kept\n"
           "in TESSERA_STATE_DIR (else $XDG_STATE_HOME/tessera or ~/.local/state/tessera).\n"
           "The filter's dialog runs headless: --dialog plays the user with the events of\n"
           "SCRIPT (one a line: set ID VALUE, click ID, clock MS, ok, cancel, ...); without\n"
           "it the dialog ends with its default button at once. --screenshot saves the dialog\n"
           "as a bitmap as it ends. The host offers the dialogs a preview of IN, its display\n"
           "settings and a menu of host commands; --no-extension offers none.\n"
           "The library is TESSERA_LIBRARY, else libtessera.so beside the program or in\n"
           "../library/.\n";
}

// The command is reset first, so nothing carries over from an earlier call. After a false return
// it may be partly filled and should not be used.
bool ParseArguments(int argc, const char* const* argv, Command* command, std::string* error) {
    *command = Command{};
    if (argc < 2) {
        *error = "no command given";
        return false;
    }
    const std::string_view verb = argv[1];
    if (verb == "help" || verb == "--help" || verb == "-h") {
        command->kind = CommandKind::kHelp;
        return true;
    }
    if (verb == "version" || verb == "--version" || verb == "-V") {
        command->kind = CommandKind::kVersion;
        return true;
    }
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options exist only for run; for other verbs such an argument counts as positional and
        // fails their count check or is ignored in favour of the unknown command error. A bare
        // "--" is positional too.
        if (verb == "run" && arg.size() > 2 && arg.substr(0, 2) == "--") {
            if (arg == "--no-extension") {
                command->noExtension = true;
                continue;
            }
            bool matched = false;
            std::string value;
            // Each name is tried in turn, and false here means a missing value, with the error
            // already set by OptionValue.
            if (!OptionValue("--set", argc, argv, &i, &value, &matched, error)) return false;
            if (matched) {
                // Repeated --set options add up in order, while a repeated --dialog or
                // --screenshot replaces the earlier value.
                command->settings.push_back(value);
                continue;
            }
            if (!OptionValue("--dialog", argc, argv, &i, &value, &matched, error)) return false;
            if (matched) {
                command->dialogScript = value;
                continue;
            }
            if (!OptionValue("--screenshot", argc, argv, &i, &value, &matched, error)) return false;
            if (matched) {
                command->screenshot = value;
                continue;
            }
            *error = "unknown option " + std::string(arg);
            return false;
        }
        positional.emplace_back(arg);
    }
    if (verb == "list") {
        if (!positional.empty()) {
            *error = "list takes no arguments";
            return false;
        }
        command->kind = CommandKind::kList;
        return true;
    }
    if (verb == "show") {
        if (positional.size() != 1) {
            *error = "show takes one filter id or name";
            return false;
        }
        command->kind = CommandKind::kShow;
        command->filter = positional[0];
        return true;
    }
    if (verb == "run") {
        if (positional.size() != 3) {
            *error = "run takes a filter, an input bitmap and an output bitmap";
            return false;
        }
        command->kind = CommandKind::kRun;
        command->filter = positional[0];
        command->input = positional[1];
        command->output = positional[2];
        if (!NamesABitmap(command->output)) {
            *error = "the output " + command->output +
                     " is not a .bmp name: the filters write bitmap files only";
            return false;
        }
        // An empty name means no screenshot was asked for, so "--screenshot=" behaves as if the
        // option were absent.
        if (!command->screenshot.empty() && !NamesABitmap(command->screenshot)) {
            *error = "the screenshot " + command->screenshot +
                     " is not a .bmp name: dialogs are saved as bitmap files";
            return false;
        }
        return true;
    }
    *error = "unknown command \"" + std::string(verb) + "\"";
    return false;
}

}  // namespace tessera::host
