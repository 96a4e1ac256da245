// Nearest and smooth resizing of transfer rows.
#include "transfer/resample.h"

#include <cstring>

#include "imaging/fast_rows.h"
#include "transfer/halving_fast_rows.h"
#include "transfer/row_convert.h"
#include "transfer/span_context.h"
#include "transfer/support.h"

namespace tessera {

// Integer rules of the nearest row repeat. Products are taken in 64 bits so that the counts
// still sum to dstN for the tallest images.
int32_t RowRepeatCount(int32_t srcN, int32_t dstN, int32_t i) {
    // Returns how many times source row i appears among dstN output rows; an index outside the
    // source counts as zero.
    if (srcN <= 0 || dstN <= 0 || i < 0 || i >= srcN) {
        return 0;
    }
    if (dstN < srcN) {
        // With one output row the step dstN - 1 is zero, so the rule below would accept every
        // source row; the first one is chosen instead.
        if (dstN == 1) {
            return i == 0 ? 1 : 0;
        }
        // A row is kept when a multiple of srcN - 1 falls on t or strictly between t and u. A
        // multiple exactly on u belongs to the next row, so none is counted twice: 4 rows into 3
        // keep rows 0, 1 and 3.
        const int64_t m = srcN - 1;
        const int64_t t = static_cast<int64_t>(i) * (dstN - 1);
        const int64_t u = t + dstN - 1;
        if (t % m == 0) {
            return 1;
        }
        return (u / m != t / m && u % m != 0) ? 1 : 0;
    }
    if (dstN % srcN == 0) {
        return dstN / srcN;
    }
    // lo and hi are the rounded output positions where row i starts and ends. The two rounding
    // tests differ so that hi of row i equals lo of row i + 1, which makes the counts add up
    // without gaps or overlaps: 3 rows into 5 give 2, 2 and 1.
    const int64_t a = static_cast<int64_t>(i) * dstN;
    int64_t lo = a / srcN;
    const int64_t r = a % srcN;
    if (r != 0 && 2 * r >= i) {
        ++lo;
    }
    const int64_t b = static_cast<int64_t>(i + 1) * dstN;
    int64_t hi = b / srcN;
    if (2 * (b % srcN) > i) {
        ++hi;
    }
    return hi > lo ? static_cast<int32_t>(hi - lo) : 0;
}

namespace {

// Steps through the input with an error accumulator: each input pixel adds outCount, and each
// output pixel written takes inCount away. Widening 2 pixels to 3 writes pixels 0, 1, 1, while
// narrowing 4 to 2 writes pixels 1 and 3. B is the pixel size in bytes, and an empty side writes
// nothing and still returns 1.
template <int B>
int32_t StretchRow(uint8_t* out, const uint8_t* in, int32_t outCount, int32_t inCount) {
    if (outCount <= 0 || inCount <= 0) {
        return 1;
    }
    int64_t acc = 0;
    int32_t o = 0;
    int32_t first = 0;
    if (B == 3 && inCount == 2 * int64_t{outCount} && FastRowsOn()) {
        // At 2:1 the picks are the odd pixels; the vector row takes whole vectors of them and
        // the walk below goes on from the first pixel it left, where acc is 0 again.
        o = static_cast<int32_t>(HalveNearest24Fast(in, out, outCount));
        first = 2 * o;
    }
    // acc is below inCount whenever a new input pixel starts, and over the whole row it gains
    // outCount * inCount, so exactly outCount pixels are written.
    for (int32_t i = first; i < inCount && o < outCount; ++i) {
        acc += outCount;
        while (acc >= inCount && o < outCount) {
            std::memcpy(out + static_cast<ptrdiff_t>(o) * B, in + static_cast<ptrdiff_t>(i) * B, B);
            ++o;
            acc -= inCount;
        }
    }
    return 1;
}

}  // namespace

int32_t StretchRow8(uint8_t* out, const uint8_t* in, int32_t outCount, int32_t inCount) {
    return StretchRow<1>(out, in, outCount, inCount);
}
int32_t StretchRow24(uint8_t* out, const uint8_t* in, int32_t outCount, int32_t inCount) {
    return StretchRow<3>(out, in, outCount, inCount);
}
int32_t StretchRow32(uint8_t* out, const uint8_t* in, int32_t outCount, int32_t inCount) {
    return StretchRow<4>(out, in, outCount, inCount);
}

// The same walk as StretchRow on single bits. inBitPhase applies to the input only; the output
// starts at the top bit of its first byte.
int32_t StretchRowBit(uint8_t* out, const uint8_t* in, int32_t inBitPhase, int32_t outCount,
                      int32_t inCount) {
    if (outCount <= 0 || inCount <= 0) {
        return 1;
    }
    // The loop only sets bits, so the row must start at zero. Ten pixels clear two bytes, and the
    // unused low bits of the last byte stay zero.
    std::memset(out, 0, static_cast<size_t>(outCount / 8 + (outCount % 8 != 0 ? 1 : 0)));
    int64_t acc = 0;
    int32_t o = 0;
    for (int32_t i = 0; i < inCount && o < outCount; ++i) {
        acc += outCount;
        const bool set = BitAt(in, inBitPhase, i);
        while (acc >= inCount && o < outCount) {
            if (set) {
                out[o >> 3] = static_cast<uint8_t>(out[o >> 3] | (0x80u >> (o & 7)));
            }
            ++o;
            acc -= inCount;
        }
    }
    return 1;
}

void ReadStretchBytes(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow, int32_t,
                      int32_t dstWidth, int32_t srcWidth) {
    StretchRow8(out, srcRow, dstWidth, srcWidth);
}
// Nearest picking copies pixels whole and never mixes two, so indices can pass through without the
// colour table.
void ReadStretchIndices(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow, int32_t,
                        int32_t dstWidth, int32_t srcWidth) {
    StretchRow8(out, srcRow, dstWidth, srcWidth);
}
void ReadStretchBitsAsGray(SpanContext*, uint8_t* scratch, uint8_t* out, const uint8_t* srcRow,
                           int32_t srcBitPhase, int32_t dstWidth, int32_t srcWidth) {
    // The bits become one byte per pixel before stretching, so scratch must hold srcWidth bytes,
    // not dstWidth.
    BitsToGrayRow(scratch, srcRow, srcBitPhase, srcWidth);
    StretchRow8(out, scratch, dstWidth, srcWidth);
}
void ReadStretchBits(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow,
                     int32_t srcBitPhase, int32_t dstWidth, int32_t srcWidth) {
    StretchRowBit(out, srcRow, srcBitPhase, dstWidth, srcWidth);
}
void ReadStretchRgb(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow, int32_t,
                    int32_t dstWidth, int32_t srcWidth) {
    StretchRow24(out, srcRow, dstWidth, srcWidth);
}
void ReadStretchQuad(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow, int32_t,
                     int32_t dstWidth, int32_t srcWidth) {
    StretchRow32(out, srcRow, dstWidth, srcWidth);
}

namespace {

void IndexedToGrayBytes(uint8_t* dst, const uint8_t* src, const ColorTable* table, int32_t n) {
    IndexedToGrayRow(dst, src, table, n);
}

}  // namespace

// Makes a shrinking and an enlarging reader that differ only in the row routine and in the weight
// table passed to it. Convert is pasted into both bodies and works on their parameter names; where
// it expands the source it must also point row at scratch, otherwise the unconverted row would be
// resampled.
#define TESSERA_SMOOTH_PAIR(Name, Convert, Shrink, Enlarge)                                       \
    int32_t ReadShrink##Name(SpanContext* ctx, uint8_t* scratch, const uint8_t* table,            \
                             uint8_t* out, int32_t dstWidth, const uint8_t* srcRow,               \
                             int32_t srcWidth) {                                                  \
        const uint8_t* row = srcRow;                                                              \
        Convert;                                                                                  \
        Shrink(table, out, dstWidth, row, srcWidth);                                              \
        return 1;                                                                                 \
    }                                                                                             \
    int32_t ReadEnlarge##Name(SpanContext* ctx, uint8_t* scratch, uint8_t* out, int32_t dstWidth, \
                              const uint8_t* srcRow, int32_t srcWidth) {                          \
        const uint8_t* row = srcRow;                                                              \
        Convert;                                                                                  \
        Enlarge(out, dstWidth, row, srcWidth);                                                    \
        return 1;                                                                                 \
    }

// Smooth resizing mixes neighbouring pixels, so packed bits and indices are first turned into grey
// or colour; a mean of two indices would name an unrelated table entry. The converted row has
// srcWidth pixels, which for the colour forms takes 3 * srcWidth bytes of scratch.
TESSERA_SMOOTH_PAIR(Gray, (void)ctx; (void)scratch, ShrinkRow8, EnlargeRow8)
TESSERA_SMOOTH_PAIR(BitsAsGray, BitsToGrayRow(scratch, srcRow, ctx->srcBitPhase, srcWidth);
                    row = scratch, ShrinkRow8, EnlargeRow8)
TESSERA_SMOOTH_PAIR(BitsAsRgb, BitsToRgbRow(scratch, srcRow, ctx->srcBitPhase, srcWidth);
                    row = scratch, ShrinkRow24, EnlargeRow24)
TESSERA_SMOOTH_PAIR(Rgb, (void)ctx; (void)scratch, ShrinkRow24, EnlargeRow24)
TESSERA_SMOOTH_PAIR(IndexedAsRgb, IndexedToRgbRow(scratch, srcRow, ctx->srcColorTable, srcWidth);
                    row = scratch, ShrinkRow24, EnlargeRow24)
TESSERA_SMOOTH_PAIR(IndexedAsGray,
                    IndexedToGrayBytes(scratch, srcRow, ctx->srcColorTable, srcWidth);
                    row = scratch, ShrinkRow8, EnlargeRow8)
TESSERA_SMOOTH_PAIR(Quad, (void)ctx; (void)scratch, ShrinkRow32, EnlargeRow32)
#undef TESSERA_SMOOTH_PAIR

RasterImage IntermediateHeader(int32_t mode, int32_t width, int32_t height, ColorTable* table) {
    // Describes the format of rows that exist only in work buffers; no pixel storage is attached
    // here.
    RasterImage h{};
    h.mode = mode;
    h.headerTag = 1;
    h.width = width;
    h.height = height;
    h.planes = 1;
    switch (mode) {
        case kModeRgb:
            h.bitsPerPixel = 24;
            break;
        case kModeQuad:
            h.bitsPerPixel = 32;
            break;
        case kModeBit:
            h.bitsPerPixel = 1;
            break;
        default:
            h.bitsPerPixel = 8;
            break;
    }
    // Rounds the bits up to bytes and the bytes up to a multiple of 4: 10 pixels take 32 bytes at
    // 24 bits and 4 bytes at 1 bit. The product is formed in 64 bits before it is narrowed.
    h.rowBytes = static_cast<int32_t>(
        ((((static_cast<int64_t>(width) * h.bitsPerPixel + 7) >> 3) + 3) & ~3));
    h.colorTable = table;
    return h;
}

int32_t ResampleRows(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                     RasterImage* src, const PixelRect* srcRect, TransferFlags flags,
                     int32_t intermediateMode, ShrinkReader shrink, EnlargeReader enlarge,
                     SpanCallback cb) {
    // The intermediate image has the destination's size, so dstRect addresses it in both contexts
    // below: a takes it as the source for writing to dst, and b takes it as the target for reading
    // src. Source rows are resized horizontally first, then combined vertically, and finished rows
    // go to cb.
    RasterImage inter = IntermediateHeader(intermediateMode, dst->width, dst->height, nullptr);
    SpanContext a, b;
    SideRows d;
    uint8_t* sRow = nullptr;
    RegionRow* sRegion = nullptr;
    uint8_t* sAlpha = nullptr;
    SetUpSpanContext(&a, state, &d.row, &d.region, &d.alpha, nullptr, nullptr, nullptr, dst,
                     dstRect, &inter, dstRect, flags);
    SetUpSpanContext(&b, state, nullptr, nullptr, nullptr, &sRow, &sRegion, &sAlpha, &inter,
                     dstRect, src, srcRect, flags);
    d.rowBytes = ImageRowBytes(dst);
    d.alphaRowBytes = dst->alphaPlane != nullptr ? dst->alphaPlane->rowBytes : 0;
    const ptrdiff_t srcRowBytes = ImageRowBytes(src);
    const int32_t srcW = RectWidth(srcRect), srcH = RectHeight(srcRect);
    const int32_t dstW = RectWidth(dstRect), dstH = RectHeight(dstRect);
    // This test has to follow the second set-up, which fills sRegion and sAlpha. A source with a
    // region or alpha, or an empty rectangle, is declined with 0 before anything is allocated or
    // written.
    if (sRegion != nullptr || sAlpha != nullptr || srcW <= 0 || srcH <= 0 || dstW <= 0 ||
        dstH <= 0) {
        return 0;
    }
    const int32_t bytes = (inter.bitsPerPixel + 7) / 8;
    const int64_t rowBytes64 = static_cast<int64_t>(bytes) * dstW;
    if (rowBytes64 > INT32_MAX) {
        return 0;
    }
    const auto rowBytes = static_cast<int32_t>(rowBytes64);
    int32_t rowCount = 0;
    // Each allocation is tried only if the one before it succeeded, so testing scratch alone
    // covers all three.
    uint8_t** ring = AllocRowRing(dstW, &rowCount, srcH, dstH, bytes);
    auto* out = static_cast<uint8_t*>(ring != nullptr ? MemAlloc(rowBytes) : nullptr);
    // The readers convert srcW source pixels here at the intermediate depth, so when shrinking, a
    // buffer of dstW pixels would be too short.
    auto* scratch = static_cast<uint8_t*>(
        out != nullptr ? MemAlloc(static_cast<int64_t>(bytes) * (srcW > dstW ? srcW : dstW))
                       : nullptr);
    // What the exits need is declared before the first goto, because C++ forbids jumping forward
    // past an initialised variable in the same scope. result stays 0 until a branch has run to its
    // end.
    uint32_t* accumulator = nullptr;
    int32_t result = 0;
    int32_t emitted = 0;
    int32_t read = 0;
    uint8_t hTable[1024];
    uint8_t vTable[1024];
    ProgressCounter counter;
    const bool horizontalShrink = dstW < srcW;
    // Delivers the row in out and moves the destination on. Progress is asked first, so a refusal
    // writes nothing for this row; the caller then leaves with 0, and rows already delivered
    // remain in the destination.
    auto emit = [&]() {
        if (ProgressCount(&counter) == 0) {
            return false;
        }
        cb(&a, d.row, d.region, d.alpha, out, nullptr, nullptr);
        AdvanceSide(&d);
        ++emitted;
        return true;
    };
    // Fills target with the next source row, already dstW pixels wide. Once srcH rows have been
    // taken it does nothing and target keeps its contents, so sRow never moves more than srcH rows
    // on.
    auto readRow = [&](uint8_t* target) {
        if (read >= srcH) {
            return;
        }
        // Equal widths take the enlarging reader, so hTable is needed, and initialised, only when
        // the width really shrinks.
        if (horizontalShrink) {
            shrink(&b, scratch, hTable, target, dstW, sRow, srcW);
        } else {
            enlarge(&b, scratch, target, dstW, sRow, srcW);
        }
        sRow += srcRowBytes;
        ++read;
    };
    if (scratch == nullptr) {
        goto done;
    }
    ProgressBegin(&counter, state, dstH);
    if (horizontalShrink) {
        InitResampleWeights(hTable, dstW);
    }
    // Equal heights are handled here too. Two buffers are enough, since each output row is built
    // from at most two neighbouring source rows.
    if (dstH >= srcH) {
        uint8_t* rowA = ring[0];
        uint8_t* rowB = ring[1];
        int32_t pos = 0, vstate = 0;
        readRow(rowA);
        // Output rows are produced from the start of the source while the position stays at 0; the
        // second source row is read only after that.
        do {
            pos = InterpolateRowsFirst(rowBytes, srcH, dstH, rowA, rowB, out, pos, &vstate);
            if (!emit()) {
                goto done;
            }
        } while (emitted < dstH && pos == 0);
        if (pos < srcH && emitted < dstH) {
            readRow(rowB);
        }
        int32_t next = pos;
        while (next < srcH) {
            // The output height has the last word: once dstH rows are out the job is complete,
            // even if source positions remain.
            if (emitted >= dstH) {
                result = 1;
                goto done;
            }
            // When the position moves on, the lower row becomes the upper one by swapping
            // pointers, so each source row is read and resized only once.
            if (next != pos) {
                uint8_t* t = rowA;
                rowA = rowB;
                rowB = t;
                readRow(rowB);
                pos = next;
            }
            next = InterpolateRowsBetween(rowBytes, srcH, dstH, rowA, rowB, out, pos, &vstate);
            if (!emit()) {
                goto done;
            }
        }
        // Output rows still owed after the last source position use rowB for both inputs, so no
        // further source row is needed.
        while (emitted < dstH) {
            InterpolateRowsLast(rowBytes, srcH, dstH, rowB, rowB, out, pos, &vstate);
            if (!emit()) {
                goto done;
            }
        }
        result = 1;
    } else {
        InitResampleWeights(vTable, dstH);
        accumulator = AllocRowAccumulator(dstW, bytes);
        if (accumulator == nullptr) {
            goto done;
        }
        int32_t remaining = srcH;
        // The first pass fills as much of the ring as the source allows; later passes read the
        // number of rows that AccumulateRows returned for the previous output row.
        int32_t toRead = srcH < rowCount ? srcH : rowCount;
        int32_t st = 0;
        for (int32_t i = 0; i < dstH; ++i) {
            // Zero means the next output row is made from rows already in the ring, so nothing is
            // read or rotated.
            if (toRead != 0) {
                const int32_t n = toRead < remaining ? toRead : remaining;
                for (int32_t r = 0; r < n && r < rowCount; ++r) {
                    readRow(ring[r]);
                }
                remaining -= n;
                RotateRowRing(ring, rowCount, toRead);
            }
            toRead = AccumulateRows(vTable, rowBytes, ring, srcH, out, dstH, &st, i, accumulator);
            if (!emit()) {
                goto done;
            }
        }
        result = 1;
    }
// Success, a refused progress call and a failed allocation all end here, so a buffer added above
// must also be released here.
done:
    MemFree(accumulator);
    MemFree(scratch);
    MemFree(out);
    MemFree(ring);
    return result;
}

namespace {

// Accepts only whole-number reductions into a destination without region or alpha, and returns the
// block size. A block must have fewer than 256 pixels because its set bits are counted in one
// byte: 8 by 31 (248) is accepted, 16 rows of 8 are too, but 8 by 32 is not. A block of one pixel
// is left out.
bool FastReductionApplies(const RasterImage* dst, const PixelRect* dstRect,
                          const PixelRect* srcRect, int32_t* bx, int32_t* by) {
    const int32_t dstW = RectWidth(dstRect), dstH = RectHeight(dstRect);
    const int32_t srcW = RectWidth(srcRect), srcH = RectHeight(srcRect);
    if (dst->regionMask != nullptr || dst->alphaPlane != nullptr || dstW <= 0 || dstH <= 0 ||
        srcW <= 0 || srcH <= 0 || srcW % dstW != 0 || srcH % dstH != 0) {
        return false;
    }
    *bx = srcW / dstW;
    *by = srcH / dstH;
    const int64_t n = static_cast<int64_t>(*bx) * *by;
    return n < 256 && *bx <= 8 && !(*bx == 1 && *by == 1);
}

// The output row is its own counter array: it is cleared, work adds the set bits of each of the by
// source rows, and level then turns counts into grey. This needs one byte per destination pixel, a
// level entry for every possible count, and rectangles that lie inside their images.
template <typename RowWork>
void ForEachBlockRow(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                     const PixelRect* srcRect, int32_t by, const uint8_t* level, RowWork work) {
    const int32_t dstW = RectWidth(dstRect), dstH = RectHeight(dstRect);
    for (int32_t j = 0; j < dstH; ++j) {
        uint8_t* out = ImagePixelAt(dst, dstRect->left, dstRect->bottom + j);
        std::memset(out, 0, static_cast<size_t>(dstW));
        for (int32_t r = 0; r < by; ++r) {
            // With by = 3, output row 2 gathers source rows 6, 7 and 8 above srcRect->bottom.
            const int32_t y = srcRect->bottom + j * by + r;
            work(out, src->pixels + static_cast<ptrdiff_t>(y) * src->rowBytes, dstW);
        }
        for (int32_t m = 0; m < dstW; ++m) {
            out[m] = level[out[m]];
        }
    }
}

}  // namespace

int32_t ScaleBitsToGrayGeneral(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                               const PixelRect* srcRect, const uint8_t* level) {
    const int32_t bx = RectWidth(srcRect) / RectWidth(dstRect);
    const int32_t by = RectHeight(srcRect) / RectHeight(dstRect);
    const int32_t left = srcRect->left;
    ForEachBlockRow(dst, dstRect, src, srcRect, by, level,
                    [&](uint8_t* out, const uint8_t* row, int32_t dstW) {
                        // A 16-bit window refilled a byte at a time from the row, never past the
                        // last byte used.
                        int32_t bit = left;
                        // bit runs on from block to block and restarts at left for each source
                        // row. Pixels are stored from the top bit down, so left = 10 starts in
                        // byte 1 with a shift of 5. Any left edge works here, unlike in the packed
                        // form below.
                        for (int32_t m = 0; m < dstW; ++m) {
                            int32_t count = 0;
                            for (int32_t i = 0; i < bx; ++i, ++bit) {
                                count += (row[bit >> 3] >> (7 - (bit & 7))) & 1;
                            }
                            out[m] = static_cast<uint8_t>(out[m] + count);
                        }
                    });
    return 1;
}

namespace {

// Counts several blocks per source byte by table. The left edge must be a multiple of 8, so that
// blocks never straddle bytes, and the tables must have been built beforehand; ScaleBitsToGrayFast
// sees to both.
template <int Bx>
int32_t ScaleBitsPacked(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                        const PixelRect* srcRect, const uint8_t* level) {
    constexpr int32_t perByte = 8 / Bx;
    const int32_t by = RectHeight(srcRect) / RectHeight(dstRect);
    const BitCountTables& t = BitTables();
    const uint32_t* packed = Bx == 2 ? t.pairs : t.quads;
    const int32_t firstByte = srcRect->left / 8;
    ForEachBlockRow(
        dst, dstRect, src, srcRect, by, level, [&](uint8_t* out, const uint8_t* row, int32_t dstW) {
            const uint8_t* p = row + firstByte;
            const int32_t whole = dstW / perByte;
            for (int32_t i = 0; i < whole; ++i) {
                const uint8_t v = p[i];
                if (v == 0) {
                    continue;
                }
                // Byte q of the entry is the count for the q-th block from the left. For v = 0xD2
                // and Bx = 2 the pairs are 11, 01, 00 and 10, so the four outputs grow by 2, 1, 0
                // and 1.
                const uint32_t e = packed[v];
                for (int32_t q = 0; q < perByte; ++q) {
                    out[i * perByte + q] =
                        static_cast<uint8_t>(out[i * perByte + q] + ((e >> (8 * q)) & 0xFF));
                }
            }
            const int32_t rest = dstW - whole * perByte;
            // The last byte is used only in part, so each block is masked out singly: for dstW =
            // 10 and Bx = 2 the masks are 0xC0 and 0x30. Pixels right of the rectangle are not
            // counted, and with no remainder the byte is not read at all.
            if (rest > 0) {
                const uint8_t v = p[whole];
                for (int32_t q = 0; q < rest; ++q) {
                    const auto mask = static_cast<uint8_t>(((1u << Bx) - 1u) << (8 - Bx * (q + 1)));
                    out[whole * perByte + q] =
                        static_cast<uint8_t>(out[whole * perByte + q] + t.setBits[v & mask]);
                }
            }
        });
    return 1;
}

}  // namespace

int32_t ScaleBitsToGrayBy2(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                           const PixelRect* srcRect, const uint8_t* level) {
    return ScaleBitsPacked<2>(dst, dstRect, src, srcRect, level);
}

int32_t ScaleBitsToGrayBy4(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                           const PixelRect* srcRect, const uint8_t* level) {
    return ScaleBitsPacked<4>(dst, dstRect, src, srcRect, level);
}

// Expects 1-bit source pixels and one byte per destination pixel. Every return of 0 comes before
// the first write, so the caller can still take another route with the destination unchanged.
int32_t ScaleBitsToGrayFast(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                            const PixelRect* srcRect) {
    int32_t bx = 0, by = 0;
    if (dst == nullptr || src == nullptr ||
        !FastReductionApplies(dst, dstRect, srcRect, &bx, &by)) {
        return 0;
    }
    const int32_t n = bx * by;
    // A block of n pixels can have 0 to n bits set, which makes n + 1 levels.
    auto* level = static_cast<uint8_t*>(MemAlloc(n + 1));
    if (level == nullptr) {
        return 0;
    }
    if (BuildBitCountTables() == 0) {
        MemFree(level);
        return 0;
    }
    for (int32_t k = 0; k <= n; ++k) {
        // Spreads the counts over the full range, rounding down: n = 4 gives 0, 63, 127, 191 and
        // 255. n is at least 2 here because one-pixel blocks were refused.
        level[k] = static_cast<uint8_t>(k * 255 / n);
    }
    int32_t result;
    // The packed forms need a byte-aligned left edge; other block widths, other edges and the
    // generic setting take the bit-by-bit form, which yields the same counts.
    if (bx == 2 && srcRect->left % 8 == 0 && !GenericPixelOps()) {
        result = ScaleBitsToGrayBy2(dst, dstRect, src, srcRect, level);
    } else if (bx == 4 && srcRect->left % 8 == 0 && !GenericPixelOps()) {
        result = ScaleBitsToGrayBy4(dst, dstRect, src, srcRect, level);
    } else {
        result = ScaleBitsToGrayGeneral(dst, dstRect, src, srcRect, level);
    }
    MemFree(level);
    return result;
}

}  // namespace tessera
