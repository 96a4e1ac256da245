// The lens flare dialog (266, template 14): the brightness as a slider, the lens type as
// three radio buttons, and the flare centre placed by clicking or dragging on the source
// preview. The centre is kept as fractions of the picture from the first click on, so the
// preview and the run put the flare in the same place whatever the preview's scale.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct LensFlareParams;

inline constexpr int32_t kLensFlareFilterId = 266;
inline constexpr int32_t kLensFlareTemplateId = 14;
inline constexpr int kIdFlareCentreText = 109;

plat::INT_PTR LensFlareDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                              plat::LPARAM lParam);
void RegisterLensFlareDialog();

// Puts the flare centre on pixel (column, row from the top) of a width x height picture.
void PlaceFlareCentre(LensFlareParams* block, int32_t column, int32_t row, int32_t width,
                      int32_t height);

}  // namespace tessera
