// The wire frame of the 3-D rotation dialog: the unit cube of a RotationView drawn in
// perspective in its view control, the front face (the picture's plane) filled.
#pragma once

#include <cstdint>

#include "filters/rotation_view.h"
#include "platform/ui/ui_types.h"

namespace tessera {

// Pixels per unit of the wire frame for a view control of that client width.
int32_t WireFrameScale(int32_t clientWidth);

// The eight cube vertices in a side x side picture, the view's centre in its middle.
void WireFramePoints(const RotationView* view, int32_t side, plat::POINT points[8]);

// Draws the wire frame into the control: a square picture as wide as the client area less
// 20 pixels, at (9, 1).
void PaintRotationView(plat::HWND control, const RotationView* view);

}  // namespace tessera
