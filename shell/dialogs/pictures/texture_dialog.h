// The dialog of the texture overlay filter (267): the texture picture chosen through the
// open dialog and remembered in the pictures profile, its two percentages, its offsets and
// its shifts, and the result preview.
#pragma once

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int kTextureFilterId = 267;
inline constexpr int kTextureTemplateId = 12;

plat::INT_PTR TextureDialogProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);

}  // namespace tessera
