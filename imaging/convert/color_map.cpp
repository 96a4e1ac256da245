// Colour maps and error rows of the reducing converters.
#include "imaging/convert/color_map.h"

#include <algorithm>

#include "platform/memory.h"

namespace tessera {
namespace {

// Bayer matrices, values 0..15 and 0..63.
constexpr uint8_t kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int32_t Bayer8(int32_t x, int32_t y) {
    // The 8 x 8 matrix built from the 4 x 4 one: 4 * M4[y/2.. ] + the 2 x 2 pattern.
    constexpr uint8_t kBayer2[2][2] = {{0, 2}, {3, 1}};
    // Each of the values 0..63 occurs once per 8 x 8 tile. For x = 3, y = 1 this is 4 * 8 + 1 =
    // 33.
    return 4 * kBayer4[(y >> 1) & 3][(x >> 1) & 3] + kBayer2[y & 1][x & 1];
}

// Typical distance between neighbouring entries, for the dither amplitude of a table.
int32_t TableSpread(const ColorTable* table) {
    switch (table->kind) {
        case kTableFixed236:
            return 51;
        case kTableFixed16:
            return 128;
        case kTableBlackWhite:
            return 255;
        default:
            break;
    }
    // Other kinds are judged by size alone: the fewer the entries, the further apart they are
    // taken to be and the stronger the dither.
    const int32_t count = std::max<int32_t>(table->count, 1);
    if (count <= 2) return 255;
    if (count <= 16) return 96;
    if (count <= 64) return 56;
    return 32;
}

}  // namespace

ColorMap* CreateColorMap(int32_t method, ColorTable* table, int32_t depthClass) {
    if (method < 1 || method > 6 || depthClass < 0 || depthClass > 2) return nullptr;
    if (depthClass == 1 && (table == nullptr || table->count <= 0)) return nullptr;
    auto* map = static_cast<ColorMap*>(MemAlloc(static_cast<int64_t>(sizeof(ColorMap))));
    if (map == nullptr) return nullptr;
    map->method = method;
    map->depthClass = depthClass;
    // The map borrows the table and DestroyColorMap does not free it, so the table has to outlive
    // the map.
    map->table = depthClass == 1 ? table : nullptr;
    // Computed once here; later changes to the table's kind or count do not alter the dither
    // strength.
    map->spread = depthClass == 1 ? TableSpread(table) : 255;
    map->dstBits = 0;
    return map;
}

int32_t DestroyColorMap(ColorMap* map) {
    MemFree(map);
    return 1;
}

int32_t ColorMapMethod(const ColorMap* map) {
    return map == nullptr ? 0 : map->method;
}

int32_t ColorMapDitherOffset(const ColorMap* map, int32_t x, int32_t y) {
    if (map == nullptr) return 0;
    // Positions may be negative; the matrices repeat in both directions.
    const int32_t ux = x & 7;
    // Masking also works for negative positions: -1 & 7 is 7, which continues the pattern.
    const int32_t uy = y & 7;
    switch (map->method) {
        case 3:
        case 6:
            // Gives -120..120 in steps of 16, centred on zero but never zero itself. The 8 x 8
            // case gives -126..126 in steps of 4.
            return kBayer4[uy & 3][ux & 3] * 16 + 8 - 128;
        case 5:
            return Bayer8(ux, uy) * 4 + 2 - 128;
        default:
            return 0;
    }
}

int32_t ColorMapBit(const ColorMap* map, int32_t grey, int32_t x, int32_t y) {
    // A null map acts like method 4, a plain threshold at 128.
    const int32_t method = map == nullptr ? 4 : map->method;
    if (method == 3 || method == 5 || method == 6) {
        // Threshold t in 8..248 (4 x 4) or 2..254 (8 x 8): white when grey >= t.
        return grey >= ColorMapDitherOffset(map, x, y) + 128 ? 1 : 0;
    }
    return grey >= 128 ? 1 : 0;
}

int32_t ColorMapIndex(ColorMap* map, int32_t red, int32_t green, int32_t blue, int32_t x,
                      int32_t y) {
    if (map == nullptr || map->table == nullptr) return 0;
    const int32_t offset = ColorMapDitherOffset(map, x, y);
    if (offset != 0) {
        // All channels move by the same amount. With spread 51 and offset 120 the shift is 6120 /
        // 256 = 23, just under half a cube step.
        const int32_t shift = offset * map->spread / 256;
        // The clamp is needed because NearestColorIndex keeps only the low byte: 260 would turn
        // into 4, a bright channel into a dark one.
        red = std::clamp(red + shift, 0, 255);
        green = std::clamp(green + shift, 0, 255);
        blue = std::clamp(blue + shift, 0, 255);
    }
    if (map->table->kind == kTableFixed16) return NearestFixed16Index(nullptr, red, green, blue);
    // May build the cache inside the table, so calls that share a table can write to it.
    return NearestColorIndex(map->table, red, green, blue);
}

int32_t* AllocErrorRow(int32_t width) {
    if (width <= 0) return nullptr;
    // Computed in 64 bits so that a large width cannot overflow. A width of 100 gives 2 * 102 * 3
    // = 612 entries.
    const int64_t entries = 2 * (static_cast<int64_t>(width) + 2) * 3;
    return static_cast<int32_t*>(AllocMemoryLarge(entries * static_cast<int64_t>(sizeof(int32_t))));
}

}  // namespace tessera
