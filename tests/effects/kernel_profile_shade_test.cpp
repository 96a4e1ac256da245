// Profile shading: the row operations exactly, and the kernel's segments, corners,
// orientation, colours and abort.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects_api.h"
#include "effects/kernels/profile_shade.h"
#include "kernel_fixtures.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

const uint8_t kColour[4] = {10, 20, 30, 40};

int32_t Shade(GuardedImage& img, int32_t orientation, int32_t corner, int32_t manner,
              ProgressProc progress = nullptr, AbortProc abort = nullptr) {
    return ProfileShadeKernel(img.First(), img.First(), img.stride, img.stride, img.width,
                              img.height, kColour, img.channels, orientation, corner, manner,
                              progress, abort);
}

TEST(KernelProfileShade, ProfileHasItsEnds) {
    EXPECT_EQ(kBrightnessProfile[0], 97);
    EXPECT_EQ(kBrightnessProfile[31], 142);
    EXPECT_EQ(kBrightnessProfile[255], 156);
    EXPECT_EQ(kBrightnessProfile[256], 154);
    EXPECT_EQ(kBrightnessProfile[511], 110);
    EXPECT_EQ(kBrightnessProfile[512], 106);
}

TEST(KernelProfileShade, RowOperationsGiveTheExactBytes) {
    uint8_t v[2] = {200, 100};
    ShadeProfileRow(2, v, 0, 100, false, false, false);
    EXPECT_EQ(v[0], (100 + ((100 * 200) >> 7)) >> 1);
    EXPECT_EQ(v[1], (100 + ((100 * 100) >> 7)) >> 1);
    uint8_t w[1] = {100};
    ShadeProfileRow(1, w, 0, 200, false, false, false);
    EXPECT_EQ(w[0], ((((255 - 200) * 100) >> 7) + 600 - 258) >> 1);
    uint8_t flat[1] = {33};
    ShadeProfileRow(1, flat, 64, 150, true, true, false);
    EXPECT_EQ(flat[0], ((256 - 64) * 33 + 64 * 150) >> 8);
    uint8_t inv[1] = {55};  // inverted 200, shaded by 100, inverted back
    ShadeProfileRow(1, inv, 0, 100, false, false, true);
    EXPECT_EQ(inv[0], 255 - ((100 + ((100 * 200) >> 7)) >> 1));
    uint8_t over[3] = {90, 90, 90};
    const uint8_t colour[3] = {0, 100, 250};
    ShadeProfileRowOverColour(3, over, 0, 97, true, false, colour, false);
    EXPECT_EQ(over[0], 0);
    EXPECT_EQ(over[1], 100);
    EXPECT_EQ(over[2], 250);
    uint8_t dark[3] = {200, 200, 255};
    DarkenRow(1, dark, 512, false);
    DarkenRow(1, dark + 1, 0, false);
    DarkenRow(1, dark + 2, 0, true);
    EXPECT_EQ(dark[0], 200);
    EXPECT_EQ(dark[1], 50);
    EXPECT_EQ(dark[2], 255);
    uint8_t pixels[10] = {};
    uint8_t* end = FillWithColour(2, pixels, 3, 2, colour);
    EXPECT_EQ(end, pixels + 10);
    EXPECT_EQ(pixels[5], 0);
    EXPECT_EQ(pixels[6], 100);
    EXPECT_EQ(pixels[3], 0);
}

// The segment of each pixel for the top-left corner and orientation 0.
enum Segment { kSheet, kEdge, kFront, kUnder, kBand, kBackground };

Segment SegmentOf(const RollGeometry& g, int32_t x, int32_t y) {
    const double e = RollDistance(g, x, y);
    if (e >= g.radius) return kSheet;
    if (e >= g.radius - 1.0) return kEdge;
    if (e >= -g.radius) return kFront;
    if (e >= -g.radius - g.underside) return kUnder;
    if (e >= -g.radius - g.underside - g.band) return kBand;
    return kBackground;
}

TEST(KernelProfileShade, SegmentsFromTheSheetToTheCorner) {
    for (int32_t n : {1, 3, 4}) {
        GuardedImage a(90, 70, n), b(90, 70, n);
        a.Fill(kerneltest::Pattern);
        b.Fill([](int32_t x, int32_t y, int32_t c) { return 255 - kerneltest::Pattern(x, y, c); });
        const GuardedImage a0 = a;
        ASSERT_EQ(Shade(a, 0, 0, 0), 0);
        ASSERT_EQ(Shade(b, 0, 0, 0), 0);
        const RollGeometry g = MakeRollGeometry(90, 70);
        int32_t counts[6] = {};
        for (int32_t y = 0; y < 70; ++y) {
            for (int32_t x = 0; x < 90; ++x) {
                const Segment s = SegmentOf(g, x, y);
                ++counts[s];
                for (int32_t c = 0; c < n; ++c) {
                    if (s == kSheet) {
                        ASSERT_EQ(a.At(x, y, c), a0.At(x, y, c));
                    }
                    // Manner 0 paints the roll with the profile whatever the image.
                    if (s == kFront) {
                        ASSERT_EQ(a.At(x, y, c), b.At(x, y, c));
                    }
                    if (s == kBackground) {
                        const uint8_t want = n == 3 ? kColour[2 - c] : kColour[c];
                        ASSERT_EQ(a.At(x, y, c), want);
                    }
                }
            }
        }
        for (int32_t s = 0; s < 6; ++s) EXPECT_GT(counts[s], 0) << s;
        EXPECT_TRUE(a.GuardsIntact());
    }
}

TEST(KernelProfileShade, MannerOneLetsTheImageShowThrough) {
    GuardedImage a(60, 50, 1), b(60, 50, 1);
    a.Fill([](int32_t, int32_t, int32_t) { return 40; });
    b.Fill([](int32_t, int32_t, int32_t) { return 220; });
    ASSERT_EQ(Shade(a, 0, 0, 1), 0);
    ASSERT_EQ(Shade(b, 0, 0, 1), 0);
    const RollGeometry g = MakeRollGeometry(60, 50);
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 60; ++x)
            if (SegmentOf(g, x, y) == kFront) {
                EXPECT_LT(a.At(x, y, 0), b.At(x, y, 0));
            }
}

GuardedImage Transform(const GuardedImage& img, bool mx, bool my, bool transpose) {
    const int32_t w = transpose ? img.height : img.width;
    const int32_t h = transpose ? img.width : img.height;
    GuardedImage out(w, h, img.channels);
    out.Fill([&](int32_t x, int32_t y, int32_t c) {
        int32_t sx = transpose ? y : x;
        int32_t sy = transpose ? x : y;
        if (mx) sx = img.width - 1 - sx;
        if (my) sy = img.height - 1 - sy;
        return img.At(sx, sy, c);
    });
    return out;
}

TEST(KernelProfileShade, CornersMirrorAndOrientationTransposes) {
    GuardedImage base(41, 29, 3);
    base.Fill(kerneltest::Pattern);
    GuardedImage ref = base;
    ASSERT_EQ(Shade(ref, 0, 0, 1), 0);
    for (int32_t corner = 1; corner < 4; ++corner) {
        const bool mx = (corner & 1) != 0;
        const bool my = (corner & 2) != 0;
        GuardedImage img = Transform(base, mx, my, false);
        ASSERT_EQ(Shade(img, 0, corner, 1), 0);
        EXPECT_TRUE(Transform(img, mx, my, false).SamePixels(ref)) << corner;
    }
    GuardedImage t = Transform(base, false, false, true);
    ASSERT_EQ(Shade(t, 1, 0, 1), 0);
    EXPECT_TRUE(Transform(t, false, false, true).SamePixels(ref));
}

TEST(KernelProfileShade, FourChannelsShadeInvertedValues) {
    GuardedImage a(60, 50, 4);
    a.Fill([](int32_t, int32_t, int32_t) { return 255; });  // no ink anywhere
    ASSERT_EQ(Shade(a, 0, 0, 1), 0);
    const RollGeometry g = MakeRollGeometry(60, 50);
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            const Segment s = SegmentOf(g, x, y);
            // Darkening an inverted zero leaves it; the background is the colour as given.
            if (s == kBand) {
                EXPECT_EQ(a.At(x, y, 0), 255);
            }
            if (s == kBackground) {
                EXPECT_EQ(a.At(x, y, 3), 40);
            }
        }
}

TEST(KernelProfileShade, AbortFirstOnEveryFourthGroupOfLines) {
    GuardedImage a(10, 12, 1);
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(Shade(a, 0, 0, 0, kerneltest::RecordProgress, kerneltest::RecordAbort), 0);
    // Lines 11 .. 0 with bit 2 clear: 11, 10, 9, 8, 3, 2, 1, 0.
    EXPECT_EQ(rec.progress,
              (std::vector<std::pair<int32_t, int32_t>>{
                  {1, 12}, {2, 12}, {3, 12}, {4, 12}, {9, 12}, {10, 12}, {11, 12}, {12, 12}}));
    auto& stop = kerneltest::ResetRecorder(1, 1);
    EXPECT_EQ(Shade(a, 0, 0, 0, kerneltest::RecordProgress, kerneltest::RecordAbort),
              kKernelAborted);
    EXPECT_TRUE(stop.progress.empty());
}

TEST(KernelProfileShade, TinyImages) {
    for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {2, 2}}) {
        for (int32_t n : {1, 3, 4}) {
            GuardedImage a(w, h, n);
            for (int32_t corner = 0; corner < 4; ++corner)
                for (int32_t orientation = 0; orientation < 2; ++orientation)
                    EXPECT_EQ(Shade(a, orientation, corner, corner & 1), 0);
            EXPECT_TRUE(a.GuardsIntact());
        }
    }
}

}  // namespace
}  // namespace tessera
