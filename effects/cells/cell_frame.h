// The frame shared by the cell effect routines: the band being produced, coordinate limits,
// safe conversions, the progress rule, the generator position and a gather that copies
// whole pixels from computed source positions.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/effects_api.h"

namespace tessera {

struct EffectInstance;

// One call of a cell routine: the whole source block and the band of it to produce. Image
// coordinates (X, Y) are relative to the block; band pixel (j, i) is image pixel
// (x + j, y + i). The band lies inside the block and is not empty.
struct CellBand {
    const uint8_t* src;
    uint8_t* dst;
    ptrdiff_t srcStride;
    ptrdiff_t dstStride;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t imageWidth;   // W
    int32_t imageHeight;  // H
    int32_t channels;     // 1, 3 or 4
    ProgressProc progress;
    AbortProc abort;

    const uint8_t* SrcRow(int32_t Y) const { return src + static_cast<ptrdiff_t>(Y) * srcStride; }
    const uint8_t* SrcPixel(int32_t X, int32_t Y) const {
        return SrcRow(Y) + static_cast<ptrdiff_t>(X) * channels;
    }
    // Row of the band that holds image row Y.
    uint8_t* DstRow(int32_t Y) const { return dst + static_cast<ptrdiff_t>(Y - y) * dstStride; }
    // Byte count of one band row.
    size_t RowBytes() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
};

// Signature of every cell routine: 0, -1 out of memory, -99 aborted.
using CellEffectRoutine = int32_t (*)(const CellBand& band, const EffectInstance& effect);

constexpr int32_t kCellOutOfMemory = -1;

// A coordinate limited to 0 .. n - 1 (values below 1 become 0).
inline int32_t LimitTo(int64_t v, int32_t n) {
    if (v < 1) return 0;
    if (v > n - 1) return n - 1;
    return static_cast<int32_t>(v);
}

// Integer part (toward zero) of a value, held inside +-2^40 so that a huge or invalid value
// converts safely; NaN becomes 0.
inline int64_t TruncToInt(double v) {
    constexpr double kBound = 1099511627776.0;
    if (!(v == v)) return 0;
    if (v > kBound) return static_cast<int64_t>(kBound);
    if (v < -kBound) return -static_cast<int64_t>(kBound);
    return static_cast<int64_t>(v);
}

// Nearest integer (halves go up), with the same safety as TruncToInt.
inline int64_t RoundToInt(double v) {
    return TruncToInt(std::floor(v + 0.5));
}

// Remainder of a by n brought into 0 .. n - 1 (n at least 1).
inline int64_t WrapInto(int64_t a, int64_t n) {
    const int64_t r = a % n;
    return r < 0 ? r + n : r;
}

inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The progress rule of the cell routines: after an output row whose image row is even,
// progress (Y + 1, H) and the abort test. True when the run is to stop.
bool CellRowDone(const CellBand& band, int32_t imageRow);

// Seeds the project generator so that its next value is the one that follows `draws` values
// after seeding it with `seed`: a band that starts inside the block draws the same values
// as a run of the whole block in one call.
void SeedRandomAfter(uint32_t seed, uint64_t draws);

// Seed of the random effects at the start of every run, so that a run is repeatable.
constexpr uint32_t kCellRandomSeed = 1;

// Copies whole pixels from source positions (sx[k], sy[k]) (inside the block) to out.
inline void GatherPixels(const CellBand& b, uint8_t* out, const int32_t* sx, const int32_t* sy,
                         int32_t count) {
    switch (b.channels) {
        case 1:
            for (int32_t k = 0; k < count; ++k) out[k] = *b.SrcPixel(sx[k], sy[k]);
            break;
        case 3:
            for (int32_t k = 0; k < count; ++k) {
                const uint8_t* p = b.SrcPixel(sx[k], sy[k]);
                out[3 * k] = p[0];
                out[3 * k + 1] = p[1];
                out[3 * k + 2] = p[2];
            }
            break;
        default:
            for (int32_t k = 0; k < count; ++k) {
                std::memcpy(out + 4 * static_cast<ptrdiff_t>(k), b.SrcPixel(sx[k], sy[k]), 4);
            }
            break;
    }
}

// Produces the band by copying, for each output pixel, the source pixel that `map` names.
// map(Y, X0, count, sx, sy) fills the limited source positions of pixels X0 .. X0 + count - 1
// of image row Y, in increasing X. Rows go top to bottom with the common progress rule.
template <typename Map>
int32_t RemapBand(const CellBand& b, Map&& map) {
    constexpr int32_t kChunk = 256;
    int32_t sx[kChunk];
    int32_t sy[kChunk];
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        uint8_t* out = b.DstRow(Y);
        for (int32_t j = 0; j < b.width; j += kChunk) {
            const int32_t count = b.width - j < kChunk ? b.width - j : kChunk;
            map(Y, b.x + j, count, sx, sy);
            GatherPixels(b, out + static_cast<ptrdiff_t>(j) * b.channels, sx, sy, count);
        }
        if (CellRowDone(b, Y)) return kKernelAborted;
    }
    return 0;
}

// The routines, by type (their files name the effect).
int32_t ApplyMosaic(const CellBand& band, const EffectInstance& effect);
int32_t ApplyPolarMosaic(const CellBand& band, const EffectInstance& effect);
int32_t ApplyJitter(const CellBand& band, const EffectInstance& effect);
int32_t ApplyVignette(const CellBand& band, const EffectInstance& effect);
int32_t ApplySpherize(const CellBand& band, const EffectInstance& effect);
int32_t ApplySpherizeY(const CellBand& band, const EffectInstance& effect);
int32_t ApplySpherizeX(const CellBand& band, const EffectInstance& effect);
int32_t ApplyTwirl(const CellBand& band, const EffectInstance& effect);
int32_t ApplyPinch(const CellBand& band, const EffectInstance& effect);
int32_t ApplyMirrorTiles(const CellBand& band, const EffectInstance& effect);
int32_t ApplyHorizontalStreaks(const CellBand& band, const EffectInstance& effect);
int32_t ApplyReducedTiles(const CellBand& band, const EffectInstance& effect);
int32_t ApplyVerticalStreaks(const CellBand& band, const EffectInstance& effect);
int32_t ApplySoftenTint(const CellBand& band, const EffectInstance& effect);
int32_t ApplyWave(const CellBand& band, const EffectInstance& effect);
int32_t ApplyRandomTiles(const CellBand& band, const EffectInstance& effect);
int32_t ApplyRipple(const CellBand& band, const EffectInstance& effect);
int32_t ApplyOffset(const CellBand& band, const EffectInstance& effect);
int32_t ApplyDeinterlace(const CellBand& band, const EffectInstance& effect);
int32_t ApplyCurveDisplace(const CellBand& band, const EffectInstance& effect);
// Type 114 keeps its spectrum picture in the instance, so it is handed the instance itself.
int32_t FrequencyBandCell(const CellBand& band, EffectInstance* effect);

// What PrepareCellEffect stores in the instance: the routine of the type and mode.
struct CellRoutineEntry {
    CellEffectRoutine run;                                    // every type but 114
    int32_t (*runKeeping)(const CellBand&, EffectInstance*);  // type 114
};

// The vignette's constants in the instance (type 102), set at preparation.
void PrepareVignette(EffectInstance* effect);

}  // namespace tessera
