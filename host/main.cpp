// tessera: runs the library's filters over bitmap files through the host protocol.
#include <cstdio>
#include <string>

#include "arguments.h"
#include "commands.h"

// Parses the command line and passes the command to its handler, whose result becomes the exit
// status. Help and version texts go to standard output, while a parse error goes to standard error
// with the usage status.
int main(int argc, char** argv) {
    using namespace tessera::host;
    Command command;
    std::string error;
    if (!ParseArguments(argc, argv, &command, &error)) {
        std::fprintf(stderr, "tessera: %s\n%s", error.c_str(), UsageHint());
        return kExitUsage;
    }
    switch (command.kind) {
        case CommandKind::kHelp:
            std::fputs(UsageText(), stdout);
            return kExitOk;
        case CommandKind::kVersion:
            std::fputs(VersionText(), stdout);
            return kExitOk;
        case CommandKind::kList:
            return ListCommand();
        case CommandKind::kShow:
            return ShowCommand(command);
        case CommandKind::kRun:
            return RunCommand(command);
    }
    // Reached only if kind holds a value that none of the cases names.
    return kExitUsage;
}
