// Mirror and flip in place. The 1-bit flip swaps the two rows' bits under masks (both rows have
// the rectangle at the same phase), so no step of it can fail half-way; the 4-bit routines
// address each row they work on.
#include "transfer/mirror_flip.h"

#include <cstring>

#include "transfer/row_convert.h"
#include "transfer/support.h"

namespace tessera {
namespace {

// Bits per pixel of a supported image: 1, 4, 8, 24 or 32; 0 for anything else.
int32_t DepthOf(const RasterImage* image) {
    switch (image->mode) {
        case kModeRgb:
            return 24;
        case kModeQuad:
            return 32;
        case kModeGray:
            return 8;
        case kModeBit:
            return 1;
        case kModeIndexed:
            // An indexed image carries its depth in bitsPerPixel, so the field is checked here; 2
            // bits per pixel gives 0, and both callers then refuse the image before touching a
            // pixel.
            return (image->bitsPerPixel == 1 || image->bitsPerPixel == 4 ||
                    image->bitsPerPixel == 8)
                       ? image->bitsPerPixel
                       : 0;
        default:
            return 0;
    }
}

// All four edges are inclusive and bottom is the lower row number. A single pixel passes and
// reversed edges fail, so the callers can count on a width and height of at least 1.
bool RectInside(const RasterImage* image, const PixelRect* r) {
    return r->left >= 0 && r->bottom >= 0 && r->left <= r->right && r->bottom <= r->top &&
           r->right < image->width && r->top < image->height;
}

// The even pixel sits in the high half of its byte: x = 4 reads the upper bits of byte 2, x = 5
// the lower ones.
uint8_t Nibble(const uint8_t* row, int32_t x) {
    const uint8_t b = row[x >> 1];
    return static_cast<uint8_t>((x & 1) != 0 ? (b & 0x0F) : (b >> 4));
}

// Keeps the neighbour that shares the byte, which the nibble swaps below depend on.
void SetNibble(uint8_t* row, int32_t x, uint8_t v) {
    uint8_t& b = row[x >> 1];
    b = (x & 1) != 0 ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F))
                     : static_cast<uint8_t>((b & 0x0F) | (v << 4));
}

}  // namespace

// Works row by row, swapping pixels from the two ends inward. It returns 0 for refused input and
// also when the progress callback asks to stop; rows finished before that stay mirrored.
int32_t MirrorRectHorizontally(PaintState* state, RasterImage* image, const PixelRect* rect) {
    if (image == nullptr || rect == nullptr || image->pixels == nullptr) {
        return 0;
    }
    const int32_t depth = DepthOf(image);
    if (depth == 0 || !RectInside(image, rect)) {
        return 0;
    }
    const int32_t w = rect->right - rect->left + 1;
    const int32_t h = rect->top - rect->bottom + 1;
    ProgressCounter counter;
    ProgressBegin(&counter, state, h);
    for (int32_t y = rect->bottom; y <= rect->top; ++y) {
        if (ProgressCount(&counter) == 0) {
            return 0;
        }
        uint8_t* row = image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes;
        if (depth == 1) {
            // An odd width leaves its middle pixel alone: left = 3 and right = 7 swap 3 with 7 and
            // 4 with 6.
            for (int32_t j = 0; j < w / 2; ++j) {
                const bool a = BitAt(row, 0, rect->left + j);
                const bool b = BitAt(row, 0, rect->right - j);
                if (a != b) {
                    PutBit(row, 0, rect->left + j, b);
                    PutBit(row, 0, rect->right - j, a);
                }
            }
        } else if (depth == 4) {
            // Both pixels may share one byte, so it is read afresh for each write: 0xAB becomes
            // 0xBB, then 0xBA, with a holding the value the first write replaced.
            for (int32_t j = 0; j < w / 2; ++j) {
                const uint8_t a = Nibble(row, rect->left + j);
                SetNibble(row, rect->left + j, Nibble(row, rect->right - j));
                SetNibble(row, rect->right - j, a);
            }
        } else {
            const int32_t bytes = depth / 8;
            uint8_t* l = row + static_cast<ptrdiff_t>(rect->left) * bytes;
            uint8_t* r = row + static_cast<ptrdiff_t>(rect->right) * bytes;
            for (int32_t j = 0; j < w / 2; ++j, l += bytes, r -= bytes) {
                for (int32_t c = 0; c < bytes; ++c) {
                    const uint8_t t = l[c];
                    l[c] = r[c];
                    r[c] = t;
                }
            }
        }
    }
    return 1;
}

// Swaps the outermost pair of rows first and moves inward. A stop from the progress callback
// returns 0 between pairs, so a pair is never left half swapped, but earlier pairs stay flipped.
int32_t FlipRectVertically(PaintState* state, RasterImage* image, const PixelRect* rect) {
    if (image == nullptr || rect == nullptr || image->pixels == nullptr) {
        return 0;
    }
    const int32_t depth = DepthOf(image);
    if (depth == 0 || !RectInside(image, rect)) {
        return 0;
    }
    const int32_t w = rect->right - rect->left + 1;
    const int32_t h = rect->top - rect->bottom + 1;
    int64_t tempBytes;
    switch (depth) {
        case 1:
            tempBytes = (w + 7) / 8 + 1;
            break;
        case 4:
            tempBytes = image->rowBytes;
            break;
        default:
            tempBytes = static_cast<int64_t>(w) * (depth / 8);
            break;
    }
    auto* temp = static_cast<uint8_t*>(MemAlloc(tempBytes));
    if (temp == nullptr) {
        return 0;
    }
    ProgressCounter counter;
    ProgressBegin(&counter, state, h / 2);
    // The strict comparison skips the middle row of an odd height: 5 rows give two swaps, matching
    // the h / 2 announced to the progress counter, and a single row gives none.
    for (int32_t i = 0; rect->bottom + i < rect->top - i; ++i) {
        if (ProgressCount(&counter) == 0) {
            MemFree(temp);
            return 0;
        }
        uint8_t* lower = image->pixels + static_cast<ptrdiff_t>(rect->bottom + i) * image->rowBytes;
        uint8_t* upper = image->pixels + static_cast<ptrdiff_t>(rect->top - i) * image->rowBytes;
        if (depth == 1) {
            const int32_t first = rect->left >> 3;
            const int32_t last = rect->right >> 3;
            for (int32_t b = first; b <= last; ++b) {
                // Bits outside the rectangle are masked off at both ends. For left = 10 and right
                // = 20, byte 1 gets 0x3F and byte 2 gets 0xF8; when both edges fall in one byte
                // the masks combine, so 2 to 4 gives 0x38.
                uint32_t mask = 0xFF;
                if (b == first) {
                    mask &= 0xFFu >> (rect->left & 7);
                }
                if (b == last) {
                    mask &= 0xFFu << (7 - (rect->right & 7));
                }
                const auto m = static_cast<uint8_t>(mask);
                const uint8_t lo = lower[b], up = upper[b];
                lower[b] = static_cast<uint8_t>((lo & ~m) | (up & m));
                upper[b] = static_cast<uint8_t>((up & ~m) | (lo & m));
            }
        } else if (depth == 4) {
            // Whole bytes lie between the odd edges: left = 3 and right = 8 give bytes 2 and 3
            // (pixels 4 to 7), leaving pixels 3 and 8 to swapNibble.
            const int32_t from = (rect->left + 1) / 2;
            const int32_t to = (rect->right + 1) / 2;  // one past the last byte of whole pixels
            auto swapNibble = [&](int32_t x) {
                const uint8_t a = Nibble(lower, x);
                SetNibble(lower, x, Nibble(upper, x));
                SetNibble(upper, x, a);
            };
            if ((rect->left & 1) != 0) {
                swapNibble(rect->left);
            }
            // For a rectangle one pixel wide exactly one of these two tests holds, so the pixel is
            // not swapped back.
            if ((rect->right & 1) == 0) {
                swapNibble(rect->right);
            }
            if (to > from) {
                const auto n = static_cast<size_t>(to - from);
                std::memcpy(temp, upper + from, n);
                std::memcpy(upper + from, lower + from, n);
                std::memcpy(lower + from, temp, n);
            }
        } else {
            const auto n = static_cast<size_t>(tempBytes);
            const ptrdiff_t at = static_cast<ptrdiff_t>(rect->left) * (depth / 8);
            std::memcpy(temp, upper + at, n);
            std::memcpy(upper + at, lower + at, n);
            std::memcpy(lower + at, temp, n);
        }
    }
    MemFree(temp);
    return 1;
}

}  // namespace tessera
