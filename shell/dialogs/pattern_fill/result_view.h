// The result view of the pattern fill dialog (control 346): the host's image with the
// pattern composited over it; dragging on it moves the pattern's offset.
#pragma once

#include "platform/ui/ui_types.h"

namespace tessera {

plat::LRESULT ResultViewProc(plat::HWND view, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);

}  // namespace tessera
