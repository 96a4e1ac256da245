// The tile view of the pattern fill dialog (control 348): the finished tile, fitted into the
// control, while the show-tile check box is set.
#pragma once

#include "platform/ui/ui_types.h"

namespace tessera {

plat::LRESULT TileViewProc(plat::HWND view, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);

// The tile view's text (what a description of the dialog shows): the tile's size as shown.
void UpdateTileViewText(plat::HWND dialog);

}  // namespace tessera
