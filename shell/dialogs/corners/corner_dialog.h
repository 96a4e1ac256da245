// The corner distortion dialog (274, template 88): the corner editor (control 110) shows the
// image's rectangle and the quadrilateral the picture is bent onto, with a white handle at
// each corner. Dragging a handle moves its corner and a partner corner on the same side,
// the same way (112) or the opposite way (111); 113 fits the result to the frame. The
// corners can also be typed in percent (130 .. 137). The
// mouse messages over the editor reach the dialog (scripts: `down 110 X Y`, `move 110 X Y`,
// `up 110 X Y` or `drag 110 ...` in the editor's pixels).
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int32_t kCornerFilterId = 274;
inline constexpr int32_t kCornerTemplateId = 88;
inline constexpr int kIdCornerEditor = 110;
inline constexpr int kIdCornerMirrored = 111;
inline constexpr int kIdCornerParallel = 112;
inline constexpr int kIdCornerFit = 113;
// Number fields of each corner in percent of the picture: x of corner i is 130 + 2 i, its y
// the next id. A value typed in moves the corner there exactly.
inline constexpr int kIdCornerFirstField = 130;

plat::INT_PTR CornerDistortDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);
void RegisterCornerDistortDialog();

}  // namespace tessera
