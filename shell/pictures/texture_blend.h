// The texture engine of the texture overlay filter: the packed texture repeated over an
// image, its brightness blending each pixel toward it, its colours mixed in by percentage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;
struct PackedPicture;
struct RasterImage;

// Weight in 32nds of the blend toward a texture brightness 0..255.
extern const int32_t kTextureWeights[256];

// Starts the horizontal shift from band to band again; before every preview and run.
void ClearTextureCache(FilterInstance* instance);

// Blends the texture into width x height pixels of mode 1 (3 bytes), 3 (4 bytes) or 5
// (1 byte) in place. Row i of the texture walk is at pixels + i x rowBytes (a negative
// stride walks a top-down area from its bottom row). 1 when done; 0 for another mode, a
// null texture or pixels, or a stop asked for through the record's abort procedure.
int32_t BlendTexture(const HostFilterRecord* hostRecord, uint8_t* pixels, int32_t imageMode,
                     const PackedPicture* packed, int32_t x, int32_t y, int32_t width,
                     int32_t height, ptrdiff_t rowBytes);

// BlendTexture over a whole raster image; 0 for a null or 1-bit image or a null texture.
int32_t RenderTexture(const HostFilterRecord* hostRecord, FilterInstance* instance,
                      RasterImage* image, const PackedPicture* packed);

}  // namespace tessera
