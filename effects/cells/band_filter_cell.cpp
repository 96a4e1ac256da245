// The frequency band filter as a cell effect (type 114): the instance's radii and gains go to
// the band engine, and the spectrum picture it draws is kept in the instance.
#include <cstring>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"
#include "effects/kernels/frequency_band.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {
namespace {

constexpr int32_t kPictureResolution = 72;

int32_t PictureModeFor(int32_t channels) {
    if (channels == 1) return kModeGray;
    if (channels == 4) return kModeQuad;
    return kModeRgb;
}

}  // namespace

int32_t FrequencyBandCell(const CellBand& b, EffectInstance* e) {
    const FrequencyBandSettings settings{b.channels,      b.imageWidth,    b.imageHeight,
                                         e->p2,           e->p4,           e->p5,
                                         e->bandGains[0], e->bandGains[1], e->bandGains[2]};
    int32_t p = 0;
    int32_t q = 0;
    FrequencyPaddedSize(b.imageWidth, b.imageHeight, &p, &q);

    // A new run draws a new picture.
    if (e->spectrumImage != nullptr) {
        DestroyRasterImage(e->spectrumImage);
        e->spectrumImage = nullptr;
    }
    RasterImage* picture =
        CreateRasterImage(PictureModeFor(b.channels), p, q, kPictureResolution, kPictureResolution);
    if (picture == nullptr) return kCellOutOfMemory;
    std::memset(picture->pixels, 0, static_cast<size_t>(picture->imageBytes));
    const SpectrumView view{picture->pixels, p, q, picture->rowBytes,
                            SpectrumBytesPerPixel(b.channels)};

    // The engine writes the whole block; a band that is only part of it is cut from a
    // private copy so that nothing outside the band is touched.
    const bool whole = b.x == 0 && b.y == 0 && b.width == b.imageWidth && b.height == b.imageHeight;
    int32_t result = 0;
    if (whole) {
        result = FrequencyBandFilter(b.src, b.dst, b.srcStride, b.dstStride, settings, &view,
                                     b.progress, b.abort);
    } else {
        const int64_t rowBytes = static_cast<int64_t>(b.imageWidth) * b.channels;
        auto* copy = static_cast<uint8_t*>(MemAlloc(rowBytes * b.imageHeight));
        if (copy == nullptr) {
            result = kCellOutOfMemory;
        } else {
            result = FrequencyBandFilter(b.src, copy, b.srcStride, static_cast<ptrdiff_t>(rowBytes),
                                         settings, &view, b.progress, b.abort);
            if (result == 0) {
                for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
                    std::memcpy(b.DstRow(Y),
                                copy + Y * rowBytes + static_cast<int64_t>(b.x) * b.channels,
                                b.RowBytes());
                }
            }
            MemFree(copy);
        }
    }
    if (result == kCellOutOfMemory) {
        DestroyRasterImage(picture);
        return result;
    }
    e->spectrumImage = picture;
    return result;
}

}  // namespace tessera
