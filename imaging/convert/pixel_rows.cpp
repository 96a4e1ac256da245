// Reading and writing rows of every image mode through blue, green, red.
#include "imaging/convert/pixel_rows.h"

#include <cstring>

#include "imaging/color_value.h"
#include "imaging/convert/grey_fast_rows.h"
#include "imaging/convert/index_rows.h"
#include "imaging/convert/row_progress.h"
#include "imaging/fast_rows.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Moves rectangles between images of different modes by way of a three-byte blue, green, red row.
// ConvertThroughBgr drives it: for each row LoadRowBgr decodes the source pixels into one shared
// buffer and StoreRowBgr encodes that buffer in the destination's mode, so neither needs to know
// the other's format. When a 24-bit source goes to grey and fast rows are on, the buffer is
// bypassed and the source row is read directly. Indexed images are the fall-through case in both
// directions and are told apart by their bits per pixel.
uint8_t Scaled(int32_t value, int32_t k) {
    // Adding 127 before dividing rounds to the nearest value: 3 * 128 / 255 is about 1.5, and (384
    // + 127) / 255 gives 2. A k of 255 returns the value unchanged and a k of 0 gives 0.
    return static_cast<uint8_t>((value * k + 127) / 255);
}

// The upper bound is checked because pixel data can hold indices the table lacks. There is no
// lower check; callers pass indices read from unsigned pixel bits.
void EntryBgr(const ColorTable* table, int32_t index, uint8_t* out) {
    if (table != nullptr && index < table->count) {
        std::memcpy(out, table->entries + 3 * index, 3);
    } else {
        std::memset(out, 0, 3);
    }
}

}  // namespace

void LoadRowBgr(const RasterImage* image, int32_t x, int32_t y, int32_t width, uint8_t* bgr) {
    const uint8_t* row = image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes;
    switch (image->mode) {
        case kModeRgb:
            std::memcpy(bgr, row + 3 * static_cast<ptrdiff_t>(x), 3 * static_cast<size_t>(width));
            return;
        case kModeQuad:
            for (int32_t i = 0; i < width; ++i) {
                const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x + i);
                // The stored order is red, green, blue, k, so the first and third bytes trade
                // places on the way to blue, green, red.
                bgr[3 * i] = Scaled(p[2], p[3]);
                bgr[3 * i + 1] = Scaled(p[1], p[3]);
                bgr[3 * i + 2] = Scaled(p[0], p[3]);
            }
            return;
        case kModeGray:
            for (int32_t i = 0; i < width; ++i) std::memset(bgr + 3 * i, row[x + i], 3);
            return;
        case kModeBit:
            for (int32_t i = 0; i < width; ++i) {
                std::memset(bgr + 3 * i, GetPackedBit(row, x + i) != 0 ? 255 : 0, 3);
            }
            return;
        default:
            break;
    }
    // Modes not handled above are read as indexed, with the pixel size taken from bitsPerPixel.
    // For 1 and 4 bits, x + i is a pixel position within the packed row, not a byte offset.
    const ColorTable* table = image->colorTable;
    for (int32_t i = 0; i < width; ++i) {
        int32_t index = 0;
        switch (image->bitsPerPixel) {
            case 1:
                index = GetPackedBit(row, x + i);
                break;
            case 4:
                index = GetNibble(row, x + i);
                break;
            default:
                index = row[x + i];
                break;
        }
        EntryBgr(table, index, bgr + 3 * i);
    }
}

void StoreRowBgr(RasterImage* image, int32_t x, int32_t y, int32_t width, const uint8_t* bgr) {
    uint8_t* row = image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes;
    switch (image->mode) {
        case kModeRgb:
            std::memcpy(row + 3 * static_cast<ptrdiff_t>(x), bgr, 3 * static_cast<size_t>(width));
            return;
        case kModeQuad:
            for (int32_t i = 0; i < width; ++i) {
                uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x + i);
                p[0] = bgr[3 * i + 2];
                p[1] = bgr[3 * i + 1];
                p[2] = bgr[3 * i];
                // k is written as 255, at which Scaled changes nothing, so a row stored here loads
                // back with the same colours.
                p[3] = 255;
            }
            return;
        case kModeGray: {
            // The vector call returns how many leading pixels it finished and the plain loop takes
            // the rest: a return of 32 for width 35 leaves pixels 32 to 34. With fast rows off,
            // done is 0 and the plain loop does the whole row.
            const int64_t done = FastRowsOn() ? GreyFromBgrFast(bgr, width, row + x) : 0;
            for (auto i = static_cast<int32_t>(done); i < width; ++i) {
                row[x + i] = GrayFromBgr(bgr[3 * i], bgr[3 * i + 1], bgr[3 * i + 2]);
            }
            return;
        }
        case kModeBit:
            for (int32_t i = 0; i < width; ++i) {
                const uint8_t grey = GrayFromBgr(bgr[3 * i], bgr[3 * i + 1], bgr[3 * i + 2]);
                SetPackedBit(row, x + i, grey >= 128 ? 1 : 0);
            }
            return;
        default:
            break;
    }
    ColorTable* table = image->colorTable;
    for (int32_t i = 0; i < width; ++i) {
        // The search runs once per pixel and takes red first, hence the reversed subscripts into
        // the blue, green, red row.
        const int32_t index = NearestColorIndex(table, bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i]);
        switch (image->bitsPerPixel) {
            case 1:
                SetPackedBit(row, x + i, index);
                break;
            case 4:
                SetNibble(row, x + i, index);
                break;
            default:
                row[x + i] = static_cast<uint8_t>(index);
                break;
        }
    }
}

int32_t ConvertThroughBgr(PaintState* paintState, RasterImage* dst, int32_t dstX, int32_t dstY,
                          const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                          int32_t height) {
    // An empty rectangle counts as success and returns before a buffer is requested, so a result
    // of 0 keeps its meaning of failure or cancel.
    if (width <= 0 || height <= 0) return 1;
    auto* buffer = static_cast<uint8_t*>(MemAlloc(3 * static_cast<int64_t>(width)));
    if (buffer == nullptr) return 0;
    RowProgress progress{};
    RowProgressBegin(&progress, paintState, height);
    int32_t result = 1;
    // 24-bit into grey reads the source row in place: its bytes are the blue, green, red row.
    const bool direct = src->mode == kModeRgb && dst->mode == kModeGray && FastRowsOn();
    for (int32_t row = 0; row < height; ++row) {
        if (direct) {
            const uint8_t* in = src->pixels + static_cast<ptrdiff_t>(srcY + row) * src->rowBytes +
                                3 * static_cast<ptrdiff_t>(srcX);
            uint8_t* out = dst->pixels + static_cast<ptrdiff_t>(dstY + row) * dst->rowBytes + dstX;
            for (int64_t i = GreyFromBgrFast(in, width, out); i < width; ++i) {
                out[i] = GrayFromBgr(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
            }
        } else {
            // The whole source row is in the buffer before the first destination pixel is written,
            // so the two spans may overlap within one row.
            LoadRowBgr(src, srcX, srcY + row, width, buffer);
            StoreRowBgr(dst, dstX, dstY + row, width, buffer);
        }
        // Leaves by break instead of returning so that the buffer is still freed below. Rows
        // already converted stay in the destination.
        if (RowProgressStep(&progress) == 0) {
            result = 0;
            break;
        }
    }
    MemFree(buffer);
    return result;
}

}  // namespace tessera
