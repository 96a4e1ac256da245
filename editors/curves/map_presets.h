// The preset list of a curve editor: the map files of its preset folders, read once when
// the dialog opens and again after a save or reset, and the working slot that holds the map
// being edited.
//
// Presets come from two folders: the one that ships with the library's data (the program
// directory and the editor's folder text), read only, and the same folder below the
// per-user state folder, where saves go. The shipped files are listed first, then the
// user's, each in directory-search order; a user file with the name of a shipped one takes
// its place in the list.
#pragma once

#include <cstdint>

#include "editors/curves/map_file.h"
#include "platform/files/files.h"

namespace tessera {

inline constexpr int32_t kMaxMapPresets = 100;
inline constexpr int32_t kWorkingSlot = kMaxMapPresets;

struct MapPresetList {
    int32_t count;                         // listed presets, at most 100
    MapFile* entries[kMaxMapPresets + 1];  // 0..count-1 the presets, 100 the working slot
};

struct MapFolders {
    char shipped[plat::kMaxFilePath];  // empty when it cannot be named
    char user[plat::kMaxFilePath];     // empty when there is no state folder
};

// The two folders of an editor: shippedFolder is the folder the dialog frame built (program
// directory and folder text), the user folder is the state folder and the same text.
void MapPresetFolders(MapEditor editor, const char* shippedFolder, MapFolders* folders);

// Lists the folders' map files into a new list (never more than 100). Editor A gives an
// empty list when one file does not read; editor B skips such files. Null only when the
// list itself cannot be allocated.
MapPresetList* ListMapPresets(MapEditor editor, const MapFolders& folders);

// Allocates the working slot (entry 100) with the editor's magic, the current version and
// header values 1; false when memory fails. An older slot is freed first.
bool NewWorkingSlot(MapPresetList* list, MapEditor editor);

// Appends a read record (taking it over); its index, or -1 when the list is full (the
// record is then not taken).
int32_t AppendMapPreset(MapPresetList* list, MapFile* record);

// Index of the first preset whose display text equals text ignoring case; count when none.
int32_t FindMapPreset(const MapPresetList* list, const char* text);

// 0 when a listed preset has this file name (ignoring case), else 1.
int32_t IsNewMapFileName(const MapPresetList* list, const char* fileName);

// Frees every preset, the working slot and the list; null is ignored.
void FreeMapPresets(MapPresetList* list);

// The profile that remembers editor A's selected preset: in the state folder for writing;
// reading falls back to the shipped one. Both give an empty text when it cannot be named.
bool RememberedPresetProfile(bool forWriting, char* path, int32_t capacity);
// The remembered preset text (at most 80 characters), empty when there is none.
void ReadRememberedPreset(char* text, int32_t capacity);
// Remembers text; nonzero on success.
int32_t WriteRememberedPreset(const char* text);

// The full path of a typed file name in the user folder, with the default extension when
// it has none or a lone dot, and the file name alone. False when the name is not a plain
// file name (empty, a folder, a drive, starting with a dot) or the path does not fit.
bool MapSavePath(const MapFolders& folders, const char* typedName, char* path, char* fileName);

}  // namespace tessera
