// The symmetric pattern fill's dialog (262, template 113): blend mode, blend width and
// opacity, the check boxes of the views, the tile size, defaults; the after-preview is the
// run's own pattern.
#pragma once

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int kPatternFillTemplateId = 113;

plat::INT_PTR PatternFillDialogProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                    plat::LPARAM lParam);
void RegisterPatternFillDialog();

}  // namespace tessera
