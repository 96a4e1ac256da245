#include "shell/pictures/packed_picture.h"

#include <cstring>

#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// percent x size / 100 in 64 bits, held inside the int32 range; placements beyond one
// texture size are reduced by the blend, so only the range needs guarding here.
int32_t PercentOf(int32_t percent, int32_t size) {
    int64_t value = static_cast<int64_t>(percent) * size / 100;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<int32_t>(value);
}

uint16_t Percent16(int32_t percent) {
    return static_cast<uint16_t>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

}  // namespace

PackedPicture* PackPicture(const RasterImage* image) {
    if (image == nullptr || image->mode != 1 || image->pixels == nullptr || image->width <= 0 ||
        image->height <= 0) {
        return nullptr;
    }
    const int64_t rowBytes = RowBytesFor(image->width, 24);
    const int64_t imageBytes = rowBytes * image->height;
    if (rowBytes <= 0 || rowBytes > image->rowBytes || imageBytes > kMaxImageBytes) {
        return nullptr;
    }
    auto* packed = static_cast<PackedPicture*>(
        AllocMemoryLarge(static_cast<int64_t>(sizeof(PackedPicture)) + imageBytes));
    if (packed == nullptr) return nullptr;
    packed->width = image->width;
    packed->height = image->height;
    packed->rowBytes = static_cast<int32_t>(rowBytes);
    packed->imageBytes = static_cast<int32_t>(imageBytes);
    packed->blendPercent = 100;
    packed->strengthPercent = 100;
    packed->pixels = reinterpret_cast<uint8_t*>(packed + 1);
    for (int32_t y = 0; y < image->height; ++y) {
        std::memcpy(packed->pixels + y * rowBytes,
                    image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes,
                    static_cast<size_t>(rowBytes));
    }
    return packed;
}

int32_t ReleasePackedPicture(PackedPicture* packed) {
    if (packed != nullptr) MemFree(packed);
    return 1;
}

int32_t ScalePackedPicture(PackedPicture* packed, int32_t blendPercent, int32_t strengthPercent) {
    if (packed == nullptr) return 0;
    packed->blendPercent = Percent16(blendPercent);
    packed->strengthPercent = Percent16(strengthPercent);
    return 1;
}

void SetTextureOffset(PackedPicture* packed, int32_t xPercent, int32_t yPercent) {
    if (packed == nullptr) return;
    packed->offsetX = PercentOf(xPercent, packed->width);
    packed->offsetY = PercentOf(yPercent, packed->height);
}

void SetTextureShift(PackedPicture* packed, int32_t rowPercent, int32_t columnPercent) {
    if (packed == nullptr) return;
    packed->rowShift = PercentOf(rowPercent, packed->width);
    packed->columnShift = PercentOf(columnPercent, packed->height);
}

}  // namespace tessera
