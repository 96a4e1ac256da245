// The preset commands of the lighting dialog: the preset list (combo box 115), a preset
// applied to a light, Save (117, asking for a name) and Delete (118). Each tells the user
// when the preset file cannot be read or written; the file then keeps what it had and the
// lights keep their values.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct LightSet;

// Enters the texts of the commands and the name dialog's template (once).
void RegisterLightPresetResources();

// Fills the list from the profile and selects the selected preset.
void FillLightPresetList(plat::HWND dialog);
// Selects the list's entry of name (letter case aside); nothing when it is not listed.
void SelectListedPreset(plat::HWND dialog, const char* name);
// Light `index` takes preset `name` (the list's selection when null); a preset that cannot
// be loaded is told and the light keeps its name and values. True when loaded.
bool ApplyPresetToLight(plat::HWND dialog, LightSet* set, int32_t index, const char* name);
// 1 when the current light was saved as a preset.
int32_t SavePresetCommand(plat::HWND dialog, LightSet* set);
// 1 when the list's selected preset was deleted (its lights then take the default preset).
int32_t DeletePresetCommand(plat::HWND dialog, LightSet* set);

}  // namespace tessera
