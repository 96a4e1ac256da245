// The corner block of filter 274: conversions between percent, editor pixels and image
// pixels, the reordered and fitted quadrilateral, and runs through the host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "editors/corners/corner_params.h"
#include "editors/editors_api.h"
#include "rotate_support.h"

namespace tessera::testing {
namespace {

constexpr int32_t kCorner = 274;

// The corners run round the frame in percent: top left, top right, bottom right, bottom left. An
// editorSize of 0 stands for a block whose editor was never opened.
CornerDistortParams DefaultCorners(int32_t editorSize) {
    CornerDistortParams p{};
    p.filterId = kCorner;
    p.commandKind = kKindCornerBlock;
    p.fitToFrame = 1;
    const float x[4] = {0, 100, 100, 0};
    const float y[4] = {0, 0, 100, 100};
    std::memcpy(p.cornerPosX, x, sizeof x);
    std::memcpy(p.cornerPosY, y, sizeof y);
    p.dragMode = 16;
    p.editorSize = editorSize;
    return p;
}

TEST(CornerConvert, PercentMapsOntoTheEditorsImageRectangle) {
    struct Case {
        int32_t width, height, size;
        float sx, sy, ox, oy;
    };
    // The image is scaled to fit a square editor and centred: 200 x 100 in 300 scales by 1.5 to
    // 300 x 150, which leaves (300 - 150) / 2 = 75 above it. The second case is the same turned on
    // its side, and the third fills the editor with no offset.
    for (const Case c : {Case{200, 100, 300, 300, 150, 0, 75}, Case{100, 200, 300, 150, 300, 75, 0},
                         Case{50, 50, 120, 120, 120, 0, 0}}) {
        CornerDistortParams p = DefaultCorners(c.size);
        // Only the X array is passed, yet the checks below cover Y too. The pointer must therefore
        // lead into a complete parameter block, not to four loose values.
        CornersToPixels(p.cornerPosX, nullptr, c.width, c.height);
        const float ex[4] = {c.ox, c.ox + c.sx, c.ox + c.sx, c.ox};
        const float ey[4] = {c.oy, c.oy, c.oy + c.sy, c.oy + c.sy};
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(p.cornerPosX[i], ex[i]) << c.width << " " << i;
            EXPECT_FLOAT_EQ(p.cornerPosY[i], ey[i]) << c.width << " " << i;
        }
        // Going back must give the default percentages again; the small tolerance allows for float
        // rounding.
        CornersToPercent(p.cornerPosX, c.width, c.height);
        const CornerDistortParams d = DefaultCorners(c.size);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(p.cornerPosX[i], d.cornerPosX[i], 1e-4);
            EXPECT_NEAR(p.cornerPosY[i], d.cornerPosY[i], 1e-4);
        }
    }
}

TEST(CornerConvert, RoundTripOfOddValuesAndCopies) {
    CornerDistortParams p = DefaultCorners(271);
    // Corners at -12.5 and 117 lie outside the image, so the round trip also shows that the
    // conversions do not clamp.
    const float x[4] = {-12.5f, 33.3f, 117.0f, 2.25f};
    std::memcpy(p.cornerPosX, x, sizeof x);
    const CornerDistortParams before = p;
    // The copy holds the four X values first and then the four Y values.
    float out[8];
    CornersToPixels(p.cornerPosX, out, 640, 480);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "a conversion into a copy";
    CornersToPixels(p.cornerPosX, nullptr, 640, 480);
    float inPlace[8];
    // Puts the block's two arrays into the same order as the copy, so both ways of converting can
    // be compared value by value.
    std::memcpy(inPlace, p.cornerPosX, sizeof p.cornerPosX);
    std::memcpy(inPlace + 4, p.cornerPosY, sizeof p.cornerPosY);
    for (int32_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(inPlace[i], out[i]);
    CornersToPercent(p.cornerPosX, 640, 480);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(p.cornerPosX[i], before.cornerPosX[i], 1e-3);
}

TEST(CornerConvert, EmptyEditorOrImageDividesNothing) {
    CornerDistortParams p = DefaultCorners(0);
    // With no editor size the image's longer side, 80, takes its place. The scale is then 1, and
    // 100 percent lands on pixel 80.
    CornersToPixels(p.cornerPosX, nullptr, 80, 40);
    for (float v : p.cornerPosX) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(p.cornerPosX[1], 80);  // an editor as large as the image
    CornersToPercent(p.cornerPosX, 80, 40);
    EXPECT_NEAR(p.cornerPosX[1], 100, 1e-4);
    // Taken after the round trip, so the comparison below covers just the two calls with an empty
    // image, which must leave every byte alone.
    const CornerDistortParams before = p;
    CornersToPixels(p.cornerPosX, nullptr, 0, 40);
    CornersToPercent(p.cornerPosX, 80, 0);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

TEST(CornerQuad, DefaultCornersReachTheWarpAsTheImageRectangle) {
    const CornerDistortParams p = DefaultCorners(0);
    for (int32_t fit : {0, 1}) {
        float qx[4], qy[4];
        ASSERT_TRUE(CornerQuadInPixels(p.cornerPosX, p.cornerPosY, 90, 70, fit, qx, qy));
        // The block goes round the frame, but the warp wants top left, top right, bottom left,
        // bottom right. The last two corners therefore change places, here and in the expected
        // values of the next test.
        const float ex[4] = {0, 90, 0, 90};
        const float ey[4] = {0, 0, 70, 70};
        for (int32_t c = 0; c < 4; ++c) {
            EXPECT_EQ(qx[c], ex[c]);
            EXPECT_EQ(qy[c], ey[c]);
        }
    }
}

TEST(CornerQuad, RoundedAndFittedToTheFrame) {
    // A quadrilateral inside the image, corners at 10 and 60 percent.
    const float px[4] = {10, 60, 60, 10};
    const float py[4] = {10, 10, 60, 60};
    float qx[4], qy[4];
    ASSERT_TRUE(CornerQuadInPixels(px, py, 33, 33, 0, qx, qy));
    EXPECT_EQ(qx[0], 3);   // 3.3 to the nearest pixel
    // 60 percent of 33 is 19.8, which rounds up to 20; cutting off the fraction would give 19.
    EXPECT_EQ(qx[1], 20);  // 19.8
    EXPECT_EQ(qy[2], 20);
    // Without fitting, the quadrilateral would span 10 to 60 across and 5 to 30 down. Fitting
    // stretches it over the full 100 x 50.
    ASSERT_TRUE(CornerQuadInPixels(px, py, 100, 50, 1, qx, qy));
    const float ex[4] = {0, 100, 0, 100};
    const float ey[4] = {0, 0, 50, 50};
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(qx[c], ex[c], 1e-4);
        EXPECT_NEAR(qy[c], ey[c], 1e-4);
    }
    // A single value that is not a number is enough to refuse the whole quadrilateral, and so is
    // an image without width.
    const float nan[4] = {0, std::nanf(""), 0, 0};
    EXPECT_FALSE(CornerQuadInPixels(nan, py, 100, 50, 1, qx, qy));
    EXPECT_FALSE(CornerQuadInPixels(px, py, 0, 50, 1, qx, qy));
    // All four corners on one point leave no extent to stretch, so fitting must report failure.
    float flatX[4] = {5, 5, 5, 5}, flatY[4] = {5, 5, 5, 5};
    EXPECT_EQ(ReorderAndFitQuad(flatX, flatY, 10, 10, 1), -1);
}

TEST(CornerRun, DefaultBlockGivesTheImageBackAndNeverDrifts) {
    for (int32_t channels : {1, 3, 4}) {
        ScriptedHost host(kCorner);
        auto* p = MakeBlock<CornerDistortParams>(host, channels);
        ASSERT_NE(p, nullptr);
        // As a block that never saw the dialog: no editor size to divide by.
        p->editorSize = 0;
        p->editorOpened = 0;
        // Fractions such as these may change in their last bits when converted to pixels and back,
        // so a stray conversion during a run would show up in the byte comparison.
        const float odd[4] = {0.1f, 99.7f, 100.3f, 33.3f};
        std::memcpy(p->cornerPosX, odd, sizeof odd);
        // The bytes are copied out because the block itself stays in use through all the runs.
        std::vector<uint8_t> before(sizeof *p);
        std::memcpy(before.data(), p, sizeof *p);
        const HostImage in = MakeHostImage(41, 29, channels, 3);
        RunOptions withoutDialog = OptionsFor(channels);
        withoutDialog.runParameters = false;
        // Three runs in a row let a small error in each add up, where a single run might hide it.
        for (int32_t run = 0; run < 3; ++run) {
            const RunRecord r = host.Run(in, withoutDialog);
            ASSERT_TRUE(r.Succeeded()) << channels;
        }
        // Without the dialog the whole block must be unchanged. After the dialog runs below only
        // the corner arrays are compared, so other fields may differ.
        EXPECT_EQ(std::memcmp(before.data(), host.Block<CornerDistortParams>(), sizeof *p), 0);
        // The dialog opened and confirmed without a drag keeps every corner bit for bit.
        for (int32_t run = 0; run < 3; ++run) {
            const RunRecord r = host.Run(in, OptionsFor(channels));
            ASSERT_TRUE(r.Succeeded()) << channels;
        }
        const auto* kept = host.Block<CornerDistortParams>();
        EXPECT_EQ(std::memcmp(kept->cornerPosX, odd, sizeof odd), 0);
        EXPECT_EQ(std::memcmp(&kept->cornerPosY,
                              before.data() + offsetof(CornerDistortParams, cornerPosY),
                              sizeof kept->cornerPosY),
                  0);

        // A second host gives a block with the corners MakeBlock sets, not the odd ones above.
        // With these the output must equal the input byte for byte.
        ScriptedHost plain(kCorner);
        MakeBlock<CornerDistortParams>(plain, channels);
        const RunRecord r = plain.Run(in, OptionsFor(channels));
        ASSERT_TRUE(r.Succeeded());
        EXPECT_EQ(r.output.PackedPixels(), in.PackedPixels()) << "the image's own corners";
    }
}

TEST(CornerRun, APulledCornerLeavesTheBackgroundAndKeepsTheSource) {
    ScriptedHost host(kCorner);
    auto* p = MakeBlock<CornerDistortParams>(host, 3);
    p->fitToFrame = 0;
    // At 50 percent of 40 the corner sits at x = 20. The right edge then runs from (20, 0) to (40,
    // 40), so its x at row y is 20 + y / 2.
    p->cornerPosX[1] = 50;  // top-right corner to the middle of the top edge
    const HostImage in = MakeFlatImage(40, 40, 3, 90);
    RunOptions o = OptionsFor(3);
    o.background[0] = 200;
    o.background[1] = 201;
    o.background[2] = 202;
    const RunRecord r = host.Run(in, o);
    ASSERT_TRUE(r.Succeeded());
    // At row 1 the edge is near x = 20.5, so x = 38 lies outside and shows the background. Pixels
    // are stored blue first, so byte 0 holds background[2].
    EXPECT_EQ(r.output.Pixel(38, 1)[0], 202);  // blue byte of the background
    EXPECT_EQ(r.output.Pixel(38, 1)[2], 200);
    EXPECT_EQ(r.output.Pixel(2, 20)[1], 90);   // inside the quadrilateral
    // At row 37 the edge is at x = 38.5, so x = 33 is still inside and keeps the image's 90.
    EXPECT_EQ(r.output.Pixel(33, 37)[1], 90);  // near the bottom-right corner, which stayed

    // The driver reads the delivered rows and never writes them.
    HostImage src = MakeHostImage(40, 40, 3, 9);
    // Taken before the direct call to the driver. Source and result are separate images, so any
    // difference afterwards is a write into the source.
    const auto original = src.PackedPixels();
    HostImage dst = MakeFlatImage(40, 40, 3, 0);
    HostFilterRecord& rec = host.record();
    rec.hostImageMode = kHostModeRgb;
    rec.channelCount = 3;
    EXPECT_EQ(PerspectiveWarpDriver(&rec, nullptr, src.Row(0), dst.Row(0), 40, 40, src.stride,
                                    dst.stride, 0),
              0);
    EXPECT_EQ(src.PackedPixels(), original);
}

}  // namespace
}  // namespace tessera::testing
