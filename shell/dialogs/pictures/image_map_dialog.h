// The dialog of the image-map displacement filter (270): the map picture chosen through the
// open dialog and remembered in the pictures profile, the two offset scales, how the map
// covers the image and how offsets beyond the edges are taken, and the result preview.
#pragma once

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int kImageMapFilterId = 270;
inline constexpr int kImageMapTemplateId = 100;

plat::INT_PTR ImageMapDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);

// Where the map of W x H pixels is drawn in a button whose item ends at (bw, bh): its shape
// kept, centred along the side it does not fill.
struct MapPlacement {
    int x, y, w, h;
};
MapPlacement FitMapToButton(int mapWidth, int mapHeight, int buttonRight, int buttonBottom);

}  // namespace tessera
