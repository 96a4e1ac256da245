// Surfaces, the display depth and the system palette.
#include "platform/gfx/surface.h"

#include <array>

namespace tessera::plat {
namespace {

// The 16 colours of a 4-bit display, in the classic order.
constexpr std::array<uint32_t, 16> kFixed16 = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// The fixed colours of an 8-bit display: 10 at the start and 10 at the end of the
// 256 slots (the 16 above plus four pale tones).
constexpr std::array<uint32_t, 10> kFixedLow = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                                0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
// Goes into slots 246 to 255, while kFixedLow fills 0 to 9.
constexpr std::array<uint32_t, 10> kFixedHigh = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                                 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// State of the one display, shared by every function below. The palette, its used flags and the
// cache belong together: whoever changes the palette must clear the cache, or old nearest colours
// would keep being returned.
struct DisplayState {
    int32_t depth = 32;
    int32_t width = 1024;
    int32_t height = 768;
    std::vector<uint32_t> palette;  // depth <= 8 only
    std::vector<bool> used;         // slots of the 8-bit palette that hold a colour
    // Nearest-colour cache (direct mapped) for the current palette.
    std::array<uint32_t, 4096> cacheKey{};
    std::array<uint32_t, 4096> cacheValue{};
    // Needed because a key of 0 is also a real colour, black, and cannot mark an unused slot.
    std::array<bool, 4096> cacheValid{};
};

// Created on first use, so it is ready even if called while other statics are being initialised.
DisplayState& Display() {
    static DisplayState state;
    return state;
}

void ClearCache(DisplayState& d) {
    d.cacheValid.fill(false);
}

// Resets the palette to the fixed colours of the current depth, dropping any realized ones. Above
// 8 bits it stays empty. The used flags are filled only at depth 8; an empty list means that every
// slot counts.
void BuildFixedPalette(DisplayState& d) {
    d.palette.clear();
    d.used.clear();
    if (d.depth == 1) {
        d.palette = {0x000000, 0xFFFFFF};
    } else if (d.depth == 4) {
        d.palette.assign(kFixed16.begin(), kFixed16.end());
    } else if (d.depth == 8) {
        // Slots 10 to 245 start free; RealizeSystemColors hands them out.
        d.palette.assign(256, 0);
        d.used.assign(256, false);
        for (size_t i = 0; i < 10; ++i) {
            d.palette[i] = kFixedLow[i];
            d.used[i] = true;
            d.palette[246 + i] = kFixedHigh[i];
            d.used[246 + i] = true;
        }
    }
    ClearCache(d);
}

// Squared distance with all channels weighted alike. Its maximum, 3 * 255 * 255 = 195075, is well
// below the 1 << 30 that searches start from.
int32_t Distance(uint32_t a, uint32_t b) {
    const int32_t dr =
        static_cast<int32_t>((a >> 16) & 0xFF) - static_cast<int32_t>((b >> 16) & 0xFF);
    const int32_t dg =
        static_cast<int32_t>((a >> 8) & 0xFF) - static_cast<int32_t>((b >> 8) & 0xFF);
    const int32_t db = static_cast<int32_t>(a & 0xFF) - static_cast<int32_t>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

uint32_t NearestInPalette(DisplayState& d, uint32_t pixel) {
    const uint32_t key = pixel & 0xFFFFFF;
    // The product wraps at 32 bits and its top 12 bits select one of the 4096 slots. Colours that
    // share a slot simply overwrite each other, which is why the full key is compared too.
    const size_t slot = ((key * 2654435761u) >> 20) & 0xFFF;
    if (d.cacheValid[slot] && d.cacheKey[slot] == key) {
        return d.cacheValue[slot];
    }
    uint32_t best = d.palette.empty() ? 0 : d.palette[0];
    int32_t bestDistance = 1 << 30;
    for (size_t i = 0; i < d.palette.size(); ++i) {
        // Free slots hold 0 as filler and are not candidates.
        if (!d.used.empty() && !d.used[i]) {
            continue;
        }
        const int32_t dist = Distance(key, d.palette[i]);
        // The strict comparison lets the lowest slot win a tie.
        if (dist < bestDistance) {
            bestDistance = dist;
            best = d.palette[i];
        }
    }
    d.cacheKey[slot] = key;
    d.cacheValue[slot] = best;
    d.cacheValid[slot] = true;
    return best;
}

bool ValidDepth(int32_t depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

}  // namespace

// Checks everything before writing, so a refused request leaves the surface as it was. A zero side
// is accepted and gives a surface without pixels; success clears all pixels to 0.
bool InitSurface(Surface* surface, int32_t width, int32_t height, int32_t depth) {
    if (surface == nullptr || width < 0 || height < 0 || width > kMaxSurfaceSide ||
        height > kMaxSurfaceSide || !ValidDepth(depth)) {
        return false;
    }
    // Widened first so that the product of two large sides cannot overflow 32 bits.
    const int64_t count = static_cast<int64_t>(width) * height;
    if (count > (int64_t{1} << 28)) {
        return false;
    }
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->pixels.assign(static_cast<size_t>(count), 0);
    return true;
}

// Returns a 24-bit colour that the given depth can show, not a palette index. The top byte is
// dropped. Depths 4 and 8 depend on the current display when it has the same depth, so the result
// may change with the palette.
uint32_t ReducePixelToDepth(uint32_t pixel, int32_t depth) {
    pixel &= 0xFFFFFF;
    if (depth >= 24) {
        return pixel;
    }
    if (depth == 16) {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            // Keeps five bits per channel, green included, and copies the top three into the gap
            // so that the full range is reached: 0xF8 becomes 0xFF and 0x88 becomes 0x8C.
            const uint32_t v = (pixel >> shift) & 0xF8;
            out |= (v | (v >> 5)) << shift;
        }
        return out;
    }
    DisplayState& d = Display();
    if (depth == 1) {
        const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        // Weighted brightness against the midpoint, with weights adding up to 100. Pure green
        // gives 15045, above 12800, and turns white; pure red gives 7650 and turns black.
        return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFF : 0;
    }
    if (d.depth == depth) {
        return NearestInPalette(d, pixel);
    }
    // A surface whose depth differs from the display's uses the fixed colours of its depth.
    if (depth == 4) {
        uint32_t best = 0;
        int32_t bestDistance = 1 << 30;
        for (uint32_t c : kFixed16) {
            const int32_t dist = Distance(pixel, c);
            if (dist < bestDistance) {
                bestDistance = dist;
                best = c;
            }
        }
        return best;
    }
    // An 8-bit surface on another display: a 6 x 6 x 6 colour cube.
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t v = (pixel >> shift) & 0xFF;
        // Rounds each channel to the nearest multiple of 51: 76 becomes 51 and 77 becomes 102.
        out |= (((v + 25) / 51) * 51) << shift;
    }
    return out;
}

// Writes outside the surface are ignored, so callers may draw past the edges. The colour is
// reduced on the way in, and later palette changes do not alter stored pixels.
void StoreSurfacePixel(Surface* surface, int32_t x, int32_t y, uint32_t pixel) {
    if (x < 0 || y < 0 || x >= surface->width || y >= surface->height) {
        return;
    }
    surface->pixels[static_cast<size_t>(y) * static_cast<size_t>(surface->width) +
                    static_cast<size_t>(x)] = ReducePixelToDepth(pixel, surface->depth);
}

// Outside the surface the result is 0, which cannot be told from a black pixel.
uint32_t SurfacePixel(const Surface& surface, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) {
        return 0;
    }
    return surface.pixels[static_cast<size_t>(y) * static_cast<size_t>(surface.width) +
                          static_cast<size_t>(x)];
}

// An unsupported depth is ignored. A valid one rebuilds the palette even if the depth is
// unchanged, so realized colours are lost.
void SetDisplayDepth(int32_t bits) {
    if (!ValidDepth(bits)) {
        return;
    }
    DisplayState& d = Display();
    d.depth = bits;
    BuildFixedPalette(d);
}

int32_t GetDisplayDepth() {
    return Display().depth;
}

// Both sides must be positive, otherwise neither is changed.
void SetDisplaySize(int32_t width, int32_t height) {
    if (width > 0 && height > 0) {
        Display().width = width;
        Display().height = height;
    }
}
int32_t DisplayWidth() {
    return Display().width;
}
int32_t DisplayHeight() {
    return Display().height;
}

// Refers to the live palette, so its contents follow later depth changes and realizations. It is
// empty above 8 bits.
const std::vector<uint32_t>& SystemPalette() {
    return Display().palette;
}

// Adds colours to the free slots of an 8-bit display and returns how many were newly placed.
// Colours already present, including repeats within the list, take no slot and are not counted.
int32_t RealizeSystemColors(const std::vector<uint32_t>& colors) {
    DisplayState& d = Display();
    if (d.depth != 8) {
        return 0;
    }
    int32_t placed = 0;
    for (uint32_t c : colors) {
        c &= 0xFFFFFF;
        bool present = false;
        for (size_t i = 0; i < d.palette.size(); ++i) {
            if (d.used[i] && d.palette[i] == c) {
                present = true;
                break;
            }
        }
        if (present) {
            continue;
        }
        // Takes the first free slot between the fixed ranges. Once all 236 are taken, further
        // colours are skipped and will show as their nearest match.
        for (size_t i = 10; i < 246; ++i) {
            if (!d.used[i]) {
                d.palette[i] = c;
                d.used[i] = true;
                ++placed;
                break;
            }
        }
    }
    // A new colour may be closer to a pixel than the cached answer.
    ClearCache(d);
    return placed;
}

// Frees the slots filled by RealizeSystemColors, which otherwise stay taken until the depth is
// set.
void ResetSystemPalette() {
    BuildFixedPalette(Display());
}

}  // namespace tessera::plat
