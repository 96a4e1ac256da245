// A patch, stage or tile buffer as the symmetry kinds see it: rows counted upward from the
// patch's lowest row, whatever order the memory holds them in (a negative row step walks a
// top-down buffer from its last row), plus the area that may be read or written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

// Pixel modes of the pattern fill buffers: 1 grey, 3 three bytes, 4 four bytes, 10 four
// bytes of which the first is skipped.
inline int32_t KindBytesPerPixel(int32_t mode) {
    return mode == 1 ? 1 : mode == 3 ? 3 : 4;
}
// Channels mixed or copied per pixel.
inline int32_t KindChannels(int32_t mode) {
    return mode == 1 ? 1 : mode == 4 ? 4 : 3;
}
// Offset of the first mixed channel inside a pixel.
inline int32_t KindChannelOffset(int32_t mode) {
    return mode == 10 ? 1 : 0;
}

struct KindView {
    uint8_t* origin = nullptr;  // pixel (0, 0): the patch's lower-left pixel
    ptrdiff_t rowStep = 0;      // bytes from row y to row y + 1 (upward)
    int32_t mode = 3;
    // The pixels that exist: columns left .. left + width - 1, rows bottom .. bottom + height - 1.
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;

    uint8_t* At(int32_t x, int32_t y) const {
        return origin + static_cast<ptrdiff_t>(y) * rowStep +
               static_cast<ptrdiff_t>(x) * KindBytesPerPixel(mode);
    }
    bool Holds(int32_t x, int32_t y) const {
        return x >= left && x < left + width && y >= bottom && y < bottom + height;
    }
    int32_t ClampX(int32_t x) const {
        return x < left ? left : x >= left + width ? left + width - 1 : x;
    }
    int32_t ClampY(int32_t y) const {
        return y < bottom ? bottom : y >= bottom + height ? bottom + height - 1 : y;
    }
};

// A view over `rows` memory rows of `stride` bytes starting at `first`, whose lowest area row is
// `bottom` (<= 0) and whose lowest column is `left` (<= 0). With topDown set the memory holds
// the top row first, so the view starts at the last memory row and steps backwards.
inline KindView MakeKindView(uint8_t* first, ptrdiff_t stride, int32_t mode, int32_t left,
                             int32_t bottom, int32_t width, int32_t rows, bool topDown) {
    KindView v;
    v.mode = mode;
    v.left = left;
    v.bottom = bottom;
    v.width = width;
    v.height = rows;
    uint8_t* lowest = topDown ? first + static_cast<ptrdiff_t>(rows - 1) * stride : first;
    v.rowStep = topDown ? -stride : stride;
    v.origin = lowest - static_cast<ptrdiff_t>(bottom) * v.rowStep -
               static_cast<ptrdiff_t>(left) * KindBytesPerPixel(mode);
    return v;
}

// Copies one pixel between buffers of the same layout: the mixed channels only.
inline void CopyKindPixel(uint8_t* to, const uint8_t* from, int32_t mode) {
    const int32_t off = KindChannelOffset(mode);
    for (int32_t c = 0; c < KindChannels(mode); ++c) to[off + c] = from[off + c];
}

}  // namespace tessera
