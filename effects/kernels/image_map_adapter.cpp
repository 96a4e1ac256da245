// The image-map displacement over a raster image: the map is stretched to the image when
// asked, then read upright (its top row meets the image's top row) through a plain view.
#include "effects/kernels/image_map.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "transfer/transfer_rect.h"

namespace tessera {
namespace {

// A stretched copy of the map at width x height, or null.
RasterImage* StretchMap(RasterImage* map, int32_t width, int32_t height) {
    PaintState* state = CreatePaintState();
    if (state == nullptr) return nullptr;
    RasterImage* stretched = CreateImageLike(map, width, height);
    if (stretched != nullptr) {
        SetResizeMode(state, 2);
        if (TransferRect(state, stretched, 0, 0, width, height, map, 0, 0, map->width, map->height,
                         kTransferCopy) == 0) {
            DestroyRasterImage(stretched);
            stretched = nullptr;
        }
    }
    DestroyPaintState(state);
    return stretched;
}

}  // namespace

int32_t DisplaceByImageMap(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t width, int32_t height, int32_t pixelMode,
                           int32_t stretchFlag, int32_t horizontalScale, int32_t verticalScale,
                           int32_t edgeMode, RasterImage* map, ProgressProc progress,
                           AbortProc abort) {
    if (map == nullptr || map->pixels == nullptr || map->width < 1 || map->height < 1) return -1;
    const int32_t bytesPerPixel = map->bitsPerPixel / 8;
    if (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4) return -1;
    const bool stretched = stretchFlag != 0;
    RasterImage* used = map;
    if (stretched && (map->width != width || map->height != height)) {
        used = StretchMap(map, width, height);
        if (used == nullptr) return -1;  // a map that cannot be made is a failure, not a no-op
    }
    // Image rows are stored bottom-up: the view starts at the top row and walks down.
    const ImageMapView view{PixelAddress(used, 0, used->height - 1), used->width, used->height,
                            -static_cast<ptrdiff_t>(used->rowBytes), bytesPerPixel};
    const int32_t result =
        DisplaceByMapView(src, dst, srcStride, dstStride, width, height, pixelMode, stretched,
                          edgeMode, horizontalScale, verticalScale, view, progress, abort);
    if (used != map) DestroyRasterImage(used);
    return result;
}

}  // namespace tessera
