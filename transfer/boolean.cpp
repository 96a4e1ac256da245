// Boolean span callbacks. The per-pixel path reads each source pixel as a colour (a 1-bit
// pixel as 0 or 255, grey v as (v, v, v), an indexed pixel as its entry) and combines it with
// the destination channel by channel; 1-bit destinations take d op t(s), t the whiteness of
// the source (>= 128 in grey, B + 6G + 3R >= 1280; NOT counts only above 128, >= 1290).
// Indexed destinations store the lookup of the combined colour; a binary operation that
// leaves the colour as it was leaves the index too. Same-mode byte pairs and 1-bit pairs have
// row routines in front, which SetGenericPixelOps switches off.
#include "transfer/boolean.h"

#include "transfer/drivers.h"
#include "transfer/families.h"
#include "transfer/pixel_kinds.h"
#include "transfer/region_walk.h"
#include "transfer/resample.h"
#include "transfer/span_context.h"

namespace tessera {
namespace {

// Works on values from 0 to 255. There 255 - s equals the byte's complement, and the last branch
// masks ~s because the complement of an int also sets the upper 24 bits: for s = 0x0F, ~s & 0xFF
// is 0xF0.
template <int Op>
inline int32_t Apply(int32_t d, int32_t s) {
    if constexpr (Op == kBoolNot) {
        (void)d;
        return 255 - s;
    } else if constexpr (Op == kBoolAnd) {
        return d & s;
    } else if constexpr (Op == kBoolOr) {
        return d | s;
    } else if constexpr (Op == kBoolXor) {
        return d ^ s;
    } else {
        return d & (~s & 0xFF);
    }
}

// The operations act on each bit separately, so one call serves a grey or colour byte as well as
// eight packed 1-bit pixels. The cast drops the upper bits that integer promotion adds to ~s.
template <int Op>
inline uint8_t ApplyByte(uint8_t d, uint8_t s) {
    if constexpr (Op == kBoolNot) {
        (void)d;
        return static_cast<uint8_t>(~s);
    } else {
        return static_cast<uint8_t>(Apply<Op>(d, s));
    }
}

// The weights add up to 10, so a grey of 128 sums to exactly 1280. That counts as white for the
// binary operations but not for NOT, which therefore writes a 1 for it.
template <int Op, int S>
inline bool Whiteness(const Colour& s) {
    const int32_t sum = s.c[0] + 6 * s.c[1] + 3 * s.c[2];
    if constexpr (Op == kBoolNot) {
        return sum >= 1290;
    } else {
        return sum >= 1280;
    }
}

template <int Op, int S, int D>
void BoolPixels(uint8_t* dst, PixelAux dstAux, const uint8_t* src, PixelAux srcAux, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        const Colour s = LoadPixel<S>(src, srcAux, k);
        if constexpr (D == kKindBit) {
            // The aux value depends on the kind: for a 1-bit destination it is the bit position of
            // the first pixel, for an indexed one it leads to the colour table.
            const auto phase = static_cast<int32_t>(dstAux);
            bool t;
            if constexpr (S == kKindBit) {
                // A 1-bit source loads as 0 or 255, so a test for non-zero is enough and no
                // threshold is needed.
                t = s.c[0] != 0;
            } else {
                t = Whiteness<Op, S>(s);
            }
            const bool d = BitAt(dst, phase, k);
            bool r;
            if constexpr (Op == kBoolNot) {
                r = !t;
            } else if constexpr (Op == kBoolAnd) {
                r = d && t;
            } else if constexpr (Op == kBoolOr) {
                r = d || t;
            } else if constexpr (Op == kBoolXor) {
                r = d != t;
            } else {
                r = d && !t;
            }
            // The byte is written just when the bit really changes.
            if (r != d) {
                PutBit(dst, phase, k, r);
            }
        } else if constexpr (D == kKindGray) {
            // The old grey is read once and combined with each source channel separately; the
            // three results are then reduced to grey. Combining with the source's grey instead
            // would give other values for coloured pixels.
            const int32_t d = dst[k];
            dst[k] = static_cast<uint8_t>(
                GreyOf(Apply<Op>(d, s.c[0]), Apply<Op>(d, s.c[1]), Apply<Op>(d, s.c[2])));
        } else if constexpr (D == kKindRgb || D == kKindQuad) {
            // k is widened before the multiplication, so a byte offset beyond 32 bits does not
            // overflow. The loop covers each byte of the pixel, so a quad pixel is combined beyond
            // its three colour channels.
            uint8_t* p = dst + static_cast<ptrdiff_t>(k) * BytesOfKind(D);
            for (int i = 0; i < BytesOfKind(D); ++i) {
                p[i] = static_cast<uint8_t>(Apply<Op>(p[i], s.c[i]));
            }
        } else {
            ColorTable* table = AuxTable(dstAux);
            const Colour d = LoadPixel<kKindIndexed>(dst, dstAux, k);
            const int32_t b = Apply<Op>(d.c[0], s.c[0]);
            const int32_t g = Apply<Op>(d.c[1], s.c[1]);
            const int32_t r = Apply<Op>(d.c[2], s.c[2]);
            // A table can hold equal colours under several indexes, and a lookup might pick
            // another one. OR with black, for example, changes no channel, so the index stays. NOT
            // is left out because its result does not depend on the old colour.
            if (Op != kBoolNot && b == d.c[0] && g == d.c[1] && r == d.c[2]) {
                continue;
            }
            dst[k] = static_cast<uint8_t>(LookupTableIndex(table, r, g, b));
        }
    }
}

// Algorithm of the 1-bit pairs: a source at a non-zero phase is first realigned into a
// temporary row; the destination takes a bit-by-bit head up to its byte boundary, whole bytes
// through a shifted source window, and a masked last byte.
template <int Op>
bool BitRow(uint8_t* dst, int32_t dp, const uint8_t* src, int32_t sp, int32_t n) {
    // An empty run counts as success, so false is kept for a failed allocation.
    if (n <= 0) {
        return true;
    }
    // Just the position within a byte is kept; a phase of 9 is treated as 1. The caller must
    // already have moved both pointers to the byte that holds the first pixel.
    dp &= 7;
    sp &= 7;
    // NOT does not need the old destination bits, and with equal phases the source bits already
    // stand in the right places, so this path needs no temporary row and cannot fail.
    if (Op == kBoolNot && dp == sp) {
        int32_t done = 0;
        int32_t p = dp;
        while (p != 0 && done < n) {
            PutBit(dst, 0, p, !BitAt(src, 0, p));
            ++p;
            ++done;
        }
        if (p == 8) {
            ++dst;
            ++src;
        } else if (dp != 0) {
            return true;  // the whole run lay inside the first byte
        }
        const int32_t left = n - done;
        const int32_t whole = left / 8;
        for (int32_t i = 0; i < whole; ++i) {
            dst[i] = static_cast<uint8_t>(~src[i]);
        }
        const int32_t rest = left % 8;
        if (rest != 0) {
            // Pixels run from the high bit down. With rest = 3, keep is 0x1F: the top three bits
            // take the inverted source and the lower five, which lie beyond the run, stay as they
            // were.
            const uint8_t keep = static_cast<uint8_t>(0xFFu >> rest);
            dst[whole] = static_cast<uint8_t>((dst[whole] & keep) | (~src[whole] & ~keep));
        }
        return true;
    }
    uint8_t* temp = nullptr;
    if (sp != 0) {
        // The size is the bytes needed for n bits plus three to spare: n = 9 gives 40 / 8 = 5
        // where two would hold the bits. The sum is formed in 64 bits so that a large n cannot
        // overflow.
        temp = static_cast<uint8_t*>(MemAlloc((static_cast<int64_t>(n) + 31) / 8));
        if (temp == nullptr) {
            // Nothing has been written to the destination at this point, so a failure leaves the
            // row unchanged.
            return false;
        }
        RealignBitRow(temp, src, sp, n);
        // From here on the source starts at bit 0 of src, whichever way it came in, and the code
        // below relies on that.
        src = temp;
    }
    // Bits set in keep come from the old destination byte, the others from the operation.
    auto masked = [](uint8_t d, uint8_t s, uint8_t keep) {
        return static_cast<uint8_t>((d & keep) | (ApplyByte<Op>(d, s) & ~keep));
    };
    if (dp != 0) {
        int32_t done = 0;
        for (int32_t p = dp; p < 8 && done < n; ++p, ++done) {
            const bool s = BitAt(src, 0, done);
            const bool d = BitAt(dst, 0, p);
            // Each bit is widened to a full byte, so the result is non-zero exactly when the
            // resulting bit is 1, for NOT as well.
            const uint8_t r = ApplyByte<Op>(d ? 0xFF : 0x00, s ? 0xFF : 0x00);
            PutBit(dst, 0, p, r != 0);
        }
        int32_t r = n - done;
        uint8_t* out = dst + 1;
        // With dp = 3 and n = 20, the head takes 5 bits, leaving r = 15 and shift = 5. One whole
        // byte is made from src[0] << 5 and src[1] >> 3; the last 7 bits then come from src[1] and
        // src[2], with keep = 0x01.
        const int32_t shift = 8 - dp;  // source bits used by the head
        int32_t i = 0;
        if (r > 8) {
            // Subtracting one leaves 1 to 8 bits for the masked step, never none: r = 16 gives one
            // whole byte here and 8 bits there. The final byte thus always passes the check that
            // guards the read of src[i + 1].
            const int32_t whole = (r - 1) / 8;
            for (; i < whole; ++i) {
                const auto window = static_cast<uint8_t>((src[i] << shift) | (src[i + 1] >> dp));
                out[i] = ApplyByte<Op>(out[i], window);
            }
            r -= 8 * whole;
        }
        if (r > 0) {
            auto window = static_cast<uint8_t>(src[i] << shift);
            // The shifted byte still supplies dp bits. The next source byte is read just when more
            // are needed, since otherwise it may lie beyond the end of the row.
            if (r > dp) {
                window = static_cast<uint8_t>(window | (src[i + 1] >> dp));
            }
            out[i] = masked(out[i], window, static_cast<uint8_t>(0xFFu >> r));
        }
    } else {
        const int32_t whole = n / 8;
        for (int32_t i = 0; i < whole; ++i) {
            dst[i] = ApplyByte<Op>(dst[i], src[i]);
        }
        const int32_t rest = n % 8;
        if (rest != 0) {
            // The mask protects the destination pixels that share the last byte but lie after the
            // run.
            dst[whole] = masked(dst[whole], src[whole], static_cast<uint8_t>(0xFFu >> rest));
        }
    }
    MemFree(temp);
    return true;
}

// Handles one run of n pixels starting at pixel k of the span. Just the 1-bit pair can return
// false, when its temporary row cannot be allocated; the other paths always succeed.
template <int Op, int S, int D>
bool BoolRun(SpanContext* ctx, uint8_t* dstRow, uint8_t* srcRow, int32_t k, int32_t n) {
    uint8_t* d = SpanPixel<D>(dstRow, ctx->dstBitPhase, k);
    const uint8_t* s = SpanPixel<S>(srcRow, ctx->srcBitPhase, k);
    const PixelAux da = SpanAux<D>(ctx->dstBitPhase, k, ctx->dstColorTable);
    const PixelAux sa = SpanAux<S>(ctx->srcBitPhase, k, ctx->srcColorTable);
    if (!GenericPixelOps()) {
        if constexpr (S == kKindBit && D == kKindBit) {
            return BitRow<Op>(d, static_cast<int32_t>(da), s, static_cast<int32_t>(sa), n);
        } else if constexpr (S == D && S != kKindIndexed) {
            // Equal layouts let the run be treated as plain bytes without loading colours. Indexed
            // pairs are excluded because the operation applies to the colours, and combining two
            // index numbers would give an unrelated entry.
            const int32_t bytes = n * BytesOfKind(S);
            for (int32_t i = 0; i < bytes; ++i) {
                d[i] = ApplyByte<Op>(d[i], s[i]);
            }
            return true;
        }
    }
    BoolPixels<Op, S, D>(d, da, s, sa, n);
    return true;
}

template <int Op, int S, int D>
int32_t BoolSpan(SpanContext* ctx, uint8_t* dstRow, RegionRow* dstRegionRow, uint8_t*,
                 uint8_t* srcRow, RegionRow*, uint8_t*) {
    bool ok = true;
    // No region row means the full span width is drawn; otherwise just the runs inside the region
    // are.
    if (dstRegionRow == nullptr) {
        ok = BoolRun<Op, S, D>(ctx, dstRow, srcRow, 0, ctx->spanWidth);
    } else {
        WalkRegionRuns(dstRegionRow, ctx->dstRegionX, ctx->spanWidth, [&](int32_t k, int32_t n) {
            // BoolRun stands to the left of && so that the remaining runs are still drawn after
            // one has failed, while the failure is kept in the result.
            ok = BoolRun<Op, S, D>(ctx, dstRow, srcRow, k, n) && ok;
        });
    }
    return ok ? 1 : 0;
}

// Indexed by operation, source kind and destination kind, in that order.
struct BoolTable {
    SpanCallback t[5][kKindCount][kKindCount];
};

template <int Op>
constexpr void FillOp(BoolTable& t) {
// The pair list expands this macro once for each supported pair, so a pair missing from the list
// keeps the null pointer it was initialised with.
#define TESSERA_FILL(Name, S, D) t.t[Op][S][D] = &BoolSpan<Op, S, D>;
    TESSERA_SPAN_PAIRS(TESSERA_FILL)
#undef TESSERA_FILL
}

constexpr BoolTable MakeBoolTable() {
    BoolTable t{};
    FillOp<kBoolNot>(t);
    FillOp<kBoolAnd>(t);
    FillOp<kBoolOr>(t);
    FillOp<kBoolXor>(t);
    FillOp<kBoolAndNot>(t);
    return t;
}

// Built at compile time, so it is ready before any code runs and needs no initialisation call.
constexpr BoolTable kBoolSpans = MakeBoolTable();

// Chooses the callback that reads the source in a wider kind: a 1-bit source as grey, or as RGB
// for an RGB destination; an indexed source as RGB, or as grey for a grey destination. For indexed
// to 1-bit this gives the RGB to 1-bit entry. Other sources have no second callback.
SpanCallback SecondBoolCallback(int op, int s, int d) {
    if (s == kKindBit) {
        return kBoolSpans.t[op][d == kKindRgb ? kKindRgb : kKindGray][d];
    }
    if (s == kKindIndexed) {
        return kBoolSpans.t[op][d == kKindGray ? kKindGray : kKindRgb][d];
    }
    return nullptr;
}

int32_t RunBoolean(int op, PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                   RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    const int s = KindOfImage(src);
    const int d = KindOfImage(dst);
    // The pair is checked before the kinds are used as table indexes below. Empty or missing
    // rectangles also end here with 0, before a pixel is touched.
    if (!SupportedPair(s, d) || dstRect == nullptr || srcRect == nullptr ||
        RectWidth(dstRect) <= 0 || RectHeight(dstRect) <= 0 || RectWidth(srcRect) <= 0 ||
        RectHeight(srcRect) <= 0) {
        return 0;
    }
    // Just the destination region flag is honoured; the others are dropped before the companion
    // check and the driver see them.
    flags &= FlagDestRegion;
    if (!CompanionsCover(dst, dstRect, src, srcRect, flags)) {
        return 0;
    }
    return DriveTransfer(state, dst, dstRect, src, srcRect, flags, kBoolSpans.t[op][s][d],
                         SecondBoolCallback(op, s, d));
}

}  // namespace

// The bounds on op match the five rows of the table. An operation or pair outside it gives null,
// which the caller must test for.
SpanCallback BooleanSpanCallback(int op, int srcKind, int dstKind) {
    if (op < 0 || op > 4 || !SupportedPair(srcKind, dstKind)) {
        return nullptr;
    }
    return kBoolSpans.t[op][srcKind][dstKind];
}

// This and the four functions after it differ just in the operation they pass on. They share the
// checks in RunBoolean and return 0 when those refuse the call.
int32_t TransferNotSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                          RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    return RunBoolean(kBoolNot, state, dst, dstRect, src, srcRect, flags);
}
int32_t TransferAndSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                          RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    return RunBoolean(kBoolAnd, state, dst, dstRect, src, srcRect, flags);
}
int32_t TransferOrSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                         RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    return RunBoolean(kBoolOr, state, dst, dstRect, src, srcRect, flags);
}
int32_t TransferXorSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                          RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    return RunBoolean(kBoolXor, state, dst, dstRect, src, srcRect, flags);
}
// Clears the destination bits that are set in the source: a white source gives black, and a black
// source leaves the destination alone.
int32_t TransferAndNotSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                             RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    return RunBoolean(kBoolAndNot, state, dst, dstRect, src, srcRect, flags);
}

// These row functions call BitRow directly, so SetGenericPixelOps has no effect on them. False
// means that the temporary row could not be allocated and the destination is unchanged; it can
// happen just when the source phase is not a multiple of 8.
bool NotSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                          int32_t n) {
    return BitRow<kBoolNot>(dst, dstPhase, src, srcPhase, n);
}
bool AndSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                          int32_t n) {
    return BitRow<kBoolAnd>(dst, dstPhase, src, srcPhase, n);
}
bool OrSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                         int32_t n) {
    return BitRow<kBoolOr>(dst, dstPhase, src, srcPhase, n);
}
bool XorSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                          int32_t n) {
    return BitRow<kBoolXor>(dst, dstPhase, src, srcPhase, n);
}
// For 1-bit pixels the result is set where the destination is 1 and the source is 0.
bool AndNotSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                             int32_t n) {
    return BitRow<kBoolAndNot>(dst, dstPhase, src, srcPhase, n);
}

}  // namespace tessera
