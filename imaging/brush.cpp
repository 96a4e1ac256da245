// Brush records.
#include "imaging/brush.h"

#include <cstring>

#include "platform/memory.h"

namespace tessera {

BrushDefinition* AllocBrush() {
    auto* brush =
        static_cast<BrushDefinition*>(MemAlloc(static_cast<int64_t>(sizeof(BrushDefinition))));
    if (brush == nullptr) return nullptr;
    std::memset(static_cast<void*>(brush), 0, sizeof(BrushDefinition));
    brush->color = MakeBgrColor(0, 0, 0);
    return brush;
}

int32_t FreeBrush(BrushDefinition* brush) {
    if (brush == nullptr) return 0;
    // The dab goes first because its only pointer here lives in the brush record; a brush without
    // a dab still gives 1, since FreeBytePlane returns 1 for null too.
    const int32_t result = FreeBytePlane(brush->dab);
    MemFree(brush);
    return result;
}

}  // namespace tessera
