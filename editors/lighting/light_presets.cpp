/*
 * Stores single lights by name in a text profile and brings them back into a light set. A preset's
 * name is also its section name, and a separate index section holds the list of names and the
 * selected one. Loading takes the name from the light's own slot, so a light must be named before
 * it is loaded; values are read, checked and adjusted on a copy before the slot changes. Positions
 * are kept in 1/300 of the picture, with an exact fraction beside them, so a preset fits pictures
 * of different sizes. Two names have built-in values to fall back on, and a loaded light that
 * would land on another is moved to a free grid spot.
 */
#include "editors/lighting/light_presets.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editors/lighting/light_set.h"
#include "editors/lighting/light_texts.h"
#include "editors/preset_profile.h"
#include "imaging/color_value.h"

namespace tessera {
namespace {

constexpr PresetProfile kLightProfile{kTextLightProfile};
constexpr PresetIndex kLightIndex{kTextLightIndexSection, kTextLightCountKey, kTextLightNameKey};
constexpr int32_t kUnits = 300;         // positions in presets: 1/300 of the picture
constexpr int32_t kTakenDistance = 10;  // in 1/300
constexpr uint32_t kValueSize = 256;

struct ViewSize {
    int32_t w;
    int32_t h;
};

// The picture the set's pixel positions belong to; a set without one counts in 1/300.
ViewSize ViewOf(const LightSet* set) {
    // Both sides must be positive, since ToUnits divides by them.
    if (set->viewImageWidth > 0 && set->viewImageHeight > 0)
        return {set->viewImageWidth, set->viewImageHeight};
    return {kUnits, kUnits};
}

// Rounds toward zero, so the way back can lose a pixel: 199 of 640 gives 93, and ToPixels turns 93
// into 198. The separately stored place avoids that loss.
int32_t ToUnits(int32_t pixels, int32_t size) {
    return static_cast<int32_t>(int64_t{pixels} * kUnits / size);
}

int32_t ToPixels(int32_t units, int32_t size) {
    return static_cast<int32_t>(int64_t{size} * units / kUnits);
}

// The light's name; false (and an empty name) when the field holds no end: such a name is
// not the preset's.
bool BoundedName(const LightSource& l, char (&name)[sizeof l.name]) {
    // The result is a valid empty string even on failure; LoadOrBuiltIn relies on this and ignores
    // the return value.
    name[0] = '\0';
    if (std::memchr(l.name, '\0', sizeof l.name) == nullptr) return false;
    std::memcpy(name, l.name, sizeof name);
    return true;
}

// An absent key leaves the light's value or a default in force, while a damaged one rejects the
// whole preset.
enum class KeyRead { kAbsent, kRead, kDamaged };

// The integers of a key, each within its range; empty counts as absent.
KeyRead ReadKey(const char* section, const char* key, int32_t* values, int32_t count,
                const int32_t (*ranges)[2]) {
    char text[kValueSize];
    if (ReadProfileValue(kLightProfile, section, key, "", text, sizeof text) == 0)
        return KeyRead::kAbsent;
    bool onlyBlanks = false;
    // Too few numbers, or anything but blanks around them, makes the key damaged; values may then
    // be partly filled and must not be used.
    if (ParseIntegerList(text, values, count, &onlyBlanks) != count || !onlyBlanks)
        return KeyRead::kDamaged;
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] < ranges[i][0] || values[i] > ranges[i][1]) return KeyRead::kDamaged;
    }
    return KeyRead::kRead;
}

// The exact place of a preset when it agrees with its 1/300 position.
bool ReadPlace(const char* section, int32_t x, int32_t y, double* fx, double* fy) {
    char text[kValueSize];
    if (ReadProfileValue(kLightProfile, section, kTextLightPlaceKey, "", text, sizeof text) == 0)
        return false;
    char* end = nullptr;
    const double a = std::strtod(text, &end);
    // The second number starts where the first ended. If the first cannot be read, end stays at
    // the start of the text and the second attempt fails there too, so the one test of end against
    // p covers both.
    const char* p = end;
    const double b = std::strtod(p, &end);
    if (end == p || !std::isfinite(a) || !std::isfinite(b) || a < 0 || a > 1 || b < 0 || b > 1)
        return false;
    // The stored position was rounded down, so the exact one may lie almost a unit above it: 199 /
    // 640 is 93.28 units against 93. A larger gap means the two keys disagree, and the position
    // key wins.
    if (std::fabs(a * kUnits - x) > 1.0 || std::fabs(b * kUnits - y) > 1.0) return false;
    *fx = a;
    *fy = b;
    return true;
}

// The built-in light of a preset that comes with the filter, in the preset's own terms.
bool BuiltInPreset(const char* name, LightSource* light, int32_t* x, int32_t* y) {
    // The values come from a fresh default set: its light 0 serves the default name and light 1
    // the new-light name. The position is handed back in 1/300 instead of being written to the
    // light, so the caller can still look for a free spot.
    LightSet defaults{};
    FillDefaultLightSet(&defaults);
    int32_t which = -1;
    if (strcasecmp(name, kTextDefaultLight) == 0) which = 0;
    if (strcasecmp(name, kTextNewLight) == 0) which = 1;
    if (which < 0) return false;
    const LightSource& d = defaults.lights[which];
    *x = static_cast<int32_t>(d.fracX * kUnits);
    *y = static_cast<int32_t>(d.fracY * kUnits);
    light->height = d.height;
    light->spotDirection = d.spotDirection;
    light->spotElevation = d.spotElevation;
    light->coneAngle = d.coneAngle;
    light->intensity = d.intensity;
    light->lightAmount = d.lightAmount;
    light->color = d.color;
    return true;
}

// Values a preset leaves alone held to the dialog's ranges, so that a preset that names only
// some of them still gives a light the dialog and the run can use.
void HoldLightValues(LightSource* l) {
    // The ambient height is a marker rather than a distance, so it must escape the clamp.
    if (l->height != kAmbientHeight) l->height = std::clamp(l->height, 1, 200);
    // The remainder of a negative number is negative in C++, hence the second step: -30 becomes
    // 330.
    l->spotDirection = ((l->spotDirection % 360) + 360) % 360;
    l->spotElevation = std::clamp(l->spotElevation, 0, 90);
    l->coneAngle = std::clamp(l->coneAngle, 1, 180);
    l->intensity = std::clamp(l->intensity, 1, 200);
    l->lightAmount = std::clamp(l->lightAmount, 1, 200);
}

// Loads the preset the light is named after, else (for a preset that comes with the filter
// but cannot be read) its built-in light.
void LoadOrBuiltIn(LightSet* set, int32_t index) {
    // Both a missing and a damaged preset go on to the built-in light; a name without one leaves
    // the light as it was.
    if (LoadLightPreset(set, index) == PresetLoad::kLoaded) return;
    LightSource& light = set->lights[index];
    char name[sizeof light.name];
    BoundedName(light, name);
    int32_t x = 0, y = 0;
    if (!BuiltInPreset(name, &light, &x, &y)) return;
    const ViewSize view = ViewOf(set);
    // When no spot is free, x and y keep their values and the light shares its place with another.
    if (LightSpotTaken(set, x, y, index)) FindFreeLightSpot(set, index, &x, &y);
    // Position 300 maps to the full width, one past the last pixel: 640 is held to 639.
    light.posX = std::clamp(ToPixels(x, view.w), 0, view.w - 1);
    light.posY = std::clamp(ToPixels(y, view.h), 0, view.h - 1);
}

}  // namespace

// The index section's name is refused because a preset of that name would write its keys into the
// index, and deleting it would remove the index.
bool IsValidLightPresetName(const char* name) {
    return IsPlainPresetName(name, kLightPresetNameMax) &&
           strcasecmp(name, kTextLightIndexSection) != 0;
}

bool IsProtectedLightPreset(const char* name) {
    return name != nullptr &&
           (strcasecmp(name, kTextDefaultLight) == 0 || strcasecmp(name, kTextNewLight) == 0);
}

std::vector<std::string> ReadLightPresetNames() {
    return ReadPresetList(kLightProfile, kLightIndex);
}

// A missing or invalid stored name gives the default light's name, so callers get a name they can
// put on a light.
std::string ReadSelectedLightPreset() {
    char name[kListedNameMax + 1];
    ReadProfileValue(kLightProfile, kTextLightIndexSection, kTextLightSelectedKey, "", name,
                     sizeof name);
    return IsValidLightPresetName(name) ? std::string(name) : std::string(kTextDefaultLight);
}

int32_t WriteSelectedLightPreset(const char* name) {
    if (!IsValidLightPresetName(name)) return 0;
    char kept[kListedNameMax + 1];
    ReadProfileValue(kLightProfile, kTextLightIndexSection, kTextLightSelectedKey, "", kept,
                     sizeof kept);
    // An unchanged name counts as success without a write. The comparison heeds case, so a change
    // of case alone is still stored.
    if (std::strcmp(kept, name) == 0) return 1;
    return WriteProfileValue(kLightProfile, kTextLightIndexSection, kTextLightSelectedKey, name);
}

// Fills the light at index from the preset it is named after. On kMissing or kDamaged the light is
// left untouched; its name is not changed in any case.
PresetLoad LoadLightPreset(LightSet* set, int32_t index) {
    if (set == nullptr || index < 0 || index >= kMaxLights) return PresetLoad::kMissing;
    LightSource& light = set->lights[index];
    char name[sizeof light.name];
    if (!BoundedName(light, name) || !IsValidLightPresetName(name)) return PresetLoad::kMissing;

    // Both bounds are included. The height range admits 0, which is turned down separately after
    // the keys are read.
    static constexpr int32_t kPositionRanges[3][2] = {{0, kUnits}, {0, kUnits}, {-1, 200}};
    static constexpr int32_t kDirectionRanges[2][2] = {{0, 359}, {0, 90}};
    static constexpr int32_t kBeamRanges[3][2] = {{1, 180}, {1, 200}, {1, 200}};
    static constexpr int32_t kColourRanges[3][2] = {{0, 255}, {0, 255}, {0, 255}};
    int32_t position[3] = {};
    int32_t direction[2] = {};
    int32_t beam[3] = {};
    int32_t colour[3] = {};
    const KeyRead reads[] = {
        ReadKey(name, kTextLightPositionKey, position, 3, kPositionRanges),
        ReadKey(name, kTextLightDirectionKey, direction, 2, kDirectionRanges),
        ReadKey(name, kTextLightBeamKey, beam, 3, kBeamRanges),
        ReadKey(name, kTextLightColourKey, colour, 3, kColourRanges),
    };
    bool any = false;
    for (KeyRead r : reads) {
        // One damaged key is enough to refuse the preset, even when the others were read.
        if (r == KeyRead::kDamaged) return PresetLoad::kDamaged;
        any = any || r == KeyRead::kRead;
    }
    // A height of 0 stands for no light at all: neither a spot nor an ambient light.
    if (reads[0] == KeyRead::kRead && position[2] == 0) return PresetLoad::kDamaged;

    // All changes go to this copy, which replaces the light only at the very end.
    LightSource next = light;
    int32_t x = ToUnits(light.posX, ViewOf(set).w);
    int32_t y = ToUnits(light.posY, ViewOf(set).h);
    // Stays false when the preset has keys but no position; the light then keeps its place and no
    // free spot is sought.
    bool placed = false;
    // With none of the four keys present, only a built-in name can still supply a light.
    if (!any) {
        if (!BuiltInPreset(name, &next, &x, &y)) return PresetLoad::kMissing;
        placed = true;
    } else {
        if (reads[0] == KeyRead::kRead) {
            x = position[0];
            y = position[1];
            next.height = position[2];
            placed = true;
        }
        if (reads[1] == KeyRead::kRead) {
            next.spotDirection = direction[0];
            next.spotElevation = direction[1];
        }
        if (reads[2] == KeyRead::kRead) {
            next.coneAngle = beam[0];
            next.intensity = beam[1];
            next.lightAmount = beam[2];
        }
        // A preset without a colour gives a black light.
        next.color = MakeBgrColor(static_cast<uint8_t>(colour[2]), static_cast<uint8_t>(colour[1]),
                                  static_cast<uint8_t>(colour[0]));
    }
    HoldLightValues(&next);
    if (placed) {
        const ViewSize view = ViewOf(set);
        double fx = 0, fy = 0;
        // This must run before the search for a free spot, which overwrites x and y: the place is
        // checked against the position as stored. Built-in lights have no stored place.
        const bool exact = any && ReadPlace(name, x, y, &fx, &fy);
        // A taken position moves the light to a free grid spot, and the exact place is dropped. If
        // the grid is full, the branches below put the light at its own position despite the
        // overlap.
        if (LightSpotTaken(set, x, y, index) && FindFreeLightSpot(set, index, &x, &y)) {
            next.posX = ToPixels(x, view.w);
            next.posY = ToPixels(y, view.h);
        } else if (exact) {
            next.posX = static_cast<int32_t>(std::lround(fx * view.w));
            next.posY = static_cast<int32_t>(std::lround(fy * view.h));
        } else {
            next.posX = ToPixels(x, view.w);
            next.posY = ToPixels(y, view.h);
        }
    }
    // Both ways of placing can give the full width or height, for example the fraction 1 times
    // 640, which is held to 639.
    next.posX = std::clamp(next.posX, 0, ViewOf(set).w - 1);
    next.posY = std::clamp(next.posY, 0, ViewOf(set).h - 1);
    light = next;
    return PresetLoad::kLoaded;
}

// Saves the current light under its own name, replacing keys already there. It does not add the
// name to the list; InsertLightPresetName does that.
int32_t SaveLightPreset(const LightSet* set) {
    if (set == nullptr || set->currentLight < 0 || set->currentLight >= kMaxLights) return 0;
    const LightSource& l = set->lights[set->currentLight];
    char name[sizeof l.name];
    if (!BoundedName(l, name) || !IsValidLightPresetName(name)) return 0;
    const ViewSize view = ViewOf(set);
    const int32_t position[] = {ToUnits(l.posX, view.w), ToUnits(l.posY, view.h), l.height};
    const int32_t direction[] = {l.spotDirection, l.spotElevation};
    const int32_t beam[] = {l.coneAngle, l.intensity, l.lightAmount};
    // Written as red, green, blue, the reverse of the component order; LoadLightPreset swaps them
    // back.
    const int32_t colour[] = {l.color.components[2], l.color.components[1], l.color.components[0]};
    char place[80];
    // 17 significant digits are enough to read back the same double, so at the same picture size
    // the rounded product gives the original pixel again.
    std::snprintf(place, sizeof place, "%.17g %.17g", static_cast<double>(l.posX) / view.w,
                  static_cast<double>(l.posY) / view.h);
    if (WriteIntegerList(kLightProfile, name, kTextLightPositionKey, position, 3) == 0 ||
        WriteIntegerList(kLightProfile, name, kTextLightDirectionKey, direction, 2) == 0 ||
        WriteIntegerList(kLightProfile, name, kTextLightBeamKey, beam, 3) == 0 ||
        WriteIntegerList(kLightProfile, name, kTextLightColourKey, colour, 3) == 0 ||
        WriteProfileValue(kLightProfile, name, kTextLightPlaceKey, place) == 0) {
        return 0;
    }
    return 1;
}

int32_t InsertLightPresetName(const char* name) {
    if (!IsValidLightPresetName(name)) return 0;
    std::vector<std::string> names = ReadLightPresetNames();
    // Names that differ only in case count as the same preset. This test comes before the limit,
    // so a listed name succeeds even when the list is full.
    for (const std::string& n : names) {
        if (strcasecmp(n.c_str(), name) == 0) return 1;
    }
    if (names.size() >= static_cast<size_t>(kPresetListMax)) return 0;
    // The new name goes before the first greater one, which keeps a sorted list sorted. The order
    // is by byte value, so capitals come before small letters.
    auto at = std::find_if(names.begin(), names.end(),
                           [&](const std::string& n) { return std::strcmp(n.c_str(), name) > 0; });
    names.insert(at, name);
    return WritePresetList(kLightProfile, kLightIndex, names);
}

int32_t DeleteLightPreset(const char* name) {
    if (!IsValidLightPresetName(name) || IsProtectedLightPreset(name)) return 0;
    std::vector<std::string> names = ReadLightPresetNames();
    const auto at = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
        return strcasecmp(n.c_str(), name) == 0;
    });
    // A name missing from the list is no error: its section is still removed. If the shortened
    // list cannot be written, the section is kept, so the list does not name a preset whose values
    // are gone.
    if (at != names.end()) {
        names.erase(at);
        if (WritePresetList(kLightProfile, kLightIndex, names) == 0) return 0;
    }
    // The list no longer names it; a section left behind by a failed delete is never shown.
    WriteProfileValue(kLightProfile, name, nullptr, nullptr);
    return 1;
}

// Returns the outcome for the selected preset, even when the default light has taken its place, so
// a caller can report the failure.
PresetLoad LoadSelectedPreset(LightSet* set) {
    if (set == nullptr) return PresetLoad::kMissing;
    set->newSetPending = 0;
    // The count is brought into range first because the current index is limited by it; both are
    // used as array indices below.
    set->lightCount = std::clamp(set->lightCount, 1, kMaxLights);
    set->currentLight = std::clamp(set->currentLight, 0, set->lightCount - 1);
    NameLight(&set->lights[set->currentLight], ReadSelectedLightPreset().c_str());
    const PresetLoad loaded = LoadLightPreset(set, set->currentLight);
    if (loaded == PresetLoad::kLoaded) return loaded;
    // A selected preset that cannot be loaded gives way to the default one.
    NameLight(&set->lights[set->currentLight], kTextDefaultLight);
    LoadOrBuiltIn(set, set->currentLight);
    return loaded;
}

void AddPresetLight(LightSet* set) {
    if (set == nullptr) return;
    // This reloads the current light as well, and does so even when the set is already full.
    LoadSelectedPreset(set);
    if (set->lightCount >= kMaxLights) return;
    const int32_t added = set->lightCount;
    // The copy supplies the values that the new light's preset may leave out. The current light
    // stays the current one.
    set->lights[added] = set->lights[set->currentLight];
    NameLight(&set->lights[added], kTextNewLight);
    ++set->lightCount;
    LoadOrBuiltIn(set, added);
}

// The test is a square, not a circle: both distances must be under 10 units. A light at 100, 100
// blocks 109, 91 but not 110, 100. The light numbered except is skipped, so a light does not block
// itself.
bool LightSpotTaken(const LightSet* set, int32_t x, int32_t y, int32_t except) {
    const ViewSize view = ViewOf(set);
    const int32_t count = std::clamp(set->lightCount, 0, kMaxLights);
    for (int32_t i = 0; i < count; ++i) {
        if (i == except) continue;
        const LightSource& l = set->lights[i];
        if (std::abs(x - ToUnits(l.posX, view.w)) < kTakenDistance &&
            std::abs(y - ToUnits(l.posY, view.h)) < kTakenDistance)
            return true;
    }
    return false;
}

bool FindFreeLightSpot(const LightSet* set, int32_t index, int32_t* x, int32_t* y) {
    // Tries 45 spots row by row from the top left. They stand 30 and 50 units apart, so one light
    // can block at most one of them. On failure x and y are not touched.
    for (int32_t gy = 50; gy <= 250; gy += 50) {
        for (int32_t gx = 30; gx <= 270; gx += 30) {
            if (!LightSpotTaken(set, gx, gy, index)) {
                *x = gx;
                *y = gy;
                return true;
            }
        }
    }
    return false;
}

}  // namespace tessera
