// Boolean transfers: the per-pair results, the whiteness thresholds and the 1-bit row routines
// against a per-bit model.
#include "transfer/boolean.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/transfer/fixtures.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

// One pixel: destination value d, source value s, transfer type; the new destination value.
uint32_t OnePixel(int32_t dstMode, uint32_t d, int32_t srcMode, uint32_t s, int32_t type,
                  ColorTable* dstTable = nullptr, ColorTable* srcTable = nullptr) {
    // A table is needed only on a side whose mode is indexed; for the other modes the argument is
    // ignored and may stay null.
    ImagePtr dst = dstMode == kModeIndexed ? MakeIndexed(dstTable, 1, 1) : MakeImage(dstMode, 1, 1);
    ImagePtr src = srcMode == kModeIndexed ? MakeIndexed(srcTable, 1, 1) : MakeImage(srcMode, 1, 1);
    WritePixelValue(dst.get(), 0, 0, d);
    WritePixelValue(src.get(), 0, 0, s);
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    // After a failed transfer the pixel is therefore still read and returned.
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 1, 1, src.get(), 0, 0, 1, 1, type), 1);
    return ReadPixelValue(dst.get(), 0, 0);
}

// Blue sits in the lowest byte, so Rgb(0, 0, 255) is 0xFF0000, pure red. The arguments follow that
// byte order, not the order of the name.
uint32_t Rgb(uint32_t b, uint32_t g, uint32_t r) {
    return b | (g << 8) | (r << 16);
}

TEST(Boolean, PerPairValues) {
    struct Case {
        int32_t dstMode;
        uint32_t d;
        int32_t srcMode;
        uint32_t s;
        int32_t type;
        uint32_t expect;
    };
    // Whiteness of a colour is 6 * green + 3 * red + blue. With green and red at 128 they give
    // 1152, and blue tunes the sum: 137 makes 1289 and 138 makes 1290, the two sides of the NOT
    // threshold, while 127 and 128 make 1279 and 1280 for AND. For AND NOT of pure green into grey
    // 200, green has grey 153 and inverse 102, and the expected 80 is 200 * 102 / 255; a bitwise
    // AND would give 64. Grey into grey is bitwise: 0xF0 with 0x3C gives 0xC0.
    const Case cases[] = {
        {kModeBit, 0, kModeGray, 128, 17, 1},  // NOT g8>1: 128 is not white
        {kModeBit, 1, kModeGray, 129, 17, 0},
        {kModeBit, 0, kModeRgb, Rgb(1289 - 6 * 128 - 3 * 128, 128, 128), 17, 1},
        {kModeBit, 0, kModeRgb, Rgb(1290 - 6 * 128 - 3 * 128, 128, 128), 17, 0},
        {kModeGray, 0, kModeRgb, Rgb(10, 20, 30), 17, 233},
        {kModeQuad, 0, kModeQuad, 0x01020304, 17, 0xFEFDFCFB},
        {kModeRgb, 0, kModeGray, 5, 17, Rgb(250, 250, 250)},
        {kModeBit, 1, kModeRgb, Rgb(1279 - 6 * 128 - 3 * 128, 128, 128), 2, 0},  // AND 24>1
        {kModeBit, 1, kModeRgb, Rgb(1280 - 6 * 128 - 3 * 128, 128, 128), 2, 1},
        {kModeBit, 0, kModeGray, 127, 3, 0},  // OR g8>1
        {kModeBit, 0, kModeGray, 128, 3, 1},
        {kModeBit, 1, kModeGray, 100, 4, 1},  // XOR g8>1
        {kModeBit, 0, kModeGray, 0, 4, 0},
        {kModeBit, 1, kModeGray, 200, 4, 0},
        {kModeBit, 0, kModeGray, 200, 4, 1},
        {kModeGray, 40, kModeBit, 1, 4, 215},  // XOR 1>g8
        {kModeGray, 40, kModeBit, 0, 4, 40},
        {kModeRgb, Rgb(10, 20, 30), kModeBit, 1, 4, Rgb(245, 235, 225)},
        {kModeGray, 200, kModeRgb, Rgb(0, 255, 0), 5, 80},  // AND NOT 24>g8
        {kModeGray, 0xF0, kModeGray, 0x3C, 2, 0x30},
        {kModeGray, 0xF0, kModeGray, 0x3C, 3, 0xFC},
        {kModeGray, 0xF0, kModeGray, 0x3C, 5, 0xC0},
        {kModeRgb, Rgb(1, 2, 3), kModeRgb, Rgb(3, 3, 3), 4, Rgb(2, 1, 0)},
        {kModeGray, 7, kModeBit, 0, 2, 0},
        {kModeGray, 7, kModeBit, 1, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnePixel(c.dstMode, c.d, c.srcMode, c.s, c.type), c.expect)
            << "dst " << c.dstMode << " src " << c.srcMode << " type " << c.type;
    }
}

TEST(Boolean, IndexedDestinations) {
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    // The operation works on colours, not on index numbers: entry 0 is black, its inverse is
    // white, and white is entry 215.
    EXPECT_EQ(OnePixel(kModeIndexed, 3, kModeIndexed, 0, 17, fixed.get(), fixed.get()), 215u);
    // The inverse of red is full blue and green without red, which the fixed table holds at entry
    // 35.
    EXPECT_EQ(OnePixel(kModeIndexed, 3, kModeRgb, Rgb(0, 0, 255), 17, fixed.get()), 35u);
    EXPECT_EQ(OnePixel(kModeIndexed, 3, kModeBit, 1, 17, fixed.get()), 0u);
    EXPECT_EQ(OnePixel(kModeIndexed, 3, kModeBit, 0, 17, fixed.get()), 215u);
    EXPECT_EQ(OnePixel(kModeIndexed, 100, kModeBit, 0, 2, fixed.get()),
              0u);  // AND: clear bit -> black
    EXPECT_EQ(OnePixel(kModeIndexed, 100, kModeBit, 1, 2, fixed.get()), 100u);  // set bit leaves it
    EXPECT_EQ(OnePixel(kModeIndexed, 100, kModeBit, 1, 3, fixed.get()),
              215u);  // OR: set bit -> white
    EXPECT_EQ(OnePixel(kModeIndexed, 100, kModeBit, 0, 3, fixed.get()), 100u);
    // A custom table without a built cache is looked up all the same: the cache is built.
    TablePtr custom(CreateColorTable(kTableCustom, 4));
    // SetColorTableEntry takes red, green, blue. The four colours are chosen so that OR and XOR of
    // any two of them give a colour that is in the table, which leaves no rounding to a nearby
    // entry.
    SetColorTableEntry(custom.get(), 0, 0, 0, 0);
    SetColorTableEntry(custom.get(), 1, 200, 0, 0);    // (B, G, R) = (0, 0, 200)
    SetColorTableEntry(custom.get(), 2, 0, 100, 0);    // (0, 100, 0)
    SetColorTableEntry(custom.get(), 3, 200, 100, 0);  // (0, 100, 200)
    // (0, 0, 200) OR (0, 100, 0) is (0, 100, 200), an exact match for entry 3.
    EXPECT_EQ(OnePixel(kModeIndexed, 1, kModeIndexed, 2, 3, custom.get(), custom.get()), 3u);
    // A colour XOR itself is black, entry 0.
    EXPECT_EQ(OnePixel(kModeIndexed, 2, kModeIndexed, 2, 4, custom.get(), custom.get()), 0u);
    EXPECT_EQ(OnePixel(kModeIndexed, 3, kModeGray, 255, 17, custom.get()), 0u);
}

// Per-bit model of the five operations.
bool ModelOp(int op, bool d, bool s) {
    // NOT looks at the source alone, and the default branch stands for AND NOT.
    switch (op) {
        case kBoolNot:
            return !s;
        case kBoolAnd:
            return d && s;
        case kBoolOr:
            return d || s;
        case kBoolXor:
            return d != s;
        default:
            return d && !s;
    }
}

using BitRoutine = bool (*)(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t);

TEST(Boolean, BitRoutinesMatchTheModelAtEveryPhase) {
    // The loop index picks the routine here and is also passed to ModelOp as the operation, so the
    // order of this array must follow the values of the kBool constants.
    const BitRoutine routines[5] = {NotSourceRowBitToBit, AndSourceRowBitToBit, OrSourceRowBitToBit,
                                    XorSourceRowBitToBit, AndNotSourceRowBitToBit};
    Prng rng(17);
    for (int op = 0; op < 5; ++op) {
        for (int32_t dp = 0; dp < 8; ++dp) {
            for (int32_t sp = 0; sp < 8; ++sp) {
                // Lengths from 0 to 30 cover empty runs, runs inside one byte, and runs with whole
                // bytes between two partial ones. A run from phase 7 over 30 pixels touches five
                // bytes.
                for (int32_t n = 0; n <= 30; ++n) {
                    // The source holds exactly the bytes of its run, so an over-read is caught.
                    std::vector<uint8_t> src(
                        static_cast<size_t>((sp + n + 7) / 8 + (n == 0 ? 1 : 0)));
                    // One byte more than the run needs is allocated. It is filled and compared
                    // like the rest, so a write just past the end shows up.
                    std::vector<uint8_t> dst(static_cast<size_t>((dp + n + 7) / 8 + 1));
                    for (auto& b : src) b = static_cast<uint8_t>(rng.Below(256));
                    for (auto& b : dst) b = static_cast<uint8_t>(rng.Below(256));
                    // Starting from a copy means the bits before the phase and after the run must
                    // come back unchanged.
                    std::vector<uint8_t> expect = dst;
                    for (int32_t k = 0; k < n; ++k) {
                        const int32_t p = dp + k, q = sp + k;
                        const bool d =
                            ((dst[static_cast<size_t>(p >> 3)] >> (7 - (p & 7))) & 1) != 0;
                        const bool s =
                            ((src[static_cast<size_t>(q >> 3)] >> (7 - (q & 7))) & 1) != 0;
                        // Pixel 0 is the top bit of its byte. For p = 10 the byte is 1 and the
                        // mask 0x80 >> 2 = 0x20.
                        const uint8_t m = static_cast<uint8_t>(0x80u >> (p & 7));
                        auto& byte = expect[static_cast<size_t>(p >> 3)];
                        byte = static_cast<uint8_t>(ModelOp(op, d, s) ? (byte | m) : (byte & ~m));
                    }
                    // The routines must report success for an empty run too, since n starts at 0.
                    ASSERT_TRUE(routines[op](dst.data(), dp, src.data(), sp, n));
                    ASSERT_EQ(dst, expect)
                        << "op " << op << " dp " << dp << " sp " << sp << " n " << n;
                }
            }
        }
    }
}

TEST(Boolean, InvertInPlaceTouchesOnlyTheRectangle) {
    ImagePtr image = MakeImage(kModeBit, 32, 1, 0);
    // Type 6 inverts the destination itself, so it takes no source image and an empty source
    // rectangle. Pixels 3 to 7 end exactly at a byte boundary, and the next byte must stay 0x00.
    ASSERT_EQ(TransferRect(nullptr, image.get(), 3, 0, 5, 1, nullptr, 0, 0, 0, 0, 6), 1);
    EXPECT_EQ(image->pixels[0], 0x1F);
    EXPECT_EQ(image->pixels[1], 0x00);
    // Without this reset the second call would turn pixels 3 to 7 back to 0.
    FillImageBytes(image.get(), 0);
    // Thirteen pixels from 3 end at pixel 15, so one partial and one whole byte change and byte 2
    // does not.
    ASSERT_EQ(TransferRect(nullptr, image.get(), 3, 0, 13, 1, nullptr, 0, 0, 0, 0, 6), 1);
    EXPECT_EQ(image->pixels[0], 0x1F);
    EXPECT_EQ(image->pixels[1], 0xFF);
    EXPECT_EQ(image->pixels[2], 0x00);
}

TEST(Boolean, FailedRealignmentIsReported) {
    ImagePtr dst = MakeImage(kModeBit, 16, 1, 0x0F);
    ImagePtr src = MakeImage(kModeBit, 16, 1, 0xFF);
    // The snapshot is taken before the allocation failure is armed, and the failure is switched
    // off again before the checks, so it is in force only during the transfer.
    const auto before = Meaningful(dst.get());
    memtest::FailAllocationAfter(1);
    const int32_t r = TransferRect(nullptr, dst.get(), 3, 0, 9, 1, src.get(), 3, 0, 9, 1, 4);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(r, 0);
    // The source is all ones, so an XOR that had run even partly would have flipped destination
    // pixels and shown here.
    EXPECT_EQ(Meaningful(dst.get()), before);
    // The identical call now succeeds, which ties the earlier 0 to the failed allocation and not
    // to the arguments.
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 3, 0, 9, 1, src.get(), 3, 0, 9, 1, 4), 1);
}

}  // namespace
}  // namespace tessera::testing
