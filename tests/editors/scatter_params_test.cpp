/*
 * Checks the parameter block's starting values and the mapping from stored source ids to the codes
 * used inside the engine. SetScatterDefaults is run on a block full of junk with no preset to
 * read, so the values that come out are the built-in ones.
 */
#include "editors/scatter/scatter_params.h"

#include <gtest/gtest.h>

#include <cstring>

#include "editors/editors_api.h"

namespace tessera {
namespace {

TEST(ScatterParams, DefaultsFillTheBlockAndReportNoPreset) {
    ScatterParams p;
    // Fills the block with a non-zero pattern so that a checked field the defaults forget keeps
    // junk and fails. The two ids and the custom path are set afterwards, because the call must
    // leave them as it finds them.
    std::memset(&p, 0x5A, sizeof p);
    p.filterId = 261;
    p.commandKind = 4;
    p.customShapePath[0] = 0;
    EXPECT_EQ(SetScatterDefaults(&p), kNoPresetFound);
    EXPECT_EQ(p.filterId, 261);
    EXPECT_EQ(p.commandKind, 4);
    EXPECT_EQ(p.customShapePath[0], 0) << "the custom path is the shell's to clear";
    for (const ColorValue* c : {&p.itemColor, &p.backgroundColor}) {
        EXPECT_EQ(c->kind, kColorKindBgr);
        EXPECT_EQ(c->tag, 5);
        EXPECT_EQ(c->reserved, 0);
        // The OR of the three components is zero only when each of them is zero.
        EXPECT_EQ(c->components[0] | c->components[1] | c->components[2], 0);
    }
    EXPECT_EQ(p.mode, kScatterModeRandomOrder);
    EXPECT_EQ(p.sizeSource, 1142);
    EXPECT_EQ(p.angleSource, 1142);
    EXPECT_EQ(p.opacitySource, 1142);
    EXPECT_EQ(p.shapePath[0], 0);
    EXPECT_EQ(p.presetName[0], 0);
    EXPECT_EQ(p.userPreset, 1);
    EXPECT_EQ(p.modified, 0);
    EXPECT_EQ(p.centerX, 0.5);
    EXPECT_EQ(p.centerY, 0.5);
    // The built-in preset draws something: copies, a seed and a visible size.
    EXPECT_GE(p.density, 1);
    EXPECT_GE(p.randomSeed, 1);
    EXPECT_NE(p.randomSeed, kClockSeed);
    EXPECT_GT(p.sizeFrom, 0);
    // The field holds transparency, so 100 would make the copies invisible.
    EXPECT_LT(p.opacityFrom, 100);
    // Exactly the values of the default preset.
    const struct {
        const char* name;
        int32_t value;
        int32_t expected;
    } values[] = {
        {"density", p.density, 30},
        {"randomSeed", p.randomSeed, 1},
        {"jitterX", p.jitterX, 50},
        {"jitterY", p.jitterY, 50},
        {"useFixedColor", p.useFixedColor, 0},
        {"fillBackground", p.fillBackground, 0},
        {"hueVariation", p.hueVariation, 0},
        {"saturationVariation", p.saturationVariation, 0},
        {"valueVariation", p.valueVariation, 10},
        {"sizeFrom", p.sizeFrom, 50},
        {"sizeTo", p.sizeTo, 50},
        {"sizeRandom", p.sizeRandom, 20},
        {"angleFrom", p.angleFrom, 0},
        {"angleTo", p.angleTo, 0},
        {"angleRandom", p.angleRandom, 30},
        {"opacityFrom", p.opacityFrom, 0},
        {"opacityTo", p.opacityTo, 0},
        {"opacityRandom", p.opacityRandom, 0},
        {"shapeButton", p.shapeButton, 0},
    };
    // The name is printed on failure, since the loop would otherwise not show which field differs.
    for (const auto& v : values) EXPECT_EQ(v.value, v.expected) << v.name;
}

TEST(ScatterParams, SourceIdsMapToCodes) {
    // The ids 1142 to 1150 are the valid ones, but the codes are not simply id - 1142: from 1147
    // on they skip 5, and 1149 and 1150 share 8. The two extreme values show that the range check
    // holds for them too, where subtracting 1142 from INT32_MIN would overflow.
    const struct {
        int32_t id;
        int32_t code;
    } cases[] = {{1142, 0},     {1143, 1}, {1144, 2},  {1145, 3},       {1146, 4},
                 {1147, 6},     {1148, 7}, {1149, 8},  {1150, 8},       {1141, -1},
                 {1147 - 0, 6}, {0, -1},   {1151, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
    for (const auto& c : cases) EXPECT_EQ(VariationSourceCode(c.id), c.code) << c.id;
    // Stored value 1147 is the hue entry; the raw code 5 (id 1147 read as v - 1142) is none.
    EXPECT_EQ(VariationSourceCode(1142 + 5), 6);
}

}  // namespace
}  // namespace tessera
