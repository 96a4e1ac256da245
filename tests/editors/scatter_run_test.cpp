// Filter 261 through the real protocol: every host mode, whole and partial targets, abort,
// allocation failure, repeatability and the properties that tie the pixel formats together.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editors/scatter/scatter_engine.h"
#include "editors/scatter/scatter_params.h"
#include "platform/memory.h"
#include "platform/ui/driver.h"
#include "support/bitmap_builder.h"
#include "support/scripted_host.h"

namespace tessera {
namespace {

using testing::HostImage;
using testing::MakeFlatImage;
using testing::MakeHostImage;
using testing::RunOptions;
using testing::RunRecord;
using testing::ScriptedHost;

// Value-initialised first, so bytes that FillScatterDefaults does not set are zero when RunScatter
// hands the whole struct to the host as raw memory.
ScatterParams DefaultParams() {
    ScatterParams p{};
    p.filterId = kScatterFilterId;
    p.commandKind = kScatterCommandKind;
    FillScatterDefaults(&p);
    return p;
}

// Builds a fresh host for each run, so two runs can share only what the filter itself keeps. That
// makes the repeat and after-abort comparisons below meaningful.
RunRecord RunScatter(const ScatterParams& params, const HostImage& image, RunOptions options = {}) {
    ScriptedHost host(kScatterFilterId);
    host.KeepBlock(&params, sizeof params);
    return host.Run(image, options);
}

// Any count other than 1 or 3 becomes the four-channel mode, so callers must pass only 1, 3 or 4.
int16_t ModeOf(int32_t channels) {
    return channels == 1 ? kHostModeGrey : (channels == 3 ? kHostModeRgb : kHostModeFourChannel);
}

// Pixels of the target that differ, and whether anything outside it changed.
struct Changes {
    int64_t inside = 0;
    int64_t outside = 0;
};
// Counts pixels, not bytes: a pixel with three changed channels adds one. The target is half-open
// (bottom and right excluded), and both images must share size and channel count because the loops
// follow `before` alone.
Changes Compare(const HostImage& before, const HostImage& after, const HostRect& target) {
    Changes c;
    for (int32_t y = 0; y < before.height; ++y) {
        for (int32_t x = 0; x < before.width; ++x) {
            const bool in =
                y >= target.top && y < target.bottom && x >= target.left && x < target.right;
            if (std::memcmp(before.Pixel(x, y), after.Pixel(x, y),
                            static_cast<size_t>(before.channels)) != 0) {
                // The conditional yields one of the two counters itself, not a copy, so the
                // increment lands in the struct.
                ++(in ? c.inside : c.outside);
            }
        }
    }
    return c;
}

TEST(ScatterRun, DrawsInsideTheTargetOnEveryHostMode) {
    const ScatterParams params = DefaultParams();
    for (int32_t channels : {1, 3, 4}) {
        for (bool whole : {true, false}) {
            // Taken before the image and the run record exist and compared while both are still
            // alive, so any counted block the filter leaves behind shows up in the difference.
            const int64_t live = memtest::LiveBlocks();
            const HostImage image = MakeHostImage(61, 47, channels, 7);
            RunOptions options;
            options.hostMode = ModeOf(channels);
            options.wholeImage = whole;
            // The order is top, left, bottom, right: rows 5 to 39 and columns 9 to 49 of an image
            // 61 wide and 47 high.
            options.target = HostRect{5, 9, 40, 50};
            const HostRect target = whole ? HostRect{0, 0, 47, 61} : options.target;
            const RunRecord run = RunScatter(params, image, options);
            EXPECT_TRUE(run.Succeeded()) << channels << " " << whole;
            EXPECT_TRUE(run.guardsIntact);
            const Changes c = Compare(image, run.output, target);
            EXPECT_EQ(c.outside, 0) << channels << " " << whole;
            // More than a tenth of the target must change. The whole image has 47 * 61 = 2867
            // pixels and needs over 286; the partial one has 35 * 41 = 1435 and needs over 143.
            EXPECT_GT(c.inside, (target.bottom - target.top) * (target.right - target.left) / 10)
                << channels << " " << whole;
            // Fatal, because back() on an empty vector is undefined.
            ASSERT_FALSE(run.progress.empty());
            EXPECT_EQ(run.progress.back(), (std::pair<int32_t, int32_t>{-3, 1}));
            EXPECT_EQ(memtest::LiveBlocks(), live);
        }
    }
}

TEST(ScatterRun, FirstPassVisitsOnlyRowsWithCopiesAndSecondPassEveryRow) {
    ScatterParams params = DefaultParams();
    params.density = 0;  // one copy
    // Without jitter the copy sits at the centre of its single cell. The image is 20 rows high, so
    // that is row 10, the row expected below.
    params.jitterX = params.jitterY = 0;
    const HostImage image = MakeHostImage(30, 20, 3, 2);
    const RunRecord run = RunScatter(params, image);
    ASSERT_TRUE(run.Succeeded());
    // Row 0, the one row of the copy (10), the row after it (no copy left), then 0..19.
    ASSERT_EQ(run.sourceRects.size(), 3u + 20u);
    EXPECT_EQ(run.sourceRects[0], (HostRect{0, 0, 1, 30}));
    EXPECT_EQ(run.sourceRects[1], (HostRect{10, 0, 11, 30}));
    EXPECT_EQ(run.sourceRects[2], (HostRect{11, 0, 12, 30}));
    for (int32_t y = 0; y < 20; ++y) EXPECT_EQ(run.sourceRects[3 + static_cast<size_t>(y)].top, y);
    // Source and result rectangles move together, so each row is written back exactly where it was
    // read.
    EXPECT_EQ(run.resultRects, run.sourceRects);
}

TEST(ScatterRun, SameValuesRepeatTheScatterAndAnotherSeedChangesIt) {
    ScatterParams params = DefaultParams();
    // These settings draw on random numbers, which gives the seed something to influence. The
    // first two runs use an identical block and must agree byte for byte; only randomSeed differs
    // in the third.
    params.hueVariation = 30;
    params.angleRandom = 90;
    params.mode = kScatterModeRandomOrder;
    const HostImage image = MakeHostImage(64, 48, 3, 3);
    const RunRecord a = RunScatter(params, image);
    const RunRecord b = RunScatter(params, image);
    EXPECT_EQ(a.output.PackedPixels(), b.output.PackedPixels());
    params.randomSeed = 2;
    const RunRecord c = RunScatter(params, image);
    EXPECT_NE(a.output.PackedPixels(), c.output.PackedPixels());
}

// With image colours and no colour change, a grey host gives what channel 0 of an RGB host
// gives on the same grey picture, and an inverted four-channel host the inverse of RGB.
TEST(ScatterRun, PixelFormatsAgree) {
    for (int32_t mode : {kScatterModeRandomOrder, kScatterModeInOrder, kScatterModeCoverage}) {
        ScatterParams params = DefaultParams();
        params.mode = mode;
        params.valueVariation = 0;
        // Opacity is varied so that partly transparent copies are compared too, which brings the
        // rounding of the blend into the test.
        params.opacityFrom = 20;
        params.opacityRandom = 30;
        const HostImage grey = MakeHostImage(40, 30, 1, 9);
        HostImage rgb = MakeFlatImage(40, 30, 3, 0);
        HostImage quad = MakeFlatImage(40, 30, 4, 0);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                const uint8_t g = grey.Pixel(x, y)[0];
                uint8_t* p = rgb.Pixel(x, y);
                p[0] = p[1] = p[2] = g;
                uint8_t* q = quad.Pixel(x, y);
                // The four-channel picture carries the same grey inverted, with nothing in the
                // fourth channel: a grey of 200 is stored as 55, 55, 55, 0.
                q[0] = q[1] = q[2] = static_cast<uint8_t>(255 - g);
                q[3] = 0;
            }
        }
        RunOptions options;
        options.hostMode = kHostModeGrey;
        const RunRecord g = RunScatter(params, grey, options);
        options.hostMode = kHostModeRgb;
        const RunRecord r = RunScatter(params, rgb, options);
        options.hostMode = kHostModeFourChannel;
        const RunRecord q = RunScatter(params, quad, options);
        ASSERT_TRUE(g.Succeeded() && r.Succeeded() && q.Succeeded());
        int64_t changed = 0;
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                const uint8_t* rp = r.output.Pixel(x, y);
                const uint8_t* qp = q.output.Pixel(x, y);
                // Fatal, so a disagreement stops at its first pixel instead of being reported up
                // to 1200 times per mode.
                ASSERT_EQ(g.output.Pixel(x, y)[0], rp[0]) << mode << " " << x << "," << y;
                EXPECT_EQ(rp[1], rp[0]);
                EXPECT_EQ(rp[2], rp[0]);
                // Channel k of the four-channel pixel is paired with RGB channel 2 - k because the
                // two formats store their colours in opposite order. The three RGB channels are
                // equal here, so this test cannot detect a swapped order.
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(qp[k], 255 - rp[2 - k]) << mode << " " << x << "," << y;
                EXPECT_EQ(qp[3], 0);
                changed += rp[0] != grey.Pixel(x, y)[0] ? 1 : 0;
            }
        }
        // Without this check the three formats would also agree if nothing had been drawn at all.
        EXPECT_GT(changed, 0) << mode;
    }
}

TEST(ScatterRun, FixedColourAndBackground) {
    ScatterParams params = DefaultParams();
    params.useFixedColor = 1;
    params.valueVariation = 0;
    // Arguments are blue, green, red, so the copies are pure red. The pixel checks below read
    // bytes in that same order.
    params.itemColor = MakeBgrColor(0, 0, 255);
    params.fillBackground = 1;
    params.backgroundColor = MakeBgrColor(10, 20, 30);
    const HostImage image = MakeHostImage(50, 40, 3, 4);
    const RunRecord run = RunScatter(params, image);
    ASSERT_TRUE(run.Succeeded());
    int64_t background = 0;
    int64_t red = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 50; ++x) {
            const uint8_t* p = run.output.Pixel(x, y);
            if (p[0] == 10 && p[1] == 20 && p[2] == 30) {
                ++background;
            } else {
                // A pixel that is not plain background is a blend of (10, 20, 30) and (0, 0, 255),
                // so blue can only fall from 10 and red only rise from 30. At half opacity it
                // would be about (5, 10, 142).
                EXPECT_LE(p[0], 10);
                EXPECT_GE(p[2], 30);
                // Red above 200 means the item colour makes up over three quarters of the pixel:
                // 30 + 0.76 * 225 is 201.
                red += p[2] > 200 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(background, 0);
    EXPECT_GT(red, 0);

    // Size 0 hides every copy: the result is the plain background.
    params.sizeFrom = params.sizeTo = params.sizeRandom = 0;
    const RunRecord plain = RunScatter(params, image);
    ASSERT_TRUE(plain.Succeeded());
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 50; ++x) {
            const uint8_t* p = plain.output.Pixel(x, y);
            ASSERT_TRUE(p[0] == 10 && p[1] == 20 && p[2] == 30) << x << "," << y;
        }
    }
}

// A shape that cannot be read fails the run (it would paint nothing and pass for a success),
// leaves the image as it was and says which file.
TEST(ScatterRun, UnreadableShapeFileFailsTheRunAndSaysSo) {
    ScatterParams params = DefaultParams();
    std::snprintf(params.shapePath, sizeof params.shapePath, "%s", "/nonexistent/shape.bmp");
    const HostImage image = MakeHostImage(30, 30, 3, 5);
    // The run itself (a dialog would put built-in shape 1 in place of a shape it cannot show).
    plat::DriverReset();
    RunOptions options;
    options.runParameters = false;
    const RunRecord run = RunScatter(params, image, options);
    EXPECT_FALSE(run.Succeeded());
    EXPECT_EQ(run.output.PackedPixels(), image.PackedPixels());
    const std::vector<plat::DriverRecord> boxes =
        plat::DriverRecordsOf(plat::RecordKind::MessageBox);
    // Exactly one box: the failure must be reported, and not once per pass or row. Fatal because
    // boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("/nonexistent/shape.bmp"), std::string::npos) << boxes[0].text;
}

// A FIFO in place of the shape file is refused at once (nothing waits for a writer).
TEST(ScatterRun, AFifoForTheShapeIsRefusedWithoutWaiting) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/tessera-scatter-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/shape.bmp";
    // A plain read-only open of a FIFO blocks until some process opens it for writing. None does
    // here, so a loader that opened it that way would hang the test. Mode 0600 lets the owner read
    // it, so permissions are not what causes the refusal.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ScatterParams params = DefaultParams();
    std::snprintf(params.shapePath, sizeof params.shapePath, "%s", fifo.c_str());
    const HostImage image = MakeHostImage(20, 20, 3, 5);
    RunOptions options;
    options.runParameters = false;
    const RunRecord run = RunScatter(params, image, options);
    EXPECT_FALSE(run.Succeeded());
    EXPECT_EQ(run.output.PackedPixels(), image.PackedPixels());
    // The FIFO has to go first, since rmdir removes only an empty directory.
    unlink(fifo.c_str());
    rmdir(folder);
}

TEST(ScatterRun, ChosenShapeFileIsDrawn) {
    // A 6 x 4 shape, bright in its top half, as an 8-bit file with a grey palette.
    const int32_t w = 6;
    const int32_t h = 4;
    testing::BmpLayout layout;
    layout.width = w;
    layout.height = h;
    layout.bitCount = 8;
    // Multiplying by 0x010101 copies the level into all three colour bytes, for example 0x80 to
    // 0x808080, so index and grey level are the same number.
    for (uint32_t i = 0; i < 256; ++i) layout.palette.push_back(i * 0x010101u);
    // Rows are stored bottom-up, so stored rows 2 and 3, the bright ones, are the top half of the
    // picture.
    for (int32_t y = 0; y < h; ++y) layout.rows.emplace_back(w, y >= 2 ? 255u : 0u);
    const std::vector<uint8_t> file = testing::BuildBmp(layout);
    const std::string path = ::testing::TempDir() + "scatter_run_shape.bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
    // Closing flushes the buffered bytes to disk before the run opens the same path.
    std::fclose(f);

    ScatterParams params = DefaultParams();
    params.density = 0;  // one copy in the middle
    params.jitterX = params.jitterY = 0;
    // Size 100 draws the shape at its own 6 x 4 pixels. Centred at (10, 5) in the 20 x 10 image it
    // covers columns 7 to 12 and rows 3 to 6, of which only rows 3 and 4 are bright.
    params.sizeFrom = params.sizeTo = 100;
    params.sizeRandom = params.angleRandom = params.valueVariation = 0;
    params.useFixedColor = 1;
    params.itemColor = MakeBgrColor(255, 255, 255);
    std::snprintf(params.shapePath, sizeof params.shapePath, "%s", path.c_str());
    const HostImage image = MakeFlatImage(20, 10, 1, 0);
    RunOptions options;
    options.hostMode = kHostModeGrey;
    options.withProgress = false;
    options.withAbort = false;
    const RunRecord run = RunScatter(params, image, options);
    // Removed before the first assertion on the run, so a failing test does not leave the file
    // behind.
    std::remove(path.c_str());
    ASSERT_TRUE(run.Succeeded());
    std::string picture;
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 20; ++x) picture += run.output.Pixel(x, y)[0] != 0 ? '#' : '.';
        picture += '\n';
    }
    // Upright: the file's top rows (stored last) are the bright ones.
    EXPECT_EQ(picture,
              "....................\n"
              "....................\n"
              "....................\n"
              ".......######.......\n"
              ".......######.......\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n");
}

TEST(ScatterRun, OddBlocksAndTinyTargets) {
    ScatterParams params = DefaultParams();
    // Each value here lies outside what a dialog would offer, to show that a damaged block cannot
    // make the run write outside its target, ask for pixels outside the image or leak.
    params.density = 100000;
    params.sizeSource = 1141;
    params.angleSource = 1150;
    params.opacitySource = 99;
    // Under IEEE arithmetic this is positive infinity, which has no valid conversion to an integer
    // position.
    params.centerX = 1.0 / 0.0;
    params.mode = 7;
    params.shapePath[259] = 'x';  // unterminated path
    // The field is filled to its last byte with no terminating zero, so whoever reads the path has
    // to stop at the size of the field.
    std::memset(params.shapePath, 'a', sizeof params.shapePath);
    // A single pixel, a strip one row high across the full width, and a strip one column wide over
    // the full height.
    for (const HostRect target :
         {HostRect{3, 3, 4, 4}, HostRect{0, 0, 1, 30}, HostRect{0, 7, 20, 8}}) {
        const int64_t live = memtest::LiveBlocks();
        const HostImage image = MakeHostImage(30, 20, 3, 6);
        RunOptions options;
        options.wholeImage = false;
        options.target = target;
        const RunRecord run = RunScatter(params, image, options);
        // Either ending is accepted, a normal finish or a reported failure; the test insists only
        // that the run ends in one of them.
        EXPECT_TRUE(run.endedWithEmptyRects || run.ContinueFailure() != 0);
        EXPECT_TRUE(run.guardsIntact);
        EXPECT_FALSE(run.requestOutsideImage);
        EXPECT_EQ(Compare(image, run.output, target).outside, 0);
        EXPECT_EQ(memtest::LiveBlocks(), live);
    }
}

TEST(ScatterRun, AbortStopsCleanly) {
    const ScatterParams params = DefaultParams();
    const HostImage image = MakeHostImage(40, 40, 3, 8);
    // The small numbers stop the run near its start and the larger ones further in. Each must
    // actually be reached: a run that polled for abort fewer than 42 times would finish normally
    // and fail the first check.
    for (int32_t at : {1, 2, 5, 30, 42}) {
        const int64_t live = memtest::LiveBlocks();
        RunOptions options;
        options.abortAtCall = at;
        const RunRecord run = RunScatter(params, image, options);
        EXPECT_NE(run.ContinueFailure(), 0) << at;
        EXPECT_FALSE(run.endedWithEmptyRects);
        EXPECT_TRUE(run.guardsIntact);
        EXPECT_EQ(memtest::LiveBlocks(), live) << at;
    }
    // And a run after an aborted one is whole again.
    const RunRecord again = RunScatter(params, image);
    EXPECT_TRUE(again.Succeeded());
    EXPECT_EQ(again.output.PackedPixels(), RunScatter(params, image).output.PackedPixels());
}

TEST(ScatterRun, AllocationFailuresNeverCrashOrLeak) {
    const ScatterParams params = DefaultParams();
    const HostImage image = MakeHostImage(24, 20, 3, 10);
    // Proves that these parameters and this image succeed when memory is available, so failures in
    // the loop come from the injected fault.
    const RunRecord clean = RunScatter(params, image);
    ASSERT_TRUE(clean.Succeeded());
    int32_t failedRuns = 0;
    for (int64_t n = 1; n <= 120; ++n) {
        const int64_t live = memtest::LiveBlocks();
        RunRecord run;
        {
            // The inner scope destroys the host before the leak check, so blocks it owns are
            // already released when the count is compared.
            ScriptedHost host(kScatterFilterId);
            host.KeepBlock(&params, sizeof params);
            // Armed only after the host holds the block, so its setup does not use up the
            // countdown, and disarmed straight after the run so that the fault cannot strike the
            // clean-up or the next test.
            memtest::FailAllocationAfter(n);
            run = host.Run(image);
            memtest::FailAllocationAfter(0);
        }
        EXPECT_TRUE(run.guardsIntact) << n;
        EXPECT_FALSE(run.requestOutsideImage) << n;
        // Success is allowed, because n may lie beyond the last allocation of the run. The check
        // after the loop makes sure that at least one fault really hit.
        if (!run.Succeeded()) ++failedRuns;
        EXPECT_EQ(memtest::LiveBlocks(), live) << n;
    }
    EXPECT_GT(failedRuns, 0);
}

TEST(ScatterRun, PlacementCountsAndGrid) {
    int32_t columns = 0;
    int32_t rows = 0;
    EXPECT_EQ(CountScatterItems(1, 1, 1, &columns, &rows), 1);
    EXPECT_EQ(CountScatterItems(0, 10, 50, &columns, &rows), 0);
    EXPECT_EQ(CountScatterItems(10, -1, 50, &columns, &rows), 0);
    // At density 100 a 400 x 200 target is divided into cells of 10 x 10 pixels, 40 across and 20
    // down.
    EXPECT_EQ(CountScatterItems(400, 200, 100, &columns, &rows), 40 * 20);
    EXPECT_EQ(columns, 40);
    EXPECT_EQ(rows, 20);
    // Area times density is about 107 thousand million here, far more than 32 bits hold, and the
    // count must still respect the limit. Both output pointers may be null.
    EXPECT_LE(CountScatterItems(32767, 32767, 100, nullptr, nullptr), kMaxScatterItems);

    ScatterSettings s{};
    LoadScatterSettings(nullptr, &s);
    s.density = 100;
    s.jitterX = s.jitterY = 0;
    std::vector<ScatterItem> items(
        static_cast<size_t>(CountScatterItems(400, 200, 100, nullptr, nullptr)));
    ASSERT_EQ(PlaceScatterItems(items.data(), 400, 200, s), 800);
    // Without jitter the copies sit at the cell centres, rounded.
    EXPECT_EQ(items[0].x, 5);
    EXPECT_EQ(items[0].y, 5);
    // Items run row by row with 40 to a row, so item 41 is column 1 of row 1 and its centre is at
    // 15, 15. Item 799 is in column 39, giving 39 * 10 + 5 = 395.
    EXPECT_EQ(items[41].x, 15);
    EXPECT_EQ(items[41].y, 15);
    EXPECT_EQ(items[799].x, 395);
}

}  // namespace
}  // namespace tessera
