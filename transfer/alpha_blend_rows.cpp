// Alpha blend rows. An indexed destination is looked up by the fixed 236-colour formula or
// through its nearest-colour cache, which is built here when it is missing (a table whose
// cache cannot be built is searched directly), so no row is silently left unwritten.
#include "transfer/alpha_blend_rows.h"

#include "transfer/blend.h"
#include "transfer/row_convert.h"
#include "transfer/support.h"

namespace tessera {
namespace {

inline int32_t Blend(int32_t d, int32_t s, int32_t a) {
    return BlendChannel(d, s, a);
}

// The bit is widened to the ends of the byte range, so it can be blended like a grey value.
inline int32_t SourceBit(const uint8_t* src, int srcBit, int k) {
    return BitAt(src, srcBit, k) ? 255 : 0;
}

// Blends colours, never index numbers: old is the colour of the pixel's present index in B, G, R
// order, while the lookup takes R, G, B. With old 100, source 200 and weight 51, a channel becomes
// (100 * 204 + 200 * 51) / 255 = 120. The lookup runs at weight 0 too, so the stored index is the
// lookup's choice. The cast is there because the lookup takes a mutable table, so a table passed
// as const may still gain its cache.
void StoreIndexed(uint8_t* dst, const ColorTable* table, int k, const uint8_t* old, int32_t b,
                  int32_t g, int32_t r, int32_t a) {
    const int32_t nb = Blend(old[0], b, a), ng = Blend(old[1], g, a), nr = Blend(old[2], r, a);
    dst[k] = static_cast<uint8_t>(LookupTableIndex(const_cast<ColorTable*>(table), nr, ng, nb));
}

}  // namespace

// The bit is blended as 0 or 255 and cut at 128, so partial coverage is not remembered between
// calls. Over a white bit, a black source at weight 127 gives 128 and the bit stays white; at
// weight 128 it gives 127 and the bit turns black.
void AlphaBlendRowGrayToBit(uint8_t* dst, int dstBit, const uint8_t* weight, const uint8_t* src,
                            int n) {
    for (int k = 0; k < n; ++k) {
        const int32_t v = BitAt(dst, dstBit, k) ? 255 : 0;
        PutBit(dst, dstBit, k, Blend(v, src[k], weight[k]) >= 128);
    }
}

void AlphaBlendRowRgbToBit(uint8_t* dst, int dstBit, const uint8_t* weight, const uint8_t* src,
                           int n) {
    for (int k = 0; k < n; ++k) {
        const int32_t v = BitAt(dst, dstBit, k) ? 255 : 0;
        const uint8_t* s = src + 3 * k;
        const int32_t a = weight[k];
        // The three channels are blended first and reduced to grey afterwards, and the threshold
        // is applied once to the result.
        PutBit(dst, dstBit, k,
               GreyOf(Blend(v, s[0], a), Blend(v, s[1], a), Blend(v, s[2], a)) >= 128);
    }
}

void AlphaBlendRowBitToGray(uint8_t* dst, const uint8_t* weight, const uint8_t* src, int srcBit,
                            int n) {
    for (int k = 0; k < n; ++k) {
        // A set bit over a black pixel at weight 128 stores 128, so a grey destination keeps the
        // partial coverage that a bit cannot.
        dst[k] = static_cast<uint8_t>(Blend(dst[k], SourceBit(src, srcBit, k), weight[k]));
    }
}

void AlphaBlendRowBitToRgb(uint8_t* dst, const uint8_t* weight, const uint8_t* src, int srcBit,
                           int n) {
    for (int k = 0; k < n; ++k) {
        const int32_t s = SourceBit(src, srcBit, k);
        for (int c = 0; c < 3; ++c) {
            // There is one weight per pixel, not per channel, so weight is indexed by k while dst
            // is indexed by 3 * k + c.
            dst[3 * k + c] = static_cast<uint8_t>(Blend(dst[3 * k + c], s, weight[k]));
        }
    }
}

void AlphaBlendRowBitToIndexed(uint8_t* dst, const ColorTable* dstTable, const uint8_t* weight,
                               const uint8_t* src, int srcBit, int n) {
    // Without a destination table neither the old colour nor the new index can be found, so the
    // row is left as it was.
    if (dstTable == nullptr) {
        return;
    }
    for (int k = 0; k < n; ++k) {
        const int32_t s = SourceBit(src, srcBit, k);
        // The old colour is fetched as an argument, before StoreIndexed overwrites dst[k].
        StoreIndexed(dst, dstTable, k, TableEntryClamped(dstTable, dst[k]), s, s, s, weight[k]);
    }
}

void AlphaBlendRowGrayToRgb(uint8_t* dst, const uint8_t* weight, const uint8_t* src, int n) {
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < 3; ++c) {
            // The one grey value serves as source for all three channels, so at full weight the
            // pixel becomes neutral grey.
            dst[3 * k + c] = static_cast<uint8_t>(Blend(dst[3 * k + c], src[k], weight[k]));
        }
    }
}

void AlphaBlendRowRgbToGray(uint8_t* dst, const uint8_t* weight, const uint8_t* src, int n) {
    for (int k = 0; k < n; ++k) {
        const uint8_t* s = src + 3 * k;
        // The source is reduced to grey first and blended once, the reverse of the order used for
        // a bit destination.
        dst[k] = static_cast<uint8_t>(Blend(dst[k], GreyOf(s[0], s[1], s[2]), weight[k]));
    }
}

void AlphaBlendRowIndexedToIndexed(uint8_t* dst, const ColorTable* dstTable, const uint8_t* weight,
                                   const uint8_t* src, const ColorTable* srcTable, int n) {
    if (dstTable == nullptr) {
        return;
    }
    for (int k = 0; k < n; ++k) {
        // The source index is turned into a colour through its own table. The same number can mean
        // another colour in the destination table, so indexes are not copied across even at weight
        // 255.
        const uint8_t* e = TableEntryClamped(srcTable, src[k]);
        StoreIndexed(dst, dstTable, k, TableEntryClamped(dstTable, dst[k]), e[0], e[1], e[2],
                     weight[k]);
    }
}

void AlphaBlendRowIndexedToRgb(uint8_t* dst, const uint8_t* weight, const uint8_t* src,
                               const ColorTable* srcTable, int n) {
    for (int k = 0; k < n; ++k) {
        const uint8_t* e = TableEntryClamped(srcTable, src[k]);
        for (int c = 0; c < 3; ++c) {
            // Table entries and destination pixels share one channel order, so c addresses both.
            dst[3 * k + c] = static_cast<uint8_t>(Blend(dst[3 * k + c], e[c], weight[k]));
        }
    }
}

void AlphaBlendRowIndexedToGray(uint8_t* dst, const uint8_t* weight, const uint8_t* src,
                                const ColorTable* srcTable, int n) {
    for (int k = 0; k < n; ++k) {
        const uint8_t* e = TableEntryClamped(srcTable, src[k]);
        // The entry is reduced to grey before the single blend, as for an RGB source.
        dst[k] = static_cast<uint8_t>(Blend(dst[k], GreyOf(e[0], e[1], e[2]), weight[k]));
    }
}

void AlphaBlendRowGrayToIndexed(uint8_t* dst, const ColorTable* dstTable, const uint8_t* weight,
                                const uint8_t* src, int n) {
    if (dstTable == nullptr) {
        return;
    }
    for (int k = 0; k < n; ++k) {
        // Grey is passed as three equal channels; which index results depends on the colours the
        // destination table offers.
        StoreIndexed(dst, dstTable, k, TableEntryClamped(dstTable, dst[k]), src[k], src[k], src[k],
                     weight[k]);
    }
}

void AlphaBlendRowRgbToIndexed(uint8_t* dst, const ColorTable* dstTable, const uint8_t* weight,
                               const uint8_t* src, int n) {
    if (dstTable == nullptr) {
        return;
    }
    for (int k = 0; k < n; ++k) {
        const uint8_t* s = src + 3 * k;
        // The source bytes go on in memory order, which is the B, G, R order StoreIndexed expects.
        StoreIndexed(dst, dstTable, k, TableEntryClamped(dstTable, dst[k]), s[0], s[1], s[2],
                     weight[k]);
    }
}

}  // namespace tessera
