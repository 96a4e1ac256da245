/*
 * Tiles a packed 3-byte texture over rows of pixels and blends it into them in place. The largest
 * byte of a texel is its brightness; the weight table sets how far the pixel is pulled toward it,
 * and the blend percentage may then mix in the texel's colours. The sideways shift between bands
 * lives in a file-wide accumulator that outlasts a call, so ClearTextureCache has to come before
 * each fresh picture.
 */
#include "shell/pictures/texture_blend.h"

#include "filters/host_calls.h"
#include "imaging/raster_image.h"
#include "shell/pictures/packed_picture.h"

namespace tessera {
namespace {

// The horizontal shift carried from one band of texture rows to the next.
int32_t g_rowShiftAccumulator = 0;

// Rounds to 32nds so that the blend can divide by a shift: 0 gives 0, 128 gives 16 and 255 gives
// the full 32.
constexpr int32_t WeightOf(int32_t brightness) {
    return (brightness * 32 + 127) / 255;
}

// The % operator keeps the sign of the value, so a negative remainder is lifted by one size: -3 in
// a size of 10 becomes 7.
constexpr int32_t Modulo(int64_t value, int32_t size) {
    const int64_t r = value % size;
    return static_cast<int32_t>(r < 0 ? r + size : r);
}

uint8_t Mix(int32_t image, int32_t texture, int32_t blend) {
    return static_cast<uint8_t>(image * blend / 100 + texture * (100 - blend) / 100);
}

}  // namespace

// A linear ramp: dark texture leaves the image, bright texture pulls it to its brightness.
const int32_t kTextureWeights[256] = {
#define W4(n) WeightOf(n), WeightOf(n + 1), WeightOf(n + 2), WeightOf(n + 3)
#define W16(n) W4(n), W4(n + 4), W4(n + 8), W4(n + 12)
    W16(0),   W16(16),  W16(32),  W16(48),  W16(64),  W16(80),  W16(96),  W16(112),
    W16(128), W16(144), W16(160), W16(176), W16(192), W16(208), W16(224), W16(240),
#undef W16
#undef W4
};

void ClearTextureCache(FilterInstance*) {
    g_rowShiftAccumulator = 0;
}

int32_t BlendTexture(const HostFilterRecord* hostRecord, uint8_t* pixels, int32_t imageMode,
                     const PackedPicture* packed, int32_t x, int32_t y, int32_t width,
                     int32_t height, ptrdiff_t rowBytes) {
    (void)x;
    (void)y;
    int32_t bytesPerPixel = 0;
    switch (imageMode) {
        case 1:
            bytesPerPixel = 3;
            break;
        case 3:
            bytesPerPixel = 4;
            break;
        case 5:
            bytesPerPixel = 1;
            break;
        default:
            return 0;
    }
    if (packed == nullptr || pixels == nullptr || packed->width <= 0 || packed->height <= 0) {
        return 0;
    }
    const HostProgressProc progress = hostRecord != nullptr ? hostRecord->progressReport : nullptr;
    const HostAbortProc abort = hostRecord != nullptr ? hostRecord->abortCheck : nullptr;
    ReportProgress(progress, -1, 1);

    const int32_t blend = packed->blendPercent > 100 ? 100 : packed->blendPercent;
    const int32_t strength = packed->strengthPercent > 100 ? 100 : packed->strengthPercent;
    // Strength lowers this cut in the weights: 100 gives 0, 75 gives 4 and 0 gives 16.
    const int32_t threshold = (100 - strength) * 16 / 100;
    const int32_t tw = packed->width;
    const int32_t th = packed->height;
    // Placements of any size are reduced to one texture size, so every read stays inside.
    const int32_t offsetX = Modulo(packed->offsetX, tw);
    const int32_t rowShift = Modulo(packed->rowShift, tw);
    const int32_t columnShift = Modulo(packed->columnShift, th);
    int32_t baseRow = Modulo(packed->offsetY, th);
    g_rowShiftAccumulator = Modulo(g_rowShiftAccumulator, tw);
    bool newBand = true;
    int32_t startColumn = 0;

    uint8_t* line = pixels;
    for (int32_t i = 0; i < height; ++i, line += rowBytes) {
        if (newBand) {
            // With a width of 100, offsetX 90 and rowShift 30, bands from a cleared accumulator
            // start at columns 90, 20 and 50.
            startColumn = Modulo(static_cast<int64_t>(offsetX) + g_rowShiftAccumulator, tw);
            g_rowShiftAccumulator =
                Modulo(static_cast<int64_t>(g_rowShiftAccumulator) + rowShift, tw);
            newBand = false;
        }
        int32_t row = baseRow;
        int32_t column = startColumn;
        uint8_t* p = line;
        for (int32_t j = 0; j < width; ++j, p += bytesPerPixel) {
            const uint8_t* t = packed->pixels + static_cast<ptrdiff_t>(row) * packed->rowBytes +
                               static_cast<ptrdiff_t>(column) * 3;
            int32_t m = t[0] > t[1] ? t[0] : t[1];
            if (t[2] > m) m = t[2];
            // At brightness 128 and threshold 4 the weight is 16 - 4 = 12, so an image byte of 40
            // becomes (128 * 12 + 40 * 20) >> 5 = 73.
            int32_t w = kTextureWeights[m] - threshold;
            if (w < 0) w = 0;
            for (int32_t k = 0; k < bytesPerPixel; ++k) {
                p[k] = static_cast<uint8_t>((m * w + p[k] * (32 - w)) >> 5);
            }
            if (blend != 100) {
                if (imageMode == 1) {
                    for (int32_t k = 0; k < 3; ++k) p[k] = Mix(p[k], t[k], blend);
                } else if (imageMode == 3) {
                    // Mixes in how far each texel byte lies below the brightness, in reversed
                    // order: 10, 60, 200 gives 0, 140, 190. The fourth byte keeps only the
                    // brightness blend.
                    for (int32_t k = 0; k < 3; ++k) p[k] = Mix(p[k], m - t[2 - k], blend);
                } else {
                    p[0] = Mix(p[0], t[0], blend);
                }
            }
            // The next repeat along the row starts columnShift texture rows further on. Both terms
            // are below th, so one subtraction is enough to wrap.
            if (++column == tw) {
                column = 0;
                row += columnShift;
                if (row >= th) row -= th;
            }
        }
        // offsetY shortens the first band: with 64 texture rows and an offset of 60 it ends after
        // 4 image rows.
        if (++baseRow == th) {
            baseRow = 0;
            newBand = true;
        }
        ReportProgress(progress, i, height);
        if (AbortRequested(abort)) return 0;
    }
    return 1;
}

int32_t RenderTexture(const HostFilterRecord* hostRecord, FilterInstance* instance,
                      RasterImage* image, const PackedPicture* packed) {
    (void)instance;
    if (image == nullptr || image->mode == 6 || packed == nullptr) return 0;
    // The walk begins at the image's first row in memory, whereas RunTextureOverResult starts at
    // the last.
    return BlendTexture(hostRecord, image->pixels, image->mode, packed, 0, 0, image->width,
                        image->height, image->rowBytes);
}

}  // namespace tessera
