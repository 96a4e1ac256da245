// The tests' generator gives the project generator's values: its golden sequence, and the same
// values as the library's own generator from the same seed.
#include "support/test_random.h"

#include <gtest/gtest.h>

#include "platform/random.h"

namespace tessera {
namespace {

TEST(TestRandom, GivesTheGoldenValuesOfTheProjectGenerator) {
    testing::TestRandom rng(1);
    for (const int32_t expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(rng.Next(), expected);
    testing::TestRandom zero(0);
    EXPECT_EQ(zero.Next(), 38);
}

TEST(TestRandom, AgreesWithTheLibrarysGenerator) {
    for (const uint32_t seed : {0u, 1u, 13u, 20261221u}) {
        SeedRandom(seed);
        testing::TestRandom rng(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(rng.Next(), NextRandom()) << seed << " " << i;
    }
}

TEST(TestRandom, DrawsStayInTheirRanges) {
    testing::TestRandom rng(5);
    for (int i = 0; i < 2000; ++i) {
        const int32_t b = rng.Between(-3, 4);
        EXPECT_GE(b, -3);
        EXPECT_LE(b, 4);
        EXPECT_LT(rng.Below(7), 7);
        EXPECT_LT(rng.NextBelow(7), 7);
    }
    EXPECT_EQ(rng.Below(0), 0);
}

}  // namespace
}  // namespace tessera
