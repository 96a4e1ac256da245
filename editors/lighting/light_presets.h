// The lighting presets: named lights kept in the lighting profile (the file that ships with
// the library, under the user's own in the per-user state folder, which takes whatever is
// saved). A preset keeps a light's position in 1/300 of the picture's width and height (and
// exactly, as fractions), its height, direction, elevation, cone, intensity, amount and
// colour. The list of preset names is kept in ascending byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filters/editor_blocks.h"

namespace tessera {

inline constexpr int32_t kLightPresetNameMax = 39;

// 1..39 characters a profile section can be named by, and not the list's section.
bool IsValidLightPresetName(const char* name);
// The default preset and the preset new lights take: never saved over nor deleted.
bool IsProtectedLightPreset(const char* name);

std::vector<std::string> ReadLightPresetNames();
// The selected preset of the list; the default preset when none is kept.
std::string ReadSelectedLightPreset();
int32_t WriteSelectedLightPreset(const char* name);

enum class PresetLoad {
    kLoaded,
    kMissing,  // no such preset: the light is as it was
    kDamaged,  // a value of the preset cannot be read or lies out of its range: as it was
};

// Loads the preset that light `index` is named after into it, in pixels of the set's view
// picture. A position another light stands on moves the light to the first free place of a
// grid. The two presets that come with the filter stand for their built-in lights when the
// profile lacks them.
PresetLoad LoadLightPreset(LightSet* set, int32_t index);
// Writes the current light as the preset of its name; 1 when every key was written.
int32_t SaveLightPreset(const LightSet* set);
// Enters name into the list at its place in byte order (nothing when it is listed); 1 on
// success.
int32_t InsertLightPresetName(const char* name);
// Takes the name off the list, then removes its section from the user's profile; 1 when
// the list no longer holds it.
int32_t DeleteLightPreset(const char* name);

// The current light takes the selected preset; the set is no longer pending.
PresetLoad LoadSelectedPreset(LightSet* set);
// A fresh set: the current light from the selected preset, then one more light from the
// preset new lights take.
void AddPresetLight(LightSet* set);

// True when a light other than `except` stands within 10/300 of the picture of (x, y),
// given in 1/300 of the picture's width and height.
bool LightSpotTaken(const LightSet* set, int32_t x, int32_t y, int32_t except);
// The first free place of a grid (x 30..270 step 30, y 50..250 step 50, in 1/300) for light
// `index`, in 1/300; false (x, y unchanged) when every place is taken.
bool FindFreeLightSpot(const LightSet* set, int32_t index, int32_t* x, int32_t* y);

}  // namespace tessera
