// The scatter filter's presets and shape folder, kept in one profile file. The file ships
// with the library's data (the default preset, the preset list and the six built-in shapes);
// whatever the user saves goes to a file of the same name in the per-user state folder, which
// is read first: a key it does not hold is read from the shipped file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/scatter/scatter_params.h"

namespace tessera {

inline constexpr int32_t kPresetNameMax = 39;      // characters of a preset name
inline constexpr int32_t kPresetListNameMax = 79;  // characters of a listed name read
inline constexpr int32_t kBuiltInShapeCount = 6;

// The user's profile (state folder) and the shipped one (program directory); 0 when the path
// cannot be made.
int32_t ScatterProfilePath(char* buffer, int32_t capacity);
int32_t ShippedScatterProfilePath(char* buffer, int32_t capacity);

// A value of the user's profile, else of the shipped one, else the default; the length read.
uint32_t ReadScatterValue(const char* section, const char* key, const char* defaultValue,
                          char* buffer, uint32_t size);
// Writes a value into the user's profile (making the state folder); nonzero on success.
// A null value deletes the key, a null key the whole section.
int32_t WriteScatterValue(const char* section, const char* key, const char* value);

// The decimal value of a key; the default when the key is missing, empty, not a finite
// number, or 0.
double ReadProfileDouble(const char* section, const char* key, double defaultValue);

// True for a name a preset may take: 1..39 characters, no blanks at either end, none of
// '[', ']', '=' or control characters, and not the name of the list or shapes section.
bool IsValidPresetName(const char* name);

// The shape folder (no trailing '/'): the profile's folder, taken below the program directory
// when it is relative, else the program directory's "scatter-shapes".
int32_t ShapeFolder(char* buffer, int32_t capacity);
// The file of built-in shape button 357..362; 0 (and an empty text) when there is none.
int32_t BuiltInShapePath(int32_t buttonId, char* buffer, int32_t capacity);

// The preset list of the profile, in its order, and the last-used name.
std::vector<std::string> ReadPresetNames();
std::string ReadLastUsedPreset();
// Writes the list (count and names) when it differs from what the profile holds; 1 on
// success or when nothing needed writing.
int32_t WritePresetNames(const std::vector<std::string>& names);
// Records name as the last-used preset when it is not already; nonzero on success.
int32_t WriteLastUsedPreset(const char* name);

// Loads the preset named by block->presetName over the block; 1 (0 for an empty name).
int32_t LoadScatterPreset(ScatterParams* params);
// Records the preset as last used and, for a user preset, writes its values; 1 when every
// write succeeded (modified is then 0), else 0 with modified kept.
int32_t SaveScatterPreset(ScatterParams* params);
// Removes a preset's section from the user's profile; nonzero on success.
int32_t DeleteScatterPresetSection(const char* name);
// The defaults of the filter: the built-in values, then the last-used preset loaded over
// them. 1 when a last-used preset is recorded, else 0.
int32_t SetScatterDefaultsFromProfile(ScatterParams* params);

}  // namespace tessera
