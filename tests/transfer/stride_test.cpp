// Images over caller buffers with wider strides and guard bytes: every transfer type keeps to
// the rectangle's bytes of each row and never touches the padding or the guards.
#include <gtest/gtest.h>

#include <vector>

#include "support/guarded_image.h"
#include "tests/transfer/fixtures.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

constexpr int32_t kPad = 8;

// An image over a caller's buffer: its rows of bytes inside a guarded image, each row kPad
// bytes wider than the image's own rows, two guard rows above and below.
struct Padded {
    GuardedImage block;
    ImagePtr image;
};

Padded MakePadded(int32_t mode, ColorTable* table, int32_t w, int32_t h, Prng& rng) {
    Padded p;
    p.image = mode == kModeIndexed ? ImagePtr(WrapIndexedImage(table, w, h, 8, 1, 0, 0, nullptr))
                                   : ImagePtr(WrapRasterImage(mode, w, h, 0, 0, nullptr));
    p.block = GuardedImage(p.image->rowBytes, h, 1, GuardFrame{kPad, 2, 0, 0xA7});
    p.block.Fill([&](int32_t, int32_t, int32_t) {
        const uint8_t v = rng.Byte();
        return mode == kModeIndexed ? static_cast<uint8_t>(v % table->count) : v;
    });
    p.image->pixels = p.block.First();
    p.image->rowBytes = static_cast<int32_t>(p.block.stride);
    p.image->imageBytes = p.image->rowBytes * h;
    return p;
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
                ASSERT_TRUE(dst.block.GuardsIntact()) << s << ">" << d << " type " << type;
                ASSERT_TRUE(src.block.GuardsIntact()) << s << ">" << d << " type " << type;
            }
        }
    }
}

}  // namespace
}  // namespace tessera::testing
