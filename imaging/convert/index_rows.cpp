// Table-driven row loops over 1-, 4- and 8-bit rows.
#include "imaging/convert/index_rows.h"

#include <cstring>

#include "imaging/convert/row_progress.h"

namespace tessera {
namespace {

// Walks the rows, calling perRow (dstRow, srcRow) and counting progress.
template <typename PerRow>
int32_t WalkRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                 const uint8_t* src, ptrdiff_t srcRowBytes, int32_t rows, PerRow perRow) {
    // Progress is set up once with the full row count and then stepped after each finished row.
    // When rows is zero or negative the loop body is skipped and the result is 1.
    RowProgress progress{};
    RowProgressBegin(&progress, paintState, rows);
    for (int32_t y = 0; y < rows; ++y) {
        // Both row addresses are worked out afresh from the base pointers, so nothing accumulates
        // between rows. A negative row size is valid and walks down through memory: with -64, row
        // 2 starts 128 bytes before the base.
        perRow(dst + dstRowBytes * y, src + srcRowBytes * y);
        // The step comes after the row is written, so a cancel at row y leaves rows 0 to y
        // converted and the rest untouched. Nothing is rolled back.
        if (RowProgressStep(&progress) == 0) return 0;
    }
    return 1;
}

// Writes the three low bytes lowest first and drops the top byte: 0x00112233 is stored as 0x33,
// 0x22, 0x11. The shifts make the order independent of the processor's byte order.
void PutRgb(uint8_t* p, int32_t colour) {
    p[0] = static_cast<uint8_t>(colour);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour >> 16);
}

}  // namespace

int32_t ConvertBitsToBitsRows(const PaintState* paintState, uint8_t* dst, int32_t dstBitPhase,
                              ptrdiff_t dstRowBytes, const uint8_t* src, int32_t srcBitPhase,
                              ptrdiff_t srcRowBytes, int32_t width, int32_t rows,
                              int32_t valueForClear, int32_t valueForSet) {
    // Both values are reduced to 0 or 1 before the walk, so callers may pass any nonzero number
    // for a set bit.
    const int32_t clear = valueForClear != 0 ? 1 : 0;
    const int32_t set = valueForSet != 0 ? 1 : 0;
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            // The phase is added to x before the byte is chosen, so a span may
                            // start inside a byte and run on. With phase 5, pixel 4 is position 9,
                            // which is mask 0x40 of byte 1. Source and destination phases are
                            // independent, so the spans need not line up.
                            const int32_t bit = GetPackedBit(s, srcBitPhase + x);
                            SetPackedBit(d, dstBitPhase + x, bit != 0 ? set : clear);
                        }
                    });
}

int32_t ExpandBitsToNibblesRows(const PaintState* paintState, uint8_t* dst, int32_t dstNibblePhase,
                                ptrdiff_t dstRowBytes, const uint8_t* src, int32_t srcBitPhase,
                                ptrdiff_t srcRowBytes, int32_t width, int32_t rows,
                                int32_t valueForClear, int32_t valueForSet) {
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            const int32_t bit = GetPackedBit(s, srcBitPhase + x);
                            // NibblePosition turns any nonzero phase into 1, so phases 1 and 4
                            // both start at the low nibble. SetNibble keeps the low four bits of
                            // the value and leaves the other half of the byte alone: 0x1F is
                            // stored as 15.
                            SetNibble(d, NibblePosition(dstNibblePhase, x),
                                      bit != 0 ? valueForSet : valueForClear);
                        }
                    });
}

int32_t ExpandBitsToBytesRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                              const uint8_t* src, int32_t srcBitPhase, ptrdiff_t srcRowBytes,
                              int32_t width, int32_t rows, int32_t valueForClear,
                              int32_t valueForSet) {
    // The destination has no phase here because each pixel is a whole byte counted from the start
    // of the row; a caller that starts further right moves dst itself.
    return WalkRows(
        paintState, dst, dstRowBytes, src, srcRowBytes, rows, [&](uint8_t* d, const uint8_t* s) {
            for (int32_t x = 0; x < width; ++x) {
                // The cast keeps the low eight bits of the chosen value, so 0x1FF is stored as
                // 0xFF.
                d[x] = static_cast<uint8_t>(GetPackedBit(s, srcBitPhase + x) != 0 ? valueForSet
                                                                                  : valueForClear);
            }
        });
}

int32_t ExpandBitsToRgbRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                            const uint8_t* src, int32_t srcBitPhase, ptrdiff_t srcRowBytes,
                            int32_t width, int32_t rows, int32_t colourForClear,
                            int32_t colourForSet) {
    return WalkRows(
        paintState, dst, dstRowBytes, src, srcRowBytes, rows, [&](uint8_t* d, const uint8_t* s) {
            for (int32_t x = 0; x < width; ++x) {
                // x is widened to ptrdiff_t before the multiplication, so the byte offset is not
                // computed in 32-bit arithmetic where pointers are wider.
                PutRgb(d + 3 * static_cast<ptrdiff_t>(x),
                       GetPackedBit(s, srcBitPhase + x) != 0 ? colourForSet : colourForClear);
            }
        });
}

// The source phase stands before src in this signature, while the other bit-expanding loops take
// it after src.
int32_t ExpandBitsToQuadRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                             int32_t srcBitPhase, const uint8_t* src, ptrdiff_t srcRowBytes,
                             int32_t width, int32_t rows, uint32_t colourForClear,
                             uint32_t colourForSet) {
    uint8_t clear[4];
    uint8_t set[4];
    // The colours are split into bytes once, lowest first, so the pixel loop copies four ready
    // bytes whatever the processor's byte order. For example, 0x44332211 becomes 0x11, 0x22, 0x33,
    // 0x44.
    for (int32_t i = 0; i < 4; ++i) {
        clear[i] = static_cast<uint8_t>(colourForClear >> (8 * i));
        set[i] = static_cast<uint8_t>(colourForSet >> (8 * i));
    }
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            std::memcpy(d + 4 * static_cast<ptrdiff_t>(x),
                                        GetPackedBit(s, srcBitPhase + x) != 0 ? set : clear, 4);
                        }
                    });
}

int32_t ReduceNibblesToBitsRows(const PaintState* paintState, uint8_t* dst, int32_t dstBitPhase,
                                ptrdiff_t dstRowBytes, const uint8_t* src, int32_t srcNibblePhase,
                                ptrdiff_t srcRowBytes, int32_t width, int32_t rows,
                                const uint8_t* nibbleTable) {
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            // GetNibble yields 0 to 15, so nibbleTable must have 16 entries; there
                            // is no bounds check. The entry counts as a flag, and 1 and 200 both
                            // set the bit.
                            const int32_t v = GetNibble(s, NibblePosition(srcNibblePhase, x));
                            SetPackedBit(d, dstBitPhase + x, nibbleTable[v] != 0 ? 1 : 0);
                        }
                    });
}

// Resolves the sixteen possible source indices against dstTable before the walk, so the pixel loop
// is a plain lookup and the nearest-colour search is not repeated per pixel.
int32_t RemapNibblesRows(const PaintState* paintState, uint8_t* dst, int32_t dstNibblePhase,
                         ColorTable* dstTable, ptrdiff_t dstRowBytes, const uint8_t* src,
                         int32_t srcNibblePhase, const ColorTable* srcTable, ptrdiff_t srcRowBytes,
                         int32_t width, int32_t rows) {
    // The zero fill is needed: source indices at or beyond the table's count are not visited below
    // and so map to destination index 0. With a null srcTable that holds for all sixteen.
    uint8_t remap[16] = {};
    const int32_t count = srcTable != nullptr ? srcTable->count : 0;
    for (int32_t i = 0; i < 16 && i < count; ++i) {
        // Entries are stored blue, green, red, while the search is called with red first, hence
        // the reversed subscripts.
        const uint8_t* e = srcTable->entries + 3 * i;
        remap[i] = static_cast<uint8_t>(NearestColorIndex(dstTable, e[2], e[1], e[0]));
    }
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            const int32_t v = GetNibble(s, NibblePosition(srcNibblePhase, x));
                            SetNibble(d, NibblePosition(dstNibblePhase, x), remap[v]);
                        }
                    });
}

int32_t ExpandNibblesToBytesRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                                 const uint8_t* src, int32_t srcNibblePhase, ptrdiff_t srcRowBytes,
                                 int32_t width, int32_t rows, const uint8_t* nibbleTable) {
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            // As in the other nibble loops, the table is indexed by values from 0
                            // to 15 and needs 16 entries. The full byte of the entry is stored.
                            d[x] = nibbleTable[GetNibble(s, NibblePosition(srcNibblePhase, x))];
                        }
                    });
}

int32_t ReduceBytesToBitsRows(const PaintState* paintState, uint8_t* dst, int32_t dstBitPhase,
                              ptrdiff_t dstRowBytes, const uint8_t* src, ptrdiff_t srcRowBytes,
                              int32_t width, int32_t rows, const uint8_t* byteTable) {
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            // A source byte can be anything from 0 to 255, so byteTable needs 256
                            // entries even when the image uses fewer indices.
                            SetPackedBit(d, dstBitPhase + x, byteTable[s[x]] != 0 ? 1 : 0);
                        }
                    });
}

int32_t ReduceBytesToNibblesRows(const PaintState* paintState, uint8_t* dst, int32_t dstNibblePhase,
                                 ptrdiff_t dstRowBytes, const uint8_t* src, ptrdiff_t srcRowBytes,
                                 int32_t width, int32_t rows, const uint8_t* byteTable) {
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            // SetNibble stores the low four bits of the table entry, so entries
                            // are expected to be 0 to 15; an entry of 18 would be stored as 2.
                            SetNibble(d, NibblePosition(dstNibblePhase, x), byteTable[s[x]]);
                        }
                    });
}

int32_t RemapBytesRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                       const uint8_t* src, ptrdiff_t srcRowBytes, int32_t width, int32_t rows,
                       const uint8_t* byteTable) {
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        // Each byte is read before the same position is written, so src and dst
                        // may be the same rows with the same row size. The table must have 256
                        // entries and lie outside dst.
                        for (int32_t x = 0; x < width; ++x) d[x] = byteTable[s[x]];
                    });
}

int32_t NearestOfTwoRows(const PaintState* paintState, uint8_t* dst, int32_t dstBitPhase,
                         ptrdiff_t dstRowBytes, const uint8_t* src, ptrdiff_t srcRowBytes,
                         int32_t width, int32_t rows, const uint8_t* colour0,
                         const uint8_t* colour1) {
    // Squared distance over three channels. Its maximum is 3 * 255 * 255 = 195075, so the sum fits
    // easily in 32 bits and no square root is needed for a comparison.
    auto distance = [](const uint8_t* p, const uint8_t* c) {
        int32_t sum = 0;
        for (int32_t i = 0; i < 3; ++i) sum += (p[i] - c[i]) * (p[i] - c[i]);
        return sum;
    };
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            const uint8_t* p = s + 3 * static_cast<ptrdiff_t>(x);
                            // The comparison is strict, so a tie goes to colour0 and clears the
                            // bit. With black as colour0 and white as colour1, a pixel of three
                            // 128s has distances 49152 and 48387 and sets the bit; three 127s
                            // clear it.
                            SetPackedBit(d, dstBitPhase + x,
                                         distance(p, colour1) < distance(p, colour0) ? 1 : 0);
                        }
                    });
}

int32_t ExpandIndexedToRgbRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                               const uint8_t* src, const ColorTable* colorTable,
                               ptrdiff_t srcRowBytes, int32_t width, int32_t rows) {
    // A null table counts as having no entries, so the test in the loop fails for every index and
    // the table pointer is never followed.
    const int32_t count = colorTable != nullptr ? colorTable->count : 0;
    return WalkRows(paintState, dst, dstRowBytes, src, srcRowBytes, rows,
                    [&](uint8_t* d, const uint8_t* s) {
                        for (int32_t x = 0; x < width; ++x) {
                            uint8_t* p = d + 3 * static_cast<ptrdiff_t>(x);
                            if (s[x] < count) {
                                std::memcpy(p, colorTable->entries + 3 * s[x], 3);
                            } else {
                                std::memset(p, 0, 3);
                            }
                        }
                    });
}

}  // namespace tessera
