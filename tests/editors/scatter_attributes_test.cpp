// Per-copy attributes and the start step, driven directly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editors/editors_api.h"
#include "editors/scatter/scatter_engine.h"
#include "platform/random.h"

namespace tessera {
namespace {

// Starts from the defaults, then zeroes the six random and variation amounts so that a result does
// not depend on the draws. The caller's change comes after that, so a test that wants randomness
// switches it back on there. The conversion to ScatterSettings comes last, because a later change
// to the block would not reach the settings.
ScatterSettings Settings(void (*change)(ScatterParams*)) {
    ScatterParams p{};
    p.filterId = kScatterFilterId;
    p.commandKind = kScatterCommandKind;
    FillScatterDefaults(&p);
    p.sizeRandom = p.opacityRandom = p.angleRandom = 0;
    p.hueVariation = p.saturationVariation = p.valueVariation = 0;
    change(&p);
    ScatterSettings s{};
    LoadScatterSettings(&p, &s);
    return s;
}

ScatterItem At(int16_t x, int16_t y) {
    ScatterItem item{};
    item.x = x;
    item.y = y;
    return item;
}

TEST(ScatterAttributes, FixedValuesAndImageColour) {
    const ScatterSettings s = Settings([](ScatterParams* p) {
        p->sizeFrom = 40;
        p->opacityFrom = 20;  // 20 % transparent
        p->angleFrom = 0;
    });
    const uint8_t row[3 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ScatterItem item = At(2, 0);
    SeedRandom(1);
    ComputeItemAttributes(&item, row, 4, 4, kScatterBgr, s);
    // The size is kept as a byte: 40 % gives 0.4 * 255 = 102. Opacity is the complement of the
    // transparency in the block: 20 gives 0.8 * 255 = 204.
    EXPECT_EQ(item.size, static_cast<uint8_t>(0.4 * 255));
    EXPECT_EQ(item.opacity, static_cast<uint8_t>(0.8 * 255));
    // The two ends of the byte range both count as unturned, since a whole turn ends where it
    // began.
    EXPECT_TRUE(item.angle == 0 || item.angle == 255) << int{item.angle} << ": no turn";
    // Column 2 begins at byte 2 * 3 = 6 of the row, which holds 7, 8, 9 in blue, green, red order.
    EXPECT_EQ(item.blue, 7);
    EXPECT_EQ(item.green, 8);
    EXPECT_EQ(item.red, 9);
    // The centre column W (reachable through rounding) samples the last pixel.
    ScatterItem edge = At(4, 0);
    // x equals the width here, so an unclamped read would start at byte 12, past the array. The
    // last pixel starts at byte 9, whose value is 10.
    ComputeItemAttributes(&edge, row, 4, 4, kScatterBgr, s);
    EXPECT_EQ(edge.blue, 10);
}

TEST(ScatterAttributes, SourcesFollowPositionDistanceAndColour) {
    const uint8_t dark[3] = {20, 20, 20};
    const uint8_t bright[3] = {240, 240, 240};
    const struct {
        int32_t source;
        int16_t x, y;
        const uint8_t* colour;
        double expected;  // size fraction
    } cases[] = {
        {1145, 5, 0, dark, 0.0},
        {1145, 5, 10, dark, 1.0},
        {1146, 10, 3, dark, 1.0},
        {1146, 0, 3, dark, 0.0},
        {1149, 5, 5, bright, 240.0 / 255},
        {1149, 5, 5, dark, 20.0 / 255},
        {1141, 5, 5, dark, 0.0},
        // The centre point is measured from the top, like the copy's row: a copy at the top
        // centre is at distance 0 from a centre at (0.5, 0).
        {1144, 5, 0, dark, 0.0},
        {1144, 5, 5, dark, 1.0},
    };
    // Size runs from 0 to 100, so the resulting byte shows the source's fraction directly: 1145
    // follows y, 1146 follows x and 1149 the brightness under the copy. 1141 is no source id and
    // gives the from value, 0.
    for (const auto& c : cases) {
        const ScatterSettings s = Settings([](ScatterParams* p) {
            p->sizeFrom = 0;
            p->sizeTo = 100;
            p->centerX = 0.5;
            p->centerY = 0.0;
        });
        ScatterSettings t = s;
        // The code is replaced after the conversion, so the id goes straight through
        // VariationSourceCode and 1141 arrives as -1.
        t.sizeCode = VariationSourceCode(c.source);
        // One pixel more than the width of 10, in the same colour throughout, so a copy at x = 10
        // has a pixel beneath it.
        std::vector<uint8_t> row(3 * 11);
        for (size_t i = 0; i < row.size(); ++i) row[i] = c.colour[i % 3];
        ScatterItem item = At(c.x, c.y);
        ComputeItemAttributes(&item, row.data(), 10, 10, kScatterBgr, t);
        EXPECT_NEAR(item.size, static_cast<int>(std::min(c.expected, 1.0) * 255), 1)
            << c.source << " at " << c.x << "," << c.y;
    }
}

TEST(ScatterAttributes, RandomDrawsAreRepeatable) {
    const ScatterSettings s = Settings([](ScatterParams* p) {
        p->sizeSource = 1143;
        p->sizeRandom = 30;
        p->angleRandom = 90;
        p->hueVariation = 50;
        p->opacityRandom = 40;
    });
    const uint8_t row[3 * 2] = {10, 200, 90, 10, 200, 90};
    SeedRandom(77);
    ScatterItem a = At(1, 0);
    ComputeItemAttributes(&a, row, 2, 2, kScatterBgr, s);
    SeedRandom(77);
    ScatterItem b = At(1, 0);
    ComputeItemAttributes(&b, row, 2, 2, kScatterBgr, s);
    // Compares six bytes from blue onward, so the check depends on the order of the members in
    // ScatterItem.
    EXPECT_EQ(std::memcmp(&a.blue, &b.blue, 6), 0);
    // size source, size random, opacity random, turn random, then three colour draws.
    SeedRandom(77);
    // Skips the seven draws of one copy and keeps the eighth. Saturation and value variation are
    // zero here, yet their draws are still taken, so the count does not depend on the settings.
    // One draw more or less would shift the random values of the copies that follow.
    for (int i = 0; i < 7; ++i) NextRandom();
    const int32_t afterOne = NextRandom();
    SeedRandom(77);
    ScatterItem c = At(1, 0);
    ComputeItemAttributes(&c, row, 2, 2, kScatterBgr, s);
    EXPECT_EQ(NextRandom(), afterOne);
}

int32_t g_extensionSelector = -1;
uint32_t g_extensionWords[2] = {0, 0};
int32_t Extension(int32_t selector, void* block) {
    g_extensionSelector = selector;
    // The two words are copied out during the call, so the test can check them after ScatterStart
    // has returned.
    std::memcpy(g_extensionWords, block, sizeof g_extensionWords);
    return 0;
}

TEST(ScatterStartStep, AsksForTheTopRowAndCallsTheHostExtension) {
    HostFilterRecord record{};
    // The members are top, left, bottom, right. From a target of rows 4 to 30, only row 4 is
    // requested first, which is why the bottom of the source becomes 5.
    record.targetRect = HostRect{4, 2, 30, 40};
    record.channelCount = 4;
    record.extensionSignature = TESSERA_EXTENSION_SIGNATURE;
    record.extensionProc = Extension;
    EXPECT_EQ(ScatterStart(&record, 0), 0);
    EXPECT_EQ(record.sourceRect.top, 4);
    EXPECT_EQ(record.sourceRect.left, 2);
    EXPECT_EQ(record.sourceRect.bottom, 5);
    EXPECT_EQ(record.sourceRect.right, 40);
    EXPECT_EQ(record.resultRect.top, 4);
    EXPECT_EQ(record.sourceLastChannel, 3) << "every channel of the host's pixels";
    EXPECT_EQ(g_extensionSelector, 1);
    EXPECT_EQ(g_extensionWords[0], TESSERA_EXTENSION_SIGNATURE);
    EXPECT_EQ(g_extensionWords[1], 1u);
    EXPECT_EQ(ScatterFinish(&record, 0), 0);
}

}  // namespace
}  // namespace tessera
