// The selective hue and saturation dialog (235, template 15): the three shifts and the
// range as sliders, the chosen colour and the shifted colour as swatches, the colour picked
// from the source preview, and a grey mask of the pixels the shifts reach.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct SelectiveHueSaturationParams;

inline constexpr int32_t kSelectiveHueFilterId = 235;
inline constexpr int32_t kSelectiveHueTemplateId = 15;

plat::INT_PTR SelectiveHueSaturationDialog(plat::HWND dialog, plat::UINT message,
                                           plat::WPARAM wParam, plat::LPARAM lParam);
void RegisterSelectiveHueDialog();

// The selected colour from a colour of kind 7 (whole degrees, lightness and saturation
// bytes); a colour without saturation is grey, whose hue plays no part.
void SelectColour(SelectiveHueSaturationParams* block, int32_t degrees, int32_t lightness,
                  int32_t saturation);
// The shifts that take the selected colour to a chosen one (kind 7 components).
void ShiftsTowards(SelectiveHueSaturationParams* block, int32_t degrees, int32_t lightness,
                   int32_t saturation);

}  // namespace tessera
