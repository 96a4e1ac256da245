// Pixel operations of the transfer families, chosen from the paint state and the two images.
//
// Every operation has one plain path: read each source pixel as a colour, combine it with the
// destination pixel under the drawing operation (paint, AND, OR, XOR on each channel), weight
// the result by the opacity and the alpha bytes, and write it in the destination's mode. A
// fast path sits in front for the common case (paint, opacity 255, no alpha): a whole-run row
// converter that gives the same bytes. SetGenericPixelOps turns the fast paths off.
//
// The weight of a pixel and the blend by it follow transfer/blend.h, as the alpha blend rows
// do.
// Weight 0 leaves the pixel unwritten. The operation parameter 18, 19 or 20 selects XOR, OR or
// AND over a painting state, as the fill code sets it.
#include <cstring>

#include "transfer/blend.h"
#include "transfer/pixel_kinds.h"

namespace tessera {
namespace {

bool gGenericOnly = false;

enum Combine : int { kPaint = 0, kAnd = 1, kOr = 2, kXor = 3 };

int EffectiveCombine(int baked, int32_t opParam) {
    if (baked == kPaint) {
        switch (opParam) {
            case 20:
                return kAnd;
            case 19:
                return kOr;
            case 18:
                return kXor;
            default:
                break;
        }
    }
    return baked;
}

inline int32_t WeightAt(uint8_t opacity, const uint8_t* a, const uint8_t* b, int32_t k) {
    int32_t w = opacity;
    if (a != nullptr) {
        w = ScaleWeight(w, a[k]);
    }
    if (b != nullptr) {
        w = ScaleWeight(w, b[k]);
    }
    return w;
}

template <int S, int D, int Op>
void GenericOp(uint8_t* dst, PixelAux dstAux, const uint8_t* src, PixelAux srcAux,
               const uint8_t* alphaA, const uint8_t* alphaB, uint8_t opacity, int32_t count,
               int32_t opParam) {
    if constexpr (!SupportedPair(S, D)) {
        (void)dst, (void)dstAux, (void)src, (void)srcAux, (void)alphaA, (void)alphaB, (void)opacity,
            (void)count, (void)opParam;
    } else {
        const int op = EffectiveCombine(Op, opParam);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t w = WeightAt(opacity, alphaA, alphaB, k);
            if (w == 0) {
                continue;
            }
            if constexpr (S == kKindIndexed && D == kKindIndexed) {
                if (op == kPaint && w == 255 && srcAux == dstAux) {
                    dst[k] = src[k];
                    continue;
                }
            }
            const Colour s = LoadPixel<S>(src, srcAux, k);
            if (op == kPaint && w == 255) {
                StorePixel<D, S>(dst, dstAux, k, s);
                continue;
            }
            const Colour d = LoadPixel<D>(dst, dstAux, k);
            Colour r;
            for (int i = 0; i < 4; ++i) {
                int32_t x = s.c[i];
                switch (op) {
                    case kAnd:
                        x = d.c[i] & s.c[i];
                        break;
                    case kOr:
                        x = d.c[i] | s.c[i];
                        break;
                    case kXor:
                        x = d.c[i] ^ s.c[i];
                        break;
                    default:
                        break;
                }
                r.c[i] = w == 255 ? x : BlendChannel(d.c[i], x, w);
            }
            StorePixel<D, S>(dst, dstAux, k, r);
        }
    }
}

// Whole-run conversion for a plain opaque copy; false when the run must take the plain path.
template <int S, int D>
bool ConvertRun(uint8_t* dst, PixelAux dstAux, const uint8_t* src, PixelAux srcAux, int32_t n) {
    const auto dp = static_cast<int32_t>(dstAux);
    const auto sp = static_cast<int32_t>(srcAux);
    if constexpr (S == D && S != kKindBit && S != kKindIndexed) {
        std::memmove(dst, src, static_cast<size_t>(n) * BytesOfKind(S));
        return true;
    } else if constexpr (S == kKindBit && D == kKindBit) {
        return CopyBitRow(dst, dp, src, sp, n) != 0;
    } else if constexpr (S == kKindBit && D == kKindGray) {
        BitsToGrayRow(dst, src, sp, n);
    } else if constexpr (S == kKindBit && D == kKindRgb) {
        BitsToRgbRow(dst, src, sp, n);
    } else if constexpr (S == kKindBit && D == kKindIndexed) {
        BitsToIndexedRow(dst, AuxTable(dstAux), src, sp, n);
    } else if constexpr (S == kKindGray && D == kKindBit) {
        ThresholdGrayToBitsRow(dst, dp, src, n);
    } else if constexpr (S == kKindGray && D == kKindRgb) {
        GrayToRgbRow(dst, src, n);
    } else if constexpr (S == kKindGray && D == kKindIndexed) {
        GrayToIndexedRow(dst, AuxTable(dstAux), src, n);
    } else if constexpr (S == kKindRgb && D == kKindBit) {
        ThresholdRgbToBitsRow(dst, dp, src, n);
    } else if constexpr (S == kKindRgb && D == kKindGray) {
        RgbToGrayRow(dst, src, n);
    } else if constexpr (S == kKindRgb && D == kKindIndexed) {
        RgbToIndexedRow(dst, AuxTable(dstAux), src, n);
    } else if constexpr (S == kKindIndexed && D == kKindBit) {
        ThresholdIndexedToBitsRow(dst, dp, src, AuxTable(srcAux), n);
    } else if constexpr (S == kKindIndexed && D == kKindGray) {
        IndexedToGrayRow(dst, src, AuxTable(srcAux), n);
    } else if constexpr (S == kKindIndexed && D == kKindRgb) {
        IndexedToRgbRow(dst, src, AuxTable(srcAux), n);
    } else if constexpr (S == kKindIndexed && D == kKindIndexed) {
        IndexedToIndexedRow(dst, AuxTable(dstAux), src, AuxTable(srcAux), n);
    } else {
        (void)dst, (void)src, (void)n, (void)dp, (void)sp;
        return false;
    }
    return true;
}

template <int S, int D, int Op>
void FastOp(uint8_t* dst, PixelAux dstAux, const uint8_t* src, PixelAux srcAux,
            const uint8_t* alphaA, const uint8_t* alphaB, uint8_t opacity, int32_t count,
            int32_t opParam) {
    if (count <= 0) {
        return;
    }
    if (EffectiveCombine(Op, opParam) == kPaint && opacity == 255 && alphaA == nullptr &&
        alphaB == nullptr && ConvertRun<S, D>(dst, dstAux, src, srcAux, count)) {
        return;
    }
    GenericOp<S, D, Op>(dst, dstAux, src, srcAux, alphaA, alphaB, opacity, count, opParam);
}

void NoPixelOp(uint8_t*, PixelAux, const uint8_t*, PixelAux, const uint8_t*, const uint8_t*,
               uint8_t, int32_t, int32_t) {}

struct OpTable {
    PixelOpCallback t[2][kKindCount][kKindCount][4];
};

template <int S, int D, int Op>
constexpr void FillEntry(OpTable& t) {
    t.t[0][S][D][Op] = &FastOp<S, D, Op>;
    t.t[1][S][D][Op] = &GenericOp<S, D, Op>;
}

template <int S, int D>
constexpr void FillPair(OpTable& t) {
    FillEntry<S, D, kPaint>(t);
    FillEntry<S, D, kAnd>(t);
    FillEntry<S, D, kOr>(t);
    FillEntry<S, D, kXor>(t);
}

template <int S>
constexpr void FillSource(OpTable& t) {
    FillPair<S, kKindBit>(t);
    FillPair<S, kKindGray>(t);
    FillPair<S, kKindRgb>(t);
    FillPair<S, kKindIndexed>(t);
    FillPair<S, kKindQuad>(t);
}

constexpr OpTable MakeTable() {
    OpTable t{};
    FillSource<kKindBit>(t);
    FillSource<kKindGray>(t);
    FillSource<kKindRgb>(t);
    FillSource<kKindIndexed>(t);
    FillSource<kKindQuad>(t);
    return t;
}

constexpr OpTable kOps = MakeTable();

}  // namespace

bool SetGenericPixelOps(bool on) {
    const bool previous = gGenericOnly;
    gGenericOnly = on;
    return previous;
}

bool GenericPixelOps() {
    return gGenericOnly;
}

PixelOpCallback ChoosePixelOp(const PaintState* state, const RasterImage* dst, const uint8_t*,
                              const RasterImage* src, const uint8_t*) {
    const int d = KindOfImage(dst);
    const int s = KindOfImage(src);
    if (!SupportedPair(s, d)) {
        return &NoPixelOp;
    }
    int op = kPaint;
    if (state != nullptr) {
        switch (state->drawOperation) {
            case 2:
                op = kAnd;
                break;
            case 3:
                op = kOr;
                break;
            case 4:
                op = kXor;
                break;
            default:
                break;
        }
    }
    return kOps.t[gGenericOnly ? 1 : 0][s][d][op];
}

}  // namespace tessera
