// The command line of the host program.
#pragma once

#include <string>
#include <vector>

namespace tessera::host {

enum class CommandKind { kHelp, kVersion, kList, kShow, kRun };

struct Command {
    CommandKind kind = CommandKind::kHelp;
    std::string filter;                 // show, run
    std::string input;                  // run
    std::string output;                 // run
    std::vector<std::string> settings;  // run: --set field=value, in order
    std::string dialogScript;           // run: --dialog
    std::string screenshot;             // run: --screenshot
    bool noExtension = false;           // run: --no-extension
};

// Parses argv[1..]. False with *error for a malformed command line.
bool ParseArguments(int argc, const char* const* argv, Command* command, std::string* error);

// The usage text.
const char* UsageText();
// One line that points at the help, printed after a usage error.
const char* UsageHint();
const char* VersionText();

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;    // unreadable input, the filter failed, output not written
constexpr int kExitUsage = 2;      // bad command line, unknown filter or field, value out of range
constexpr int kExitStopped = 130;  // the user stopped the run with Ctrl-C

}  // namespace tessera::host
