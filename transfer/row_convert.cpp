// Row converters. Every bit and nibble writer changes exactly the pixels of its run; the bytes
// around a run keep their other bits.
#include "transfer/row_convert.h"

#include <cstring>

#include "transfer/support.h"

namespace tessera {

// Maps a colour to an index from 0 to 235. Indices 0 to 215 form a cube of six levels per channel,
// with red weighing 36, green 6 and blue 1; 216 to 235 are twenty extra greys, reached only when
// the three channels are exactly equal. For example 255, 128, 0 has levels 5, 3, 0 and gives 198,
// while 128, 128, 128 gives 216 + 673 / 67 = 226.
int32_t RgbToFixed236Index(int32_t r, int32_t g, int32_t b) {
    if (r == g && g == b) {
        const int32_t v = r;
        if (v <= 0) {
            return 0;
        }
        // Greys from 249 up take the cube's white, since 5 * 249 + 33 is 1278; 248 gives 1273 and
        // still lands on the last grey, 216 + 19 = 235.
        if (v >= 255 || 5 * v + 33 >= 1275) {
            return 215;
        }
        return 216 + (5 * v + 33) / 67;
    }
    // Rounds to the nearest multiple of 51: 25 gives level 0 and 26 gives level 1. The clamp keeps
    // channel values outside 0 to 255 within levels 0 to 5, so the index cannot leave the cube.
    auto level = [](int32_t c) {
        int32_t t = c + 25;
        t = t < 0 ? 0 : (t > 255 ? 255 : t);
        return t / 51;
    };
    return level(r) * 36 + level(g) * 6 + level(b);
}

// Compares squared distances to three candidates: a dark colour with channels 0 or 128, a bright
// one with channels 0 or 255, and the light grey 192 at index 8. Red sets bit 0, green bit 1 and
// blue bit 2, and bright colours add 8. For 200, 30, 30 the distances are 6984 dark, 4825 bright
// and 52552 grey, so the result is 8 + 1 = 9.
int32_t RgbToFixed16Index(int32_t r, int32_t g, int32_t b) {
    auto sq = [](int32_t v) { return v * v; };
    const int32_t c[3] = {r, g, b};
    int32_t dark = 0, bright = 8, dDark = 0, dBright = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t lo = c[i] < 64 ? 0 : 128;
        const int32_t hi = c[i] < 128 ? 0 : 255;
        if (lo != 0) {
            dark |= 1 << i;
        }
        if (hi != 0) {
            bright |= 1 << i;
        }
        dDark += sq(c[i] - lo);
        dBright += sq(c[i] - hi);
    }
    const int32_t dGrey = sq(r - 192) + sq(g - 192) + sq(b - 192);
    // Ties go to the dark colour. This also keeps a bright candidate without any channel bit from
    // being returned as if 8 were black: with all channels below 128 the dark distance is never
    // the larger one. Grey must be strictly nearer to win.
    if (dBright >= dDark) {
        return dGrey < dDark ? 8 : dark;
    }
    return dGrey < dBright ? 8 : bright;
}

// Shifts a run so that its first pixel becomes the top bit of dst[0]. It writes whole bytes: with
// count 10 the low six bits of dst[1] receive following source bits or zeros. The destination
// therefore has to be a row whose tail may be overwritten, such as the temporary one in
// CopyBitRow.
void RealignBitRow(uint8_t* dst, const uint8_t* src, int32_t srcBitPhase, int32_t count) {
    if (count <= 0) {
        return;
    }
    const int32_t bytes = (count + 7) / 8;
    const int32_t p = srcBitPhase & 7;
    if (p == 0) {
        std::memcpy(dst, src, static_cast<size_t>(bytes));
        return;
    }
    // Byte i + 1 of the source is read only when the run reaches into it.
    const int32_t lastSourceByte = (p + count - 1) / 8;
    for (int32_t i = 0; i < bytes; ++i) {
        uint32_t v = static_cast<uint32_t>(src[i]) << p;
        // With phase 3, five pixels end inside source byte 0 and src[1] is left alone; a sixth
        // pixel makes lastSourceByte 1. Without this test the last step could read past the end of
        // the source row.
        if (i + 1 <= lastSourceByte) {
            v |= static_cast<uint32_t>(src[i + 1]) >> (8 - p);
        }
        dst[i] = static_cast<uint8_t>(v);
    }
}

// Returns 0 only when the temporary row cannot be allocated, in which case the destination is
// untouched; an empty run counts as success. An unaligned source is first shifted to phase 0, so
// the copying below has just the destination phase to deal with.
int32_t CopyBitRow(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src, int32_t srcBitPhase,
                   int32_t count) {
    if (count <= 0) {
        return 1;
    }
    uint8_t* temp = nullptr;
    if ((srcBitPhase & 7) != 0) {
        // The size is never below the (count + 7) / 8 bytes that RealignBitRow writes, and the sum
        // is done in 64 bits so that a large count cannot overflow it.
        temp = static_cast<uint8_t*>(MemAlloc((static_cast<int64_t>(count) + 38) / 8));
        if (temp == nullptr) {
            return 0;
        }
        RealignBitRow(temp, src, srcBitPhase, count);
        src = temp;
    }
    const int32_t p = dstBitPhase & 7;
    if (p == 0) {
        const int32_t whole = count / 8;
        std::memcpy(dst, src, static_cast<size_t>(whole));
        const int32_t rest = count % 8;
        // The last partial byte is merged under a mask. With three pixels left, keep is 0x1F: the
        // top three bits come from the source and the low five stay as they were. This also
        // discards the extra tail bits left by RealignBitRow.
        if (rest != 0) {
            const uint8_t keep = static_cast<uint8_t>(0xFFu >> rest);
            dst[whole] = static_cast<uint8_t>((dst[whole] & keep) | (src[whole] & ~keep));
        }
    } else {
        for (int32_t k = 0; k < count; ++k) {
            PutBit(dst, p, k, BitAt(src, 0, k));
        }
    }
    MemFree(temp);
    return 1;
}

// The mask holds one byte per pixel, and any non-zero value selects. It is indexed from the start
// of the run, so neither bit phase shifts it.
void CopyBitsWhereMask(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src, int32_t srcBitPhase,
                       const uint8_t* mask, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        if (mask[k] != 0) {
            PutBit(dst, dstBitPhase, k, BitAt(src, srcBitPhase, k));
        }
    }
}

void CopyBitsWhereBothMasks(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src,
                            int32_t srcBitPhase, const uint8_t* maskA, const uint8_t* maskB,
                            int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        if (maskA[k] != 0 && maskB[k] != 0) {
            PutBit(dst, dstBitPhase, k, BitAt(src, srcBitPhase, k));
        }
    }
}

// Fills in three parts: single bits up to a byte boundary, whole bytes by memset, then the
// remaining bits. Phase 5 with count 20 gives 3 bits, 2 bytes and 1 bit. Only the low three bits
// of the phase are used, so row must already point at the byte holding the first pixel.
void FillBitRun(uint8_t* row, int32_t bitPhase, int32_t count, int32_t value) {
    if (count <= 0) {
        return;
    }
    int32_t p = bitPhase & 7;
    int32_t k = 0;
    // A run that ends before the boundary stops here with row still on the partly filled byte;
    // left is then 0, so the memset and the tail loop write nothing.
    while (k < count && p != 0) {
        PutBit(row, 0, p, value != 0);
        ++k;
        p = (p + 1) & 7;
        if (p == 0) {
            ++row;
        }
    }
    const int32_t left = count - k;
    const int32_t whole = left / 8;
    std::memset(row, value != 0 ? 0xFF : 0x00, static_cast<size_t>(whole));
    for (int32_t i = whole * 8; i < left; ++i) {
        PutBit(row, 0, i, value != 0);
    }
}

void FillBitsWhereMask(uint8_t* row, int32_t bitPhase, const uint8_t* mask, int32_t count,
                       int32_t value) {
    for (int32_t k = 0; k < count; ++k) {
        if (mask[k] != 0) {
            PutBit(row, bitPhase, k, value != 0);
        }
    }
}

void FillBitsWhereBothMasks(uint8_t* row, int32_t bitPhase, const uint8_t* maskA,
                            const uint8_t* maskB, int32_t count, int32_t value) {
    for (int32_t k = 0; k < count; ++k) {
        if (maskA[k] != 0 && maskB[k] != 0) {
            PutBit(row, bitPhase, k, value != 0);
        }
    }
}

// Only the low byte of flag is tested, here and in the two variants below: 0x100 counts as clear
// and 0x101 as set.
void FillBitRunIfSet(uint8_t* row, int32_t bitPhase, int32_t flag, int32_t count, int32_t value) {
    if ((flag & 0xFF) != 0) {
        FillBitRun(row, bitPhase, count, value);
    }
}

void FillBitsWhereMaskIfSet(uint8_t* row, int32_t bitPhase, const uint8_t* mask, int32_t flag,
                            int32_t count, int32_t value) {
    if ((flag & 0xFF) != 0) {
        FillBitsWhereMask(row, bitPhase, mask, count, value);
    }
}

void FillBitsWhereBothMasksIfSet(uint8_t* row, int32_t bitPhase, const uint8_t* maskA,
                                 const uint8_t* maskB, int32_t flag, int32_t count, int32_t value) {
    if ((flag & 0xFF) != 0) {
        FillBitsWhereBothMasks(row, bitPhase, maskA, maskB, count, value);
    }
}

namespace {

// Nibble k of a run that starts in the low nibble of row[0] when phase is non-zero.
uint8_t NibbleAt(const uint8_t* row, int32_t phase, int32_t k) {
    const int32_t n = (phase != 0 ? 1 : 0) + k;
    const uint8_t b = row[n >> 1];
    return static_cast<uint8_t>((n & 1) != 0 ? (b & 0x0F) : (b >> 4));
}

// Even positions are the high half of a byte and odd ones the low half. The other half is kept, so
// neighbouring pixels survive at both ends of a run.
void PutNibble(uint8_t* row, int32_t phase, int32_t k, uint8_t v) {
    const int32_t n = (phase != 0 ? 1 : 0) + k;
    uint8_t& b = row[n >> 1];
    if ((n & 1) != 0) {
        b = static_cast<uint8_t>((b & 0xF0) | (v & 0x0F));
    } else {
        b = static_cast<uint8_t>((b & 0x0F) | ((v & 0x0F) << 4));
    }
}

}  // namespace

// Computes all sixteen answers once, so that a row costs one array access per pixel instead of a
// palette search. Both arrays hold the same index, in low as 0 to 15 and in high moved into the
// upper half of the byte.
void BuildNibbleRemap(uint8_t low[16], uint8_t high[16], ColorTable* srcTable,
                      ColorTable* dstTable) {
    // Entries past the source table's count map like its last entry, so the remap is complete.
    for (int32_t i = 0; i < 16; ++i) {
        const uint8_t* e = TableEntryClamped(srcTable, i);
        int32_t d;
        // The fixed 16 colour palette is answered by arithmetic rather than by lookup. The null
        // test comes first because kind is read through the pointer. Table entries are stored
        // blue, green, red, hence the reversed subscripts.
        if (dstTable != nullptr && dstTable->kind == kTableFixed16) {
            d = RgbToFixed16Index(e[2], e[1], e[0]);
        } else {
            d = LookupTableIndex(dstTable, e[2], e[1], e[0]);
        }
        low[i] = static_cast<uint8_t>(d & 0x0F);
        high[i] = static_cast<uint8_t>((d & 0x0F) << 4);
    }
}

// PutNibble moves the value into the right half itself, so the low form of the remap serves even
// and odd positions alike.
void RemapNibbleRow(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                    int32_t count, const uint8_t low[16], const uint8_t high[16]) {
    for (int32_t k = 0; k < count; ++k) {
        PutNibble(dst, dstPhase, k, low[NibbleAt(src, srcPhase, k)]);
    }
    (void)high;
}

// Tables are compared by address, not by content: the same table, or null on both sides, copies
// the indices unchanged, while two separate tables with equal colours still go through the remap.
void CopyNibbleRow(uint8_t* dst, int32_t dstPhase, ColorTable* dstTable, const uint8_t* src,
                   int32_t srcPhase, ColorTable* srcTable, int32_t count) {
    if (dstTable != srcTable) {
        uint8_t low[16], high[16];
        BuildNibbleRemap(low, high, srcTable, dstTable);
        RemapNibbleRow(dst, dstPhase, src, srcPhase, count, low, high);
        return;
    }
    for (int32_t k = 0; k < count; ++k) {
        PutNibble(dst, dstPhase, k, NibbleAt(src, srcPhase, k));
    }
}

void BitsToGrayRow(uint8_t* dst, const uint8_t* src, int32_t srcBitPhase, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        dst[k] = BitAt(src, srcBitPhase, k) ? 255 : 0;
    }
}

void BitsToRgbRow(uint8_t* dst, const uint8_t* src, int32_t srcBitPhase, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t v = BitAt(src, srcBitPhase, k) ? 255 : 0;
        dst[3 * k] = dst[3 * k + 1] = dst[3 * k + 2] = v;
    }
}

// Black and white are looked up once for the row, since a bit can only become one of those two
// indices. The early return spares an empty run both lookups.
void BitsToIndexedRow(uint8_t* dst, ColorTable* table, const uint8_t* src, int32_t srcBitPhase,
                      int32_t count) {
    if (count <= 0) {
        return;
    }
    const auto white = static_cast<uint8_t>(LookupTableIndex(table, 255, 255, 255));
    const auto black = static_cast<uint8_t>(LookupTableIndex(table, 0, 0, 0));
    for (int32_t k = 0; k < count; ++k) {
        dst[k] = BitAt(src, srcBitPhase, k) ? white : black;
    }
}

// 127 gives a clear bit and 128 a set one. The 0 and 255 written by BitsToGrayRow therefore turn
// back into the same bits.
void ThresholdGrayToBitsRow(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        PutBit(dst, dstBitPhase, k, src[k] >= 128);
    }
}

void ThresholdIndexedToBitsRow(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src,
                               const ColorTable* table, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* e = TableEntryClamped(table, src[k]);
        PutBit(dst, dstBitPhase, k, GreyOf(e[0], e[1], e[2]) >= 128);
    }
}

// Weights blue, green and red by 1, 6 and 3, and compares ten times the grey with 1275, which is
// 10 * 127.5, so no division rounds the result. An equal grey sets the bit from 128 up. Pure green
// gives 1530 and sets it; full red plus blue gives 1020 and does not.
void ThresholdRgbToBitsRow(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* s = src + 3 * k;
        PutBit(dst, dstBitPhase, k, s[0] + 6 * s[1] + 3 * s[2] >= 1275);
    }
}

// Output grows three times as fast as input is read, so the two rows must not share memory: pixel
// 1 is written to bytes 3 to 5 before src[3] has been read.
void GrayToRgbRow(uint8_t* dst, const uint8_t* src, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        dst[3 * k] = dst[3 * k + 1] = dst[3 * k + 2] = src[k];
    }
}

// Copies the first three bytes of the entry as they stand, so the output pixels take the table's
// blue, green, red order. An index past the end of the table is left to TableEntryClamped.
void IndexedToRgbRow(uint8_t* dst, const uint8_t* src, const ColorTable* table, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        std::memcpy(dst + 3 * k, TableEntryClamped(table, src[k]), 3);
    }
}

// Any non-zero startsInLowNibble means that the first pixel is the low half of src[0]; it is a yes
// or no value, not a pixel offset.
void NibblesToRgbRow(uint8_t* dst, const uint8_t* src, int32_t startsInLowNibble,
                     const ColorTable* table, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        std::memcpy(dst + 3 * k, TableEntryClamped(table, NibbleAt(src, startsInLowNibble, k)), 3);
    }
}

void IndexedToGrayRow(uint8_t* dst, const uint8_t* src, const ColorTable* table, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* e = TableEntryClamped(table, src[k]);
        dst[k] = static_cast<uint8_t>(GreyOf(e[0], e[1], e[2]));
    }
}

// Each result goes to byte k only after bytes 3k to 3k + 2 have been read, so a row may be reduced
// in place with dst equal to src.
void RgbToGrayRow(uint8_t* dst, const uint8_t* src, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* s = src + 3 * k;
        dst[k] = static_cast<uint8_t>(GreyOf(s[0], s[1], s[2]));
    }
}

// Pixels are stored blue first while the lookup takes red first, hence the reversed subscripts.
// The palette is searched again for every pixel, with no memory of earlier colours.
void RgbToIndexedRow(uint8_t* dst, ColorTable* table, const uint8_t* src, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* s = src + 3 * k;
        dst[k] = static_cast<uint8_t>(LookupTableIndex(table, s[2], s[1], s[0]));
    }
}

void GrayToIndexedRow(uint8_t* dst, ColorTable* table, const uint8_t* src, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        dst[k] = static_cast<uint8_t>(LookupTableIndex(table, src[k], src[k], src[k]));
    }
}

// With one shared table the indices are moved unchanged, even those past its count, and memmove
// allows the rows to overlap. With different tables each source colour is looked up in the
// destination table, and out of range indices go through TableEntryClamped first.
void IndexedToIndexedRow(uint8_t* dst, ColorTable* dstTable, const uint8_t* src,
                         const ColorTable* srcTable, int32_t count) {
    if (count <= 0) {
        return;
    }
    if (dstTable == srcTable) {
        std::memmove(dst, src, static_cast<size_t>(count));
        return;
    }
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* e = TableEntryClamped(srcTable, src[k]);
        dst[k] = static_cast<uint8_t>(LookupTableIndex(dstTable, e[2], e[1], e[0]));
    }
}

}  // namespace tessera
