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
inline constexpr int kIdLightTitle = 116;

plat::INT_PTR LightingDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);
void RegisterLightingDialog();

// The handle of a light under picture pixel (x, y): the light becomes current and
// dragHandle tells which handle (0 position, 1 direction). False when no handle is there.
bool HitLightHandle(LightSet* set, int32_t x, int32_t y);
// Moves the current light's handle to picture pixel (x, y).
void DragLightHandle(LightSet* set, int32_t x, int32_t y);

}  // namespace tessera
