// The curve displacement filter's dialog (256, template 52): one curve that shifts rows or
// columns, with the points, freehand and line tools, the orientation, the mode for the
// uncovered part, the amount, map presets and a live preview.
#pragma once

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int32_t kDisplacementFilterId = 256;
inline constexpr int32_t kDisplacementTemplateId = 52;

plat::INT_PTR MapEditorDialogB(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam);
void RegisterDisplacementDialog();

}  // namespace tessera
