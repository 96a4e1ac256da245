// Folders of the library: the program directory (where its data files are installed, or the
// folder named by TESSERA_DATA_DIR), only ever read; the help directory; and the per-user
// state folder, where everything the library writes for a user goes (TESSERA_STATE_DIR, else
// $XDG_STATE_HOME/tessera, else $HOME/.local/state/tessera). Paths use '/' and end with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

constexpr int32_t kPathCapacity = 260;

// Writes the directory with a trailing '/' into buffer; 1 on success, 0 when it does not fit
// (the buffer then holds an empty text).
int32_t GetProgramDirectory(char* buffer, int32_t capacity);
int32_t GetHelpDirectory(char* buffer, int32_t capacity);

// The per-user state folder, where everything the library writes for a user goes (kept
// settings, presets): TESSERA_STATE_DIR, else $XDG_STATE_HOME/tessera, else
// $HOME/.local/state/tessera; written with a trailing '/'. 0 (and an empty text) when none
// can be named or it does not fit. The folder need not exist yet.
int32_t GetStateDirectory(char* buffer, int32_t capacity);
// The state folder as GetStateDirectory names it, made with its parents when missing; 0 when
// it cannot be named or made.
int32_t MakeStateDirectory(char* buffer, int32_t capacity);

// Creates the folder of path and every missing folder above it ('/'-separated; a path that
// ends with '/' names a folder). 1 when the folders exist afterwards, else 0.
int32_t MakeFolders(const char* path);

// Appends text to the path in buffer; 0 and the buffer unchanged when the result would not
// fit. Callers that build paths from directories and texts use it for every part.
int32_t AppendPath(char* buffer, int32_t capacity, const char* text);

}  // namespace tessera
