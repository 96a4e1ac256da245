// Images over caller buffers with wider strides and guard bytes: every transfer type keeps to
// the rectangle's bytes of each row and never touches the padding or the guards.
#include <gtest/gtest.h>

#include <vector>

#include "tests/transfer/fixtures.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

constexpr uint8_t kGuard = 0xA7;
constexpr int32_t kPad = 8;
constexpr int32_t kGuardBytes = 16;

struct Padded {
    std::vector<uint8_t> block;
    ImagePtr image;
    int32_t plainRowBytes = 0;
};

Padded MakePadded(int32_t mode, ColorTable* table, int32_t w, int32_t h, Prng& rng) {
    Padded p;
    p.image = mode == kModeIndexed ? ImagePtr(WrapIndexedImage(table, w, h, 8, 1, 0, 0, nullptr))
                                   : ImagePtr(WrapRasterImage(mode, w, h, 0, 0, nullptr));
    p.plainRowBytes = p.image->rowBytes;
    const int32_t stride = p.image->rowBytes + kPad;
    p.block.assign(static_cast<size_t>(stride * h + 2 * kGuardBytes), kGuard);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < p.plainRowBytes; ++x) {
            uint8_t v = rng.Byte();
            if (mode == kModeIndexed) v = static_cast<uint8_t>(v % table->count);
            p.block[static_cast<size_t>(kGuardBytes + y * stride + x)] = v;
        }
    }
    p.image->pixels = p.block.data() + kGuardBytes;
    p.image->rowBytes = stride;
    p.image->imageBytes = stride * h;
    return p;
}

bool GuardsIntact(const Padded& p) {
    const int32_t stride = p.image->rowBytes;
    for (int32_t i = 0; i < kGuardBytes; ++i) {
        if (p.block[static_cast<size_t>(i)] != kGuard ||
            p.block[p.block.size() - 1 - static_cast<size_t>(i)] != kGuard) {
            return false;
        }
    }
    for (int32_t y = 0; y < p.image->height; ++y) {
        for (int32_t x = p.plainRowBytes; x < stride; ++x) {
            if (p.block[static_cast<size_t>(kGuardBytes + y * stride + x)] != kGuard) return false;
        }
    }
    return true;
}

TEST(Strides, PaddingAndGuardsStayUntouched) {
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    const int32_t modes[] = {kModeBit, kModeGray, kModeRgb, kModeIndexed, kModeQuad};
    Prng rng(123);
    for (int32_t s : modes) {
        for (int32_t d : modes) {
            if ((s == kModeQuad) != (d == kModeQuad)) continue;
            for (int32_t type = 1; type <= 17; ++type) {
                Padded src = MakePadded(s, fixed.get(), 13, 5, rng);
                Padded dst = MakePadded(d, fixed.get(), 19, 6, rng);
                StatePtr state(CreatePaintState());
                SetResizeMode(state.get(), type % 2 == 0 ? 2 : 1);
                // Whole images, resized, so that the last byte of the top row is written.
                TransferRect(state.get(), dst.image.get(), -1, -1, 21, 8, src.image.get(), 0, 0, 13,
                             5, type);
                TransferRect(state.get(), dst.image.get(), 0, 0, 19, 6, src.image.get(), 0, 0, 13,
                             5, type);
                const int32_t r = TransferRect(state.get(), dst.image.get(), 5, 1, 13, 5,
                                               src.image.get(), 0, 0, 13, 5, type);
                if (type == 1 || type == 6 || type == 17) {
                    ASSERT_EQ(r, 1) << s << ">" << d << " type " << type;
                }
                ASSERT_TRUE(GuardsIntact(dst)) << s << ">" << d << " type " << type;
                ASSERT_TRUE(GuardsIntact(src)) << s << ">" << d << " type " << type;
            }
        }
    }
}

}  // namespace
}  // namespace tessera::testing
