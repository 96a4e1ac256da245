// The program's three commands; each returns the exit code.
#pragma once

#include "arguments.h"

namespace tessera::host {

int ListCommand();
int ShowCommand(const Command& command);
int RunCommand(const Command& command);

}  // namespace tessera::host
