// The paint mask record a PaintState may own: an image carrying a region mask. The library
// creates none; it frees one that is attached.
#pragma once

#include <cstdint>

namespace tessera {

struct RasterImage;

struct PaintMaskRecord {
    int32_t tag;
    int32_t reserved;
    RasterImage* image;  // carries the RegionMask
};

// Frees the image's region mask, detaches it, destroys the image and frees the record
// (MemFree); 1 only when both the mask and the image were freed, 0 for null.
int32_t FreePaintMask(PaintMaskRecord* mask);

}  // namespace tessera
