// The catalogue walk: every filter runs with its defaults on one fixed image, and the digest
// of what it produced is kept here. A digest changes only in a commit that says why; a filter
// that does not run, or runs without changing the image, says why instead of a digest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

struct CatalogueDigest {
    int32_t filterId;
    uint64_t digest;     // 0: no output to compare
    const char* reason;  // why there is no digest
};

// clang-format off
constexpr CatalogueDigest kDigests[] = {
    {200, 0, "engine not built yet"},
    {201, 0, "engine not built yet"},
    {202, 0, "engine not built yet"},
    {203, 0, "engine not built yet"},
    {204, 0, "engine not built yet"},
    {205, 0, "engine not built yet"},
    {206, 0, "engine not built yet"},
    {207, 0, "engine not built yet"},
    {208, 0, "engine not built yet"},
    {209, 0, "engine not built yet"},
    {210, 0, "engine not built yet"},
    {211, 0, "engine not built yet"},
    {212, 0, "engine not built yet"},
    {213, 0, "engine not built yet"},
    {214, 0, "engine not built yet"},
    {215, 0, "engine not built yet"},
    {216, 0, "engine not built yet"},
    {217, 0, "engine not built yet"},
    {218, 0, "engine not built yet"},
    {219, 0, "engine not built yet"},
    {220, 0, "engine not built yet"},
    {221, 0, "engine not built yet"},
    {222, 0, "engine not built yet"},
    {223, 0, "engine not built yet"},
    {224, 0, "engine not built yet"},
    {225, 0, "engine not built yet"},
    {226, 0, "engine not built yet"},
    {227, 0, "engine not built yet"},
    {228, 0, "engine not built yet"},
    {229, 0, "engine not built yet"},
    {230, 0, "engine not built yet"},
    {231, 0, "engine not built yet"},
    {232, 0, "engine not built yet"},
    {233, 0, "engine not built yet"},
    {234, 0, "engine not built yet"},
    {235, 0, "engine not built yet"},
    {236, 0, "engine not built yet"},
    {237, 0, "engine not built yet"},
    {238, 0, "engine not built yet"},
    {239, 0, "engine not built yet"},
    {240, 0, "engine not built yet"},
    {241, 0, "engine not built yet"},
    {242, 0, "engine not built yet"},
    {243, 0, "engine not built yet"},
    {244, 0, "engine not built yet"},
    {245, 0, "engine not built yet"},
    {246, 0, "engine not built yet"},
    {247, 0, "engine not built yet"},
    {248, 0, "engine not built yet"},
    {249, 0, "engine not built yet"},
    {250, 0, "engine not built yet"},
    {251, 0, "engine not built yet"},
    {252, 0, "engine not built yet"},
    {253, 0, "engine not built yet"},
    {254, 0, "engine not built yet"},
    {255, 0, "engine not built yet"},
    {256, 0, "engine not built yet"},
    {257, 0, "engine not built yet"},
    {258, 0, "engine not built yet"},
    {259, 0, "engine not built yet"},
    {260, 0, "engine not built yet"},
    {261, 0, "engine not built yet"},
    {262, 0, "engine not built yet"},
    {265, 0, "engine not built yet"},
    {266, 0, "engine not built yet"},
    {267, 0, "engine not built yet"},
    {269, 0, "engine not built yet"},
    {270, 0, "engine not built yet"},
    {271, 0, "engine not built yet"},
    {272, 0, "engine not built yet"},
    {273, 0, "engine not built yet"},
    {274, 0, "engine not built yet"},
    {275, 0, "engine not built yet"},
};
// clang-format on

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

TEST(CatalogueWalk, EveryFilterHasAnEntry) {
    for (int32_t id : AllFilterIds()) {
        bool found = false;
        for (const CatalogueDigest& d : kDigests) found = found || d.filterId == id;
        EXPECT_TRUE(found) << id;
    }
}

class CatalogueWalk : public ::testing::TestWithParam<CatalogueDigest> {};

TEST_P(CatalogueWalk, OutputMatchesItsDigest) {
    const CatalogueDigest& entry = GetParam();
    const HostImage image = MakeHostImage(48, 32, 3, 2026);
    ScriptedHost host(entry.filterId);
    const RunRecord run = host.Run(image);
    ASSERT_TRUE(run.guardsIntact);
    ASSERT_FALSE(run.requestOutsideImage);
    const std::vector<uint8_t> output = run.output.PackedPixels();
    const bool changed = output != image.PackedPixels();
    if (!run.Succeeded() || !changed) {
        EXPECT_EQ(entry.digest, 0u)
            << entry.filterId << " no longer produces its recorded output (start "
            << run.startResult << ", continue " << run.ContinueFailure() << ")";
        EXPECT_NE(std::string(entry.reason), "") << entry.filterId;
        return;
    }
    EXPECT_EQ(Hex(Fnv1a(output)), Hex(entry.digest))
        << entry.filterId << " produced new output; record its digest with the reason";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueWalk, ::testing::ValuesIn(kDigests),
                         [](const ::testing::TestParamInfo<CatalogueDigest>& param) {
                             return "Filter" + std::to_string(param.param.filterId);
                         });

}  // namespace
}  // namespace tessera::testing
