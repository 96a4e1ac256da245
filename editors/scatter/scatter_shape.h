// The grey shape that the scatter draws: read from an 8-bit bitmap file with a grey palette,
// or the built-in shape when no file is chosen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

// A loaded shape. Rows run top to bottom (row 0 is the top of the picture), each rowBytes
// long ((width + 3) / 4 * 4), followed by kShapeSpareBytes zero bytes. The grey levels are
// the palette's, so a file whose palette is not the identity ramp draws as it looks.
struct ShapeBitmap {
    int16_t width;
    int16_t height;
    int16_t kind;  // always 1
    ptrdiff_t rowBytes;
    uint8_t* pixels;  // null when no shape is loaded; then width and height are 0
};

inline constexpr int32_t kShapeSpareBytes = 1024;
// The largest shape file read.
inline constexpr int64_t kMaxShapeFileBytes = 64LL << 20;
// The side of the built-in shape.
inline constexpr int32_t kBuiltInShapeSide = 64;

// Reads an 8-bit uncompressed bitmap file with a grey palette of at most 256 entries into
// *pixels (rows top to bottom, see ShapeBitmap), *width and *height. 0 on success; -1 on any
// failure, with *pixels null and *width, *height 0.
int32_t LoadShapeBitmap(const char* path, uint8_t** pixels, int32_t* width, int32_t* height);
// The same over a file image in memory.
int32_t LoadShapeFromMemory(const uint8_t* data, size_t size, uint8_t** pixels, int32_t* width,
                            int32_t* height);
// Draws the built-in shape, a disc with a soft rim, into a new pixel block.
int32_t MakeBuiltInShape(uint8_t** pixels, int32_t* width, int32_t* height);

// Fills *shape from path (the built-in shape for a null or empty path). A shape that cannot
// be read leaves *shape empty: copies are then placed but paint nothing. Returns the loader's
// result.
int32_t LoadRunShape(ShapeBitmap* shape, const char* path);
void ReleaseRunShape(ShapeBitmap* shape);

}  // namespace tessera
