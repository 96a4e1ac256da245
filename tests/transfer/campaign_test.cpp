// Seeded campaigns: every transfer type over every mode pair, with random sizes, placements,
// regions, alpha planes, opacity and drawing operations, run once through the fast span
// routines and once with the plain per-pixel path forced; the two must agree byte for byte.
#include <gtest/gtest.h>

#include "tests/transfer/fixtures.h"
#include "transfer/support.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

struct ModeChoice {
    int32_t mode;  // kModeIndexed uses the table below
    bool fixedTable;
};

const ModeChoice kModes[] = {{kModeBit, false},    {kModeGray, false},    {kModeRgb, false},
                             {kModeIndexed, true}, {kModeIndexed, false}, {kModeQuad, false}};

struct Tables {
    TablePtr fixed{CreateColorTable(kTableFixed236, 0)};
    TablePtr custom{MakeCustom()};
    static ColorTable* MakeCustom() {
        ColorTable* t = CreateColorTable(kTableCustom, 40);
        Prng rng(77);
        for (int32_t i = 0; i < 40; ++i) {
            SetColorTableEntry(t, i, rng.Below(256), rng.Below(256), rng.Below(256));
        }
        return t;
    }
};

ImagePtr MakeOf(const ModeChoice& choice, Tables& tables, int32_t w, int32_t h) {
    if (choice.mode == kModeIndexed) {
        return MakeIndexed(choice.fixedTable ? tables.fixed.get() : tables.custom.get(), w, h);
    }
    return MakeImage(choice.mode, w, h);
}

// One case: returns the result of the transfer and the destination's meaningful bytes.
std::pair<int32_t, std::vector<uint8_t>> RunCase(uint32_t seed, bool generic, Tables& tables,
                                                 int32_t type, const ModeChoice& s,
                                                 const ModeChoice& d, bool resize) {
    Prng rng(seed);
    const int32_t sw = 1 + rng.Below(40), sh = 1 + rng.Below(6);
    const int32_t dw = 1 + rng.Below(40), dh = 1 + rng.Below(6);
    ImagePtr src = MakeOf(s, tables, sw, sh);
    ImagePtr dst = MakeOf(d, tables, dw, dh);
    FillRandom(src.get(), rng);
    FillRandom(dst.get(), rng);
    if (rng.Below(2) == 0) AddRandomRegion(dst.get(), rng);
    if (rng.Below(2) == 0) AddRandomRegion(src.get(), rng);
    if (rng.Below(2) == 0) AddAlpha(dst.get(), rng);
    if (rng.Below(2) == 0) AddAlpha(src.get(), rng);
    StatePtr state(CreatePaintState());
    const int32_t opacityChoice = rng.Below(3);
    SetPaintOpacity(state.get(), static_cast<uint8_t>(opacityChoice == 0 ? 255 : rng.Below(256)));
    SetDrawOperation(state.get(), rng.Below(3) == 0 ? 1 + rng.Below(4) : 1);
    SetResizeMode(state.get(), rng.Below(2) == 0 ? 1 : 2);
    const int32_t w = 1 + rng.Below(30), h = 1 + rng.Below(5);
    const int32_t dx = rng.Below(dw + 4) - 2, dy = rng.Below(dh + 2) - 1;
    const int32_t sx = rng.Below(sw + 4) - 2, sy = rng.Below(sh + 2) - 1;
    int32_t tw = w, th = h;
    if (resize) {
        tw = 1 + rng.Below(40);
        th = 1 + rng.Below(6);
    }
    const bool previous = SetGenericPixelOps(generic);
    const int32_t r =
        TransferRect(state.get(), dst.get(), dx, dy, tw, th, src.get(), sx, sy, w, h, type);
    SetGenericPixelOps(previous);
    return {r, Meaningful(dst.get())};
}

TEST(TransferCampaign, FastRoutinesMatchThePlainPath) {
    Tables tables;
    int32_t cases = 0, done = 0;
    for (int32_t type = 1; type <= 17; ++type) {
        for (const ModeChoice& s : kModes) {
            for (const ModeChoice& d : kModes) {
                for (uint32_t seed = 1; seed <= 12; ++seed) {
                    const bool resize = seed % 3 == 0;
                    const uint32_t caseSeed =
                        seed * 1000003u + static_cast<uint32_t>(type) * 7919u +
                        static_cast<uint32_t>(s.mode * 31 + d.mode + (s.fixedTable ? 5 : 0) +
                                              (d.fixedTable ? 11 : 0));
                    auto fast = RunCase(caseSeed, false, tables, type, s, d, resize);
                    auto plain = RunCase(caseSeed, true, tables, type, s, d, resize);
                    ASSERT_EQ(fast.first, plain.first) << "type " << type << " seed " << caseSeed;
                    ASSERT_EQ(fast.second, plain.second)
                        << "type " << type << " src " << s.mode << " dst " << d.mode << " seed "
                        << caseSeed;
                    ++cases;
                    done += fast.first;
                }
            }
        }
    }
    EXPECT_GT(done, cases / 4);  // a good share of the cases must have done something
}

// The same campaign kept as one digest, so that any change of the engine's output shows up.
TEST(TransferCampaign, DigestOfAllCasesIsStable) {
    Tables tables;
    uint32_t sum = 0;
    for (int32_t type = 1; type <= 17; ++type) {
        for (const ModeChoice& s : kModes) {
            for (const ModeChoice& d : kModes) {
                for (uint32_t seed = 1; seed <= 3; ++seed) {
                    auto fast = RunCase(seed * 77u + static_cast<uint32_t>(type), false, tables,
                                        type, s, d, seed == 3);
                    sum += Crc32(fast.second) + static_cast<uint32_t>(fast.first);
                }
            }
        }
    }
    RecordProperty("digest", std::to_string(sum));
    // Set once from a reviewed run; a commit that changes the engine's output changes it and says
    // why.
    EXPECT_EQ(sum, 723812629u);
}

}  // namespace
}  // namespace tessera::testing
