// Fixtures of the cell effect tests: padded pixel blocks with guard bytes, instances made the
// way the shell makes them, and runs of an instance over the whole block or in bands, each
// band in its own guarded buffer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/effect_instance.h"
#include "effects/effects_api.h"
#include "support/guarded_image.h"

namespace tessera::celltest {

using testing::GuardedImage;
using testing::kGuardByte;

// The values a cell effect is made from, in the shell's order.
struct CellParams {
    int32_t type = 100;
    int32_t p2 = 0;  // mode
    int32_t p3 = 0;  // amount C
    int32_t p4 = 0;  // amount A
    int32_t p5 = 0;  // amount B
    double option = 0.0;
    uint8_t foreground[4] = {10, 20, 30, 40};
    void* data = nullptr;
};

struct InstanceDeleter {
    void operator()(EffectInstance* e) const { DestroyEffectInstance(e); }
};
using InstancePtr = std::unique_ptr<EffectInstance, InstanceDeleter>;

inline InstancePtr MakeCell(const CellParams& p, int32_t channels, int32_t width, int32_t height) {
    const uint8_t background[4] = {200, 210, 220, 230};
    return InstancePtr(CreateEffectInstance(p.type, p.foreground, background, channels, width,
                                            height, 1, p.p2, p.p3, p.p4, p.p5, p.option, 0,
                                            p.data));
}

// Runs the instance over the whole block; the result code goes to *result.
inline GuardedImage RunWhole(EffectInstance* e, const GuardedImage& src, int32_t* result = nullptr,
                             ProgressProc progress = nullptr, AbortProc abort = nullptr) {
    GuardedImage out(src.width, src.height, src.channels, 5);
    const int32_t r = RunEffectInstance(src.Row(0), out.Row(0), src.stride, out.stride, 0, 0,
                                        src.width, src.height, 0, e, progress, abort);
    if (result != nullptr) *result = r;
    return out;
}

// Runs the instance in bands of `rows` rows and `cols` columns, each band into a buffer of its
// own size with guards, and puts the bands together. false when a run failed or a band wrote
// outside its buffer.
inline bool RunInBands(EffectInstance* e, const GuardedImage& src, int32_t rows, int32_t cols,
                       GuardedImage* out) {
    *out = GuardedImage(src.width, src.height, src.channels, 5);
    for (int32_t y = 0; y < src.height; y += rows) {
        for (int32_t x = 0; x < src.width; x += cols) {
            const int32_t h = std::min(rows, src.height - y);
            const int32_t w = std::min(cols, src.width - x);
            GuardedImage band(w, h, src.channels, 3);
            const int32_t r = RunEffectInstance(src.Row(0), band.Row(0), src.stride, band.stride, x,
                                                y, w, h, 0, e, nullptr, nullptr);
            if (r != 0 || !band.GuardsIntact()) return false;
            for (int32_t i = 0; i < h; ++i) {
                std::memcpy(out->Row(y + i) + x * src.channels, band.Row(i),
                            static_cast<size_t>(w) * src.channels);
            }
        }
    }
    return true;
}

// Four 256-byte curves: a rising S-shaped curve in the first, identities after it.
inline uint8_t* SampleCurves() {
    static uint8_t curves[1024];
    for (int32_t i = 0; i < 256; ++i) {
        curves[i] = static_cast<uint8_t>(std::min(255, 40 + i * i / 300));
        for (int32_t k = 1; k < 4; ++k) curves[256 * k + i] = static_cast<uint8_t>(i);
    }
    return curves;
}

struct NamedCell {
    std::string name;
    CellParams params;
};

// The values of a cell effect of a type, in the shell's order.
inline CellParams Cell(int32_t type, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
                       double option = 0.0) {
    CellParams p;
    p.type = type;
    p.p2 = p2;
    p.p3 = p3;
    p.p4 = p4;
    p.p5 = p5;
    p.option = option;
    return p;
}

// A picture-like block of w x h pixels of n bytes.
inline GuardedImage Picture(int32_t w, int32_t h, int32_t n, uint32_t seed = 1) {
    GuardedImage b(w, h, n);
    b.FillPicture(seed);
    return b;
}

// The effect run over the whole block; a failure to make or run it fails the test.
inline GuardedImage Apply(const CellParams& p, const GuardedImage& src) {
    InstancePtr e = MakeCell(p, src.channels, src.width, src.height);
    EXPECT_NE(e, nullptr);
    if (e == nullptr) return src;
    int32_t result = -5;
    GuardedImage out = RunWhole(e.get(), src, &result);
    EXPECT_EQ(result, 0);
    return out;
}

// One or more settings of every cell routine that changes a picture.
inline std::vector<NamedCell> AllCellSettings() {
    std::vector<NamedCell> all = {
        {"Mosaic", Cell(100, 0, 70, 5, 3)},
        {"PolarMosaic", Cell(100, 1, 60, 30, 4)},
        {"Jitter", Cell(101, 0, 0, 5, 3)},
        {"VignetteBlack", Cell(102, 0, 0, 20, 50)},
        {"VignetteWhite", Cell(102, 1, 0, 40, 0)},
        {"VignetteColour", Cell(102, 2, 0, 0, 100)},
        {"SpherizeBulge", Cell(103, 0, 0, 60, 0)},
        {"SpherizePinch", Cell(103, 0, 0, -60, 0)},
        {"SpherizeY", Cell(103, 1, 0, 70, 0)},
        {"SpherizeX", Cell(103, 2, 0, -70, 0)},
        {"Twirl", Cell(104, 0, 0, 180, 0)},
        {"PinchOut", Cell(105, 0, 0, 50, 0)},
        {"PinchIn", Cell(105, 0, 0, -50, 0)},
        {"MirrorTiles", Cell(106, 0, 0, 6, 4)},
        {"HorizontalStreaks", Cell(107, 0, 0, 75, 10)},
        {"ReducedTiles", Cell(108, 0, 0, 3, 2)},
        {"VerticalStreaksUp", Cell(109, 0, 0, 100, 45)},
        {"VerticalStreaksDown", Cell(109, 0, 0, 60, -30)},
        {"SoftenTint", Cell(110, 0, 0, 40, 90)},
        {"WaveRows", Cell(111, 0, 0, 9, 4)},
        {"WaveColumnsTwice", Cell(111, 1, 0, 7, 3, 1.0)},
        {"WaveAngle", Cell(111, 2, 30, 11, 5, 1.0)},
        {"RippleDamped", Cell(113, 0, 50, 8, 100)},
        {"OffsetWrap", Cell(115, 0, 0, 7, -5)},
        {"OffsetEdgePercent", Cell(115, 1, 0, 30, 40, 1.0)},
        {"OffsetFill", Cell(115, 2, 0, -13, 9)},
    };
    for (int32_t mode = 0; mode <= 4; ++mode) {
        all.push_back({"RandomTilesMode" + std::to_string(mode), Cell(112, mode, 150, 6, 5)});
    }
    for (int32_t mode = 0; mode <= 3; ++mode) {
        all.push_back({"DeinterlaceMode" + std::to_string(mode), Cell(116, mode, 0, 0, 0)});
    }
    for (int32_t mode = 0; mode <= 2; ++mode) {
        for (double option : {0.0, 1.0}) {
            CellParams p = Cell(117, mode, 0, 80, 0, option);
            p.data = SampleCurves();
            all.push_back(
                {"CurveMode" + std::to_string(mode) + (option != 0.0 ? "Columns" : "Rows"), p});
        }
    }
    return all;
}

}  // namespace tessera::celltest
