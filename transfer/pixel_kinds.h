// The five pixel kinds the transfer families serve, and how one pixel of each is read as a
// colour and written back. The plain per-pixel paths of the pixel operations and of the
// boolean families are built on these.
#pragma once

#include <cstdint>
#include <cstring>

#include "transfer/row_convert.h"
#include "transfer/support.h"
#include "transfer/transfer_types.h"

namespace tessera {

enum PixelKind : int { kKindBit = 0, kKindGray = 1, kKindRgb = 2, kKindIndexed = 3, kKindQuad = 4 };
inline constexpr int kKindCount = 5;

// Kind of an image for the transfer families, or -1 (indexed images take part at 8 bits only).
inline int KindOfImage(const RasterImage* image) {
    if (image == nullptr) {
        return -1;
    }
    switch (image->mode) {
        case kModeBit:
            return image->bitsPerPixel == 1 ? kKindBit : -1;
        case kModeGray:
            return image->bitsPerPixel == 8 ? kKindGray : -1;
        case kModeRgb:
            return image->bitsPerPixel == 24 ? kKindRgb : -1;
        case kModeQuad:
            return image->bitsPerPixel == 32 ? kKindQuad : -1;
        case kModeIndexed:
            return (image->bitsPerPixel == 8 && image->colorTable != nullptr) ? kKindIndexed : -1;
        default:
            return -1;
    }
}

// The seventeen supported (source, destination) pairs: every pair among 1-bit, grey, 24-bit
// and 8-bit indexed, and 32-bit into 32-bit.
constexpr bool SupportedPair(int s, int d) {
    if (s < 0 || d < 0 || s >= kKindCount || d >= kKindCount) {
        return false;
    }
    if (s == kKindQuad || d == kKindQuad) {
        return s == d;
    }
    return true;
}

constexpr int BytesOfKind(int kind) {
    return kind == kKindRgb ? 3 : (kind == kKindQuad ? 4 : 1);
}

// Address of pixel k of a span by the span addressing rule.
template <int K>
inline uint8_t* SpanPixel(uint8_t* row, int32_t phase, int32_t k) {
    if constexpr (K == kKindBit) {
        return row + ((phase + k) >> 3);
    } else {
        return row + static_cast<ptrdiff_t>(k) * BytesOfKind(K);
    }
}

template <int K>
inline PixelAux SpanAux(int32_t phase, int32_t k, ColorTable* table) {
    if constexpr (K == kKindBit) {
        return (phase + k) & 7;
    } else if constexpr (K == kKindIndexed) {
        return reinterpret_cast<PixelAux>(table);
    } else {
        (void)phase;
        (void)k;
        (void)table;
        return 0;
    }
}

inline ColorTable* AuxTable(PixelAux aux) {
    return reinterpret_cast<ColorTable*>(aux);
}

struct Colour {
    int32_t c[4];  // blue, green, red, fourth byte
};

template <int K>
inline Colour LoadPixel(const uint8_t* row, PixelAux aux, int32_t k) {
    if constexpr (K == kKindBit) {
        const int32_t v = BitAt(row, static_cast<int32_t>(aux), k) ? 255 : 0;
        return {{v, v, v, 0}};
    } else if constexpr (K == kKindGray) {
        const int32_t v = row[k];
        return {{v, v, v, 0}};
    } else if constexpr (K == kKindRgb) {
        const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(k);
        return {{p[0], p[1], p[2], 0}};
    } else if constexpr (K == kKindIndexed) {
        const uint8_t* e = TableEntryClamped(AuxTable(aux), row[k]);
        return {{e[0], e[1], e[2], 0}};
    } else {
        const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(k);
        return {{p[0], p[1], p[2], p[3]}};
    }
}

// Writes a colour; S is the kind it came from, which sets the threshold of a 1-bit pixel so
// that the plain path gives exactly what the row converters give.
template <int D, int S>
inline void StorePixel(uint8_t* row, PixelAux aux, int32_t k, const Colour& v) {
    if constexpr (D == kKindBit) {
        const int32_t threshold = S == kKindIndexed ? 1280 : 1275;
        PutBit(row, static_cast<int32_t>(aux), k, v.c[0] + 6 * v.c[1] + 3 * v.c[2] >= threshold);
    } else if constexpr (D == kKindGray) {
        row[k] = static_cast<uint8_t>(GreyOf(v.c[0], v.c[1], v.c[2]));
    } else if constexpr (D == kKindRgb) {
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(k);
        p[0] = static_cast<uint8_t>(v.c[0]);
        p[1] = static_cast<uint8_t>(v.c[1]);
        p[2] = static_cast<uint8_t>(v.c[2]);
    } else if constexpr (D == kKindIndexed) {
        row[k] = static_cast<uint8_t>(LookupTableIndex(AuxTable(aux), v.c[2], v.c[1], v.c[0]));
    } else {
        uint8_t* p = row + 4 * static_cast<ptrdiff_t>(k);
        for (int i = 0; i < 4; ++i) {
            p[i] = static_cast<uint8_t>(v.c[i]);
        }
    }
}

}  // namespace tessera
