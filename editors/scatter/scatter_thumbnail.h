// Thumbnails of scatter shapes for the dialog's shape buttons.
#pragma once

#include "platform/ui/ui_types.h"

namespace tessera {

// A bitmap of the rectangle's size showing the whole shape of the file stretched into it
// (the built-in shape for an empty path), grey on black; null when the file is not a shape
// the run can draw or the bitmap cannot be made. The caller deletes it.
plat::HBITMAP MakeShapeThumbnail(const plat::RECT* rect, const char* path, plat::HPALETTE palette);
// The dialog's grey palette (entry i = grey i); the caller deletes it.
plat::HPALETTE MakeGreyPalette();

}  // namespace tessera
