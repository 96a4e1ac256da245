// Every cell routine on grey, three- and four-channel blocks: a run in bands (of rows, and of
// columns too) gives the picture of one whole run, bands never write outside themselves, the
// source is never written, and degenerate sizes and stored values far out of range are safe.
#include <gtest/gtest.h>

#include <climits>

#include "tests/effects/cell_fixtures.h"

namespace tessera::celltest {
namespace {

class EveryCell : public ::testing::TestWithParam<NamedCell> {};

TEST_P(EveryCell, BandsGiveTheWholeRunsPicture) {
    const CellParams& p = GetParam().params;
    for (int32_t channels : {1, 3, 4}) {
        GuardedImage src(37, 23, channels);
        src.FillPicture(static_cast<uint32_t>(channels * 31 + p.type));
        const GuardedImage before = src;
        InstancePtr e = MakeCell(p, channels, src.width, src.height);
        ASSERT_NE(e, nullptr) << channels;
        int32_t result = -5;
        const GuardedImage whole = RunWhole(e.get(), src, &result);
        ASSERT_EQ(result, 0) << channels;
        EXPECT_TRUE(whole.GuardsIntact()) << channels;
        EXPECT_GT(whole.DifferingPixels(src), 0) << channels << " the setting changes nothing";
        for (const auto& [rows, cols] : {std::pair{1, 37}, std::pair{5, 37}, std::pair{7, 37},
                                         std::pair{23, 10}, std::pair{4, 6}}) {
            GuardedImage banded;
            ASSERT_TRUE(RunInBands(e.get(), src, rows, cols, &banded)) << rows << "x" << cols;
            EXPECT_TRUE(banded.SamePixels(whole)) << channels << ": bands " << rows << "x" << cols;
        }
        // The same instance run again gives the same picture (random effects are seeded).
        EXPECT_TRUE(RunWhole(e.get(), src).SamePixels(whole)) << channels;
        EXPECT_TRUE(src.SamePixels(before) && src.GuardsIntact()) << channels;
    }
}

TEST_P(EveryCell, DegenerateSizesAreSafe) {
    const CellParams& p = GetParam().params;
    for (const auto& [w, h] :
         {std::pair{1, 1}, std::pair{1, 9}, std::pair{9, 1}, std::pair{2, 2}, std::pair{3, 2}}) {
        for (int32_t channels : {1, 3, 4}) {
            GuardedImage src(w, h, channels);
            src.FillPicture(7);
            InstancePtr e = MakeCell(p, channels, w, h);
            ASSERT_NE(e, nullptr);
            int32_t result = -5;
            const GuardedImage out = RunWhole(e.get(), src, &result);
            EXPECT_EQ(result, 0) << w << "x" << h;
            EXPECT_TRUE(out.GuardsIntact()) << w << "x" << h;
            GuardedImage banded;
            ASSERT_TRUE(RunInBands(e.get(), src, 1, 1, &banded)) << w << "x" << h;
            EXPECT_TRUE(banded.SamePixels(out)) << w << "x" << h << " " << channels;
        }
    }
}

TEST_P(EveryCell, StoredValuesFarOutOfRangeAreSafe) {
    const CellParams base = GetParam().params;
    const int32_t extremes[] = {INT32_MIN, -100000, -1, 0, 1, 255, 100000, INT32_MAX};
    GuardedImage src(13, 11, 3);
    src.FillPicture(3);
    for (int32_t v : extremes) {
        for (int32_t field = 0; field < 3; ++field) {
            CellParams p = base;
            if (field == 0) p.p4 = v;
            if (field == 1) p.p5 = v;
            if (field == 2) p.p3 = static_cast<int16_t>(v);
            InstancePtr e = MakeCell(p, 3, src.width, src.height);
            ASSERT_NE(e, nullptr);
            int32_t result = -5;
            const GuardedImage out = RunWhole(e.get(), src, &result);
            EXPECT_EQ(result, 0) << field << " " << v;
            EXPECT_TRUE(out.GuardsIntact()) << field << " " << v;
        }
    }
    for (double option : {-1e300, -7.0, 3.0, 1e300}) {
        CellParams p = base;
        p.option = option;
        InstancePtr e = MakeCell(p, 3, src.width, src.height);
        ASSERT_NE(e, nullptr);
        int32_t result = -5;
        const GuardedImage out = RunWhole(e.get(), src, &result);
        EXPECT_EQ(result, 0) << option;
        EXPECT_TRUE(out.GuardsIntact()) << option;
    }
}

TEST_P(EveryCell, BottomUpViewsWork) {
    // A negative stride from the last row: the engine sees the rows in the other order and
    // must give the picture it gives on a top-down copy of those rows.
    const CellParams& p = GetParam().params;
    GuardedImage src(21, 15, 3);
    src.FillPicture(11);
    GuardedImage flipped(21, 15, 3);
    for (int32_t y = 0; y < 15; ++y) std::memcpy(flipped.Row(y), src.Row(14 - y), 21 * 3);
    InstancePtr e = MakeCell(p, 3, 21, 15);
    ASSERT_NE(e, nullptr);
    const GuardedImage expected = RunWhole(e.get(), flipped);
    GuardedImage out(21, 15, 3);
    ASSERT_EQ(RunEffectInstance(src.Row(14), out.Row(14), -src.stride, -out.stride, 0, 0, 21, 15, 0,
                                e.get(), nullptr, nullptr),
              0);
    for (int32_t y = 0; y < 15; ++y) {
        EXPECT_EQ(std::memcmp(out.Row(14 - y), expected.Row(y), 21 * 3), 0) << y;
    }
    EXPECT_TRUE(out.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Cells, EveryCell, ::testing::ValuesIn(AllCellSettings()),
                         [](const ::testing::TestParamInfo<NamedCell>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace tessera::celltest
