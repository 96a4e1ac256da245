// The imaging records the transfer engine reads, and small accessors over them, so that the
// engine touches the imaging layer's layout in one place only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/byte_plane.h"
#include "imaging/color_table.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/rect.h"
#include "imaging/region.h"
#include "platform/memory.h"

namespace tessera {

inline const uint8_t* TableEntries(const ColorTable* table) {
    return table->entries;
}
inline int32_t TableCount(const ColorTable* table) {
    return table == nullptr ? 0 : table->count;
}

// Entry of an index, clamped into the table: pixels of a new image are not cleared, so an index
// may lie past the entries; it reads the last entry instead of memory behind the table.
inline const uint8_t* TableEntryClamped(const ColorTable* table, int32_t index) {
    static const uint8_t kBlack[3] = {0, 0, 0};
    const int32_t count = TableCount(table);
    if (count <= 0) {
        return kBlack;
    }
    if (index >= count) {
        index = count - 1;
    }
    return TableEntries(table) + 3 * index;
}

inline bool HasRegionRows(const RasterImage* image) {
    return image != nullptr && image->regionMask != nullptr && image->regionMask->rows != nullptr;
}

inline ptrdiff_t ImageRowBytes(const RasterImage* image) {
    return static_cast<ptrdiff_t>(image->rowBytes);
}

// PixelAddress with the arithmetic in pointer width; a header without pixels gives null.
inline uint8_t* ImagePixelAt(const RasterImage* image, int32_t x, int32_t y) {
    if (image->pixels == nullptr) {
        return nullptr;
    }
    return image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes +
           (static_cast<ptrdiff_t>(x) * image->bitsPerPixel) / 8;
}

}  // namespace tessera
