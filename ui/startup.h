// Library start-up and shut-down: the module handle, the help path, the colour context and
// the library's window classes. The shared library runs them from its constructor and
// destructor; tests that link the library statically call them directly.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct ColorContext;

// Non-zero when the library may stay loaded. Refuses (0) when the colour context file
// cannot be opened, after start-up error 175.
int32_t InitLibrary();
int32_t ExitLibrary();
bool LibraryInitialised();
// True when start-up ran and refused the load; entry points then report failure.
bool LibraryRefused();

plat::HINSTANCE LibraryModule();
// The help file path (empty before start-up).
const char* LibraryHelpPath();
// The library's colour context, null before start-up or after shut-down.
ColorContext* LibraryColorContext();

// Start-up services.
int32_t InitStartupServices();
int32_t InitCommonSupport();
void ExitCommonSupport();
// Shows a start-up error: message text errorId of the string table.
void ReportStartupError(int32_t base, const char* text, int32_t errorId, const char* text2,
                        int32_t flags);

}  // namespace tessera
