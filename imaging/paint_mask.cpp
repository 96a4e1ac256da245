// Paint mask records.
#include "imaging/paint_mask.h"

#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {

// Works from the inside out: the region mask is freed and detached first, so the image is
// destroyed without a dangling pointer, and the record goes whatever those calls return.
int32_t FreePaintMask(PaintMaskRecord* mask) {
    if (mask == nullptr) return 0;
    RasterImage* image = mask->image;
    const int32_t regionFreed = FreeRegionMask(image != nullptr ? image->regionMask : nullptr);
    if (image != nullptr) image->regionMask = nullptr;
    const int32_t imageFreed = DestroyRasterImage(image);
    MemFree(mask);
    return regionFreed != 0 && imageFreed != 0 ? 1 : 0;
}

}  // namespace tessera
