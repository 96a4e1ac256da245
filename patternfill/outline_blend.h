// The blend width the pattern fill dialog keeps with its outline: the pixels the blend
// percentage gives for the outline's box, narrowed so that the blend zone stays inside the
// view picture, and the drag bounds that keep it there. The dialog derives these as the user
// edits; a run derives them again from the block, so that a percentage a host sets after the
// dialog leaves the block as the dialog would have.
#pragma once

#include <cstdint>

#include "patternfill/source_outline.h"

namespace tessera {

struct PatternParams;

// The view picture rectangle shrunk so the blend zone of width blendPixels stays inside it.
OutlineBounds OutlineDragBounds(const OutlineBounds& image, int32_t blendPixels);

// The horizontal offset of kind 1's top edge against its bottom edge, as SourceOutline takes
// it; 0 for the other kinds or without an outline.
int32_t OutlineShear(const PatternParams& block);

// Blend pixels (and, when the zone must be narrowed, the blend percentage) from the outline
// and the percentage; the drag bounds from the blend pixels. The lowered percentage, or -1
// when it stood. Nothing changes without an outline.
int32_t DeriveOutlineBlend(PatternParams* block);

}  // namespace tessera
