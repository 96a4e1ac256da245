/*
 * Moves scatter settings between a ScatterParams block and a text profile in which a preset is a
 * section named after it. Loading reads the keys of that section over whatever the block already
 * holds and then clamps the result, so the block must carry usable values beforehand; the defaults
 * routine therefore fills the built-in values first. Saving records the preset as last used and,
 * for user presets, writes its values in the same order in which loading reads them. Shape paths
 * go through the shape folder in both directions, shortened to a file name on saving and joined
 * again on loading.
 */
#include "editors/scatter/scatter_presets.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editors/preset_profile.h"
#include "editors/scatter/scatter_texts.h"
#include "platform/files/files.h"
#include "platform/paths.h"
#include "ui/entry_controls.h"

namespace tessera {
namespace {

constexpr PresetProfile kScatterProfile{kTextScatterProfile};
// The section that holds the list of preset names also holds the last-used entry, which is why no
// preset may bear its name.
constexpr PresetIndex kScatterIndex{kTextPresetSection, kTextCountKey, kTextPresetKey};
constexpr uint32_t kValueSize = kColorTextMax + 1;
// Twice the path capacity, so that a value somewhat too long for a path is still read whole and
// then refused by CopyBounded or JoinPath, instead of being cut to a different path.
constexpr uint32_t kPathValueSize = 2 * kPathCapacity;

// Tells a full path from a bare file name; either kind of slash counts, as does a drive letter
// such as "C:". For an empty value the letter test fails on the terminator, so value[1] is not
// read.
bool HasDirectory(const char* value) {
    return std::strchr(value, '/') != nullptr || std::strchr(value, '\\') != nullptr ||
           (std::isalpha(static_cast<unsigned char>(value[0])) != 0 && value[1] == ':');
}

// folder + '/' + name into buffer; false (buffer empty) when it does not fit.
bool JoinPath(char* buffer, int32_t capacity, const char* folder, const char* name) {
    const int written = std::snprintf(buffer, static_cast<size_t>(capacity), "%s/%s", folder, name);
    // snprintf returns the length it wanted without the terminator, so a result equal to the
    // capacity is already too long: "abc" and "star.x" make 10 characters and need 11 bytes.
    if (written < 0 || written >= capacity) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool CopyBounded(char* buffer, int32_t capacity, const char* text) {
    const size_t length = std::strlen(text);
    // Counts the terminator: 9 characters fit a capacity of 10, while 10 characters are refused
    // and leave the buffer empty instead of cut.
    if (length + 1 > static_cast<size_t>(capacity)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text, length + 1);
    return true;
}

// The leading integers of a key into fields (count of them); fields not read keep their values.
void ReadIntegers(const char* section, const char* key, int32_t* const* fields, int32_t count) {
    char value[kValueSize];
    if (ReadScatterValue(section, key, "", value, sizeof value) == 0) return;
    int32_t read[8];
    // Parsing goes to a local array first, so only the integers found reach the block. If the
    // placing key yields two, mode and density change while the seed and both jitters stay. The
    // limit of 8 matches the array; the longest list here has five.
    const int32_t n = ParseIntegerList(value, read, std::min<int32_t>(count, 8), nullptr);
    for (int32_t i = 0; i < n; ++i) *fields[i] = read[i];
}

int32_t WriteIntegers(const char* section, const char* key, const int32_t* values, int32_t count) {
    return WriteIntegerList(kScatterProfile, section, key, values, count);
}

int32_t WriteDouble(const char* section, const char* key, double value) {
    return WriteProfileDouble(kScatterProfile, section, key, value);
}

// Works on the stored list-entry ids, not on the engine codes: 1148 is kept, whereas a bare code
// such as 7 becomes 1142, the fixed source.
int32_t ClampSource(int32_t id) {
    return id >= kSourceIdFixed && id <= kSourceIdLast ? id : kSourceIdFixed;
}

// A preset's values held within the ranges the dialog and the engine know.
void ClampPresetValues(ScatterParams* p) {
    // The three modes are consecutive ids, 345 to 347, so a range test covers them. An unknown
    // mode falls back to 345 and not to the nearest one.
    if (p->mode < kScatterModeRandomOrder || p->mode > kScatterModeCoverage)
        p->mode = kScatterModeRandomOrder;
    p->density = std::clamp(p->density, 1, 100);
    // A seed out of range becomes 1 instead of the nearest limit, so 1000 gives 1 and not 999. The
    // clock seed, 13, lies inside the range and passes unchanged.
    if (p->randomSeed < 1 || p->randomSeed > 999) p->randomSeed = 1;
    p->jitterX = std::clamp(p->jitterX, 0, 100);
    p->jitterY = std::clamp(p->jitterY, 0, 100);
    p->useFixedColor = p->useFixedColor != 0 ? 1 : 0;
    p->fillBackground = p->fillBackground != 0 ? 1 : 0;
    p->hueVariation = std::clamp(p->hueVariation, 0, 100);
    p->saturationVariation = std::clamp(p->saturationVariation, 0, 100);
    p->valueVariation = std::clamp(p->valueVariation, 0, 100);
    p->sizeSource = ClampSource(p->sizeSource);
    p->angleSource = ClampSource(p->angleSource);
    p->opacitySource = ClampSource(p->opacitySource);
    p->sizeFrom = std::clamp(p->sizeFrom, 0, 100);
    p->sizeTo = std::clamp(p->sizeTo, 0, 100);
    p->sizeRandom = std::clamp(p->sizeRandom, 0, 100);
    // From and to are signed turns in degrees, while the random part below is an amount and starts
    // at 0.
    p->angleFrom = std::clamp(p->angleFrom, -180, 180);
    p->angleTo = std::clamp(p->angleTo, -180, 180);
    p->angleRandom = std::clamp(p->angleRandom, 0, 180);
    p->opacityFrom = std::clamp(p->opacityFrom, 0, 100);
    p->opacityTo = std::clamp(p->opacityTo, 0, 100);
    p->opacityRandom = std::clamp(p->opacityRandom, 0, 100);
    p->userPreset = p->userPreset != 0 ? 1 : 0;
    // Must come before the clamp: NaN compares false with both limits, so std::clamp would hand it
    // back unchanged. Infinities also go to the middle here, not to an edge.
    if (!std::isfinite(p->centerX)) p->centerX = 0.5;
    if (!std::isfinite(p->centerY)) p->centerY = 0.5;
    p->centerX = std::clamp(p->centerX, 0.0, 1.0);
    p->centerY = std::clamp(p->centerY, 0.0, 1.0);
}

}  // namespace

int32_t ScatterProfilePath(char* buffer, int32_t capacity) {
    return UserProfilePath(kScatterProfile, buffer, capacity);
}

int32_t ShippedScatterProfilePath(char* buffer, int32_t capacity) {
    return ShippedProfilePath(kScatterProfile, buffer, capacity);
}

uint32_t ReadScatterValue(const char* section, const char* key, const char* defaultValue,
                          char* buffer, uint32_t size) {
    return ReadProfileValue(kScatterProfile, section, key, defaultValue, buffer, size);
}

int32_t WriteScatterValue(const char* section, const char* key, const char* value) {
    return WriteProfileValue(kScatterProfile, section, key, value);
}

double ReadProfileDouble(const char* section, const char* key, double defaultValue) {
    // The extra profile argument selects a different overload, so this does not call itself.
    return ReadProfileDouble(kScatterProfile, section, key, defaultValue);
}

// Presets share the profile with the index section and the shape section, so a preset with either
// name would overwrite their keys. The comparison ignores case, which rules out spellings that
// differ only in capitals too.
bool IsValidPresetName(const char* name) {
    return IsPlainPresetName(name, kPresetNameMax) && strcasecmp(name, kTextPresetSection) != 0 &&
           strcasecmp(name, kTextShapeSection) != 0;
}

// Result is 1 with the folder in buffer, without trailing slashes unless it is the root alone, or
// 0 with an empty buffer once the arguments are usable. SaveScatterPreset relies on the trimmed
// form when it looks for the slash after the folder.
int32_t ShapeFolder(char* buffer, int32_t capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = '\0';
    char value[kPathCapacity];
    ReadScatterValue(kTextShapeSection, kTextShapeFolderKey, "", value, sizeof value);
    // sizeof takes the terminator along, which holds only while the default text is an array and
    // not a pointer.
    if (value[0] == '\0')
        std::memcpy(value, kTextDefaultShapeFolder, sizeof kTextDefaultShapeFolder);
    size_t length = std::strlen(value);
    // Stopping at length 1 keeps a lone "/" from shrinking to an empty string.
    while (length > 1 && (value[length - 1] == '/' || value[length - 1] == '\\'))
        value[--length] = '\0';
    if (value[0] == '/') return CopyBounded(buffer, capacity, value) ? 1 : 0;
    char program[kPathCapacity];
    if (GetProgramDirectory(program, kPathCapacity) == 0) return 0;
    // The two parts are joined without a separator, so one of them has to bring the slash.
    const int written =
        std::snprintf(buffer, static_cast<size_t>(capacity), "%s%s", program, value);
    if (written < 0 || written >= capacity) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

int32_t BuiltInShapePath(int32_t buttonId, char* buffer, int32_t capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = '\0';
    // Buttons count from 357, so 357 gives 1 and 359 gives 3; the number is appended to the key
    // text to find the file of that shape.
    const int32_t n = buttonId - (kScatterFirstShapeButton - 1);
    if (n < 1 || n > kBuiltInShapeCount) return 0;
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", kTextShapeFileKey, n);
    char value[kPathValueSize];
    if (ReadScatterValue(kTextShapeSection, key, "", value, sizeof value) == 0) return 0;
    // An entry with a directory is used as it stands; only a bare file name needs the shape
    // folder.
    if (HasDirectory(value)) return CopyBounded(buffer, capacity, value) ? 1 : 0;
    char folder[kPathCapacity];
    if (ShapeFolder(folder, kPathCapacity) == 0) return 0;
    return JoinPath(buffer, capacity, folder, value) ? 1 : 0;
}

std::vector<std::string> ReadPresetNames() {
    return ReadPresetList(kScatterProfile, kScatterIndex);
}

std::string ReadLastUsedPreset() {
    char name[kPresetListNameMax + 1];
    ReadScatterValue(kTextPresetSection, kTextLastUsedKey, "", name, sizeof name);
    return name;
}

int32_t WritePresetNames(const std::vector<std::string>& names) {
    return WritePresetList(kScatterProfile, kScatterIndex, names);
}

int32_t WriteLastUsedPreset(const char* name) {
    if (name == nullptr) return 0;
    // An unchanged name counts as success without touching the profile. The comparison is exact,
    // so a change of case alone is written.
    if (ReadLastUsedPreset() == name) return 1;
    return WriteScatterValue(kTextPresetSection, kTextLastUsedKey, name);
}

// Expects the preset's name in presetName and the fallback values in the other fields. Missing
// keys are no error: the result is 1 for any non-empty name, even when its section holds nothing.
int32_t LoadScatterPreset(ScatterParams* params) {
    if (params == nullptr) return 0;
    params->presetName[sizeof params->presetName - 1] = '\0';
    const char* name = params->presetName;
    if (name[0] == '\0') return 0;

    char shape[kPathValueSize];
    if (ReadScatterValue(name, kTextShapeKey, "", shape, sizeof shape) > 0) {
        char path[sizeof params->shapePath] = {};  // the whole field is written: no stale bytes
        bool fits = true;
        if (HasDirectory(shape)) {
            fits = CopyBounded(path, sizeof path, shape);
        } else {
            char folder[kPathCapacity];
            fits = ShapeFolder(folder, kPathCapacity) != 0 &&
                   JoinPath(path, sizeof path, folder, shape);
        }
        // A path that does not fit is not the shape that was saved: the shape stays as it was.
        if (fits) std::memcpy(params->shapePath, path, sizeof path);
    }

    char colour[kValueSize];
    if (ReadScatterValue(name, kTextItemColourKey, "", colour, sizeof colour) > 0) {
        ParseColorValue(&params->itemColor, colour);
    }
    if (ReadScatterValue(name, kTextBackgroundKey, "", colour, sizeof colour) > 0) {
        ParseColorValue(&params->backgroundColor, colour);
    }

    int32_t* user[] = {&params->userPreset};
    ReadIntegers(name, kTextUserPresetKey, user, 1);
    // The order of these pointers is the stored format and has to match the arrays in
    // SaveScatterPreset; swapping two on one side alone would load values into the wrong fields.
    int32_t* placing[] = {&params->mode, &params->density, &params->randomSeed, &params->jitterX,
                          &params->jitterY};
    ReadIntegers(name, kTextPlacingKey, placing, 5);
    int32_t* colouring[] = {&params->useFixedColor, &params->fillBackground, &params->hueVariation,
                            &params->saturationVariation, &params->valueVariation};
    ReadIntegers(name, kTextColouringKey, colouring, 5);
    int32_t* size[] = {&params->sizeSource, &params->sizeFrom, &params->sizeTo,
                       &params->sizeRandom};
    ReadIntegers(name, kTextSizeKey, size, 4);
    int32_t* turn[] = {&params->angleSource, &params->angleFrom, &params->angleTo,
                       &params->angleRandom};
    ReadIntegers(name, kTextTurnKey, turn, 4);
    int32_t* opacity[] = {&params->opacitySource, &params->opacityFrom, &params->opacityTo,
                          &params->opacityRandom};
    ReadIntegers(name, kTextOpacityKey, opacity, 4);
    // The current value serves as the default, so a missing key leaves the centre where it was.
    params->centerX = ReadProfileDouble(name, kTextCentreXKey, params->centerX);
    params->centerY = ReadProfileDouble(name, kTextCentreYKey, params->centerY);
    // Comes last so that it covers values read from the profile as well as those kept from the
    // block.
    ClampPresetValues(params);
    return 1;
}

int32_t SaveScatterPreset(ScatterParams* params) {
    if (params == nullptr) return 0;
    params->presetName[sizeof params->presetName - 1] = '\0';
    const char* name = params->presetName;
    if (!IsValidPresetName(name)) return 0;
    // Recorded before the values and for every valid name, so saving a block whose userPreset is
    // not 1 still makes it the last used. If this write fails, nothing else is written.
    if (WriteScatterValue(kTextPresetSection, kTextLastUsedKey, name) == 0) return 0;
    if (params->userPreset == 1) {
        // A shape of the shape folder is kept by its file name, so the preset survives a move
        // of the library.
        char folder[kPathCapacity];
        params->shapePath[sizeof params->shapePath - 1] = '\0';
        const char* shape = params->shapePath;
        if (ShapeFolder(folder, kPathCapacity) != 0) {
            const size_t n = std::strlen(folder);
            // With the folder "/lib/shapes", "/lib/shapes/star.png" is stored as "star.png".
            // "/lib/shapes2/star.png" fails the slash test, and "/lib/shapes/a/star.png" has a
            // further slash; both keep the full path, since loading joins only bare names to the
            // folder.
            if (std::strncmp(shape, folder, n) == 0 && shape[n] == '/' &&
                std::strchr(shape + n + 1, '/') == nullptr && shape[n + 1] != '\0') {
                shape += n + 1;
            }
        }
        char item[kColorTextMax + 1];
        char background[kColorTextMax + 1];
        FormatColorValue(&params->itemColor, item);
        FormatColorValue(&params->backgroundColor, background);
        const int32_t placing[] = {params->mode, params->density, params->randomSeed,
                                   params->jitterX, params->jitterY};
        const int32_t colouring[] = {params->useFixedColor, params->fillBackground,
                                     params->hueVariation, params->saturationVariation,
                                     params->valueVariation};
        const int32_t size[] = {params->sizeSource, params->sizeFrom, params->sizeTo,
                                params->sizeRandom};
        const int32_t turn[] = {params->angleSource, params->angleFrom, params->angleTo,
                                params->angleRandom};
        const int32_t opacity[] = {params->opacitySource, params->opacityFrom, params->opacityTo,
                                   params->opacityRandom};
        char user[16];
        std::snprintf(user, sizeof user, "%d", params->userPreset);
        // The chain stops at the first write that fails; the keys before it stay written, and
        // modified keeps its value because it is cleared only after full success.
        if (WriteScatterValue(name, kTextShapeKey, shape) == 0 ||
            WriteScatterValue(name, kTextItemColourKey, item) == 0 ||
            WriteScatterValue(name, kTextBackgroundKey, background) == 0 ||
            WriteScatterValue(name, kTextUserPresetKey, user) == 0 ||
            WriteIntegers(name, kTextPlacingKey, placing, 5) == 0 ||
            WriteIntegers(name, kTextColouringKey, colouring, 5) == 0 ||
            WriteIntegers(name, kTextSizeKey, size, 4) == 0 ||
            WriteIntegers(name, kTextTurnKey, turn, 4) == 0 ||
            WriteIntegers(name, kTextOpacityKey, opacity, 4) == 0 ||
            WriteDouble(name, kTextCentreXKey, params->centerX) == 0 ||
            WriteDouble(name, kTextCentreYKey, params->centerY) == 0) {
            return 0;
        }
    }
    params->modified = 0;
    return 1;
}

// Touches the preset's own section only; the list of names and the last-used entry are kept by
// WritePresetNames and WriteLastUsedPreset. The name check keeps the index and shape sections out
// of reach.
int32_t DeleteScatterPresetSection(const char* name) {
    if (!IsValidPresetName(name)) return 0;
    return WriteScatterValue(name, nullptr, nullptr);
}

// Returns 1 when a last-used name is recorded, whatever its section holds, and 0 for a null block
// or when none is recorded, in which case the built-in defaults stand.
int32_t SetScatterDefaultsFromProfile(ScatterParams* params) {
    if (params == nullptr) return 0;
    FillScatterDefaults(params);
    // The string has to live until the name is copied below, because name may point into it.
    const std::string last = ReadLastUsedPreset();
    if (last.empty()) return 0;
    // A recorded name that no preset can have stands for the default preset.
    const char* name = IsValidPresetName(last.c_str()) ? last.c_str() : kTextDefaultPreset;
    // Clears the whole field, so no bytes of an earlier, longer name remain behind the new
    // terminator in the stored block.
    std::memset(params->presetName, 0, sizeof params->presetName);
    std::snprintf(params->presetName, sizeof params->presetName, "%s", name);
    LoadScatterPreset(params);
    return 1;
}

}  // namespace tessera
