// The three step runners on raster images: the parameters each step hands its engine, the
// rows it leaves alone, progress, abort and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "editors/editors_api.h"
#include "effects/effects_api.h"
#include "filters/filter_instance_record.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

// Calls the three step runners directly on small raster images and checks pixels, return codes,
// progress and memory. RunStep passes the image as destination and a duplicate as source. The
// results are compared with the effect object run by WholeEffect, with the plain window model of
// Model3x3, or with rows of the source that must stay unchanged. Pictures are handled from the top
// row down although the raster counts its rows from the bottom. The progress and abort callbacks
// share globals, which a test has to reset before it relies on them.
int32_t BytesOf(int32_t mode) {
    return mode == kModeRgb ? 3 : (mode == kModeQuad ? 4 : 1);
}

// Row y counted from the top, as the steps see the picture.
uint8_t* TopRow(const RasterImage* image, int32_t y) {
    // In an image 10 rows high, picture row 0 is raster row 9. Moving one row down the picture
    // therefore goes back in memory, which is why strides below are negative.
    return PixelAddress(image, 0, image->height - 1 - y);
}

// Owns one raster image and destroys it with the object, so tests can leave early through an
// ASSERT without freeing it by hand.
struct Image {
    RasterImage* p = nullptr;
    Image(int32_t mode, int32_t width, int32_t height, uint32_t seed) {
        p = CreateRasterImage(mode, width, height, 0, 0);
        uint32_t state = seed;
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = TopRow(p, y);
            for (int32_t k = 0; k < width * BytesOf(mode); ++k) {
                // Unsigned arithmetic wraps by definition, so a seed gives the same picture on
                // each run.
                state = state * 1103515245u + 12345u;
                // A ramp of 5 per byte and 9 per row plus the top six bits of the state, 0 to 63,
                // cut to a byte. For k = 10 and y = 2 that is 50 + 18 = 68 plus the random part,
                // so 68 to 131.
                row[k] = static_cast<uint8_t>((k * 5 + y * 9 + static_cast<int32_t>(state >> 26)) &
                                              0xFF);
            }
        }
    }
    // Takes over the pointer, as in Image(DuplicateRasterImage(...)); the caller must not destroy
    // it as well.
    explicit Image(RasterImage* image) : p(image) {}
    ~Image() { DestroyRasterImage(p); }
    // A copy would hold the same pointer and destroy the raster twice.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        // Only the pixel bytes are collected. Padding up to rowBytes is left out, since its
        // content is not part of the picture.
        const int32_t n = p->width * BytesOf(p->mode);
        for (int32_t y = 0; y < p->height; ++y)
            out.insert(out.end(), TopRow(p, y), TopRow(p, y) + n);
        return out;
    }
    std::vector<uint8_t> Row(int32_t y) const {
        return {TopRow(p, y), TopRow(p, y) + p->width * BytesOf(p->mode)};
    }
};

// Selects the runner in RunStep. Only A is handed the instance and the variant; for B and C these
// two arguments have no effect.
enum class Runner { A, B, C };

// Runs one step the way the shell does: the image as destination, a duplicate as source.
int32_t RunStep(Runner which, RasterImage* image, int32_t id, int32_t a, int32_t b,
                int32_t variant = 0, FilterInstance* instance = nullptr,
                HostProgressProc progress = nullptr, HostAbortProc abort = nullptr,
                int32_t base = 0, int32_t scale = 1, HostFilterRecord* record = nullptr) {
    RasterImage* copy = DuplicateRasterImage(image);
    // A failed duplicate gives -1, so a test expecting 0 fails instead of passing a null source
    // on.
    if (copy == nullptr) return -1;
    int32_t rc = 0;
    switch (which) {
        case Runner::A:
            rc = ApplySequenceStepA(image, copy, record, id, instance, a, b, variant, base, scale,
                                    progress, abort);
            break;
        case Runner::B:
            rc = ApplySequenceStepB(image, copy, record, id, a, b, base, scale, progress, abort);
            break;
        case Runner::C:
            rc = ApplyStepById(image, copy, record, id, a, b, base, scale, progress, abort);
            break;
    }
    DestroyRasterImage(copy);
    return rc;
}

// The effect object run over the whole top-down picture, for comparison.
std::vector<uint8_t> WholeEffect(const Image& in, int32_t type, int32_t p1, int32_t p2, int32_t p3,
                                 void* data = nullptr) {
    // The output starts as a copy, so pixels the effect does not write compare as source pixels,
    // just as they do in a step's destination.
    Image out(DuplicateRasterImage(in.p));
    const uint8_t colour[4] = {0, 0, 0, 0};
    EffectInstance* e = CreateEffectInstance(type, colour, colour, BytesOf(in.p->mode), in.p->width,
                                             in.p->height, p1, p2, p3, 0, 0, 0.0, 0, data);
    EXPECT_NE(e, nullptr);
    // The function returns a value and so cannot use ASSERT. The empty result then differs from
    // the step's picture as well.
    if (e == nullptr) return {};
    // Both pointers start at the top row, and the next row down lies rowBytes earlier in memory.
    const ptrdiff_t stride = -static_cast<ptrdiff_t>(in.p->rowBytes);
    RunEffectInstance(TopRow(in.p, 0), TopRow(out.p, 0), stride, stride, 0, 0, in.p->width,
                      in.p->height, 15, e, nullptr, nullptr);
    DestroyEffectInstance(e);
    return out.Bytes();
}

// The plain 3 x 3 model: the window with edge pixels repeated, reduced by f.
template <typename F>
std::vector<uint8_t> Model3x3(const Image& in, F f) {
    const int32_t w = in.p->width, h = in.p->height, n = BytesOf(in.p->mode);
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t c = 0; c < n; ++c) {
                // Refilled for each byte, so f may reorder it, as Median does. The order is row by
                // row, which puts the centre at v[4].
                int32_t v[9];
                int32_t k = 0;
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        // Clamping repeats the edge: at y = 0 the rows for dy = -1 and dy = 0 are
                        // both row 0.
                        const int32_t yy = std::clamp(y + dy, 0, h - 1);
                        const int32_t xx = std::clamp(x + dx, 0, w - 1);
                        v[k++] = TopRow(in.p, yy)[xx * n + c];
                    }
                }
                out.push_back(static_cast<uint8_t>(f(v)));
            }
        }
    }
    return out;
}

int32_t Median(int32_t* v) {
    // Puts the fifth smallest of exactly nine values at index 4, which is their median, and leaves
    // the others only partly ordered.
    std::nth_element(v, v + 4, v + 9);
    return v[4];
}

class StepModes : public ::testing::TestWithParam<int32_t> {};

// The division drops the remainder: 7 / 5 = 1 and 100 / 5 = 20.
TEST_P(StepModes, WindowMinimumUsesAFifthOfAmountBAsRadius) {
    // Radius 20 spans 41 pixels, and 50 x 46 has room for that window in both directions.
    const Image source(GetParam(), 50, 46, 3);
    for (const auto& [amountB, radius] : {std::pair{7, 1}, std::pair{100, 20}}) {
        Image image(DuplicateRasterImage(source.p));
        ASSERT_EQ(RunStep(Runner::A, image.p, 203, 100, amountB), 0);
        EXPECT_EQ(image.Bytes(), WholeEffect(source, 4, radius, 1, 100)) << amountB;
    }
    // If both radii gave the same picture, the matches above could not tell which radius the step
    // had used.
    EXPECT_NE(WholeEffect(source, 4, 1, 1, 100), WholeEffect(source, 4, 20, 1, 100));
}

TEST_P(StepModes, MedianOfOneCellRunsRowByRowLikeThePlainMedian) {
    const Image source(GetParam(), 17, 9, 5);
    Image image(DuplicateRasterImage(source.p));
    ASSERT_EQ(RunStep(Runner::A, image.p, 206, 100, 9), 0);  // 9 / 5 = 1: the 3 x 3 median
    EXPECT_EQ(image.Bytes(), Model3x3(source, Median));
    Image despeckle(DuplicateRasterImage(source.p));
    ASSERT_EQ(RunStep(Runner::A, despeckle.p, 212, 30, 0), 0);  // option 1: the median again
    EXPECT_EQ(despeckle.Bytes(), Model3x3(source, Median));
}

// Amount B is 79 to show that the division truncates: 79 / 20 = 3, the same side as from 60.
TEST_P(StepModes, MaskStepIsTheWeightedMeanOfItsWindow) {
    const Image source(GetParam(), 12, 10, 7);
    Image image(DuplicateRasterImage(source.p));
    // 60 / 20 = 3: a 3 x 3 window whose centre counts twice, ten in all.
    ASSERT_EQ(RunStep(Runner::A, image.p, 225, 60, 79), 0);
    const std::vector<uint8_t> expected = Model3x3(source, [](const int32_t* v) {
        // Starting with the centre makes it count twice. With eight neighbours of 10 and a centre
        // of 60 the sum is 60 + 80 + 60 = 200, and the mean is 20.
        int32_t sum = v[4];
        for (int32_t k = 0; k < 9; ++k) sum += v[k];
        return sum / 10;
    });
    EXPECT_EQ(image.Bytes(), expected);
    // The first run had no instance. This one passes one so that the mask can be read back, and
    // the pixels must come out the same.
    FilterInstance* instance = AllocRecord<FilterInstance>();
    Image again(DuplicateRasterImage(source.p));
    ASSERT_EQ(RunStep(Runner::A, again.p, 225, 60, 79, 0, instance), 0);
    EXPECT_EQ(again.Bytes(), expected);
    // Nine cells of the window and the centre once more.
    EXPECT_EQ(instance->neighbourhoodMask.count, 10);
    // Amounts beyond the dialog's range still make a mask of at most 5 x 5.
    ASSERT_EQ(RunStep(Runner::A, again.p, 225, 5000, -40, 0, instance), 0);
    // An amount of 5000 ends as 5 cells and -40 as 1. Only the mask matters here, as this image
    // was already filtered above.
    EXPECT_EQ(instance->neighbourhoodMask.count, 6);  // 5 x 1 and the centre again
    FreeMemory(instance);
}

TEST_P(StepModes, NoiseAndDiffusionLeaveTheirEdgeRowsAlone) {
    const Image source(GetParam(), 15, 11, 9);
    Image noise(DuplicateRasterImage(source.p));
    // A fixed seed keeps the noise the same from run to run, so the check that row 5 changed
    // cannot fail by chance.
    SeedRandom(3);
    ASSERT_EQ(RunStep(Runner::A, noise.p, 210, 80, 100, 2), 0);
    EXPECT_EQ(noise.Row(0), source.Row(0));
    EXPECT_EQ(noise.Row(10), source.Row(10));
    EXPECT_NE(noise.Row(5), source.Row(5));

    Image diffuse(DuplicateRasterImage(source.p));
    ASSERT_EQ(RunStep(Runner::A, diffuse.p, 214, 100, 0), 0);
    // Diffusion leaves two rows at each end, where noise leaves one.
    for (int32_t y : {0, 1, 9, 10}) EXPECT_EQ(diffuse.Row(y), source.Row(y)) << y;
    const int32_t n = BytesOf(GetParam());
    for (int32_t y = 2; y <= 8; ++y) {
        const std::vector<uint8_t> a = diffuse.Row(y), b = source.Row(y);
        // Compares the last n bytes, which is one whole pixel: diffusion also leaves the last
        // column alone.
        EXPECT_TRUE(std::equal(a.end() - n, a.end(), b.end() - n)) << "last pixel, row " << y;
    }
    EXPECT_NE(diffuse.Bytes(), source.Bytes());

    // These heights consist of edge rows only, 1 + 1 for noise and 2 + 2 for diffusion. The step
    // must still return 0 and change nothing.
    for (const auto& [id, rows] : {std::pair{210, 2}, std::pair{214, 4}}) {
        const Image small(GetParam(), 6, rows, 1);
        Image image(DuplicateRasterImage(small.p));
        ASSERT_EQ(RunStep(Runner::A, image.p, id, 100, 100), 0);
        EXPECT_EQ(image.Bytes(), small.Bytes()) << id;
    }
}

TEST_P(StepModes, SharpenStepsAdjustTheirAmounts) {
    const Image source(GetParam(), 14, 9, 11);
    Image zero(DuplicateRasterImage(source.p));
    Image fifty(DuplicateRasterImage(source.p));
    ASSERT_EQ(RunStep(Runner::B, zero.p, 202, 40, 0), 0);    // 0 counts as 100
    ASSERT_EQ(RunStep(Runner::B, fifty.p, 202, 40, 50), 0);  // twice 50
    EXPECT_EQ(zero.Bytes(), fifty.Bytes());
    EXPECT_NE(zero.Bytes(), source.Bytes());
    // Covers the ids runner B handles, by return code only; their pixels are not compared here.
    for (int32_t id = 200; id <= 209; ++id) {
        Image image(DuplicateRasterImage(source.p));
        EXPECT_EQ(RunStep(Runner::B, image.p, id, 60, 30), 0) << id;
    }
    Image other(DuplicateRasterImage(source.p));
    // Id 210 belongs to runner A. B does not treat a foreign id as an error: it returns 0 and
    // leaves the picture as it is.
    EXPECT_EQ(RunStep(Runner::B, other.p, 210, 60, 30), 0);
    EXPECT_EQ(other.Bytes(), source.Bytes());
}

TEST_P(StepModes, BlurStepsUseHalfTheirAmount) {
    const Image source(GetParam(), 21, 13, 13);
    Image one(DuplicateRasterImage(source.p));
    Image three(DuplicateRasterImage(source.p));
    ASSERT_EQ(RunStep(Runner::C, one.p, 263, 1, 0), 0);    // radius 0, raised to 1
    ASSERT_EQ(RunStep(Runner::C, three.p, 263, 3, 0), 0);  // radius 1
    EXPECT_EQ(one.Bytes(), three.Bytes());
    EXPECT_NE(one.Bytes(), source.Bytes());

    Image smear(DuplicateRasterImage(source.p));
    ASSERT_EQ(RunStep(Runner::C, smear.p, 264, 61, 3), 0);
    Image direct(DuplicateRasterImage(source.p));
    const ptrdiff_t stride = -static_cast<ptrdiff_t>(source.p->rowBytes);
    // The smear gets 61 / 2 = 30 as its length, while amount B, the direction, is passed on
    // unhalved.
    ASSERT_EQ(DirectionalSmear(TopRow(source.p, 0), 21, 13, TopRow(direct.p, 0), stride, stride,
                               BytesOf(GetParam()), 30, 3, nullptr, nullptr),
              0);
    EXPECT_EQ(smear.Bytes(), direct.Bytes());

    for (int32_t id : {207, 208, 211}) {
        Image image(DuplicateRasterImage(source.p));
        EXPECT_EQ(RunStep(Runner::C, image.p, id, 100, 0), 0) << id;
        EXPECT_NE(image.Bytes(), source.Bytes()) << id;
    }
    Image other(DuplicateRasterImage(source.p));
    // Id 203 is a step of runner A, so runner C returns 0 without touching the image.
    EXPECT_EQ(RunStep(Runner::C, other.p, 203, 50, 0), 0);
    EXPECT_EQ(other.Bytes(), source.Bytes());
}

// With one row, clamping makes the three window rows equal, so each value occurs three times. For
// 10, 40 and 20 the fifth of the nine sorted values is 20, the median of the three. Amount B is 0
// here and still gives the 3 x 3 window.
TEST_P(StepModes, OneRowImagesUseTheirOnlyRow) {
    const Image source(GetParam(), 9, 1, 17);
    Image image(DuplicateRasterImage(source.p));
    ASSERT_EQ(RunStep(Runner::A, image.p, 206, 100, 0), 0);
    EXPECT_EQ(image.Bytes(), Model3x3(source, Median));
}

INSTANTIATE_TEST_SUITE_P(Modes, StepModes, ::testing::Values(kModeGray, kModeRgb, kModeQuad));

// The callbacks take no context argument, so what they record has to live in globals. It lasts
// from one test to the next unless cleared.
std::vector<std::pair<int32_t, int32_t>> g_progress;
int32_t g_abortAt = 0;
int32_t g_abortCalls = 0;
void Progress(int32_t done, int32_t total) {
    g_progress.emplace_back(done, total);
}
int32_t Abort() {
    // Counts first and compares afterwards, so g_abortAt = 1 stops at the first query and 0 does
    // not abort. Only that one call returns 1; later ones return 0 again, so a runner has to act
    // on the first nonzero answer.
    return ++g_abortCalls == g_abortAt ? 1 : 0;
}

TEST(StepProgress, RowLoopReportsInsideTheListAndStopsOnAbort) {
    const Image source(kModeRgb, 10, 6, 23);
    Image image(DuplicateRasterImage(source.p));
    g_progress.clear();
    g_abortCalls = 0;
    g_abortAt = 0;
    ASSERT_EQ(RunStep(Runner::B, image.p, 208, 50, 0, 0, nullptr, Progress, Abort, 2, 4), 0);
    ASSERT_EQ(g_progress.size(), 6u);
    // Done is base x rows + row and the total is scale x rows: 2 x 6 + 0 = 12 of 4 x 6 = 24. The
    // last row gives 12 + 5 = 17.
    EXPECT_EQ(g_progress[0], (std::pair<int32_t, int32_t>{12, 24}));
    EXPECT_EQ(g_progress[5], (std::pair<int32_t, int32_t>{17, 24}));
    EXPECT_EQ(g_abortCalls, 6);

    Image stopped(DuplicateRasterImage(source.p));
    g_abortCalls = 0;
    g_abortAt = 2;
    // The second query comes once row 1 is finished, so rows 0 and 1 hold the result and row 2
    // still holds the source.
    EXPECT_EQ(RunStep(Runner::B, stopped.p, 208, 50, 0, 0, nullptr, Progress, Abort), 1);
    EXPECT_EQ(stopped.Row(1), image.Row(1));
    EXPECT_EQ(stopped.Row(2), source.Row(2));
}

TEST(StepProgress, EngineStepsReportWithoutTheirClosingCall) {
    const Image source(kModeRgb, 12, 12, 29);
    for (int32_t id : {263, 264}) {
        Image image(DuplicateRasterImage(source.p));
        g_progress.clear();
        // Has to be reset inside the loop, because the pass for the previous id leaves it at 1.
        g_abortAt = 0;
        ASSERT_EQ(RunStep(Runner::C, image.p, id, 20, 1, 0, nullptr, Progress, Abort, 1, 2), 0);
        ASSERT_FALSE(g_progress.empty()) << id;
        // Step 1 of 2: every report lies in the second half of the list.
        for (const auto& [done, total] : g_progress) {
            // Tests done / total >= 1/2 without the rounding of an integer division.
            EXPECT_GE(2 * done, total) << id;
            EXPECT_LE(done, total) << id;
        }
        // A full 100 from the engine becomes 1 x 100 + 100 = 200, and the total 2 x 100 = 200.
        EXPECT_EQ(g_progress.back(), (std::pair<int32_t, int32_t>{200, 200})) << id;
        Image stopped(DuplicateRasterImage(source.p));
        g_abortCalls = 0;
        g_abortAt = 1;
        EXPECT_NE(RunStep(Runner::C, stopped.p, id, 20, 1, 0, nullptr, Progress, Abort), 0) << id;
    }
    Image window(DuplicateRasterImage(source.p));
    g_progress.clear();
    g_abortAt = 0;
    ASSERT_EQ(RunStep(Runner::A, window.p, 205, 50, 20, 0, nullptr, Progress, Abort), 0);
    ASSERT_FALSE(g_progress.empty());
    // This step counts its 12 rows from 1, whereas the row loop tested above starts its count at
    // 0.
    EXPECT_EQ(g_progress.front(), (std::pair<int32_t, int32_t>{1, 12}));
    g_abortCalls = 0;
    g_abortAt = 1;
    EXPECT_EQ(RunStep(Runner::A, window.p, 205, 50, 20, 0, nullptr, Progress, Abort), 1);
    // Leaves the abort switched off for whatever test uses the callback next.
    g_abortAt = 0;
}

// The three calls differ in one point each: the height, the mode, and a null source. Only a
// nonzero code is required, not a particular one.
TEST(StepFaults, ImagesThatDoNotMatchAreRefused) {
    Image a(kModeRgb, 8, 8, 1);
    Image b(kModeRgb, 8, 7, 1);
    Image grey(kModeGray, 8, 8, 1);
    EXPECT_NE(
        ApplySequenceStepA(a.p, b.p, nullptr, 203, nullptr, 10, 10, 0, 0, 1, nullptr, nullptr), 0);
    EXPECT_NE(ApplySequenceStepB(a.p, grey.p, nullptr, 200, 10, 10, 0, 1, nullptr, nullptr), 0);
    EXPECT_NE(ApplyStepById(a.p, nullptr, nullptr, 263, 10, 10, 0, 1, nullptr, nullptr), 0);
}

TEST(StepFaults, FailedAllocationsLeaveNothingBehind) {
    const Image source(kModeQuad, 16, 12, 31);
    const struct {
        Runner runner;
        int32_t id, a, b;
    } steps[] = {{Runner::A, 203, 50, 30}, {Runner::A, 206, 100, 0}, {Runner::A, 210, 50, 50},
                 {Runner::A, 214, 50, 50}, {Runner::A, 225, 60, 60}, {Runner::B, 204, 50, 50},
                 {Runner::C, 208, 50, 0},  {Runner::C, 263, 20, 0},  {Runner::C, 264, 20, 5}};
    for (const auto& s : steps) {
        // A step that makes fewer than six allocations simply runs through at the higher numbers.
        // That is why the return code is ignored and only the block count is checked.
        for (int64_t failAt = 1; failAt <= 6; ++failAt) {
            Image image(DuplicateRasterImage(source.p));
            RasterImage* copy = DuplicateRasterImage(image.p);
            // Taken with both images alive, so the difference shows only what the runner left
            // behind.
            const int64_t live = memtest::LiveBlocks();
            memtest::FailAllocationAfter(failAt);
            // The runners are called directly because RunStep makes a duplicate of its own, which
            // would use up the first allocation.
            switch (s.runner) {
                case Runner::A:
                    ApplySequenceStepA(image.p, copy, nullptr, s.id, nullptr, s.a, s.b, 0, 0, 1,
                                       nullptr, nullptr);
                    break;
                case Runner::B:
                    ApplySequenceStepB(image.p, copy, nullptr, s.id, s.a, s.b, 0, 1, nullptr,
                                       nullptr);
                    break;
                case Runner::C:
                    ApplyStepById(image.p, copy, nullptr, s.id, s.a, s.b, 0, 1, nullptr, nullptr);
                    break;
            }
            // The failure may still be pending if the step allocated less than failAt times. Left
            // armed, it could hit the duplicates of the next round.
            memtest::FailAllocationAfter(0);
            EXPECT_EQ(memtest::LiveBlocks(), live) << s.id << " at " << failAt;
            DestroyRasterImage(copy);
        }
    }
}

}  // namespace
}  // namespace tessera
