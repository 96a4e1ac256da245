// Random tiles (type 112): the image cut into tiles of b x c pixels, each moved right and
// down by a random part of the tile size times the amount, over a background.
#include <cstring>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

constexpr double kAmountScale = 0.01;           // E: the amount is a percentage of the tile
constexpr double kRandomScale = 1.0 / 32767.0;  // R: a 15-bit value onto 0 .. 1

// The band's background by mode: black, white (exchanged for inverted four-channel pixels),
// the foreground colour, the source, or the inverted source.
void FillBackground(const CellBand& b, const EffectInstance& e, int32_t mode) {
    const int32_t n = b.channels;
    const bool inverted = n == 4;
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        uint8_t* out = b.DstRow(Y);
        const uint8_t* in = b.SrcPixel(b.x, Y);
        switch (mode) {
            case 0:
                std::memset(out, inverted ? 255 : 0, b.RowBytes());
                break;
            case 1:
                std::memset(out, inverted ? 0 : 255, b.RowBytes());
                break;
            case 2:
                for (int32_t j = 0; j < b.width; ++j) {
                    std::memcpy(out + static_cast<ptrdiff_t>(j) * n, e.foregroundColor,
                                static_cast<size_t>(n));
                }
                break;
            case 3:
                std::memcpy(out, in, b.RowBytes());
                break;
            default:
                for (size_t k = 0; k < b.RowBytes(); ++k)
                    out[k] = static_cast<uint8_t>(255 - in[k]);
                break;
        }
    }
}

}  // namespace

int32_t ApplyRandomTiles(const CellBand& b, const EffectInstance& e) {
    const int32_t tileWidth = e.p4 > 1 ? e.p4 : 1;
    const int32_t tileHeight = e.p5 > 1 ? e.p5 : 1;
    const int32_t amount = ClampInt(e.p3, 0, 200);
    const int32_t W = b.imageWidth;
    const int32_t H = b.imageHeight;
    auto* offsets = static_cast<int32_t*>(AllocMemoryLarge(2 * static_cast<int64_t>(W) * 4));
    if (offsets == nullptr) return kCellOutOfMemory;
    int32_t* ox = offsets;
    int32_t* oy = offsets + W;

    FillBackground(b, e, ClampInt(e.p2, 0, 4));

    // Every run draws the same values from the start, whatever band it makes; a source row
    // lands at most one tile height lower, so rows that cannot reach the band are skipped.
    SeedRandom(kCellRandomSeed);
    const double scaleX = kAmountScale * tileWidth * amount * kRandomScale;
    const double scaleY = kAmountScale * tileHeight * amount * kRandomScale;
    const auto reach = static_cast<int64_t>(kAmountScale * tileHeight * amount) + 1;
    const int32_t n = b.channels;
    const int32_t bandEnd = b.y + b.height;
    const int32_t columnEnd = b.x + b.width;
    int32_t result = 0;
    for (int32_t Y = 0; Y < bandEnd; ++Y) {
        if (Y % tileHeight == 0) {
            int32_t currentX = 0;
            int32_t currentY = 0;
            for (int32_t j = 0; j < W; ++j) {
                if (j % tileWidth == 0) {
                    const int32_t r1 = NextRandom();
                    const int32_t r2 = NextRandom();
                    currentX = static_cast<int32_t>(TruncToInt(scaleX * r1));
                    currentY = static_cast<int32_t>(TruncToInt(scaleY * r2));
                }
                ox[j] = currentX;
                oy[j] = currentY;
            }
        }
        if (Y + reach >= b.y) {
            const uint8_t* in = b.SrcRow(Y);
            for (int32_t X = 0; X < W; ++X) {
                const int32_t tx = LimitTo(static_cast<int64_t>(X) + ox[X], W);
                const int32_t ty = LimitTo(static_cast<int64_t>(Y) + oy[X], H);
                if (ty < b.y || ty >= bandEnd || tx < b.x || tx >= columnEnd) continue;
                std::memcpy(b.DstRow(ty) + static_cast<ptrdiff_t>(tx - b.x) * n,
                            in + static_cast<ptrdiff_t>(X) * n, static_cast<size_t>(n));
            }
        }
        if (CellRowDone(b, Y)) {
            result = kKernelAborted;
            break;
        }
    }
    FreeMemory(offsets);
    return result;
}

}  // namespace tessera
