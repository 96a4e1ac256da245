// Placeholders for the raster image routines until the imaging layer lands: they fail.
#include "imaging/raster_image.h"

namespace tessera {

int32_t DestroyRasterImage(RasterImage* image) { return image == nullptr ? 0 : 0; }
RasterImage* DuplicateRasterImage(const RasterImage*) { return nullptr; }

}  // namespace tessera
