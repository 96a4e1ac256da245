// Preset profiles of the editor filters: a profile file that ships in the program directory
// (only ever read) and a file of the same name in the per-user state folder, which takes
// whatever the user saves and is read first: a key it does not hold is read from the shipped
// file. Both the scatter and the lighting presets keep their presets this way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

// The file name of a preset profile (no folder).
struct PresetProfile {
    const char* fileName;
};

// The section holding the list of preset names: a count key and one name key per preset,
// the name key's text followed by 1, 2, ...
struct PresetIndex {
    const char* section;
    const char* countKey;
    const char* nameKey;
};

// Presets listed at most, and characters of a listed name that are read.
inline constexpr int32_t kPresetListMax = 1000;
inline constexpr int32_t kListedNameMax = 79;

// The user's profile (state folder) and the shipped one (program directory); 0 when the path
// cannot be made.
int32_t UserProfilePath(const PresetProfile& profile, char* buffer, int32_t capacity);
int32_t ShippedProfilePath(const PresetProfile& profile, char* buffer, int32_t capacity);

// A value of the user's profile, else of the shipped one, else the default; the length read.
uint32_t ReadProfileValue(const PresetProfile& profile, const char* section, const char* key,
                          const char* defaultValue, char* buffer, uint32_t size);
// True when the user's or the shipped profile holds the key.
bool ProfileHasKey(const PresetProfile& profile, const char* section, const char* key);
// Writes a value into the user's profile (making the state folder); nonzero on success.
// A null value deletes the key, a null key the whole section.
int32_t WriteProfileValue(const PresetProfile& profile, const char* section, const char* key,
                          const char* value);

// The leading decimal integers of text (blank-separated, each held to the int32 range) into
// values, at most count of them; the number read. *onlyBlanksLeft, when given, tells whether
// nothing but blanks follows the integers read.
int32_t ParseIntegerList(const char* text, int32_t* values, int32_t count, bool* onlyBlanksLeft);
// Writes count integers as a blank-separated list; nonzero on success.
int32_t WriteIntegerList(const PresetProfile& profile, const char* section, const char* key,
                         const int32_t* values, int32_t count);
// The decimal value of a key; the default when the key is missing, empty, not a finite
// number, or 0.
double ReadProfileDouble(const PresetProfile& profile, const char* section, const char* key,
                         double defaultValue);
int32_t WriteProfileDouble(const PresetProfile& profile, const char* section, const char* key,
                           double value);

// The listed names in their order (a count beyond kPresetListMax is held to it; empty name
// keys are skipped).
std::vector<std::string> ReadPresetList(const PresetProfile& profile, const PresetIndex& index);
// Writes the list (count and names) when it differs from what the profile holds; 1 on
// success or when nothing needed writing.
int32_t WritePresetList(const PresetProfile& profile, const PresetIndex& index,
                        const std::vector<std::string>& names);

// True for a name a preset section may take: 1..maxLength characters, no blanks at either
// end, none of '[', ']', '=' or control characters.
bool IsPlainPresetName(const char* name, int32_t maxLength);

}  // namespace tessera
