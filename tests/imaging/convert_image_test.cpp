// Mode conversion: exact values of the direct rules, round trips, the reductions and
// dithering, span edges in packed rows, progress, short memory, and a seeded campaign of
// every mode pair against a per-pixel model.
#include "imaging/convert/convert_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/color_table.h"
#include "imaging/color_value.h"
#include "imaging/convert/color_map.h"
#include "imaging/convert/index_rows.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "support/test_random.h"

namespace tessera {
namespace {

using Random = testing::TestRandom;

// Ties the paint state to a scope, so it is also destroyed when a failed ASSERT returns from the
// test early. The state is created by the member initialiser, before the constructor body sets the
// method.
struct PaintStateHolder {
    PaintState* ps = CreatePaintState();
    explicit PaintStateHolder(int32_t method = 3) { SetReductionMethod(ps, method); }
    ~PaintStateHolder() { DestroyPaintState(ps); }
};

// An image description of the campaign: a mode, and the depth of an indexed image.
struct Kind {
    int32_t mode;
    int32_t bits;  // indexed only
};

// The campaign picks from this list with NextBelow(7), so that bound has to follow when an entry
// is added or removed.
const Kind kKinds[] = {{kModeRgb, 24},    {kModeQuad, 32},   {kModeGray, 8},   {kModeBit, 1},
                       {kModeIndexed, 1}, {kModeIndexed, 4}, {kModeIndexed, 8}};

// A full table of distinct random entries for the depth.
ColorTable* RandomTable(Random& rng, int32_t bits) {
    // Depths 1, 4 and 8 give 2, 16 and 256 entries, so every index a pixel can hold has a colour.
    const int32_t count = 1 << bits;
    ColorTable* table = CreateColorTable(kTableCustom, count);
    for (int32_t i = 0; i < count; ++i) {
        // Draws again until the colour differs from all earlier entries. With distinct colours an
        // index can be recovered from its colour, which the round-trip tests rely on when they
        // compare indices.
        for (;;) {
            const int32_t r = rng.NextBelow(256);
            const int32_t g = rng.NextBelow(256);
            const int32_t b = rng.NextBelow(256);
            bool seen = false;
            for (int32_t j = 0; j < i; ++j) {
                const uint8_t* e = table->entries + 3 * j;
                seen = seen || (e[0] == b && e[1] == g && e[2] == r);
            }
            if (!seen) {
                SetColorTableEntry(table, i, r, g, b);
                break;
            }
        }
    }
    return table;
}

// The table matters for indexed kinds alone, so callers may pass one, or null, along with the
// others. It stays the property of the caller, who frees it after the image.
RasterImage* MakeImage(const Kind& kind, int32_t w, int32_t h, ColorTable* table) {
    return kind.mode == kModeIndexed ? CreateIndexedImage(table, w, h, kind.bits, 1, 0, 0)
                                     : CreateRasterImage(kind.mode, w, h, 0, 0);
}

// Fills the buffer as raw bytes instead of valid pixels. 32-bit pixels thus get arbitrary fourth
// bytes, and indexed pixels get any index that fits the depth.
void FillRandom(Random& rng, RasterImage* image) {
    for (int32_t i = 0; i < image->imageBytes; ++i)
        image->pixels[i] = static_cast<uint8_t>(rng.NextBelow(256));
}

// The model: every pixel through blue, green, red.
void ModelBgr(const RasterImage* image, int32_t x, int32_t y, int32_t* bgr) {
    const uint32_t v = ReadPixelValue(image, x, y);
    switch (image->mode) {
        case kModeRgb:
            bgr[0] = v & 255;
            bgr[1] = (v >> 8) & 255;
            bgr[2] = (v >> 16) & 255;
            return;
        // Red is the lowest byte here, and the fourth byte scales all three with rounding to
        // nearest: (200 * 128 + 127) / 255 = 100. A fourth byte of 255 leaves the colour as it is.
        case kModeQuad: {
            const int32_t p0 = v & 255, p1 = (v >> 8) & 255, p2 = (v >> 16) & 255,
                          k = (v >> 24) & 255;
            bgr[0] = (p2 * k + 127) / 255;
            bgr[1] = (p1 * k + 127) / 255;
            bgr[2] = (p0 * k + 127) / 255;
            return;
        }
        case kModeGray:
            bgr[0] = bgr[1] = bgr[2] = static_cast<int32_t>(v);
            return;
        case kModeBit:
            bgr[0] = bgr[1] = bgr[2] = v != 0 ? 255 : 0;
            return;
        // An index at or past the count of the table reads as black. The test comes before the
        // entry is fetched, so nothing behind the table is read.
        default: {
            const ColorTable* t = image->colorTable;
            for (int32_t c = 0; c < 3; ++c)
                bgr[c] = static_cast<int32_t>(v) < t->count
                             ? t->entries[3 * v + static_cast<uint32_t>(c)]
                             : 0;
        }
    }
}

// The reverse of ModelBgr for one destination pixel. The grey weights 1, 6 and 3 add up to 10, so
// a grey colour keeps its level, and the division rounds down. One-bit pixels are set from 128 on,
// and 32-bit pixels get 255 as their fourth byte.
uint32_t ModelValue(RasterImage* image, const int32_t* bgr) {
    const int32_t grey = (bgr[0] + 6 * bgr[1] + 3 * bgr[2]) / 10;
    switch (image->mode) {
        case kModeRgb:
            return static_cast<uint32_t>(bgr[0] | (bgr[1] << 8) | (bgr[2] << 16));
        case kModeQuad:
            return static_cast<uint32_t>(bgr[2] | (bgr[1] << 8) | (bgr[0] << 16)) | 0xFF000000u;
        case kModeGray:
            return static_cast<uint32_t>(grey);
        case kModeBit:
            return grey >= 128 ? 1u : 0u;
        default:
            // The lookup takes red, green, blue while the array holds blue first, hence the
            // reversed order.
            return static_cast<uint32_t>(
                NearestColorIndex(image->colorTable, bgr[2], bgr[1], bgr[0]));
    }
}

// Pixels are listed row by row, so pixel (x, y) is element y * width + x. Values are compared
// instead of raw bytes, which leaves unused bits at the end of a row out of it.
std::vector<uint32_t> Values(const RasterImage* image) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x) out.push_back(ReadPixelValue(image, x, y));
    return out;
}

// Method 1 maps each pixel without regard to its neighbours, and that is what makes a per-pixel
// model possible; a dithering method could not be checked this way. The fixed seed makes a failing
// round repeatable by its number.
TEST(ConvertImage, EveryPairMatchesThePixelModelWithNearestColour) {
    Random rng(20261221);
    PaintStateHolder state(1);
    for (int32_t round = 0; round < 600; ++round) {
        const Kind& sk = kKinds[rng.NextBelow(7)];
        const Kind& dk = kKinds[rng.NextBelow(7)];
        ColorTable* st = sk.mode == kModeIndexed ? RandomTable(rng, sk.bits) : nullptr;
        // When both images are indexed at the same depth, about one round in four shares the
        // source table, so the plain copy of indices is exercised as well as the remapping between
        // two tables.
        ColorTable* dt = dk.mode == kModeIndexed
                             ? (rng.NextBelow(4) == 0 && st != nullptr && dk.bits == sk.bits
                                    ? st
                                    : RandomTable(rng, dk.bits))
                             : nullptr;
        const int32_t sw = 1 + rng.NextBelow(40), sh = 1 + rng.NextBelow(6);
        const int32_t dw = 1 + rng.NextBelow(40), dh = 1 + rng.NextBelow(6);
        RasterImage* src = MakeImage(sk, sw, sh, st);
        RasterImage* dst = MakeImage(dk, dw, dh, dt);
        FillRandom(rng, src);
        FillRandom(rng, dst);
        // The size is limited by the smaller image and each offset by the room left, so the
        // rectangle lies inside both. A source 40 wide and a span of 12 allow offsets 0 to 28.
        const int32_t w = 1 + rng.NextBelow(std::min(sw, dw));
        const int32_t h = 1 + rng.NextBelow(std::min(sh, dh));
        const int32_t sx = rng.NextBelow(sw - w + 1), sy = rng.NextBelow(sh - h + 1);
        const int32_t dx = rng.NextBelow(dw - w + 1), dy = rng.NextBelow(dh - h + 1);
        // Taken before the conversion, so the pixels around the rectangle are part of the
        // comparison and must keep their random contents.
        RasterImage* expected = DuplicateRasterImage(dst);
        // The same mode over the same table is copied as it is.
        const bool raw = sk.mode == dk.mode && sk.bits == dk.bits && st == dt;
        // The distinction shows with 32-bit pixels: a copy keeps the fourth byte, whereas the
        // model would scale the colour by it and write 255.
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                int32_t bgr[3];
                ModelBgr(src, sx + x, sy + y, bgr);
                WritePixelValue(
                    expected, dx + x, dy + y,
                    raw ? ReadPixelValue(src, sx + x, sy + y) : ModelValue(expected, bgr));
            }
        }
        ASSERT_NE(ConvertImage(state.ps, dst, dx, dy, src, sx, sy, w, h), 0) << round;
        ASSERT_EQ(Values(dst), Values(expected))
            << "round " << round << " modes " << sk.mode << "/" << sk.bits << " -> " << dk.mode
            << "/" << dk.bits << " rect " << sx << "," << sy << " -> " << dx << "," << dy << " "
            << w << "x" << h;
        DestroyRasterImage(expected);
        DestroyRasterImage(dst);
        DestroyRasterImage(src);
        // A shared table is freed once, through st. Null is accepted for modes without a table.
        if (dt != st) FreeColorTable(dt);
        FreeColorTable(st);
    }
}

TEST(ConvertImage, GreyFromColourIsTheWeightedSumRoundedDown) {
    PaintStateHolder state;
    RasterImage* rgb = CreateRasterImage(kModeRgb, 4, 1, 0, 0);
    // Pixels are given as blue, green, red. The third sums to 18, so 1.8 must become 1 and not 2;
    // with blue and red exchanged it would be (1 + 6 + 27) / 10 = 3.
    const uint8_t px[4][3] = {{0, 0, 0}, {255, 255, 255}, {9, 1, 1}, {10, 20, 30}};
    for (int32_t x = 0; x < 4; ++x) std::memcpy(PixelAddress(rgb, x, 0), px[x], 3);
    RasterImage* grey = CreateRasterImage(kModeGray, 4, 1, 0, 0);
    ASSERT_NE(ConvertImage(state.ps, grey, 0, 0, rgb, 0, 0, 4, 1), 0);
    EXPECT_EQ(*PixelAddress(grey, 0, 0), 0);
    EXPECT_EQ(*PixelAddress(grey, 1, 0), 255);
    EXPECT_EQ(*PixelAddress(grey, 2, 0), 1);   // (9 + 6 + 3) / 10
    EXPECT_EQ(*PixelAddress(grey, 3, 0), 22);  // (10 + 120 + 90) / 10
    DestroyRasterImage(grey);
    DestroyRasterImage(rgb);
}

TEST(ConvertImage, RoundTripsThroughColour) {
    Random rng(7);
    PaintStateHolder state;
    // Grey -> RGB -> grey is the identity; RGB -> grey -> RGB gives grey pixels.
    RasterImage* grey = CreateRasterImage(kModeGray, 37, 5, 0, 0);
    FillRandom(rng, grey);
    RasterImage* rgb = CreateRasterImage(kModeRgb, 37, 5, 0, 0);
    RasterImage* back = CreateRasterImage(kModeGray, 37, 5, 0, 0);
    // Grey becomes three equal components, and since the weights add up to 10, the way back gives
    // (v + 6 * v + 3 * v) / 10 = v without loss.
    ASSERT_NE(ConvertImage(state.ps, rgb, 0, 0, grey, 0, 0, 37, 5), 0);
    ASSERT_NE(ConvertImage(state.ps, back, 0, 0, rgb, 0, 0, 37, 5), 0);
    EXPECT_EQ(Values(back), Values(grey));
    for (int32_t x = 0; x < 37; ++x) {
        const uint8_t* p = PixelAddress(rgb, x, 2);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[0] == *PixelAddress(grey, x, 2));
    }
    // RGB -> 32-bit -> RGB is the identity.
    FillRandom(rng, rgb);
    RasterImage* quad = CreateRasterImage(kModeQuad, 37, 5, 0, 0);
    RasterImage* rgbBack = CreateRasterImage(kModeRgb, 37, 5, 0, 0);
    ASSERT_NE(ConvertImage(state.ps, quad, 0, 0, rgb, 0, 0, 37, 5), 0);
    // The 32-bit image stores red first, so bytes 0 and 2 change places. The fourth byte is 255,
    // which makes the scaling on the way back exact.
    const uint8_t* q = PixelAddress(quad, 0, 0);
    const uint8_t* c = PixelAddress(rgb, 0, 0);
    EXPECT_EQ(q[0], c[2]);
    EXPECT_EQ(q[1], c[1]);
    EXPECT_EQ(q[2], c[0]);
    EXPECT_EQ(q[3], 255);
    ASSERT_NE(ConvertImage(state.ps, rgbBack, 0, 0, quad, 0, 0, 37, 5), 0);
    EXPECT_EQ(Values(rgbBack), Values(rgb));
    for (RasterImage* i : {grey, rgb, back, quad, rgbBack}) DestroyRasterImage(i);
}

// Colours of an image as 0x00RRGGBB through the model.
std::vector<uint32_t> Colours(const RasterImage* image) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            int32_t bgr[3];
            ModelBgr(image, x, y, bgr);
            out.push_back(static_cast<uint32_t>(bgr[0] | (bgr[1] << 8) | (bgr[2] << 16)));
        }
    }
    return out;
}

// Each depth is tested with a fixed table and with a random one. The source colours are all in the
// table, so error diffusion has no error to pass on and must behave like the nearest colour.
TEST(ConvertImage, IndexedThroughColourComesBackToTheSameTable) {
    Random rng(11);
    for (int32_t bits : {1, 4, 8}) {
        ColorTable* fixed = bits == 8   ? CreateColorTable(kTableFixed236, 0)
                            : bits == 4 ? CreateColorTable(kTableFixed16, 0)
                                        : CreateColorTable(kTableBlackWhite, 0);
        ColorTable* custom = RandomTable(rng, bits);
        for (ColorTable* table : {fixed, custom}) {
            RasterImage* indexed = CreateIndexedImage(table, 29, 4, bits, 1, 0, 0);
            // Indices are drawn below the count of the table, not below the limit of the depth:
            // with 236 entries at 8 bits, indices 236 to 255 would read as black and not come
            // back.
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 29; ++x)
                    WritePixelValue(indexed, x, y,
                                    static_cast<uint32_t>(rng.NextBelow(table->count)));
            // Nearest colour and error diffusion give back every colour of the table exactly;
            // where the table has one colour twice the index may change, the colour not.
            for (int32_t method : {1, 2}) {
                PaintStateHolder state(method);
                RasterImage* rgb = CreateRasterImage(kModeRgb, 29, 4, 0, 0);
                RasterImage* back = CreateIndexedImage(table, 29, 4, bits, 1, 0, 0);
                ASSERT_NE(ConvertImage(state.ps, rgb, 0, 0, indexed, 0, 0, 29, 4), 0);
                ASSERT_NE(ConvertImage(state.ps, back, 0, 0, rgb, 0, 0, 29, 4), 0);
                EXPECT_EQ(Colours(back), Colours(indexed)) << bits << " bits, method " << method;
                // The random table has distinct colours, so here the indices themselves must
                // return. The 236-entry table holds black at both 0 and 216, so an index can come
                // back as the other.
                if (table == custom) {
                    EXPECT_EQ(Values(back), Values(indexed));
                }
                DestroyRasterImage(back);
                DestroyRasterImage(rgb);
            }
            DestroyRasterImage(indexed);
        }
        FreeColorTable(custom);
        FreeColorTable(fixed);
    }
}

// Mean of a 1-bit or grey rectangle, 0..255.
double MeanBrightness(const RasterImage* image) {
    double sum = 0;
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x)
            sum += image->mode == kModeBit ? 255.0 * ReadPixelValue(image, x, y)
                                           : ReadPixelValue(image, x, y);
    return sum / (image->width * image->height);
}

// Level 100 should set about 100 / 255 of the 4096 pixels, some 1606. The tolerance of 10 levels
// is about 160 pixels. A plain threshold would give a mean of 0 or 255 and fail, which is why
// methods 1 and 4 are tested apart.
TEST(ConvertImage, DitheringIntoOneBitKeepsTheBrightness) {
    for (int32_t method : {2, 3, 5, 6}) {
        for (int32_t level : {32, 100, 128, 200}) {
            PaintStateHolder state(method);
            RasterImage* grey = CreateRasterImage(kModeGray, 64, 64, 0, 0);
            FillImageBytes(grey, static_cast<uint8_t>(level));
            RasterImage* bits = CreateRasterImage(kModeBit, 64, 64, 0, 0);
            ASSERT_NE(ConvertImage(state.ps, bits, 0, 0, grey, 0, 0, 64, 64), 0);
            EXPECT_NEAR(MeanBrightness(bits), level, 10.0)
                << "method " << method << " level " << level;
            DestroyRasterImage(bits);
            DestroyRasterImage(grey);
        }
    }
    // Method 4 and the plain copy of method 1 are thresholds at 128.
    for (int32_t method : {1, 4}) {
        PaintStateHolder state(method);
        RasterImage* grey = CreateRasterImage(kModeGray, 2, 1, 0, 0);
        grey->pixels[0] = 127;
        grey->pixels[1] = 128;
        RasterImage* bits = CreateRasterImage(kModeBit, 2, 1, 0, 0);
        ASSERT_NE(ConvertImage(state.ps, bits, 0, 0, grey, 0, 0, 2, 1), 0);
        EXPECT_EQ(ReadPixelValue(bits, 0, 0), 0u);
        EXPECT_EQ(ReadPixelValue(bits, 1, 0), 1u);
        DestroyRasterImage(bits);
        DestroyRasterImage(grey);
    }
}

TEST(ConvertImage, ReductionIntoIndexedImagesFollowsTheColours) {
    Random rng(5);
    RasterImage* rgb = CreateRasterImage(kModeRgb, 64, 32, 0, 0);
    // Blue reaches 252, green 248 and red 188, so no component runs over into the next one when
    // they are packed into a single value.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 64; ++x)
            WritePixelValue(
                rgb, x, y, static_cast<uint32_t>((x * 4) | ((y * 8) << 8) | (((x + y) * 2) << 16)));
    ColorTable* custom = RandomTable(rng, 4);
    // The fixed tables are created in the list itself and freed at the end of their pass, together
    // with the random one. The random table gets no limit below, because its sixteen colours may
    // lie far from those of the picture.
    for (ColorTable* table :
         {CreateColorTable(kTableFixed236, 0), CreateColorTable(kTableFixed16, 0), custom}) {
        const int32_t bits = table->count > 16 ? 8 : 4;
        for (int32_t method : {1, 2, 3, 6}) {
            PaintStateHolder state(method);
            RasterImage* indexed = CreateIndexedImage(table, 64, 32, bits, 1, 0, 0);
            RasterImage* back = CreateRasterImage(kModeRgb, 64, 32, 0, 0);
            ASSERT_NE(ConvertImage(state.ps, indexed, 0, 0, rgb, 0, 0, 64, 32), 0);
            ASSERT_NE(ConvertImage(state.ps, back, 0, 0, indexed, 0, 0, 64, 32), 0);
            // 8 x 8 block means stay near the picture's; nearest colour without dither is
            // the loosest for a coarse table.
            double worst = 0;
            // Dithering gives up the exactness of single pixels to keep the local average, so the
            // test compares sums over 64 pixels and keeps the largest deviation of any component.
            for (int32_t by = 0; by < 32; by += 8) {
                for (int32_t bx = 0; bx < 64; bx += 8) {
                    double a[3] = {}, b[3] = {};
                    for (int32_t y = by; y < by + 8; ++y)
                        for (int32_t x = bx; x < bx + 8; ++x)
                            for (int32_t c = 0; c < 3; ++c) {
                                a[c] += PixelAddress(rgb, x, y)[c];
                                b[c] += PixelAddress(back, x, y)[c];
                            }
                    for (int32_t c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(a[c] - b[c]) / 64);
                }
            }
            // The cube has steps of 51, so the nearest level can be off by 25.5, and a block of
            // nearly flat colour shows that in full. This explains the limit of 26 for method 1;
            // dithering has to do better.
            if (table->kind == kTableFixed236) {
                EXPECT_LT(worst, method == 1 ? 26.0 : 16.0) << "method " << method;
            } else if (method == 2 && table->kind == kTableFixed16) {
                EXPECT_LT(worst, 60.0) << "method " << method;  // steps of 128 in this table
            } else if (method != 1 && table->kind == kTableFixed16) {
                EXPECT_LT(worst, 80.0) << "method " << method;
            }
            DestroyRasterImage(back);
            DestroyRasterImage(indexed);
        }
        FreeColorTable(table);
    }
    DestroyRasterImage(rgb);
}

// The span is 11 pixels, so its ends fall inside a byte: from 7 it covers bits 7 to 17, sharing
// its first and last byte with neighbours. Offsets 0 and 8 start on a byte boundary, and odd
// offsets start at the second pixel of a 4-bit pair.
TEST(ConvertImage, PackedRowsKeepThePixelsOutsideTheSpan) {
    Random rng(3);
    for (int32_t method : {1, 2, 3}) {
        PaintStateHolder state(method);
        for (const Kind dk : {Kind{kModeBit, 1}, Kind{kModeIndexed, 4}, Kind{kModeIndexed, 1}}) {
            ColorTable* table =
                dk.mode == kModeIndexed
                    ? CreateColorTable(dk.bits == 4 ? kTableFixed16 : kTableBlackWhite, 0)
                    : nullptr;
            for (int32_t dx : {0, 1, 3, 7, 8, 9}) {
                RasterImage* grey = CreateRasterImage(kModeGray, 11, 2, 0, 0);
                FillRandom(rng, grey);
                RasterImage* dst = MakeImage(dk, 24, 3, table);
                FillRandom(rng, dst);
                // The destination is random, so both set and cleared neighbours are there to be
                // damaged, and the snapshot tells which pixels were.
                const std::vector<uint32_t> before = Values(dst);
                ASSERT_NE(ConvertImage(state.ps, dst, dx, 1, grey, 0, 0, 11, 2), 0);
                const std::vector<uint32_t> after = Values(dst);
                // The span starts in row 1 and is two rows high, so row 0 must be unchanged as a
                // whole, rows 1 and 2 beside the span.
                for (int32_t y = 0; y < 3; ++y)
                    for (int32_t x = 0; x < 24; ++x)
                        if (y == 0 || x < dx || x >= dx + 11) {
                            ASSERT_EQ(after[static_cast<size_t>(y * 24 + x)],
                                      before[static_cast<size_t>(y * 24 + x)])
                                << x << "," << y << " dx " << dx;
                        }
                DestroyRasterImage(dst);
                DestroyRasterImage(grey);
            }
            FreeColorTable(table);
        }
    }
}

// Source and destination have different tables, so the indices cannot be copied. Each source entry
// is matched once by colour, 0 to 9 and 1 to 12, and the 4-bit pixels must hold those results in
// the order of the source bits, highest bit first.
TEST(ConvertImage, OneBitIndexedIntoFourBitsWritesTheRemappedEntries) {
    PaintStateHolder state(1);
    ColorTable* two = CreateColorTable(kTableCustom, 2);
    SetColorTableEntry(two, 0, 255, 0, 0);  // red
    SetColorTableEntry(two, 1, 0, 0, 255);  // blue
    ColorTable* sixteen = CreateColorTable(kTableFixed16, 0);
    RasterImage* src = CreateIndexedImage(two, 5, 1, 1, 1, 0, 0);
    src->pixels[0] = 0x50;  // 0 1 0 1 0
    RasterImage* dst = CreateIndexedImage(sixteen, 5, 1, 4, 1, 0, 0);
    ASSERT_NE(ConvertImage(state.ps, dst, 0, 0, src, 0, 0, 5, 1), 0);
    const std::vector<uint32_t> want = {9, 12, 9, 12, 9};  // full red is 9, full blue 12
    EXPECT_EQ(Values(dst), want);
    DestroyRasterImage(dst);
    DestroyRasterImage(src);
    FreeColorTable(sixteen);
    FreeColorTable(two);
}

// The two bytes hold the pixels 9, C, A and 5, so x = 2 is the high half of the second byte.
// Taking the wrong half would give 5, and ignoring the offset would give 9.
TEST(ConvertImage, FourBitSourceAtEvenXReadsTheHighNibble) {
    PaintStateHolder state(1);
    ColorTable* table = CreateColorTable(kTableFixed16, 0);
    RasterImage* src = CreateIndexedImage(table, 4, 1, 4, 1, 0, 0);
    src->pixels[0] = 0x9C;
    src->pixels[1] = 0xA5;
    for (const Kind dk :
         {Kind{kModeIndexed, 8}, Kind{kModeIndexed, 4}, Kind{kModeGray, 8}, Kind{kModeRgb, 24}}) {
        RasterImage* dst = MakeImage(dk, 1, 1, table);
        ASSERT_NE(ConvertImage(state.ps, dst, 0, 0, src, 2, 0, 1, 1), 0);
        int32_t bgr[3];
        ModelBgr(dst, 0, 0, bgr);
        // Entry A is full green. For the grey destination the expectation becomes 6 * 255 / 10 =
        // 153; the other destinations must show the entry itself.
        const uint8_t* entry = table->entries + 3 * 0xA;
        int32_t want[3] = {entry[0], entry[1], entry[2]};
        if (dk.mode == kModeGray)
            want[0] = want[1] = want[2] = (want[0] + 6 * want[1] + 3 * want[2]) / 10;
        EXPECT_EQ(bgr[0], want[0]) << dk.mode << "/" << dk.bits;
        EXPECT_EQ(bgr[2], want[2]) << dk.mode << "/" << dk.bits;
        DestroyRasterImage(dst);
    }
    DestroyRasterImage(src);
    FreeColorTable(table);
}

// The second image is one column wider than the first, so the source and destination limits can be
// broken one at a time.
TEST(ConvertImage, RectanglesOutsideEitherImageAreRefused) {
    PaintStateHolder state;
    RasterImage* a = CreateRasterImage(kModeRgb, 4, 3, 0, 0);
    RasterImage* b = CreateRasterImage(kModeGray, 5, 3, 0, 0);
    FillImageBytes(b, 77);
    EXPECT_EQ(ValidateConversionRects(b, 0, 0, a, 0, 0, 4, 3), 1);
    EXPECT_EQ(ConvertImage(state.ps, b, 1, 0, a, 1, 0, 4, 3), 0);  // one column beyond a
    EXPECT_EQ(ConvertImage(state.ps, b, 2, 0, a, 0, 0, 4, 3), 0);  // one column beyond b
    EXPECT_EQ(ConvertImage(state.ps, b, 0, 1, a, 0, 0, 4, 3), 0);
    EXPECT_EQ(ConvertImage(state.ps, b, -1, 0, a, 0, 0, 1, 1), 0);
    EXPECT_EQ(ConvertImage(state.ps, b, 0, 0, a, 0, 0, -1, 1), 0);
    // Adding the width of 1 to this offset does not fit in 32 bits, so a bounds check built on
    // that sum could wrap and accept the rectangle.
    EXPECT_EQ(ConvertImage(state.ps, b, 0x7FFFFFFF, 0, a, 0, 0, 1, 1), 0);
    EXPECT_EQ(ConvertImage(state.ps, nullptr, 0, 0, a, 0, 0, 1, 1), 0);
    EXPECT_EQ(ConvertImage(state.ps, b, 0, 0, nullptr, 0, 0, 1, 1), 0);
    // Every refusal must come before the first write, so the fill value is still in place
    // throughout the buffer.
    for (int32_t i = 0; i < b->imageBytes; ++i) ASSERT_EQ(b->pixels[i], 77);
    DestroyRasterImage(b);
    DestroyRasterImage(a);
}

// A 32-bit picture reaches one bit by way of grey and an indexed image by way of 24-bit colour.
// The direct call must equal the two calls made by hand, pixel by pixel. All three share one paint
// state, so anything a call left behind in it could make them differ.
TEST(ConvertImage, ThirtyTwoBitIntoOneBitAndIndexedGoThroughTheirIntermediates) {
    Random rng(99);
    RasterImage* quad = CreateRasterImage(kModeQuad, 19, 7, 0, 0);
    FillRandom(rng, quad);
    ColorTable* cube = CreateColorTable(kTableFixed236, 0);
    for (int32_t method : {2, 3}) {
        PaintStateHolder state(method);
        for (const Kind mid : {Kind{kModeGray, 8}, Kind{kModeRgb, 24}}) {
            const Kind last = mid.mode == kModeGray ? Kind{kModeBit, 1} : Kind{kModeIndexed, 8};
            RasterImage* step = MakeImage(mid, 19, 7, nullptr);
            RasterImage* viaSteps = MakeImage(last, 19, 7, cube);
            RasterImage* direct = MakeImage(last, 19, 7, cube);
            ASSERT_NE(ConvertImage(state.ps, step, 0, 0, quad, 0, 0, 19, 7), 0);
            ASSERT_NE(ConvertImage(state.ps, viaSteps, 0, 0, step, 0, 0, 19, 7), 0);
            ASSERT_NE(ConvertImage(state.ps, direct, 0, 0, quad, 0, 0, 19, 7), 0);
            EXPECT_EQ(Values(direct), Values(viaSteps));
            for (RasterImage* i : {step, viaSteps, direct}) DestroyRasterImage(i);
        }
    }
    FreeColorTable(cube);
    DestroyRasterImage(quad);
}

// Returning 0 stops the conversion and 1 lets it go on. The limit is read through the pointer at
// each call, so the variable must outlive the conversion.
int32_t CancelAt(int32_t done, int32_t, void* data) {
    return done < *static_cast<int32_t*>(data) ? 1 : 0;
}

TEST(ConvertImage, CancelledProgressStopsTheConversion) {
    int32_t stopAt = 3;
    for (int32_t method : {1, 2, 3}) {
        PaintStateHolder state(method);
        SetPaintProgress(state.ps, 1, CancelAt, &stopAt);
        RasterImage* rgb = CreateRasterImage(kModeRgb, 8, 10, 0, 0);
        // Level 200 is above the threshold of 128, so with method 1 a complete conversion would
        // set every bit. The 0 found in row 9 therefore shows that the work really stopped.
        FillImageBytes(rgb, 200);
        RasterImage* bits = CreateRasterImage(kModeBit, 8, 10, 0, 0);
        FillImageBytes(bits, 0);
        EXPECT_EQ(ConvertImage(state.ps, bits, 0, 0, rgb, 0, 0, 8, 10), 0) << method;
        EXPECT_EQ(ReadPixelValue(bits, 0, 9), 0u);  // the top rows were not reached
        DestroyRasterImage(bits);
        DestroyRasterImage(rgb);
    }
}

// Keeps the fraction instead of the count, so calls from different steps can be compared even if
// their totals differ.
int32_t Record(int32_t done, int32_t total, void* data) {
    static_cast<std::vector<double>*>(data)->push_back(static_cast<double>(done) / total);
    return 1;
}

// From 32 bits to one bit takes two steps of 10 rows each, hence 20 calls. The tenth, seen[9],
// ends the first step. The second step has to continue from there, so the fractions rise strictly
// and reach 1 once.
TEST(ConvertImage, TwoStepProgressRunsOnceFromStartToEnd) {
    std::vector<double> seen;
    PaintStateHolder state(3);
    SetPaintProgress(state.ps, 1, Record, &seen);
    RasterImage* quad = CreateRasterImage(kModeQuad, 8, 10, 0, 0);
    FillImageBytes(quad, 90);
    RasterImage* bits = CreateRasterImage(kModeBit, 8, 10, 0, 0);
    ASSERT_NE(ConvertImage(state.ps, bits, 0, 0, quad, 0, 0, 8, 10), 0);
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_NEAR(seen[9], 0.6, 1e-9);  // the first step is 3/5 of the whole
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_NEAR(seen.back(), 1.0, 1e-9);
    EXPECT_EQ(state.ps->progressCallback, &Record);  // restored after the stage
    DestroyRasterImage(bits);
    DestroyRasterImage(quad);
}

// Repeats the conversion with the failure point moved on by one each time, until a run succeeds.
// Each attempt, failed or not, must end with as many live blocks as it began with.
TEST(ConvertImage, ShortMemoryFailsWithoutLeaks) {
    Random rng(4);
    ColorTable* cube = CreateColorTable(kTableFixed236, 0);
    RasterImage* quad = CreateRasterImage(kModeQuad, 9, 4, 0, 0);
    FillRandom(rng, quad);
    RasterImage* dst = CreateIndexedImage(cube, 9, 4, 8, 1, 0, 0);
    for (int32_t method : {1, 2, 3}) {
        PaintStateHolder state(method);
        bool succeeded = false;
        for (int64_t n = 1; n < 40 && !succeeded; ++n) {
            // The cube keeps its inverse cache after a conversion. Releasing it before the count
            // and again before the comparison keeps it from looking like a leak, and makes each
            // attempt build it anew.
            ReleaseInverseTable(cube);
            const int64_t live = memtest::LiveBlocks();
            memtest::FailAllocationAfter(n);
            succeeded = ConvertImage(state.ps, dst, 0, 0, quad, 0, 0, 9, 4) != 0;
            memtest::FailAllocationAfter(0);
            ReleaseInverseTable(cube);
            EXPECT_EQ(memtest::LiveBlocks(), live) << "method " << method << " failing " << n;
        }
        // The loop also ends after 39 attempts, so this tells a success apart from running out of
        // attempts.
        EXPECT_TRUE(succeeded);
    }
    DestroyRasterImage(dst);
    DestroyRasterImage(quad);
    FreeColorTable(cube);
}

// A grey image gets the full ramp of 256 and an indexed image a copy of its own table, whatever
// count is asked for; 16 is ignored in both cases. The result is a new table in each case, and the
// caller frees it.
TEST(QuantizeImageColors, TablesForEveryMode) {
    RasterImage* grey = CreateRasterImage(kModeGray, 4, 4, 0, 0);
    ColorTable* ramp = QuantizeImageColors(grey, 1, 16);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->kind, kTableGrayRamp);
    EXPECT_EQ(ramp->count, 256);
    FreeColorTable(ramp);

    ColorTable* cube = CreateColorTable(kTableFixed236, 0);
    RasterImage* indexed = CreateIndexedImage(cube, 4, 4, 8, 1, 0, 0);
    ColorTable* copy = QuantizeImageColors(indexed, 1, 16);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, cube);
    EXPECT_EQ(copy->count, 236);
    EXPECT_EQ(0, std::memcmp(copy->entries, cube->entries, 236 * 3));
    FreeColorTable(copy);

    // Five colours in a 24-bit and a 32-bit picture all get an exact entry.
    const uint32_t colours[5] = {0x102030, 0xF0E0D0, 0x00FF00, 0x808080, 0x0000FF};
    RasterImage* rgb = CreateRasterImage(kModeRgb, 10, 10, 0, 0);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) WritePixelValue(rgb, x, y, colours[(x + y) % 5]);
    RasterImage* quad = CreateRasterImage(kModeQuad, 10, 10, 0, 0);
    // The 32-bit picture is made by conversion, so its fourth bytes are 255 and its five colours
    // are exactly those of the 24-bit one.
    PaintStateHolder state;
    ASSERT_NE(ConvertImage(state.ps, quad, 0, 0, rgb, 0, 0, 10, 10), 0);
    for (RasterImage* image : {rgb, quad}) {
        for (int32_t method : {0, 1, 2}) {
            ColorTable* table = QuantizeImageColors(image, method, 8);
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->count, 8);
            // Method 2 is held to the count alone. For the others, an exact entry has distance 0,
            // so the nearest lookup must land on it, and comparing its bytes proves that it is
            // there. The five colours leave three places, yet the count is still 8.
            if (method != 2) {
                for (uint32_t c : colours) {
                    const int32_t i =
                        NearestColorIndex(table, (c >> 16) & 255, (c >> 8) & 255, c & 255);
                    const uint8_t* e = table->entries + 3 * i;
                    EXPECT_EQ(e[0] | (e[1] << 8) | (e[2] << 16), static_cast<int32_t>(c))
                        << "method " << method;
                }
            }
            FreeColorTable(table);
        }
    }
    EXPECT_EQ(QuantizeImageColors(nullptr, 1, 8), nullptr);
    for (RasterImage* i : {grey, indexed, rgb, quad}) DestroyRasterImage(i);
    FreeColorTable(cube);
}

// Methods 1 to 6 exist, and 0 and 7 on either side are refused. A null map reports method 0, which
// no real map can have.
TEST(ColorMap, MethodsAndClasses) {
    ColorTable* cube = CreateColorTable(kTableFixed236, 0);
    EXPECT_EQ(CreateColorMap(0, nullptr, 0), nullptr);
    EXPECT_EQ(CreateColorMap(7, nullptr, 0), nullptr);
    EXPECT_EQ(CreateColorMap(3, nullptr, 1), nullptr);  // an indexed class needs its table
    ColorMap* map = CreateColorMap(6, cube, 1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(ColorMapMethod(map), 6);
    EXPECT_EQ(ColorMapMethod(nullptr), 0);
    // Over one tile of the ordered dither a flat colour keeps its mean, at any position.
    for (int32_t c = 0; c < 256; c += 15) {
        double sum[3] = {};
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                // The offsets make x and y negative. In C++ -2 % 4 is -2, so a dither matrix
                // indexed by a plain remainder would be read outside its bounds; the map must wrap
                // such positions. Any 4 x 4 window then covers each cell of the tile once.
                const uint8_t* e =
                    cube->entries + 3 * ColorMapIndex(map, c, 255 - c, c / 2, x - 2, y - 9);
                for (int32_t k = 0; k < 3; ++k) sum[k] += e[k];
            }
        }
        // Entries are stored blue first, so sum[2] is the red total, compared here with the red
        // argument.
        EXPECT_NEAR(sum[2] / 16, c, 16.0);
        EXPECT_NEAR(sum[1] / 16, 255 - c, 16.0);
        EXPECT_NEAR(sum[0] / 16, c / 2, 16.0);
    }
    DestroyColorMap(map);
    EXPECT_EQ(DestroyColorMap(nullptr), 1);
    FreeColorTable(cube);
    // For a width of 5 the check covers 2 * 7 * 3 = 42 values: two rows, two pixels more than the
    // width, three components. They must start at zero, or the first rows would be dithered with
    // stray errors. The caller releases the row with MemFree.
    int32_t* row = AllocErrorRow(5);
    ASSERT_NE(row, nullptr);
    for (int32_t i = 0; i < 2 * 7 * 3; ++i) EXPECT_EQ(row[i], 0);
    MemFree(row);
    EXPECT_EQ(AllocErrorRow(0), nullptr);
}

// Calls the row loops directly on small buffers whose contents can be checked bit by bit. The ten
// cleared pixels start at bit 3 and end at bit 12, so both outer bytes are changed in part.
TEST(IndexRows, BitLoopsWriteOnlyTheirSpan) {
    uint8_t dst[3] = {0xFF, 0xFF, 0xFF};
    const uint8_t src[2] = {0x00, 0x00};
    ASSERT_EQ(ConvertBitsToBitsRows(nullptr, dst, 3, 3, src, 0, 2, 10, 1, 0, 1), 1);
    EXPECT_EQ(dst[0], 0xE0);  // bits 0..2 kept, 3..7 cleared
    EXPECT_EQ(dst[1], 0x07);  // bits 8..12 cleared, 13..15 kept
    EXPECT_EQ(dst[2], 0xFF);
    // The start is given in bits, so 4 means the second half of the first byte. Two pixels from
    // there replace B and C with 5, the value passed for set bits, while A and D stay.
    uint8_t nibbles[2] = {0xAB, 0xCD};
    const uint8_t ones[1] = {0xFF};
    ASSERT_EQ(ExpandBitsToNibblesRows(nullptr, nibbles, 4, 2, ones, 0, 1, 2, 1, 3, 5), 1);
    EXPECT_EQ(nibbles[0], 0xA5);
    EXPECT_EQ(nibbles[1], 0x5D);
    const uint8_t colour0[3] = {0, 0, 0};
    const uint8_t colour1[3] = {255, 255, 255};
    // The first pixel is just nearer to black: 127, 127 and 128 squared add up to 48642, against
    // 48897 for the distances to white. The second is nearer to white, and since the first pixel
    // takes the highest bit, the result is 0x40.
    const uint8_t rgb[6] = {127, 127, 128, 200, 200, 200};
    uint8_t out[1] = {0};
    ASSERT_EQ(NearestOfTwoRows(nullptr, out, 0, 1, rgb, 6, 2, 1, colour0, colour1), 1);
    EXPECT_EQ(out[0], 0x40);
}

}  // namespace
}  // namespace tessera
