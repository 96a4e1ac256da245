// The source view of the pattern fill dialog (control 345): a fitted copy of the patch
// source (the host's image or the chosen part of a picture file) with the patch outline of
// the current kind, its handles and the blend zone. Dragging inside the outline moves it,
// dragging a handle reshapes it; the arrow keys move it by one pixel and + and - drag its
// last handle by one pixel outward or inward. Every change ends in a refresh of the tile
// and result views.
#pragma once

#include "patternfill/source_outline.h"
#include "platform/ui/ui_types.h"

namespace tessera {

struct PatternParams;

plat::LRESULT SourceViewProc(plat::HWND view, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);

// The outline drawn once by inverting: a second call erases it. dc null: the view's own.
void DrawOutlineXor(plat::HWND view, plat::HDC dc, const PatternParams& block, plat::HRGN region);

// The first outline box of a dialog, in client pixels, from the stored patch: the fractions
// times the view picture for the host's image, the stored pixel geometry scaled for a
// picture file.
OutlineBounds InitialOutlineBox(const PatternParams& block);

// The drag bounds from the view picture and the blend width; slider 343 shows the blend
// percentage when it changed.
void ComputeDragBounds(plat::HWND dialog, PatternParams* block);

}  // namespace tessera
