// The curves filter's dialog (237, template 50): one curve per channel with the points,
// freehand, line and gamma tools, the channel choice, map presets and a live preview.
#pragma once

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int32_t kCurvesFilterId = 237;
inline constexpr int32_t kCurvesTemplateId = 50;

plat::INT_PTR MapEditorDialogA(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam);
void RegisterCurvesDialog();

}  // namespace tessera
