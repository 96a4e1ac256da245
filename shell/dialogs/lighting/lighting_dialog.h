// The lighting dialog (265, template 13): up to ten lights placed on the source preview by
// dragging their position handles, spot lights turned and raised by dragging their direction
// handle, and the current light's values in sliders, number fields and a colour swatch.
// Positions are pixels of the picture the dialog shows; every change is kept as fractions of
// that picture as well, so the preview and the run light the same places.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct LightSet;

inline constexpr int32_t kLightingFilterId = 265;
inline constexpr int32_t kLightingTemplateId = 13;

inline constexpr int kIdLightIntensity = 104;
inline constexpr int kIdLightCone = 105;
inline constexpr int kIdLightX = 106;
inline constexpr int kIdLightY = 107;
inline constexpr int kIdLightDirection = 108;
inline constexpr int kIdLightElevation = 109;
inline constexpr int kIdLightHeight = 110;
inline constexpr int kIdLightAmount = 111;
inline constexpr int kIdAddLight = 112;
inline constexpr int kIdRemoveLight = 113;
inline constexpr int kIdLightColour = 114;
inline constexpr int kIdLightPresets = 115;
inline constexpr int kIdLightTitle = 116;
inline constexpr int kIdSaveLightPreset = 117;
inline constexpr int kIdDeleteLightPreset = 118;
inline constexpr int kIdLightMarkers = 119;

// The dialog that asks for a new preset's name, and its edit field.
inline constexpr int32_t kLightPresetNameTemplateId = 104;
inline constexpr int kIdLightPresetName = 120;

// Texts of the preset commands (formats with one place for the preset's name).
inline constexpr int32_t kTextDeletePresetCaption = 1063;
inline constexpr int32_t kTextDeletePresetQuestion = 1064;
inline constexpr int32_t kTextPresetNotDeletable = 1065;
inline constexpr int32_t kTextSavePresetCaption = 1066;
inline constexpr int32_t kTextReplacePresetQuestion = 1067;
inline constexpr int32_t kTextPresetNotReplaceable = 1068;
inline constexpr int32_t kTextPresetDamaged = 1071;
inline constexpr int32_t kTextPresetNotSaved = 1072;
inline constexpr int32_t kTextPresetNotDeleted = 1073;
inline constexpr int32_t kTextPresetMissing = 1074;
inline constexpr int32_t kTextLightPresetBadName = 1080;

plat::INT_PTR LightingDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);
void RegisterLightingDialog();

// The handle of a light under picture pixel (x, y), its handles sized for pixelScale picture
// pixels per screen pixel: the light becomes current and dragHandle tells which handle (0
// position, 1 direction). False when no handle is there.
bool HitLightHandle(LightSet* set, int32_t x, int32_t y);
// Moves the current light's handle to picture pixel (x, y): the position handle moves the
// light; the direction handle turns a spot toward the pointer and raises it to three times
// the pointer's distance in screen pixels (at most 200).
void DragLightHandle(LightSet* set, int32_t x, int32_t y);

}  // namespace tessera
