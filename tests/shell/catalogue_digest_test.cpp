// The catalogue walk: every filter runs with its defaults on one fixed image, and the digest
// of what it produced is kept here. A digest changes only in a commit that says why; a filter
// that does not run, or runs without changing the image, says why instead of a digest.
#include <gtest/gtest.h>

#include <string>

#include "support/digest.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

// A row takes one of two forms: a non-zero digest with an empty reason, or digest 0 with a reason.
// The same struct serves as the table row and as the test parameter. Two rows may carry one
// digest, as 232 and 238 do.
struct CatalogueDigest {
    int32_t filterId;
    uint64_t digest;     // 0: no output to compare
    const char* reason;  // why there is no digest
};

// clang-format off
constexpr CatalogueDigest kDigests[] = {
    {200, 0xb23c83d2c14ead36ull, ""},
    {201, 0x3de2c1d76b53aeeeull, ""},
    {202, 0xef6e01592c43eb90ull, ""},
    {203, 0xeaf00e2c3bd6f690ull, ""},
    {204, 0xa0f545af51c6c24full, ""},
    {205, 0x2d6d4e4fb38f2c1dull, ""},
    {206, 0x2463cd6de8822b85ull, ""},
    {207, 0xdd8a6291b1dd3430ull, ""},
    {208, 0x0d6ebcab38b415ffull, ""},
    {209, 0x2d492055a0239967ull, ""},
    {210, 0x973dfb4617960059ull, ""},
    {211, 0xd1630636e68ebbd1ull, ""},
    {212, 0x84e274956c0e85b6ull, ""},
    {213, 0x3e3e61e542b300f9ull, ""},
    {214, 0x0b8159aa2bea53b2ull, ""},
    {215, 0x7936827feb41cf0eull, ""},
    {216, 0, "a fresh block holds no steps"},
    {217, 0, "a fresh block holds no steps"},
    {218, 0, "a fresh block holds no steps"},
    {219, 0x2ce326ced0abcd57ull, ""},
    {220, 0x6c12fd752ad5d003ull, ""},
    {221, 0x0dd496d61cb32eb7ull, ""},
    {222, 0xef5dc2467cad62ccull, ""},
    {223, 0, "the default threshold keeps every pixel of the test image"},
    {224, 0, "the default kernel is the identity"},
    {225, 0x1f29fdf70326ce71ull, ""},
    {226, 0, "gamma 100 is the identity"},
    {227, 0, "brightness and contrast 0 are the identity"},
    {228, 0xcfa951bd6bd3549dull, ""},
    {229, 0x9179f1ddc47d5b3aull, ""},
    {230, 0x325e531729e74906ull, ""},
    {231, 0, "a balance of 0 is the identity"},
    {232, 0xf1205083ef4ac1e8ull, ""},
    {233, 0x9e7f67365fdcbd7eull, ""},
    {234, 0, "shifts of 0 keep every pixel"},
    {235, 0, "shifts of 0 keep every pixel"},
    {236, 0xaca0d84b0fcfdc19ull, ""},
    {237, 0, "the default curves are the identity"},
    {238, 0xf1205083ef4ac1e8ull, ""},
    {239, 0x3357a8e8eb7679d6ull, ""},
    {240, 0xe41c065016babd8eull, ""},
    {241, 0x13a20961ea656942ull, ""},
    {242, 0x7b16d8f6d35d525full, ""},
    {243, 0x0913ef1606211d55ull, ""},
    {244, 0xc7af0b3152140a6aull, ""},
    {245, 0xa3cc634a7dfb904full, ""},
    {246, 0xeea7c9758a3fb467ull, ""},
    {247, 0x4ed1b5c54104bd9bull, ""},
    {248, 0x551b580d2455dbeeull, ""},
    {249, 0xc1dc4b3c8dcc5f62ull, ""},
    {250, 0xcaa187b2d8bf57c7ull, ""},
    {251, 0x0e9081051fdf353dull, ""},
    {252, 0x3ec8311d6b1102cdull, ""},
    {253, 0, "unit band gains return the image"},
    {254, 0xc484b0bfa3d1dd3dull, ""},
    {255, 0x73c5872de8985bf1ull, ""},
    {256, 0x7c73fb336d28166full, ""},
    {257, 0x71052a8343802a82ull, ""},
    {258, 0x0b024f7d9f6baf15ull, ""},
    {259, 0xcba55febe5238913ull, ""},
    {260, 0xddcf5ca36a724c85ull, ""},
    {261, 0x8cc62513e8bd1998ull, ""},
    {262, 0, "needs a 50 x 50 target; its digest is PatternFillOnALargerImage's"},
    {265, 0xabb95a01fe3291bcull, ""},
    {266, 0xb59d4234d636431dull, ""},
    {267, 0, "needs a picture file; a fresh block names none"},
    {269, 0x80788d083e676569ull, ""},
    {270, 0, "needs a picture file; a fresh block names none"},
    {271, 0xdea0c917424a5b12ull, ""},
    {272, 0x3f4fe1217144db55ull, ""},
    {273, 0, "an unmoved grid returns the image"},
    {274, 0, "the default corners are the image's own"},
    {275, 0, "a rotation of 0 degrees returns the image"},
};
// clang-format on

constexpr uint64_t kPatternFillDigest = 0x4fb0eec364ef748dull;

// Guards the table against a filter that was added without a row: the parameterised test below is
// built from the rows, so it would never run such a filter. EXPECT lets the loop go on, so one run
// lists every missing id.
TEST(CatalogueWalk, EveryFilterHasAnEntry) {
    for (int32_t id : AllFilterIds()) {
        bool found = false;
        // Rows are found by id, not by position, because the ids have gaps: 262 is followed by
        // 265.
        for (const CatalogueDigest& d : kDigests) found = found || d.filterId == id;
        EXPECT_TRUE(found) << id;
    }
}

// The fixture holds no state. It only binds the row type, so that each row becomes a test of its
// own and one changed filter does not hide the others.
class CatalogueWalk : public ::testing::TestWithParam<CatalogueDigest> {};

// Sorts each run into one of two outcomes, no usable output or changed output, and holds the row
// to the matching form. A row that has the wrong form for its outcome fails.
TEST_P(CatalogueWalk, OutputMatchesItsDigest) {
    const CatalogueDigest& entry = GetParam();
    // These arguments are part of each recorded digest: another size or a different last argument
    // gives other pixels. The 32 rows are also why filter 262, which needs 50 x 50, has its own
    // test further down.
    const HostImage image = MakeHostImage(48, 32, 3, 2026);
    ScriptedHost host(entry.filterId);
    RunOptions options;
    // The parameters step is left out for a filter whose dialog needs a choice; for the others it
    // is part of the run.
    options.runParameters = !DialogNeedsAChoice(entry.filterId);
    const RunRecord run = host.Run(image, options);
    // Both checks come before the pixels are looked at and stop the test, so a run that broke the
    // host's memory or request rules is not judged by its digest.
    ASSERT_TRUE(run.guardsIntact);
    ASSERT_FALSE(run.requestOutsideImage);
    const bool changed = run.output.PackedPixels() != image.PackedPixels();
    // A failed run and a run that returns the image are treated alike: the row must hold 0 and a
    // reason. When a row with 0 starts to produce output, it skips this branch and fails on the
    // digest comparison, so the change is noticed as well.
    if (!run.Succeeded() || !changed) {
        EXPECT_EQ(entry.digest, 0u)
            << entry.filterId << " no longer produces its recorded output (start "
            << run.startResult << ", continue " << run.ContinueFailure() << ")";
        // The reason is made a std::string so that its text is compared; two const char pointers
        // would be compared by address.
        EXPECT_NE(std::string(entry.reason), "") << entry.filterId;
        return;
    }
    EXPECT_EQ(DigestText(PixelDigest(run.output)), DigestText(entry.digest))
        << entry.filterId << " produced new output; record its digest with the reason";
}

// The pattern fill refuses targets below 50 x 50, so it walks the catalogue on a larger image
// of the same kind. Its digest was recorded when its engine first ran.
TEST(CatalogueWalkExtra, PatternFillOnALargerImage) {
    // Both sides are above the 50 pixel limit, and the last two arguments match the walk's image.
    // Changing any of the four changes kPatternFillDigest.
    const HostImage image = MakeHostImage(96, 64, 3, 2026);
    ScriptedHost host(262);
    const RunRecord run = host.Run(image);
    // Unlike the walk, this test has no branch for a missing result: the filter must run, and must
    // change the image, before its digest counts.
    ASSERT_TRUE(run.Succeeded()) << run.startResult << " " << run.ContinueFailure();
    ASSERT_TRUE(run.guardsIntact);
    ASSERT_NE(run.output.PackedPixels(), image.PackedPixels());
    EXPECT_EQ(DigestText(PixelDigest(run.output)), DigestText(kPatternFillDigest));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueWalk, ::testing::ValuesIn(kDigests),
                         [](const ::testing::TestParamInfo<CatalogueDigest>& param) {
                             // Row 200 becomes the test Filter200. GoogleTest wants unique names
                             // of letters, digits and underscores, so an id may stand in the table
                             // only once.
                             return "Filter" + std::to_string(param.param.filterId);
                         });

}  // namespace
}  // namespace tessera::testing
