// The 3-D rotation dialog (275, template 87): the picture as a plane in space, tilted about
// its horizontal axis (slider 111) and turned about its vertical axis (slider 112), each by
// -70 to 70 degrees, and moved and scaled to fill the frame or not (check box 113). View 110
// draws the plane as a wire-frame cube in perspective; it follows a slider's thumb while it
// is dragged, and the after-preview follows once the slider has reported its value. Dragging
// on the view turns the cube a degree per pixel (sideways about the vertical axis, up and down
// about the horizontal one); the block takes the angles when the button is released.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct RotationView;

inline constexpr int32_t kRotateFilterId = 275;
inline constexpr int32_t kRotateTemplateId = 87;
inline constexpr int kIdRotationView = 110;
inline constexpr int kIdTiltSlider = 111;
inline constexpr int kIdTurnSlider = 112;
inline constexpr int kIdFitToFrame = 113;

plat::INT_PTR RotateDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);
void RegisterRotateDialog();

// The view the running dialog turns and draws (the filter instance's), or null.
const RotationView* DialogRotationView(plat::HWND dialog);

}  // namespace tessera
