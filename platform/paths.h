// Folders of the library: the program directory (where its data files are installed, or the
// folder named by TESSERA_DATA_DIR), the help directory, and the per-user state folder in
// which everything the library writes for a user is kept. Paths use '/' and end with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

constexpr int32_t kPathCapacity = 260;

// Writes the directory with a trailing '/' into buffer; 1 on success, 0 when it does not fit
// (the buffer then holds an empty text).
int32_t GetProgramDirectory(char* buffer, int32_t capacity);
int32_t GetHelpDirectory(char* buffer, int32_t capacity);
// The per-user state folder: TESSERA_STATE_DIR, else $XDG_STATE_HOME/tessera, else
// $HOME/.local/state/tessera; 0 (and an empty text) when none is known or it does not fit.
int32_t GetStateDirectory(char* buffer, int32_t capacity);
// Creates the state folder and the folders above it as needed; 1 when it exists then.
int32_t MakeStateDirectory();

// Appends text to the path in buffer; 0 and the buffer unchanged when the result would not
// fit. Callers that build paths from directories and texts use it for every part.
int32_t AppendPath(char* buffer, int32_t capacity, const char* text);

}  // namespace tessera
